// The drag line and the rail entities: placing a drag line, the records of the rails, their
// DXF markers, and that they draw nothing.
#include "CorvexTestDocument.h"

#include "corvex/framework/AcDbDragLine.h"
#include "corvex/framework/AcDbQenRail.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGiRecording.h>
#include <acad/acutPrint.h>

#include <memory>
#include <vector>

namespace {

// Files the general entity fields only.
class PlainEntity : public AcDbEntity {
public:
    PlainEntity() = default;
};

// The items of the stream after those of prefix (which it must begin with).
std::unique_ptr<AcDbDwgMemoryFiler> itemsAfter(const AcDbDwgMemoryFiler& stream, const AcDbDwgMemoryFiler& prefix)
{
    // The comparison is byte by byte, so it holds when both entities carry the same general
    // fields, as freshly made ones outside a drawing do.
    const std::vector<std::uint8_t>& all = stream.data();
    const std::vector<std::uint8_t>& head = prefix.data();
    EXPECT_GE(all.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), all.begin()));
    // The tail goes into a filer of its own, so the caller's first read gets the first item the
    // class adds itself.
    auto rest = std::make_unique<AcDbDwgMemoryFiler>();
    rest->setData(std::vector<std::uint8_t>(all.begin() + static_cast<std::ptrdiff_t>(head.size()), all.end()));
    return rest;
}

std::unique_ptr<AcDbDwgMemoryFiler> entityPrefix()
{
    auto prefix = std::make_unique<AcDbDwgMemoryFiler>();
    PlainEntity plain;
    EXPECT_EQ(plain.dwgOutFields(prefix.get()), Acad::eOk);
    return prefix;
}

