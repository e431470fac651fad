// The area marker and its representation: the filled shell with holes, its traits, snapping,
// stretching, the list line, the name and the records.
#include "WexloTestFixture.h"

#include "wexlo/marker/qenMarkerAreaDispRep.h"

#include "corvex/annotation/QenDesc.h"
#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/framework/CorvexUiWrapper.h"

#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcGiRecording.h>
#include <acad/acutPrint.h>
#include <win/Module.h>
#include <qentest/RunPath.h>

// Tests either draw a marker directly through its representation with drawWith, or file it in
// model space and let the entity draw itself. What was drawn is read back from the recording.
class MarkerAreaTest : public WexloTest {
protected:
    // A triangle of 4 x 3 m with a triangular hole of 1 x 1 m (drawing units are millimetres).
    static std::unique_ptr<qenDbMarkerArea> triangleWithHole()
    {
        // Outer area 4 x 3 / 2 = 6 m², hole 1 x 1 / 2 = 0.5 m². The hole lies wholly inside, and
        // several tests rely on these corners and on their order.
        return marker(points({{0, 0, 0}, {4000, 0, 0}, {0, 3000, 0}}),
                      {points({{500, 500, 0}, {1500, 500, 0}, {500, 1500, 0}})});
    }

    // What the representation draws for the marker through a viewport stream; its answer.
    bool drawWith(qenDbMarkerArea& area)
    {
        // Clearing first lets the checks on the first primitive see this drawing alone, even when
        // a test draws twice.
        recording.clear();
        QenStreamAcad stream(&recording.viewportDraw(), &area);
        QenDispRepTData data;
        qenMarkerAreaDispRep rep;
        return rep.draw(stream, data);
    }

    AcGiRecording recording;
};

TEST_F(MarkerAreaTest, TriangleWithATriangularHoleIsOneFilledShellWithItsHoleOpen)
{
    auto area = triangleWithHole();
    AcCmColor color;
    color.setRGB(10, 120, 200);
    area->setColor(color);
    ASSERT_TRUE(drawWith(*area));
    ASSERT_EQ(recording.primitives().size(), 1u);
    const AcGiRecordedPrimitive& shell = recording.primitives().front();
    ASSERT_EQ(shell.kind, AcGiRecordedPrimitive::kShell);
    // Each loop is its corner count followed by indices into one common point list. The negative
    // count marks the loop as a hole: 3 corners 0, 1, 2 outside, then -3 with corners 3, 4, 5,
    // which is why point 4 is the hole's second corner.
    EXPECT_EQ(shell.faceList, (std::vector<std::int32_t>{3, 0, 1, 2, -3, 3, 4, 5}));
    ASSERT_EQ(shell.points.size(), 6u);
    EXPECT_EQ(shell.points[1], AcGePoint3d(4000, 0, 0));
    EXPECT_EQ(shell.points[4], AcGePoint3d(1500, 500, 0));
    ASSERT_TRUE(shell.edgeData.has_value());
    // One flag for each edge, three outside and three around the hole. Colours and visibility are
    // not given per face or vertex, so the entity's own traits apply.
    EXPECT_EQ(shell.edgeData->visibility, std::vector<std::uint8_t>(6, kAcGiVisible));
    EXPECT_FALSE(shell.faceData.has_value());
    EXPECT_FALSE(shell.vertexData.has_value());
    EXPECT_EQ(shell.traits.fillType, kAcGiFillAlways);
    EXPECT_EQ(shell.traits.color, area->entityColor());
    EXPECT_EQ(shell.traits.color.red(), 10);
    EXPECT_EQ(shell.traits.lineWeight, area->lineWeight());
    EXPECT_EQ(shell.traits.lineTypeId, area->linetypeId());
}

