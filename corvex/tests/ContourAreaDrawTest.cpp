// What the contour area's representation draws: storey outlines as outlines with their markers,
// rooms, shafts and roofs as one filled shell with open holes; and the representation's records.
#include "ContourAreaTestSupport.h"
#include "DispRepTestFixture.h"

#include "corvex/annotation/qenContourAreaDispRep.h"
#include "corvex/annotation/qenDbContourArea.h"
#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/project/Geschosse.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGiSvgRenderer.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

namespace {

using Kind = AcGiRecordedPrimitive::Kind;

// Twelve points: on a circle (a region can be built), or all on one line (none can).
AcGePoint3dArray twelve(bool onALine)
{
    // Twelve points in 30° steps, with the start not repeated at the end: i = 3 gives about (0,
    // 1000, 0). On the line they run from x = 0 to x = 1100, which encloses no area.
    AcGePoint3dArray p;
    for (int i = 0; i < 12; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 12.0;
        p.append(onALine ? AcGePoint3d(100.0 * i, 0, 0) : AcGePoint3d(1000 * std::cos(a), 1000 * std::sin(a), 0));
    }
    return p;
}

// Reduces a recording to the kinds of its primitives in drawing order, so one comparison checks
// their number, kind and sequence.
std::vector<Kind> kinds(const AcGiRecording& recording)
{
    std::vector<Kind> result;
    for (const AcGiRecordedPrimitive& p : recording.primitives())
        result.push_back(p.kind);
    return result;
}

// Fixture that puts areas into the drawing, draws them through one representation and keeps what
// was drawn in `recording`. The tests then look at the recorded primitives, not at pixels.
class ContourAreaDrawTest : public DispRepTest {
protected:
    void SetUp() override
    {
        DispRepTest::SetUp();
        if (HasFatalFailure())
            return;
        // Parent classes come first, and the representation last, since the entity class it
        // answers with is that of qenDbContourArea.
        qenDbBaseObject::rxInit();
        qenDbContourArea::rxInit();
        qenContourAreaDispRep::rxInit();
    }

    AcDbObjectId addArea(qenDbContourArea::EType type, const AcGePoint3dArray& outer, double factor = 1.0)
    {
        auto* area = new qenDbContourArea();
        area->setType(type);
        area->setContour(outer);
        area->setObjZeinh(factor);
        // Colour 3 differs from the marker's colour 40, so the tests can tell which of the two a
        // primitive was drawn in.
        area->setColorIndex(3);
        return addToModelSpace(area);
    }

    // Opens the area for write, applies the edit and closes it again when the pointer goes out of
    // scope. It has to be closed by then, because drawArea opens the same object for read. The
    // assertion inside ends only this function, not the calling test.
    template <class F>
    void change(const AcDbObjectId& id, F edit)
    {
        AcDbObjectPointer<qenDbContourArea> area(id, AcDb::kForWrite);
        ASSERT_EQ(area.openStatus(), Acad::eOk);
        edit(*area);
    }

    bool drawArea(const AcDbObjectId& id)
    {
        // Opened as a plain entity, not as a contour area, so that a line can be passed as well
        // and the representation itself has to tell them apart.
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        EXPECT_EQ(entity.openStatus(), Acad::eOk);
        // Without this, a second draw in the same test would add to the primitives of the first
        // and upset every count and index.
        recording.clear();
        QenStreamAcad stream(&recording.viewportDraw(), entity.object());
        QenDispRepTData data;
        return rep.draw(stream, data);
    }

    // The recording kept as an SVG among the test artefacts.
    void keepSvg(const char* name)
    {
        // Writes the last recording, so it must be called after drawArea and before the next one
        // clears it.
        const std::filesystem::path file = qentest::artefactDir() / name;
        EXPECT_EQ(AcGiSvgRenderer().writeFile(recording, file.wstring().c_str()), Acad::eOk);
    }

    qenContourAreaDispRep rep;
};

}  // namespace

TEST_F(ContourAreaDrawTest, AStoreyOutlineIsAnUnfilledOutlineWithItsReferenceMarker)
{
    // The factor 2.0 makes the marker's radius of 100 x factor visible as 200; with a factor of 1
    // a missing multiplication would go unnoticed.
    const AcDbObjectId id = addArea(qenDbContourArea::eStoreyOutline, contourRectangle(0, 0, 2000, 1000), 2.0);
    // The point lies outside the contour, 300 to the right of and 200 above the corner (2000,
    // 1000), which makes that corner the nearest contour point.
    change(id, [](qenDbContourArea& a) { a.setRefPoint(AcGePoint3d(2300, 1200, 0)); });
    ASSERT_TRUE(drawArea(id));
    keepSvg("contour_storey.svg");

    // In order: the open outline, its closing line, the marker's line to the contour and the
    // marker's circle.
    EXPECT_EQ(kinds(recording), (std::vector<Kind>{Kind::kPolyline, Kind::kPolyline, Kind::kPolyline, Kind::kCircle}));
    const auto& p = recording.primitives();
    // The outline does not repeat its first point; the fourth edge, from (0, 1000) back to the
    // start, is a primitive of its own.
    EXPECT_EQ(p[0].points, (std::vector<AcGePoint3d>{{0, 0, 0}, {2000, 0, 0}, {2000, 1000, 0}, {0, 1000, 0}}));
    EXPECT_EQ(p[1].points, (std::vector<AcGePoint3d>{{0, 1000, 0}, {0, 0, 0}}));  // the closing line
    EXPECT_EQ(p[0].traits.colorIndex(), 3);
    EXPECT_EQ(p[1].traits.colorIndex(), 3);
    // The marker in colour 40: to the nearest contour point, and the circle of 100 x factor.
    EXPECT_EQ(p[2].points, (std::vector<AcGePoint3d>{{2300, 1200, 0}, {2000, 1000, 0}}));
    EXPECT_EQ(p[2].traits.colorIndex(), 40);
    EXPECT_EQ(p[3].traits.colorIndex(), 40);
    EXPECT_EQ(p[3].center, AcGePoint3d(2300, 1200, 0));
    EXPECT_DOUBLE_EQ(p[3].radius, 200.0);
    // Then the entity's colour again.
    EXPECT_EQ(recording.currentTraits().colorIndex(), 3);
}