std::size_t count(const std::wstring& text, const std::wstring& part)
{
    // The search resumes one character after the last hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace

// Fixture that registers the tested classes before the base fixture sets up its document, and
// starts each test with an empty command line.
class RailsTest : public CorvexDocumentTest {
protected:
    void SetUp() override
    {
        // A parent is registered before its children: the mover comes ahead of the wagon and the
        // hinge, which derive from it.
        AcDbDragLine::rxInit();
        AcDbQenRail::rxInit();
        AcDbQenRailMover::rxInit();
        AcDbQenRailWagon::rxInit();
        AcDbQenRailHing::rxInit();
        // Links the classes registered above into the runtime class tree; it has to follow the
        // last rxInit, or the new classes aren't part of the tree.
        acrxBuildClassHierarchy();
        CorvexDocumentTest::SetUp();
        // The command line text is shared by the whole process. Without clearing it, messages of
        // an earlier test would upset the checks for one warning or for none.
        qenacad::commandLine().clear();
    }

    int modelSpaceCount()
    {
        AcDbBlockTableRecordPointer space(ACDB_MODEL_SPACE, db, AcDb::kForRead);
        AcDbBlockTableRecordIterator* it = nullptr;
        space->newIterator(it);
        int n = 0;
        for (; !it->done(); it->step())
            ++n;
        // newIterator hands the iterator over to the caller, so it is deleted here.
        delete it;
        return n;
    }
};

TEST_F(RailsTest, DragLineWithEqualPointsCreatesNothingAndWarnsOnce)
{
    // Counted before the call, so the check doesn't depend on what the document already holds.
    const int before = modelSpaceCount();
    // The z values differ by 1e-12, so the points aren't identical as numbers; equality here has
    // to be judged with a tolerance.
    const AcDbObjectId id = AcDbDragLine::Draw(AcGePoint3d(1, 2, 3), AcGePoint3d(1, 2, 3 + 1e-12), 1, L"0",
                                               L"ByLayer", AcGeVector3d::kZAxis, 0.0, true);
    EXPECT_TRUE(id.isNull());
    EXPECT_EQ(modelSpaceCount(), before);
    EXPECT_EQ(count(qenacad::commandLine().text(), L"\nAchtung: Linie mit AP = EP!"), 1u);
}

TEST_F(RailsTest, DragLineIsPlacedAndReadBackWithoutItsSnapFlag)
{
    const AcDbObjectId id = AcDbDragLine::Draw(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 50, 0), 3, L"0", L"ByLayer",
                                               AcGeVector3d::kZAxis, 2.5, true);
    ASSERT_FALSE(id.isNull());
    EXPECT_TRUE(qenacad::commandLine().text().empty());
    {
        // The inner block closes the line again before the drawing is saved below.
        AcDbObjectPointer<AcDbDragLine> line(id, AcDb::kForRead);
        ASSERT_EQ(line.openStatus(), Acad::eOk);
        EXPECT_TRUE(line->snapFlag());
        EXPECT_EQ(line->colorIndex(), 3);
        EXPECT_DOUBLE_EQ(line->thickness(), 2.5);
        EXPECT_EQ(line->database(), db);
    }
    // The database read back is declared before the pointer into it, so the pointer closes its
    // object before the database is destroyed.
    std::unique_ptr<AcDbDatabase> read = saveAndRead();
    AcDbObjectPointer<AcDbDragLine> line(sameObjectIn(read.get(), id), AcDb::kForRead);
    ASSERT_EQ(line.openStatus(), Acad::eOk);
    EXPECT_TRUE(line->startPoint().isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(line->endPoint().isEqualTo(AcGePoint3d(100, 50, 0)));
    EXPECT_DOUBLE_EQ(line->thickness(), 2.5);
    // The flag was true before saving. Points and thickness survive the round trip, but the flag
    // comes back false.
    EXPECT_FALSE(line->snapFlag());
    // The pick point (50, 25) is the middle of the line, where a plain line would offer a snap.
    // The expected answer is still success with an empty list, not an error.
    for (AcDb::OsnapMode mode : {AcDb::kOsModeEnd, AcDb::kOsModeMid, AcDb::kOsModeNear}) {
        AcGePoint3dArray points;
        AcDbIntArray ids;
        EXPECT_EQ(line->getOsnapPoints(mode, 0, AcGePoint3d(50, 25, 0), AcGePoint3d(), AcGeMatrix3d::kIdentity, points,
                                       ids),
                  Acad::eOk);
        EXPECT_TRUE(points.isEmpty());
    }
    // Starts at -1 so that a result of 0 proves the call wrote it.
    double start = -1.0;
    EXPECT_EQ(line->getStartParam(start), Acad::eOk);
    EXPECT_DOUBLE_EQ(start, 0.0);
}

TEST_F(RailsTest, MoverRecordsKeepTheGeneralFieldsThenTheirOwn)
{
    const auto prefix = entityPrefix();

    AcDbQenRailMover mover;
    // A start point away from the origin makes it visible below that the end points are left out
    // of the record.
    mover.setStartPoint(AcGePoint3d(5, 5, 5));
    AcDbDwgMemoryFiler empty;
    ASSERT_EQ(mover.dwgOutFields(&empty), Acad::eOk);
    auto rest = itemsAfter(empty, *prefix);
    AcDbHardPointerId reference;
    // Preset to -1, since the expected count of 0 would otherwise be indistinguishable from an
    // unread value.
    std::int32_t n = -1;
    // The mover's own record is a reference id, then a 32-bit count, then that many ids. With an
    // empty list it ends right after the count.
    EXPECT_EQ(rest->readHardPointerId(&reference), Acad::eOk);
    EXPECT_TRUE(reference.isNull());
    EXPECT_EQ(rest->readInt32(&n), Acad::eOk);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(rest->atEnd());

    // Read back: an empty list; the line's end points were not filed.
    empty.rewind();
    AcDbQenRailMover back;
    EXPECT_EQ(back.dwgInFields(&empty), Acad::eOk);
    EXPECT_TRUE(back.objectList().isEmpty());
    EXPECT_TRUE(back.startPoint().isEqualTo(AcGePoint3d(0, 0, 0)));

    // A hinge writes its real after the list.
    const AcDbObjectId a = addToModelSpace(new PlainEntity());
    const AcDbObjectId b = addToModelSpace(new PlainEntity());
    AcDbQenRailHing hinge;
    // The same object serves as reference and as first list entry; the two are filed separately,
    // so neither replaces the other.
    hinge.setReferenceObject(a);
    AcArray<AcDbObjectId> list;
    list.append(a);
    list.append(b);
    hinge.setObjectList(list);
    hinge.setValue(2.5);
    AcDbDwgMemoryFiler stream;
    ASSERT_EQ(hinge.dwgOutFields(&stream), Acad::eOk);
    // Writing leaves the filer at its end; reading has to begin again at the first item.
    stream.rewind();
    AcDbQenRailHing copy;
    ASSERT_EQ(copy.dwgInFields(&stream), Acad::eOk);
    EXPECT_EQ(copy.referenceObject(), a);
    ASSERT_EQ(copy.objectList().length(), 2);
    // Checking the second entry shows that the list keeps its order and isn't filled with the
    // first id twice.
    EXPECT_EQ(copy.objectList()[1], b);
    EXPECT_DOUBLE_EQ(copy.value(), 2.5);

    // A rail files the general fields only, a wagon the mover's record.
    AcDbQenRail rail;
    // The radius is set so that equal bytes below prove that the arc's geometry isn't filed.
    rail.setRadius(40.0);
    AcDbDwgMemoryFiler railStream;
    ASSERT_EQ(rail.dwgOutFields(&railStream), Acad::eOk);
    EXPECT_EQ(railStream.data(), prefix->data());
    AcDbQenRailWagon wagon;
    AcDbDwgMemoryFiler wagonStream;
    ASSERT_EQ(wagon.dwgOutFields(&wagonStream), Acad::eOk);
    // The bytes equal those of the empty mover, so a wagon adds neither a value nor a marker of
    // its own to the DWG record.
    EXPECT_EQ(wagonStream.data(), empty.data());
}

TEST_F(RailsTest, HingeItemsInOrder)
{
    const auto prefix = entityPrefix();
    AcDbQenRailHing hinge;
    AcArray<AcDbObjectId> list;
    // A null id is still an entry. It raises the count to 1 and takes its place in the stream,
    // which reads: null reference, 1, null id, -4.0.
    list.append(AcDbObjectId::kNull);
    hinge.setObjectList(list);
    hinge.setValue(-4.0);
    AcDbDwgMemoryFiler stream;
    ASSERT_EQ(hinge.dwgOutFields(&stream), Acad::eOk);
    auto rest = itemsAfter(stream, *prefix);
    AcDbHardPointerId id;
    std::int32_t n = 0;
    double value = 0.0;
    EXPECT_EQ(rest->readHardPointerId(&id), Acad::eOk);
    EXPECT_EQ(rest->readInt32(&n), Acad::eOk);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(rest->readHardPointerId(&id), Acad::eOk);
    EXPECT_EQ(rest->readDouble(&value), Acad::eOk);
    EXPECT_DOUBLE_EQ(value, -4.0);
    EXPECT_TRUE(rest->atEnd());
}

TEST_F(RailsTest, NegativeCountGivesAnEmptyList)
{
    AcDbDwgMemoryFiler stream;
    PlainEntity plain;
    plain.dwgOutFields(&stream);
    // Builds the mover's record by hand after the general fields: a null reference and a count of
    // -3 with no ids behind it. Reading has to treat the count as zero and still report success.
    stream.writeHardPointerId(AcDbObjectId::kNull);
    stream.writeInt32(-3);
    stream.rewind();
    AcDbQenRailMover mover;
    EXPECT_EQ(mover.dwgInFields(&stream), Acad::eOk);
    EXPECT_TRUE(mover.objectList().isEmpty());
}

TEST_F(RailsTest, DxfWritesTheMarkersAndRefusesARecordWithoutThem)
{
    // One entity with the subclass markers it should write, the base class's marker first. The
    // entity passes to the drawing when it is added to model space.
    struct Case {
        AcDbEntity* entity;
        std::vector<std::wstring> markers;
    };
    std::vector<Case> cases = {{new AcDbQenRail(), {L"AcDbQenRail"}},
                               {new AcDbQenRailMover(), {L"AcDbQenRailMover"}},
                               {new AcDbQenRailHing(), {L"AcDbQenRailMover", L"AcDbQenRailHing"}},
                               {new AcDbQenRailWagon(), {L"AcDbQenRailMover", L"AcDbQenRailWagon"}}};
    for (Case& c : cases) {
        const AcDbObjectId id = addToModelSpace(c.entity);
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
        AcDbDxfMemoryFiler filer(AcDb::kCopyFiler, db);
        ASSERT_EQ(entity->dxfOutFields(&filer), Acad::eOk);
        resbuf* items = filer.items();
        std::vector<std::wstring> markers;
        const resbuf* last = nullptr;
        for (const resbuf* rb = items; rb != nullptr; rb = rb->rbnext) {
            // The marker of the general entity part is common to all cases and left out of the
            // comparison.
            if (rb->restype == AcDb::kDxfSubclass && std::wstring(rb->resval.rstring) != L"AcDbEntity")
                markers.push_back(rb->resval.rstring);
            last = rb;
        }
        EXPECT_EQ(markers, c.markers);
        // No data after the last marker.
        ASSERT_NE(last, nullptr);
        // The last item being a marker means that no value follows it, so reference, list and the
        // hinge's value don't reach DXF.
        EXPECT_EQ(last->restype, AcDb::kDxfSubclass);

        AcDbDxfMemoryFiler in(AcDb::kCopyFiler, db);
        in.setItems(items);
        EXPECT_EQ(entity->dxfInFields(&in), Acad::eOk) << c.markers.back();

        // Without the last marker.
        resbuf* cut = items;
        // Stops at the last item but one. For a chain A, B, C, cut ends at B and C is released.
        while (cut->rbnext != nullptr && cut->rbnext->rbnext != nullptr)
            cut = cut->rbnext;
        acutRelRb(cut->rbnext);
        // The link is cleared because the item behind it is gone; the reader and the final release
        // of the chain would otherwise run into it.
        cut->rbnext = nullptr;
        AcDbDxfMemoryFiler missing(AcDb::kCopyFiler, db);
        missing.setItems(items);
        // For the hinge and the wagon the mover's marker is still present here, so the base marker
        // alone isn't enough.
        EXPECT_EQ(entity->dxfInFields(&missing), Acad::eBadDxfSequence) << c.markers.back();
        acutRelRb(items);
    }
}

TEST_F(RailsTest, RailsDrawNothingAndRefuseTransforms)
{
    AcDbQenRail rail;
    rail.setRadius(10.0);
    rail.setEndAngle(1.0);
    AcDbQenRailMover mover;
    mover.setEndPoint(AcGePoint3d(10, 0, 0));
    AcDbQenRailHing hinge;
    AcDbQenRailWagon wagon;
    // The rail and the mover were given a real extent above, so an empty recording isn't due to
    // empty geometry. Drawing reports true, meaning it is done, although it produced nothing.
    for (AcDbEntity* entity : std::initializer_list<AcDbEntity*>{&rail, &mover, &hinge, &wagon}) {
        AcGiRecording recording;
        EXPECT_TRUE(recording.draw(entity));
        EXPECT_TRUE(recording.primitives().empty());
        EXPECT_EQ(entity->transformBy(AcGeMatrix3d::translation(AcGeVector3d(1, 0, 0))), Acad::eNotApplicable);
    }
    // The refused move by (1, 0, 0) has to leave the end point where it was.
    EXPECT_TRUE(mover.endPoint().isEqualTo(AcGePoint3d(10, 0, 0)));
    double start = -1.0;
    mover.getStartParam(start);
    EXPECT_DOUBLE_EQ(start, 0.0);
    // The arc's own snap stays.
    AcGePoint3dArray points;
    AcDbIntArray ids;
    rail.getOsnapPoints(AcDb::kOsModeCen, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d::kIdentity, points, ids);
    EXPECT_EQ(points.length(), 1);
}

TEST_F(RailsTest, RegistrationData)
{
    struct Case {
        AcRxClass* cls;
        const wchar_t* parent;
        const wchar_t* dxf;
        const wchar_t* app;
    };
    // The drag line is registered with a capitalised DXF name and another application text than
    // the rails, whose DXF name equals the class name. These strings identify the objects in saved
    // drawings, so changing one affects existing files.
    for (const Case& c : {Case{AcDbDragLine::desc(), L"AcDbLine", L"ACDBDRAGLINE", L"QENTAR"},
                          Case{AcDbQenRail::desc(), L"AcDbArc", L"AcDbQenRail", L"QENTAR_CAD_APP_DESCR"},
                          Case{AcDbQenRailMover::desc(), L"AcDbLine", L"AcDbQenRailMover", L"QENTAR_CAD_APP_DESCR"},
                          Case{AcDbQenRailHing::desc(), L"AcDbQenRailMover", L"AcDbQenRailHing", L"QENTAR_CAD_APP_DESCR"},
                          Case{AcDbQenRailWagon::desc(), L"AcDbQenRailMover", L"AcDbQenRailWagon",
                               L"QENTAR_CAD_APP_DESCR"}}) {
        ASSERT_NE(c.cls, nullptr);
        EXPECT_STREQ(c.cls->parentName(), c.parent);
        EXPECT_STREQ(c.cls->dxfName(), c.dxf);
        EXPECT_STREQ(c.cls->appName(), c.app);
        EXPECT_EQ(c.cls->proxyFlags(), 0);
    }
}