TEST_F(MarkerAreaTest, ContoursOfTwoPointsAndOtherEntitiesDrawNothing)
{
    auto line = marker(points({{0, 0, 0}, {10, 0, 0}}));
    // Two points enclose no area, so draw answers false and no shell reaches the viewport.
    EXPECT_FALSE(drawWith(*line));
    EXPECT_TRUE(recording.primitives().empty());

    // A degenerate hole is left out of the face list.
    auto square = marker(points({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}));
    square->addLoch(points({{1, 1, 0}, {2, 2, 0}}));
    ASSERT_TRUE(drawWith(*square));
    // Without the two-point hole the list is the plain square: 4 corners, 0 to 3, and no negative
    // count after them.
    EXPECT_EQ(recording.primitives().front().faceList, (std::vector<std::int32_t>{4, 0, 1, 2, 3}));

    recording.clear();
    AcDbObjectPointer<AcDbBlockTableRecord> space(db->currentSpaceId(), AcDb::kForRead);
    // The stream carries a block table record in place of a marker; the representation has to
    // check the type and answer false without drawing.
    QenStreamAcad stream(&recording.viewportDraw(), space.object());
    QenDispRepTData data;
    qenMarkerAreaDispRep rep;
    EXPECT_FALSE(rep.draw(stream, data));
    EXPECT_TRUE(recording.primitives().empty());
    EXPECT_EQ(rep.getEntityClass(), qenDbMarkerArea::desc());
}

TEST_F(MarkerAreaTest, MarkerInModelSpaceDrawsThroughItsView)
{
    // release passes the marker to the database, which owns it from then on; the test goes on with
    // the id.
    const AcDbObjectId id = addToModelSpace(triangleWithHole().release());
    AcDbObjectPointer<qenDbMarkerArea> area(id, AcDb::kForRead);
    recording.setDatabase(db);
    recording.draw(area.object());
    EXPECT_EQ(recording.primitives(AcGiRecordedPrimitive::kShell).size(), 1u);
}

TEST_F(MarkerAreaTest, MarkerHasNoStretchPointsAndSnapsToItsOuterCornersOnly)
{
    auto area = triangleWithHole();
    AcGePoint3dArray stretch;
    EXPECT_EQ(area->getStretchPoints(stretch), Acad::eOk);
    EXPECT_TRUE(stretch.isEmpty());
    AcDbIntArray indices;
    indices.append(0);
    // Moving answers eOk although nothing moves. The first corner staying at the origin is the
    // proof, not the status.
    EXPECT_EQ(area->moveStretchPointsAt(indices, AcGeVector3d(100, 0, 0)), Acad::eOk);
    EXPECT_EQ(area->getFlMp().getKonturPoints()[0], AcGePoint3d::kOrigin);

    // The pick point lies close to the first corner, yet the end snap returns all three outer
    // corners: the marker does not choose by distance.
    const auto snap = [&](AcDb::OsnapMode mode, AcGePoint3dArray& snapPoints) {
        AcDbIntArray geomIds;
        return area->getOsnapPoints(mode, 0, AcGePoint3d(1, 1, 0), AcGePoint3d::kOrigin, AcGeMatrix3d::kIdentity,
                                    snapPoints, geomIds);
    };
    AcGePoint3dArray ends;
    EXPECT_EQ(snap(AcDb::kOsModeEnd, ends), Acad::eOk);
    // The comparison is with the outer contour alone, so a hole corner among the snap points would
    // fail it.
    EXPECT_EQ(ends, area->getFlMp().getKonturPoints());
    for (AcDb::OsnapMode mode : {AcDb::kOsModeMid, AcDb::kOsModeCen, AcDb::kOsModeNear, AcDb::kOsModeIns}) {
        AcGePoint3dArray none;
        EXPECT_EQ(snap(mode, none), Acad::eNotApplicable) << mode;
        EXPECT_TRUE(none.isEmpty());
    }
}

