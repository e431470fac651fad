// The contour area entity: its record (versions 1 and 2 read, 3 written), heights kept with their
// points through every edit, roof points, object snaps, grips and stretching, transforming,
// extents, its name and its list lines.
#include "ContourAreaTestSupport.h"
#include "CorvexTestDocument.h"

#include "FakeUiRecord.h"

#include "corvex/annotation/QenDesc.h"
#include "corvex/annotation/qenDbContourArea.h"
#include "corvex/framework/CorvexUiWrapper.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/acutPrint.h>
#include <win/Module.h>

#include <memory>
#include <string>
#include <vector>
#include <qentest/RunPath.h>

namespace {

// The protected host overrides, for calling them directly.
class OpenArea : public qenDbContourArea {
public:
    using qenDbContourArea::subGetGeomExtents;
    using qenDbContourArea::subGetGripPoints;
    using qenDbContourArea::subGetOsnapPoints;
    using qenDbContourArea::subGetStretchPoints;
    using qenDbContourArea::subMoveStretchPointsAt;
    using qenDbContourArea::subTransformBy;
};

// Builds the array from a braced list, so contours and expected results can be written in the same
// form.
AcGePoint3dArray points(std::initializer_list<AcGePoint3d> list)
{
    AcGePoint3dArray p;
    for (const AcGePoint3d& point : list)
        p.append(point);
    return p;
}

// A 2000 x 1000 room with heights 10, 20, 30, 40 at its four corners.
void fillRoof(qenDbContourArea& area)
{
    // Must come before the heights: setContour puts every height back to 0, and modifyHeight
    // ignores an index for which there is no point yet.
    area.setContour(contourRectangle(0, 0, 2000, 1000));
    for (int i = 0; i < 4; ++i)
        area.modifyHeight(i, 10.0 * (i + 1));
}

std::vector<double> heights(const qenDbContourArea& area) { return area.getHeights(); }

std::vector<AcGePoint3d> asVector(const AcGePoint3dArray& array) { return {array.begin(), array.end()}; }

// Fixture for the tests that need a drawing. Those that only edit or measure an area in memory use
// plain TEST instead.
class ContourAreaTest : public CorvexDocumentTest {
protected:
    void SetUp() override
    {
        qenDbBaseObject::rxInit();
        qenDbContourArea::rxInit();
        CorvexDocumentTest::SetUp();
    }

    // The record a version 1 or 2 writer made of the area: the entity base's, the version, the
    // contour, the Bool and (version 2) the heights.
    static std::vector<std::uint8_t> oldRecord(const qenDbContourArea& area, int version, bool flag,
                                               const std::vector<double>& pointHeights)
    {
        // Only the contour comes from here, always 2000 x 1000. The area passed in supplies just
        // the entity base's fields, so a contour found after reading must have come from the
        // record.
        qenDbContourArea source;
        source.setContour(contourRectangle(0, 0, 2000, 1000));
        AcDbDwgMemoryFiler filer;
        // The qualified call writes the base's part alone; the area's own override would go on to
        // write a version 3 record.
        EXPECT_EQ(area.qenDbBaseObject::dwgOutFields(&filer), Acad::eOk);
        filer.writeInt32(version);
        source.getFlMp().writeDwgFields(&filer, 2);
        filer.writeBool(flag);
        // The heights follow without a count, so the caller must pass one for each of the four
        // contour points. For version 1 the list is ignored.
        if (version >= 2)
            for (double h : pointHeights)
                filer.writeDouble(h);
        return filer.data();
    }

    // A contour area in model space whose "RoomLabel" names the label's handle.
    AcDbObjectId areaWithLabelVariable(const AcDbObjectId& label)
    {
        auto* area = new qenDbContourArea();
        area->setContour(contourRectangle(0, 0, 2000, 1000));
        // The variable is stored under the area's id, so the area has to be in the drawing before
        // make_set is called.
        const AcDbObjectId id = addToModelSpace(area);
        EXPECT_EQ(GetQeNtarVarsPtr()->make_set(L"RoomLabel", handleStringFromObjId(label, false), eVarSaveObject, id),
                  2);
        return id;
    }