TEST_F(ContourAreaDrawTest, WithoutReferenceOnlyHalf3dMarksTheCentre)
{
    // The area has no reference point. It is drawn twice, before and after the switch to half 3D,
    // so that the drawing mode is the only difference between the two recordings.
    const AcDbObjectId id = addArea(qenDbContourArea::eStoreyOutline, contourRectangle(0, 0, 2000, 1000), 2.0);
    ASSERT_TRUE(drawArea(id));
    EXPECT_EQ(kinds(recording), (std::vector<Kind>{Kind::kPolyline, Kind::kPolyline}));

    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"CRVX_ZEICHNUNGSTYP", 2, eVarSaveDwg), 0);
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"PV_DRAWING_MODE", 0, eVarSaveDwg), 0);
    Allow25dMode();
    // Checks that the two variables and Allow25dMode together did switch the mode; otherwise the
    // second draw would only repeat the first.
    ASSERT_TRUE(IsHalf3dDrawingMode());
    ASSERT_TRUE(drawArea(id));
    EXPECT_EQ(kinds(recording), (std::vector<Kind>{Kind::kPolyline, Kind::kPolyline, Kind::kCircle, Kind::kPolyline}));
    const auto& p = recording.primitives();
    EXPECT_TRUE(p[2].center.isEqualTo(AcGePoint3d(1000, 500, 0), AcGeTol(1e-6, 1e-6)));
    EXPECT_DOUBLE_EQ(p[2].radius, 1000.0);
    // The circle is left open, so the centre mark does not cover what lies beneath it.
    EXPECT_EQ(p[2].traits.fillType, kAcGiFillNever);
    // The line is a diameter at 45°. With radius 1000, d is about 707.1, so it runs from (292.9,
    // -207.1) to (1707.1, 1207.1).
    const double d = 1000.0 / std::sqrt(2.0);
    // Fatal, because both points are indexed next.
    ASSERT_EQ(p[3].points.size(), 2u);
    EXPECT_TRUE(p[3].points[0].isEqualTo(AcGePoint3d(1000 - d, 500 - d, 0), AcGeTol(1e-6, 1e-6)));
    EXPECT_TRUE(p[3].points[1].isEqualTo(AcGePoint3d(1000 + d, 500 + d, 0), AcGeTol(1e-6, 1e-6)));
    // Half 3D adds the mark but does not turn the storey outline into a filled shell.
    for (const AcGiRecordedPrimitive& primitive : recording.primitives())
        EXPECT_NE(primitive.kind, Kind::kShell);
}

TEST_F(ContourAreaDrawTest, ARoomWithAHoleIsOneFilledShellWithTheHoleAfterTheOuterFace)
{
    const AcDbObjectId id = addArea(qenDbContourArea::eRoomContour, contourRectangle(0, 0, 2000, 1000));
    change(id, [](qenDbContourArea& a) {
        a.addHole(contourRectangle(500, 300, 200, 200));
        a.addHole(AcGePoint3dArray());  // an empty hole is left out
        a.addHole(contourRectangle(1200, 300, 300, 300));
    });
    ASSERT_TRUE(drawArea(id));
    keepSvg("contour_room.svg");
    ASSERT_EQ(kinds(recording), std::vector<Kind>{Kind::kShell});
    const AcGiRecordedPrimitive& shell = recording.primitives().front();
    // Four outer points and four for each of the two real holes: 4 + 4 + 4 = 12. The empty hole
    // adds neither points nor a face.
    EXPECT_EQ(shell.points.size(), 12u);
    EXPECT_EQ(shell.points[4], AcGePoint3d(500, 300, 0));
    // Each face is its point count followed by its indices into the shared point list. A negative
    // count marks a hole in the face before it, which is why the outer face must come first. The
    // indices run on from face to face: 0 to 3, 4 to 7, 8 to 11.
    EXPECT_EQ(shell.faceList, (std::vector<std::int32_t>{4, 0, 1, 2, 3, -4, 4, 5, 6, 7, -4, 8, 9, 10, 11}));
    ASSERT_TRUE(shell.edgeData.has_value());
    // One visibility entry for each edge, those of the holes included.
    EXPECT_EQ(shell.edgeData->visibility, std::vector<std::uint8_t>(12, kAcGiVisible));
    EXPECT_EQ(shell.traits.fillType, kAcGiFillAlways);
    EXPECT_EQ(shell.traits.colorIndex(), 3);
}