TEST_F(MarkerAreaTest, ConnectedQueriesGetNeutralAnswers)
{
    auto area = triangleWithHole();
    EXPECT_EQ(area->getAnschlussCount(true), 0);
    EXPECT_EQ(area->getAnschluss(0), nullptr);
    // A marker has no axis and no connections. Callers must test these points with isUndefined
    // before calculating with them, whereas start and end come back as the origin.
    EXPECT_TRUE(qenDbConnectedObject::isUndefined(area->midpoint()));
    EXPECT_TRUE(qenDbConnectedObject::isUndefined(area->axisPointFromAnschluss(0)));
    EXPECT_TRUE(qenDbConnectedObject::isUndefined(area->nextAxisPointToStartPoint()));
    EXPECT_EQ(area->startpoint(), AcGePoint3d::kOrigin);
    EXPECT_EQ(area->endpoint(), AcGePoint3d::kOrigin);
    EXPECT_EQ(area->isoDicke(), 0.0);
    EXPECT_TRUE(area->connectedTextHook().IsEmpty());
    EXPECT_TRUE(area->getPcfComponentText().IsEmpty());
}

TEST_F(MarkerAreaTest, NameAndSummaryLineInSquareMetres)
{
    auto area = triangleWithHole();
    EXPECT_EQ(area->getName(), L"Flächenmarkierung");
    EXPECT_EQ(area->CurrentVersion(), 1);
    EXPECT_EQ(area->BirthVersion(), 1);

    // Numbers print through the user-interface module (the fake formats "real<units>:<value>").
    const HMODULE ui = LoadLibraryA(QEN_FAKE_CORVEXUI_MODULE);
    ASSERT_NE(ui, nullptr);
    // Drops any binding to the module from before, so that the wrapper connects to the fake just
    // loaded.
    CorvexUiWrapper::unregister();
    qenacad::commandLine().clear();
    QenDesc desc;
    area->summaryInfo(&desc);
    const std::wstring printed = qenacad::commandLine().text();
    EXPECT_NE(printed.find(L"Flächenmarkierung"), std::wstring::npos) << printed;
    // 6 m² less the hole's 0.5 m².
    EXPECT_NE(printed.find(L"\n        Fläche (m²)         : real2:5.50"), std::wstring::npos) << printed;

    // Two drawing units per millimetre: the same marker in drawing units is a quarter of it.
    area->setObjZeinh(2.0);
    qenacad::commandLine().clear();
    area->summaryInfo(&desc);
    EXPECT_NE(qenacad::commandLine().text().find(L"real2:1.38"), std::wstring::npos) << qenacad::commandLine().text();
    // The wrapper must let go of the module before it is unloaded, or later calls would go into
    // freed code.
    CorvexUiWrapper::unregister();
    FreeLibrary(ui);
}

TEST_F(MarkerAreaTest, MarkerAndRepresentationRecordsCarryVersionOne)
{
    auto area = triangleWithHole();
    AcDbDwgMemoryFiler filer;
    ASSERT_EQ(area->dwgOutFields(&filer), Acad::eOk);
    // The base part is written alone to learn how many items it takes. Skipping that many in the
    // full record leaves the marker's own part, which must be the version and nothing else.
    AcDbDwgMemoryFiler base;
    area->qenDbBaseArea::dwgOutFields(&base);
    EXPECT_EQ(wexlotest::itemsFrom(filer, base.data().size()), "I32:1");
    filer.rewind();
    qenDbMarkerArea read;
    ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(read.markerVersion(), 1);
    EXPECT_EQ(read.getFlMp().getLoecher().length(), 1);

    // A genuine base part followed by a wrong version makes the version the sole reason for
    // refusal. With eMakeMeProxy the host keeps the object as a proxy instead of misreading it.
    for (int version : {2, 0}) {
        AcDbDwgMemoryFiler other;
        area->qenDbBaseArea::dwgOutFields(&other);
        other.writeInt32(version);
        other.rewind();
        qenDbMarkerArea refused;
        EXPECT_EQ(refused.dwgInFields(&other), Acad::eMakeMeProxy) << version;
    }

    qenMarkerAreaDispRep rep;
    AcDbDwgMemoryFiler repFiler;
    ASSERT_EQ(rep.dwgOutFields(&repFiler), Acad::eOk);
    AcDbDwgMemoryFiler repBase;
    rep.QenDbDispRep::dwgOutFields(&repBase);
    // The representation follows the same pattern as the marker: base part, then one Int32
    // version.
    EXPECT_EQ(wexlotest::itemsFrom(repFiler, repBase.data().size()), "I32:1");
    repFiler.rewind();
    qenMarkerAreaDispRep readRep;
    EXPECT_EQ(readRep.dwgInFields(&repFiler), Acad::eOk);
    EXPECT_EQ(readRep.ownVersion(), 1);
    AcDbDwgMemoryFiler newer;
    rep.QenDbDispRep::dwgOutFields(&newer);
    newer.writeInt32(2);
    newer.rewind();
    EXPECT_EQ(readRep.dwgInFields(&newer), Acad::eMakeMeProxy);
    EXPECT_EQ(rep.CurrentVersion(), 1);
    EXPECT_EQ(rep.BirthVersion(), 1);
}