    // A line stands in for the label. These tests only compare its id and handle, so it need not
    // be a block reference.
    AcDbObjectId addLine() { return addToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))); }
};

}  // namespace

TEST_F(ContourAreaTest, OldRecordsTakeTypeFromTheirBoolAndLabelFromTheVariableAndWriteBackAsVersionThree)
{
    const AcDbObjectId label = addLine();
    // In the old records the Bool decides between two types: true gives no type, false a storey
    // outline. Version 1 has no heights, so its areas start with 0 at each point.
    const struct {
        int version;
        bool flag;
        qenDbContourArea::EType type;
        std::vector<double> heights;
    } cases[] = {
        {1, true, qenDbContourArea::eTypeNone, {0, 0, 0, 0}},
        {1, false, qenDbContourArea::eStoreyOutline, {0, 0, 0, 0}},
        {2, true, qenDbContourArea::eTypeNone, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // Every case gets an area of its own, but all name the same line as label, so no case
        // depends on what an earlier one read.
        const AcDbObjectId id = areaWithLabelVariable(label);
        AcDbObjectPointer<qenDbContourArea> area(id, AcDb::kForWrite);
        ASSERT_EQ(area.openStatus(), Acad::eOk);
        // What a reader kept from an earlier record must not survive.
        area->setRefPoint(AcGePoint3d(5, 5, 5));
        // Neither case expects a shaft, so a type left over from before reading would show.
        area->setType(qenDbContourArea::eShaft);

        AcDbDwgMemoryFiler in;
        in.setData(oldRecord(*area, c.version, c.flag, c.heights));
        ASSERT_EQ(area->dwgInFields(&in), Acad::eOk);
        // After reading, version() tells which version the record had, even though the area is
        // written as version 3 from then on.
        EXPECT_EQ(area->version(), c.version);
        EXPECT_EQ(area->getType(), c.type);
        EXPECT_EQ(area->getHeights(), c.version >= 2 ? c.heights : std::vector<double>(4, 0.0));
        // The old record holds no label; the id can only have been found through the handle text
        // in "RoomLabel".
        EXPECT_EQ(area->getLabelId(), label);
        // Old records know no reference point, so the (5, 5, 5) set above must be gone after
        // reading.
        EXPECT_FALSE(area->hasRefPoint());

        // Written back: version 3 with type, reference point and label.
        AcDbDwgMemoryFiler out;
        ASSERT_EQ(area->dwgOutFields(&out), Acad::eOk);
        AcDbDwgMemoryFiler expected;
        // The expected record is put together field by field in the order of version 3. The order
        // is part of the format: the comparison is on the bytes.
        area->qenDbBaseObject::dwgOutFields(&expected);
        expected.writeInt32(3);
        area->getFlMp().writeDwgFields(&expected, 2);
        // Written as true even for the case read with false. In version 3 the type has its own
        // number further on and is no longer taken from this Bool.
        expected.writeBool(true);
        for (double h : area->getHeights())
            expected.writeDouble(h);
        expected.writeInt32(c.type);
        // (-1, -1, -1) is how the record says that there is no reference point.
        expected.writePoint3d(AcGePoint3d(-1, -1, -1));
        // A soft pointer refers to the label without owning it.
        expected.writeSoftPointerId(label);
        EXPECT_EQ(out.data(), expected.data());
    }
}

TEST_F(ContourAreaTest, AnOldRecordWithoutTheVariableHasNoLabel)
{
    auto* fresh = new qenDbContourArea();
    const AcDbObjectId id = addToModelSpace(fresh);
    AcDbObjectPointer<qenDbContourArea> area(id, AcDb::kForWrite);
    // The label is set first, so the null id at the end shows that reading cleared it and not
    // merely that none was ever there.
    area->setLabelId(addLine());
    AcDbDwgMemoryFiler in;
    // Version 1, so the empty list of heights is enough.
    in.setData(oldRecord(*area, 1, true, {}));
    ASSERT_EQ(area->dwgInFields(&in), Acad::eOk);
    EXPECT_TRUE(area->getLabelId().isNull());
}

TEST_F(ContourAreaTest, AnOldRecordOfAnotherDrawingFindsItsLabelInThatDrawing)
{
    // A second database with handles of its own. The same handle can exist in both drawings, and a
    // search in the wrong one would then find an object instead of failing.
    AcDbDatabase side(true, true);
    AcDbBlockTableRecordPointer space(side.currentSpaceId(), AcDb::kForWrite);
    ASSERT_EQ(space.openStatus(), Acad::eOk);
    AcDbObjectId label, areaId;
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    ASSERT_EQ(space->appendAcDbEntity(label, line), Acad::eOk);
    // appendAcDbEntity leaves the new entity open; it is closed here, and the area likewise below,
    // so that both can be opened again through their ids.
    line->close();
    auto* fresh = new qenDbContourArea();
    ASSERT_EQ(space->appendAcDbEntity(areaId, fresh), Acad::eOk);
    fresh->close();
    space->close();
    // The working drawing has an object under the same handle.
    while (addLine().handle() < label.handle()) {
    }
    // This variable store belongs to the side drawing, unlike the one behind GetQeNtarVarsPtr that
    // the other tests write to.
    QENTARVARS sideVars(&side);
    ASSERT_EQ(sideVars.make_set(L"RoomLabel", handleStringFromObjId(label, false), eVarSaveObject, areaId), 2);

    AcDbObjectPointer<qenDbContourArea> area(areaId, AcDb::kForWrite);
    ASSERT_EQ(area.openStatus(), Acad::eOk);
    AcDbDwgMemoryFiler in;
    in.setData(oldRecord(*area, 2, false, {0, 0, 0, 0}));
    ASSERT_EQ(area->dwgInFields(&in), Acad::eOk);
    // Object ids differ from one database to another even where handles agree, so equality proves
    // that the right drawing was searched.
    EXPECT_EQ(area->getLabelId(), label);
}

TEST_F(ContourAreaTest, VersionThreeRoundTripsThroughASave)
{
    const AcDbObjectId label = addLine();
    auto* area = new qenDbContourArea();
    fillRoof(*area);
    // With a hole, the record must keep outer contour and holes apart: the four heights belong to
    // the outer points only.
    area->addHole(contourRectangle(500, 300, 200, 200));
    area->setType(qenDbContourArea::eRoofArea);
    area->setRefPoint(AcGePoint3d(100, 200, 0));
    area->setLabelId(label);
    const AcDbObjectId id = addToModelSpace(area);

    // `read` must outlive `back`. It is declared first and therefore destroyed last, so the area
    // is closed before its database goes.
    const std::unique_ptr<AcDbDatabase> read = saveAndRead();
    AcDbObjectPointer<qenDbContourArea> back(sameObjectIn(read.get(), id), AcDb::kForRead);
    ASSERT_EQ(back.openStatus(), Acad::eOk);
    EXPECT_EQ(back->version(), 3);
    EXPECT_EQ(back->getType(), qenDbContourArea::eRoofArea);
    EXPECT_EQ(back->getHeights(), (std::vector<double>{10, 20, 30, 40}));
    EXPECT_EQ(back->getRefPoint(), AcGePoint3d(100, 200, 0));
    // The label's id has to be translated to the new database as well; the one from the first
    // drawing would refer to the old object.
    EXPECT_EQ(back->getLabelId(), sameObjectIn(read.get(), label));
    EXPECT_EQ(back->getFlMp().getLoecher().length(), 1);
}

TEST_F(ContourAreaTest, RecordVersionsOutsideOneToThreeAreRefused)
{
    // Just below the range, just above it, and a negative number.
    for (int version : {0, 4, -1}) {
        qenDbContourArea source;
        AcDbDwgMemoryFiler f;
        source.qenDbBaseObject::dwgOutFields(&f);
        // The record ends after the version. The refusal must therefore come from the number
        // itself, before any later field is read.
        f.writeInt32(version);
        f.rewind();
        qenDbContourArea read;
        EXPECT_EQ(static_cast<int>(read.dwgInFields(&f)), 301) << version;
    }
}

TEST_F(ContourAreaTest, DxfFileFilersAreRefusedOtherFilersCarryTheVersion)
{
    qenDbContourArea area;
    AcDbDxfMemoryFiler file(AcDb::kFileFiler);
    EXPECT_EQ(static_cast<int>(area.dxfInFields(&file)), 52);
    // Reading also leaves an error text on the filer; writing below only answers 1 and adds no
    // items.
    EXPECT_EQ(file.errorMessage(), std::wstring(L"dxfNotSupported"));
    AcDbDxfMemoryFiler fileOut(AcDb::kFileFiler);
    EXPECT_EQ(static_cast<int>(area.dxfOutFields(&fileOut)), 1);
    resbuf* none = fileOut.items();
    EXPECT_EQ(none, nullptr);
    acutRelRb(none);

    AcDbDxfMemoryFiler copy(AcDb::kCopyFiler, db);
    ASSERT_EQ(area.dxfOutFields(&copy), Acad::eOk);
    resbuf* items = copy.items();
    // An integer counts only after the area's own subclass marker, because the entity base's
    // fields come first and may hold integers too. Another subclass marker would switch this off
    // again.
    bool marker = false;
    int version = 0;
    for (resbuf* rb = items; rb != nullptr; rb = rb->rbnext) {
        if (rb->restype == AcDb::kDxfSubclass)
            marker = std::wstring(rb->resval.rstring) == L"qenDbContourArea";
        else if (marker && rb->restype == AcDb::kDxfInt32)
            version = rb->resval.rlong;
    }
    // items() hands out a list that the caller has to release.
    acutRelRb(items);
    copy.rewind();
    EXPECT_EQ(version, 3);
    qenDbContourArea read;
    EXPECT_EQ(read.dxfInFields(&copy), Acad::eOk);
    EXPECT_EQ(read.version(), 3);

    // Hand-made heads after the entity base's fields.
    const struct {
        const wchar_t* marker;
        int version;  // 0: no group 90
        // 0 is success; 301 again stands for a version out of range and 52 for a head that is not
        // accepted, here because of the wrong marker.
        int status;
        // Without a group 90 the area counts as version 3. After a refusal version() gives 0,
        // whether the number or the marker was at fault.
        int read;
    } heads[] = {
        {L"qenDbContourArea", 2, 0, 2},
        {L"qenDbContourArea", 0, 0, 3},
        {L"qenDbContourArea", 4, 301, 0},
        {L"qenDbBaseArea", 3, 52, 0},
    };
    for (const auto& h : heads) {
        AcDbDxfMemoryFiler made(AcDb::kCopyFiler, db);
        // Each head starts with valid base fields, so only what follows them decides the result.
        ASSERT_EQ(area.qenDbBaseObject::dxfOutFields(&made), Acad::eOk);
        made.writeString(AcDb::kDxfSubclass, h.marker);
        if (h.version != 0)
            made.writeInt32(AcDb::kDxfInt32, h.version);
        made.rewind();
        qenDbContourArea fromHead;
        EXPECT_EQ(static_cast<int>(fromHead.dxfInFields(&made)), h.status) << h.marker << " " << h.version;
        EXPECT_EQ(fromHead.version(), h.read) << h.marker << " " << h.version;
    }
}

TEST(ContourAreaHeights, EveryEditKeepsEachHeightWithItsPoint)
{
    qenDbContourArea area;
    fillRoof(area);
    // The new point takes index 1 with height 0, and the points behind it move up with their
    // heights: 10, 20, 30, 40 becomes 10, 0, 20, 30, 40.
    EXPECT_TRUE(area.insertContourPoint(1, AcGePoint3d(1000, -100, 0)));
    EXPECT_EQ(heights(area), (std::vector<double>{10, 0, 20, 30, 40}));
    // Index 3 is now the corner (2000, 1000) with height 30. Both go together, and the corner (0,
    // 1000) moves to index 3 with its 40.
    EXPECT_TRUE(area.removeContourPoint(3));
    EXPECT_EQ(heights(area), (std::vector<double>{10, 0, 20, 40}));
    EXPECT_EQ(area.getFlMp().getKonturPoints()[3], AcGePoint3d(0, 1000, 0));
    // On the closing edge: the new point comes last.
    EXPECT_TRUE(area.insertPointOnContour(AcGePoint3d(0, 500, 0)));
    EXPECT_EQ(heights(area), (std::vector<double>{10, 0, 20, 40, 0}));
    EXPECT_EQ(area.getFlMp().getKonturPoints()[4], AcGePoint3d(0, 500, 0));

    // Indexes the contour does not act on change no height, and still answer true.
    EXPECT_TRUE(area.insertContourPoint(-1, AcGePoint3d(7, 7, 0)));
    EXPECT_TRUE(area.insertContourPoint(99, AcGePoint3d(7, 7, 0)));
    EXPECT_TRUE(area.removeContourPoint(5));
    EXPECT_TRUE(area.removeContourPoint(-1));
    EXPECT_EQ(heights(area), (std::vector<double>{10, 0, 20, 40, 0}));
    EXPECT_EQ(area.getFlMp().getKonturPoints().length(), 5);
    // A point on a hole's edge goes into the hole: the heights stay.
    area.addHole(contourRectangle(500, 300, 200, 200));
    // (600, 300) lies on the hole's lower edge, which runs from (500, 300) to (700, 300).
    EXPECT_TRUE(area.insertPointOnContour(AcGePoint3d(600, 300, 0)));
    EXPECT_EQ(area.getHeights().size(), 5u);
    EXPECT_TRUE(area.insertPointOnContour(AcGePoint3d(-50, -50, 0)));  // on no edge
    EXPECT_EQ(area.getHeights().size(), 5u);

    area.modifyHeight(5, 99.0);  // beyond the list: ignored
    area.modifyHeight(-1, 99.0);
    EXPECT_EQ(heights(area), (std::vector<double>{10, 0, 20, 40, 0}));
    // Reading is as tolerant as writing: outside the list the height is 0.
    EXPECT_EQ(area.getPointHeight(5), 0.0);
    EXPECT_EQ(area.getPointHeight(-1), 0.0);
    EXPECT_TRUE(area.modifyContourPoint(1, AcGePoint3d(1000, -200, 0), false));
    EXPECT_EQ(area.getPointHeight(1), 0.0);

    // One height for all points, whatever each had before.
    area.setHeight(7.5);
    EXPECT_EQ(heights(area), std::vector<double>(5, 7.5));
    // A new contour starts over: the list takes the new number of points, four instead of five,
    // and none of the 7.5 survives.
    EXPECT_TRUE(area.setContour(contourRectangle(0, 0, 10, 10)));
    EXPECT_EQ(heights(area), std::vector<double>(4, 0.0));
}

TEST(ContourAreaHeights, PurgingKeepsTheRemainingHeightsWithTheirPoints)
{
    qenDbContourArea area;
    // Index 1 lies on the straight line between its neighbours, and index 4 repeats index 3. Every
    // point gets a different height, so the result shows which ones were dropped.
    area.setContour(points({{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}, {2000, 1000, 0}, {2000, 1000, 0}, {0, 1000, 0}}));
    for (int i = 0; i < 6; ++i)
        area.modifyHeight(i, 10.0 * (i + 1));
    area.purgeContourPoints();
    // The collinear (1000, 0) and the repeated corner go.
    EXPECT_EQ(asVector(area.getFlMp().getKonturPoints()), asVector(contourRectangle(0, 0, 2000, 1000)));
    // Heights 20 and 50 go with their points. Of the repeated corner the first stays, with its 40.
    EXPECT_EQ(heights(area), (std::vector<double>{10, 30, 40, 60}));
}

TEST(ContourAreaHeights, ARoofPointLiesItsHeightTimesTheFactorAboveItsPoint)
{
    qenDbContourArea area;
    fillRoof(area);
    area.setObjZeinh(0.001);
    // Height times factor is added to Z: point 1 has height 20, so 20 x 0.001 = 0.02. Index 4
    // equals the number of points and wraps to the first one; 5 does not wrap a second time.
    const struct {
        int index;
        AcGePoint3d point;
    } cases[] = {{1, {2000, 0, 0.02}},
                 {-1, {0, 1000, 0.04}} /* the last point */,
                 {-2, {0, 1000, 0.04}} /* any negative index: the last point too */,
                 {4, {0, 0, 0.01}} /* the first */,
                 {5, {0, 0, 0}} /* beyond: the origin, no height */};
    for (const auto& c : cases)
        EXPECT_TRUE(area.getRoofPoint(c.index).isEqualTo(c.point, AcGeTol(1e-12, 1e-12))) << c.index;
}

TEST_F(ContourAreaTest, SnapsEndPointsMidPointsWithTheClosingEdgeAndNearestPointsOnEdges)
{
    OpenArea area;
    area.setContour(contourRectangle(0, 0, 2000, 1000));
    area.setRefPoint(AcGePoint3d(300, 400, 0));
    // The pick point is also passed as the last point, and the snap ids are not looked at. Each
    // call gets its own result array, because found points are appended to it.
    auto snap = [&](AcDb::OsnapMode mode, const AcGePoint3d& pick, AcGePoint3dArray& found) {
        AcDbIntArray ids;
        return area.subGetOsnapPoints(mode, 0, pick, pick, AcGeMatrix3d::kIdentity, found, ids);
    };
    AcGePoint3dArray ends;
    EXPECT_EQ(snap(AcDb::kOsModeEnd, AcGePoint3d::kOrigin, ends), Acad::eOk);
    // Four corners and the reference point, which is appended last.
    EXPECT_EQ(ends.length(), 5);
    EXPECT_EQ(ends.last(), AcGePoint3d(300, 400, 0));

    AcGePoint3dArray mids;
    EXPECT_EQ(snap(AcDb::kOsModeMid, AcGePoint3d::kOrigin, mids), Acad::eOk);
    // One for each edge, the closing one included with (0, 500). The reference point adds no mid
    // point.
    EXPECT_EQ(asVector(mids), asVector(points({{1000, 0, 0}, {2000, 500, 0}, {1000, 1000, 0}, {0, 500, 0}})));

    // Picked above the plane: carried down along Z; only the feet that lie on an edge count.
    AcGePoint3dArray near;
    // The pick goes down to (1500, 200, 0), and a perpendicular is dropped on every edge. x = 1500
    // lies within 0 to 2000 and y = 200 within 0 to 1000, so all four feet count.
    EXPECT_EQ(snap(AcDb::kOsModeNear, AcGePoint3d(1500, 200, 50), near), Acad::eOk);
    EXPECT_EQ(asVector(near), asVector(points({{1500, 0, 0}, {2000, 200, 0}, {1500, 1000, 0}, {0, 200, 0}})));
    AcGePoint3dArray outside;
    // x = 2500 and y = 1500 lie beyond the ends of every edge, so no foot is left.
    EXPECT_EQ(snap(AcDb::kOsModeNear, AcGePoint3d(2500, 1500, 0), outside), Acad::eInvalidInput);
    EXPECT_TRUE(outside.isEmpty());

    AcGePoint3dArray other;
    EXPECT_EQ(snap(AcDb::kOsModeCen, AcGePoint3d::kOrigin, other), Acad::eNotApplicable);
    EXPECT_TRUE(other.isEmpty());
}

TEST_F(ContourAreaTest, NearestSnapOfAnAreaSeenEdgeOnFindsNothing)
{
    OpenArea area;
    // Upright in the XZ plane: the view direction Z never meets it.
    area.setContour(points({{0, 0, 0}, {1000, 0, 0}, {1000, 0, 1000}, {0, 0, 1000}}));
    AcDbIntArray ids;
    AcGePoint3dArray none;
    EXPECT_EQ(area.subGetOsnapPoints(AcDb::kOsModeNear, 0, AcGePoint3d(500, 5, 500), AcGePoint3d::kOrigin,
                                     AcGeMatrix3d::kIdentity, none, ids),
              Acad::eInvalidInput);
    // The status depends on whether the array holds a point, not on whether this call added one.
    // With one found earlier the answer is eOk, although the count stays 1.
    AcGePoint3dArray earlier = points({{1, 1, 1}});
    EXPECT_EQ(area.subGetOsnapPoints(AcDb::kOsModeNear, 0, AcGePoint3d(500, 5, 500), AcGePoint3d::kOrigin,
                                     AcGeMatrix3d::kIdentity, earlier, ids),
              Acad::eOk);
    EXPECT_EQ(earlier.length(), 1);
}

TEST(ContourAreaGeometry, GripsAndStretchPointsAreTheOuterPointsMovedInThePlane)
{
    OpenArea area;
    area.setContour(contourRectangle(0, 0, 1000, 1000));
    // Neither the hole's points nor the reference point may turn up as grips. The expected lists
    // hold the four outer corners only.
    area.addHole(contourRectangle(300, 300, 200, 200));
    area.setRefPoint(AcGePoint3d(50, 50, 0));
    AcGePoint3dArray grips, stretch;
    AcDbIntArray modes, ids;
    ASSERT_EQ(area.subGetGripPoints(grips, modes, ids), Acad::eOk);
    ASSERT_EQ(area.subGetStretchPoints(stretch), Acad::eOk);
    EXPECT_EQ(asVector(grips), asVector(contourRectangle(0, 0, 1000, 1000)));
    EXPECT_EQ(asVector(stretch), asVector(grips));

    AcDbIntArray indices;
    indices.append(2);
    indices.append(4);  // a hole point in the base area's order: not one here
    ASSERT_EQ(area.subMoveStretchPointsAt(indices, AcGeVector3d(10, 20, 30)), Acad::eOk);
    // The offset's Z part of 30 is dropped because the area lies in the plane Z = 0: (1000, 1000,
    // 0) becomes (1010, 1020, 0).
    EXPECT_EQ(area.getFlMp().getKonturPoints()[2], AcGePoint3d(1010, 1020, 0));
    // Index 0 asks for the first hole; called without an index, getKonturPoints gives the outer
    // contour.
    EXPECT_EQ(asVector(area.getFlMp().getKonturPoints(0)), asVector(contourRectangle(300, 300, 200, 200)));
}

TEST(ContourAreaGeometry, TransformMovesContourAndReferenceAndScalesTheFactorNotTheHeights)
{
    // A scale that differs from 1 only by rounding, such as 1 + 1e-11, must leave the factor at
    // exactly 1.0. EXPECT_DOUBLE_EQ is strict enough to notice a difference of 1e-11.
    const struct {
        double scale;
        double factor;
    } cases[] = {{1.0 + 1e-11, 1.0}, {2.0, 2.0}};
    for (const auto& c : cases) {
        OpenArea area;
        fillRoof(area);
        area.setRefPoint(AcGePoint3d(100, 100, 0));
        ASSERT_EQ(area.subTransformBy(AcGeMatrix3d::scaling(c.scale)), Acad::eOk);
        EXPECT_DOUBLE_EQ(area.objZeinh(), c.factor) << c.scale;
        EXPECT_NEAR(area.getRefPoint().x, 100 * c.scale, 1e-6);
        // A roof point lies height times factor above its contour point. Doubling the factor
        // already lifts 20 to 40; doubling the heights too would give 80.
        EXPECT_EQ(heights(area), (std::vector<double>{10, 20, 30, 40}));
    }
    // An unset reference point stays unset.
    OpenArea plain;
    fillRoof(plain);
    plain.subTransformBy(AcGeMatrix3d::translation(AcGeVector3d(5, 5, 5)));
    // The record stores "unset" as (-1, -1, -1). If that were moved like a real point, it would
    // become (4, 4, 4) and pass for a reference point.
    EXPECT_FALSE(plain.hasRefPoint());
    EXPECT_EQ(plain.getFlMp().getKonturPoints()[0], AcGePoint3d(5, 5, 5));
}

TEST(ContourAreaGeometry, ExtentsStartEmptyAndTakeTheOuterPointsAndTheReference)
{
    OpenArea area;
    area.setContour(contourRectangle(100, 100, 50, 50));
    // The hole is far larger than the outer contour. If holes counted, the box would reach down to
    // -500.
    area.addHole(contourRectangle(-500, -500, 2000, 2000));
    // A box that already holds something: the result must replace it, as (-9, -9, -9) would
    // otherwise stay the minimum.
    AcDbExtents given(AcGePoint3d(-9, -9, -9), AcGePoint3d(9, 9, 9));
    ASSERT_EQ(area.subGetGeomExtents(given), Acad::eOk);
    EXPECT_EQ(given.minPoint(), AcGePoint3d(100, 100, 0));
    EXPECT_EQ(given.maxPoint(), AcGePoint3d(150, 150, 0));
    // The reference point lies outside the contour and above it, so it moves the minimum to the
    // origin and the maximum's Z to 10.
    area.setRefPoint(AcGePoint3d(0, 0, 10));
    ASSERT_EQ(area.subGetGeomExtents(given), Acad::eOk);
    EXPECT_EQ(given.minPoint(), AcGePoint3d(0, 0, 0));
    EXPECT_EQ(given.maxPoint(), AcGePoint3d(150, 150, 10));
    OpenArea empty;
    // This box holds one point to begin with, so it is empty afterwards only if the call resets
    // it.
    AcDbExtents box(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin);
    empty.subGetGeomExtents(box);
    EXPECT_TRUE(box.isEmpty());
}

TEST_F(ContourAreaTest, NamesByTypeAndListLinesWithAreaAndLevel)
{
    qenDbContourArea area;
    // An area without a type has an empty name, not a general one.
    const std::pair<qenDbContourArea::EType, const wchar_t*> names[] = {
        {qenDbContourArea::eStoreyOutline, L"Geschossumriss"}, {qenDbContourArea::eRoomContour, L"Raumkontur"},
        {qenDbContourArea::eShaft, L"Schacht"},                {qenDbContourArea::eRoofArea, L"Dachfläche"},
        {qenDbContourArea::eTypeNone, L""},
    };
    for (const auto& [type, name] : names) {
        area.setType(type);
        EXPECT_EQ(std::wstring(area.getName().GetString()), name);
    }

    // A 2 m x 1 m room with a 0.5 m x 0.5 m hole at level 3 m, drawn in centimetres.
    area.setType(qenDbContourArea::eRoomContour);
    area.setObjZeinh(0.1);
    AcGePoint3dArray outer = contourRectangle(0, 0, 200, 100);
    // The level comes from the points' Z: 300 units / 0.1 = 3000 mm = 3 m.
    for (AcGePoint3d& p : outer)
        p.z = 300.0;
    area.setContour(outer);
    AcGePoint3dArray hole = contourRectangle(20, 20, 50, 50);
    for (AcGePoint3d& p : hole)
        p.z = 300.0;
    area.addHole(hole);

    // The numbers go through the user-interface module.
    const HMODULE ui = LoadLibraryA(QEN_FAKE_CORVEXUI_MODULE);
    // Loaded before summaryInfo, which formats its numbers through this module.
    ASSERT_NE(ui, nullptr);
    // Earlier output would otherwise be searched as well.
    qenacad::commandLine().clear();
    QenDesc desc;
    area.summaryInfo(&desc);
    // The text is copied and the module let go before the checks, so a failing check leaves
    // nothing loaded.
    const std::wstring text = qenacad::commandLine().text();
    // Unregistering comes before FreeLibrary, so that the wrapper holds nothing of a module that
    // is no longer in memory.
    CorvexUiWrapper::unregister();
    FreeLibrary(ui);
    EXPECT_NE(text.find(L"Raumkontur"), std::wstring::npos) << text;
    // The hole is subtracted: 2 x 1 - 0.5 x 0.5 = 1.75 m².
    EXPECT_NE(text.find(L"Fläche (m²)         : real2:1.75"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"Höhenlage(m)        : real2:3.0000000000"), std::wstring::npos) << text;
}