TEST_F(ContourAreaDrawTest, OnlyARoomOfTwelvePointsWithoutRegionLeavesItsLastPointOut)
{
    // The first row meets all the conditions: a room, twelve points, no region. The second differs
    // only in that a region can be built and the third only in its type, and both keep the twelfth
    // point.
    const struct {
        qenDbContourArea::EType type;
        bool onALine;
        std::size_t drawn;
    } cases[] = {
        {qenDbContourArea::eRoomContour, true, 11u},
        {qenDbContourArea::eRoomContour, false, 12u},
        {qenDbContourArea::eShaft, true, 12u},
        {qenDbContourArea::eRoofArea, false, 12u},
        {qenDbContourArea::eTypeNone, true, 12u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.onALine);
        ASSERT_TRUE(drawArea(addArea(c.type, twelve(c.onALine))));
        ASSERT_EQ(kinds(recording), std::vector<Kind>{Kind::kShell});
        const AcGiRecordedPrimitive& shell = recording.primitives().front();
        EXPECT_EQ(shell.points.size(), c.drawn);
        // The expected face list is the count and then the indices in order: for 11 drawn points
        // {11, 0, 1, ..., 10}. Points, faces and edges must shrink together, or the face would
        // refer to a point that is not there.
        std::vector<std::int32_t> faces{static_cast<std::int32_t>(c.drawn)};
        for (std::size_t i = 0; i < c.drawn; ++i)
            faces.push_back(static_cast<std::int32_t>(i));
        EXPECT_EQ(shell.faceList, faces);
        EXPECT_EQ(shell.edgeData->visibility.size(), c.drawn);
    }
    // Eleven points on a line are drawn whole.
    AcGePoint3dArray eleven = twelve(true);
    // Still a room without a region, but one point short of twelve, so nothing is dropped and 11
    // here is the full contour.
    eleven.removeLast();
    ASSERT_TRUE(drawArea(addArea(qenDbContourArea::eRoomContour, eleven)));
    EXPECT_EQ(recording.primitives().front().points.size(), 11u);
}

TEST_F(ContourAreaDrawTest, OtherObjectsAndEmptyContoursDrawNothing)
{
    // Both cases leave the recording empty, but the answers differ: false for an entity that is no
    // contour area, true for an area that has nothing to draw.
    EXPECT_FALSE(drawArea(addLine()));
    EXPECT_TRUE(recording.primitives().empty());
    EXPECT_TRUE(drawArea(addArea(qenDbContourArea::eStoreyOutline, AcGePoint3dArray())));
    EXPECT_TRUE(recording.primitives().empty());
    EXPECT_EQ(rep.getEntityClass(), qenDbContourArea::desc());
}

TEST_F(ContourAreaDrawTest, TheRepresentationFilesVersionOne)
{
    AcDbDwgMemoryFiler out;
    ASSERT_EQ(rep.dwgOutFields(&out), Acad::eOk);
    AcDbDwgMemoryFiler expected;
    // The qualified call bypasses the override and writes the base's fields alone. With the
    // version appended, this is the whole record the override should write, compared byte for byte
    // below.
    static_cast<const QenDbDispRep&>(rep).QenDbDispRep::dwgOutFields(&expected);
    expected.writeInt32(1);
    EXPECT_EQ(out.data(), expected.data());
    // The filer stands at its end after writing and must go back to the start before it is read.
    out.rewind();
    qenContourAreaDispRep read;
    ASSERT_EQ(read.dwgInFields(&out), Acad::eOk);
    EXPECT_EQ(read.ownVersion(), 1);

    // The nearest versions on either side of 1. The base part in front is valid, so only the
    // version number can cause the refusal with status 301.
    for (int version : {0, 2}) {
        AcDbDwgMemoryFiler other;
        rep.QenDbDispRep::dwgOutFields(&other);
        other.writeInt32(version);
        other.rewind();
        qenContourAreaDispRep refused;
        EXPECT_EQ(static_cast<int>(refused.dwgInFields(&other)), 301) << version;
    }

    // DXF depends on the filer's type: a file filer is refused with status 52, while a copy filer
    // carries the version there and back.
    AcDbDxfMemoryFiler file(AcDb::kFileFiler);
    EXPECT_EQ(static_cast<int>(read.dxfInFields(&file)), 52);
    AcDbDxfMemoryFiler copy(AcDb::kCopyFiler, db);
    ASSERT_EQ(rep.dxfOutFields(&copy), Acad::eOk);
    copy.rewind();
    qenContourAreaDispRep dxf;
    EXPECT_EQ(dxf.dxfInFields(&copy), Acad::eOk);
    EXPECT_EQ(dxf.ownVersion(), 1);
}