TEST_F(MarkerAreaTest, DxfOfMarkerAndRepresentation)
{
    auto area = triangleWithHole();
    qenMarkerAreaDispRep rep;
    const std::vector<std::pair<AcDbObject*, const wchar_t*>> objects = {{area.get(), L"qenDbMarkerArea"},
                                                                         {&rep, L"qenMarkerAreaDispRep"}};
    for (const auto& [object, name] : objects) {
        SCOPED_TRACE(std::wstring(name));
        AcDbDxfMemoryFiler file(AcDb::kFileFiler);
        // Filing to a DXF file is refused in both directions: writing leaves the filer empty, and
        // reading also sets an error message on it. Other filers are served, as the copy and bag
        // cases show.
        EXPECT_EQ(object->dxfOutFields(&file), Acad::eNotImplementedYet);
        EXPECT_EQ(file.itemCount(), 0);
        EXPECT_EQ(object->dxfInFields(&file), Acad::eBadDxfSequence);
        EXPECT_STREQ(file.errorMessage(), L"dxfNotSupported");

        AcDbDxfMemoryFiler copy(AcDb::kCopyFiler);
        ASSERT_EQ(object->dxfOutFields(&copy), Acad::eOk);
        resbuf* chain = copy.items();
        const resbuf* last = chain;
        // Stops at the last item but one, so that it and its successor can be checked as a pair;
        // the chain must hold at least two items.
        while (last->rbnext != nullptr && last->rbnext->rbnext != nullptr)
            last = last->rbnext;
        // The marker of the class and its version close the record.
        EXPECT_EQ(last->restype, AcDb::kDxfSubclass);
        EXPECT_STREQ(last->resval.rstring, name);
        EXPECT_EQ(last->rbnext->restype, AcDb::kDxfInt32);
        EXPECT_EQ(last->rbnext->resval.rlong, 1);
        acutRelRb(chain);
        copy.rewind();
        EXPECT_EQ(object->dxfInFields(&copy), Acad::eOk);

        AcDbDxfMemoryFiler bag(AcDb::kBagFiler);
        ASSERT_EQ(object->dxfOutFields(&bag), Acad::eOk);
        resbuf* items = bag.items();
        // A bag filer gets the fields without the version, so no Int32 item may appear anywhere in
        // the chain.
        for (const resbuf* rb = items; rb != nullptr; rb = rb->rbnext)
            EXPECT_NE(rb->restype, AcDb::kDxfInt32);
        acutRelRb(items);

        // The version above 1 is refused.
        AcDbDxfMemoryFiler newer(AcDb::kCopyFiler);
        object->dxfOutFields(&newer);
        resbuf* again = newer.items();
        resbuf* lastItem = again;
        while (lastItem->rbnext != nullptr)
            lastItem = lastItem->rbnext;
        // The version is the last item of the copy, so changing it to 2 leaves everything before
        // it valid and the refusal can come from the version alone.
        lastItem->resval.rlong = 2;
        newer.setItems(again);
        acutRelRb(again);
        EXPECT_EQ(object->dxfInFields(&newer), Acad::eMakeMeProxy);
    }
}
