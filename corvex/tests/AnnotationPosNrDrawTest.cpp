// What a position-number symbol draws (paper size, frames, leader, text, guide lines) and its
// editing protocol: grips, stretch points, transform and object snap.
#include "ProjectDataFixture.h"

#include <acad/AcDbViewport.h>
#include <acad/AcGiRecording.h>
#include <acad/acutPrint.h>

#include <cmath>
#include <memory>

namespace {

// The tests hand a symbol to AcGiRecording and then examine the primitives it kept, so no screen
// or running editor display takes part. A test picks its scale by whether it puts a layout
// viewport's id into the recording's view.
class AnnotationPosNrDrawTest : public ProjectDataTest {
protected:
    // A symbol "12" of the text height centred on the origin, with its aim point below.
    static std::unique_ptr<QenPosNr> symbol(double textHeight, int kind, double width, double factor)
    {
        auto s = std::make_unique<QenPosNr>();
        s->setTextString(L"12");
        s->setHeight(textHeight);
        s->setAlignmentPoint(AcGePoint3d::kOrigin);
        s->setFrameKind(kind);
        // One width serves both sides, so a rectangle sized from it comes out square. It counts
        // only while the factor is 0.0; otherwise the text box decides the size.
        s->setFrameSize(width, width);
        s->setFrameFactor(factor);
        // Frame and leader get different colours so that a test can tell which setting reached
        // which primitive.
        s->setFrameColor(3);
        s->setLeaderColor(5);
        s->setAimpoint(AcGePoint3d(0, -1000, 0));
        return s;
    }

    // A layout viewport seeing the model at the scale, with the twist.
    AcDbObjectId layoutViewport(double scale, const AcGeVector3d& direction, double twist)
    {
        // Appending hands the viewport over to the database, so from then on it is closed and
        // never deleted here.
        auto* viewport = new AcDbViewport();
        viewport->setWidth(200.0);
        viewport->setHeight(100.0);
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        AcDbBlockTableRecord* paper = nullptr;
        // Appending an entity changes the block table record, hence kForWrite, while the table
        // itself is only read and can be closed once the record is open.
        EXPECT_EQ(table->getAt(ACDB_PAPER_SPACE, paper, AcDb::kForWrite), Acad::eOk);
        table->close();
        AcDbObjectId id;
        EXPECT_EQ(paper->appendAcDbEntity(id, viewport), Acad::eOk);
        viewport->setViewDirection(direction);
        viewport->setTwistAngle(twist);
        EXPECT_EQ(viewport->setCustomScale(scale), Acad::eOk);
        // Viewport and record are both closed before the id goes out, so that drawing code can
        // open the viewport by that id.
        viewport->close();
        paper->close();
        return id;
    }

    // The answer points into the recording, so it must not be used after clear() or once the
    // recording is gone. A wrong count is reported but does not stop the test: with several
    // matches the first is returned, with none nullptr, which callers must check before using it.
    static const AcGiRecordedPrimitive* only(const AcGiRecording& recording, AcGiRecordedPrimitive::Kind kind)
    {
        const auto found = recording.primitives(kind);
        EXPECT_EQ(found.size(), 1u) << acgiPrimitiveKindName(kind);
        return found.empty() ? nullptr : found.front();
    }
};

TEST_F(AnnotationPosNrDrawTest, LayoutViewportDrawsAtPaperSize)
{
    auto s = symbol(5.0, QenPosNr::kCircleFrame, 8.0, 0.0);
    AcGiRecording recording;
    // At a scale of 0.02 one paper unit covers 50 model units, so the text height of 5 becomes 250
    // and the frame width of 8 becomes 400.
    recording.view().viewportObjectId = layoutViewport(0.02, AcGeVector3d::kZAxis, 0.0);
    // A false answer from world drawing asks for a viewport draw, the stage at which the scale of
    // the particular viewport is known.
    EXPECT_FALSE(recording.draw(s.get())) << "world draw answers false";

    const AcGiRecordedPrimitive* text = only(recording, AcGiRecordedPrimitive::kText);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->textStyle.has_value());
    EXPECT_NEAR(text->textStyle->textSize(), 250.0, 1e-9);
    EXPECT_EQ(text->message, L"12");
    const AcGiRecordedPrimitive* disk = only(recording, AcGiRecordedPrimitive::kMesh);
    ASSERT_NE(disk, nullptr);
    // Point 0 is the centre and point 1 lies on the rim, so twice their distance is the diameter.
    EXPECT_NEAR(2.0 * disk->points.at(0).distanceTo(disk->points.at(1)), 400.0, 1e-9) << "8 paper units at 1:50";
    EXPECT_EQ(disk->traits.colorIndex(), 3);
    EXPECT_EQ(disk->traits.selectionMarker, 1);
}

TEST_F(AnnotationPosNrDrawTest, FrameFactorSizesTheFrameFromTheTextBox)
{
    // Height 1 and two characters: a box of 2 x 1, 20 x 10 at the model factor of 10.
    auto circle = symbol(1.0, QenPosNr::kCircleFrame, 8.0, 1.5);
    AcGiRecording recording;
    // This recording names no layout viewport, so the model factor of 10 applies instead of a
    // viewport scale.
    recording.draw(circle.get());
    const AcGiRecordedPrimitive* disk = only(recording, AcGiRecordedPrimitive::kMesh);
    ASSERT_NE(disk, nullptr);
    const AcGePoint3d center = disk->points.at(0);
    // The longer side of the text box sets the diameter: 20 * 1.5 = 30. The shorter side would
    // give only 15.
    EXPECT_NEAR(2.0 * center.distanceTo(disk->points.at(1)), 30.0, 1e-9);
    EXPECT_EQ(center, AcGePoint3d(0, 0, 1000)) << "1000 towards the viewer";
    // The leader stops at the circle, from the aim point projected into the symbol's plane.
    const auto lines = recording.primitives(AcGiRecordedPrimitive::kPolyline);
    // Guide lines are polylines too and may follow, so only a minimum is asked for. The leader
    // comes first, at index 0.
    ASSERT_GE(lines.size(), 1u);
    // The aim point lies at z = 0, but for a circle the leader starts at z = 1000, level with the
    // disk's centre.
    EXPECT_EQ(lines[0]->points.at(0), AcGePoint3d(0, -1000, 1000));
    EXPECT_NEAR(lines[0]->points.at(1).distanceTo(center), 15.0, 1e-9);
    EXPECT_EQ(lines[0]->traits.colorIndex(), 5);

    auto rectangle = symbol(1.0, QenPosNr::kRectangleFrame, 8.0, 1.5);
    // Without clearing, the circle's mesh would still be there and only() would count two.
    recording.clear();
    recording.draw(rectangle.get());
    const AcGiRecordedPrimitive* box = only(recording, AcGiRecordedPrimitive::kMesh);
    ASSERT_NE(box, nullptr);
    // The mesh stores its points row by row with two to a row, so points 0 and 1 span the width
    // and points 0 and 2 the height. The box of 20 x 10 times 1.5 gives 30 x 15.
    ASSERT_EQ(box->rows, 2u);
    EXPECT_NEAR(box->points[0].distanceTo(box->points[1]), 30.0, 1e-9);
    EXPECT_NEAR(box->points[0].distanceTo(box->points[2]), 15.0, 1e-9);
    // The leader runs from the aim point itself to the bottom side's middle.
    const auto leader = recording.primitives(AcGiRecordedPrimitive::kPolyline);
    ASSERT_GE(leader.size(), 1u);
    EXPECT_EQ(leader[0]->points.at(0), AcGePoint3d(0, -1000, 0));
    // The end is half the height of 15 below the centre. It lies at z = 1000 while the start stays
    // at z = 0, so this leader slopes, unlike the circle's.
    EXPECT_TRUE(leader[0]->points.at(1).isEqualTo(AcGePoint3d(0, -7.5, 1000)));

    // Without a factor the frame size in paper units wins over a smaller text box.
    auto sized = symbol(1.0, QenPosNr::kRectangleFrame, 8.0, 0.0);
    recording.clear();
    recording.draw(sized.get());
    box = only(recording, AcGiRecordedPrimitive::kMesh);
    ASSERT_NE(box, nullptr);
    // 8 paper units at the factor of 10 make 80, which is more than the text box of 20 x 10 in
    // both directions.
    EXPECT_NEAR(box->points[0].distanceTo(box->points[1]), 80.0, 1e-9);
    EXPECT_NEAR(box->points[0].distanceTo(box->points[2]), 80.0, 1e-9);
}

TEST_F(AnnotationPosNrDrawTest, OtherFrameKindsDrawTheTextOnly)
{
    // Kind 2 is neither the circle nor the rectangle. Colours, aim point and factor are set all
    // the same, yet neither frame nor leader may come of them.
    auto s = symbol(1.0, 2, 8.0, 1.5);
    // The database takes the symbol over, hence release(). A symbol still being placed also draws
    // guide lines, which would blur the count of one primitive below.
    AcDbObjectId id = addToModelSpace(s.release());
    QenPosNr* placed = nullptr;
    ASSERT_EQ(acdbOpenObject(placed, id, AcDb::kForRead), Acad::eOk);
    AcGiRecording recording;
    recording.draw(placed);
    // Closed ahead of the assertions, because a failing ASSERT leaves the test at once and would
    // leave the object open.
    placed->close();
    ASSERT_EQ(recording.primitives().size(), 1u);
    EXPECT_EQ(recording.primitives().front().kind, AcGiRecordedPrimitive::kText);
}

TEST_F(AnnotationPosNrDrawTest, GuideLinesWhileBeingPlaced)
{
    auto s = symbol(1.0, QenPosNr::kCircleFrame, 8.0, 1.0);
    // Position and aim point differ in x, y and z, so each coordinate of a guide line's end shows
    // which of the two it came from.
    s->setPosition(AcGePoint3d(10, 20, 30));
    s->setAimpoint(AcGePoint3d(0, 0, 5));
    AcGiRecording recording;
    recording.draw(s.get());
    const auto lines = recording.primitives(AcGiRecordedPrimitive::kPolyline);
    ASSERT_EQ(lines.size(), 3u) << "leader and two guide lines";
    // Index 0 is the leader, so the guide lines are found at 1 and 2.
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(lines[i]->traits.colorIndex(), 1);
        EXPECT_EQ(lines[i]->traits.lineTypeScale, 150.0);
        EXPECT_FALSE(lines[i]->traits.lineTypeId.isNull()) << "\"dots\" loaded";
    }
    // The corner takes x and y from the position and z from the aim point: (10, 20, 30) and (0, 0,
    // 5) give (10, 20, 5).
    EXPECT_EQ(lines[1]->points.at(1), AcGePoint3d(10, 20, 5));
    EXPECT_EQ(lines[2]->points.at(0), AcGePoint3d(0, 0, 5));
}

TEST_F(AnnotationPosNrDrawTest, TextAxesFollowTheViewAndItsTwist)
{
    // The second case looks along the Y axis, where untwisted text would run along X. The twist of
    // 0.5 radians turns it within the view plane to about (0.878, 0, -0.479).
    const struct {
        AcGeVector3d view;
        AcGeVector3d direction;
    } cases[] = {
        {AcGeVector3d::kZAxis, AcGeVector3d::kXAxis},  // along Z the twist is ignored
        {AcGeVector3d(0, -1, 0), AcGeVector3d(std::cos(0.5), 0, -std::sin(0.5))},
    };
    for (const auto& c : cases) {
        auto s = symbol(1.0, QenPosNr::kCircleFrame, 8.0, 1.0);
        AcGiRecording recording;
        // The twist reaches the symbol only through the viewport entity, while the view direction
        // is given to both the entity and the recording. The two directions must agree for the
        // case to make sense.
        recording.view().viewportObjectId = layoutViewport(0.02, c.view, 0.5);
        recording.view().setViewDirection(c.view);
        recording.draw(s.get());
        const AcGiRecordedPrimitive* text = only(recording, AcGiRecordedPrimitive::kText);
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->direction.isEqualTo(c.direction)) << c.view.x << "," << c.view.y << "," << c.view.z;
        // The normal equals the view direction, so the text faces the viewer whatever the twist.
        EXPECT_TRUE(text->normal->isEqualTo(c.view));
    }
}

TEST_F(AnnotationPosNrDrawTest, DiskSegmentsFromTheDeviation)
{
    // The two fallbacks differ: without a draw context a usable radius gives 8, whereas a radius
    // of zero gives 16.
    EXPECT_EQ(QenPosNr::diskSegments(nullptr, AcGePoint3d::kOrigin, 200.0), 8) << "no draw context";
    EXPECT_EQ(QenPosNr::diskSegments(nullptr, AcGePoint3d::kOrigin, 0.0), 16);
    AcGiRecording recording;
    recording.setDeviation(0.5);
    // arccos(199.5 / 200) = 0.0707: 2 pi / 0.0707 / 4 rounds up to 23.
    EXPECT_EQ(QenPosNr::diskSegments(&recording.viewportDraw(), AcGePoint3d::kOrigin, 200.0), 92);
    // By the formula above, such a fine deviation would call for roughly 62,800 segments. The
    // answer drops to 16 instead of growing without limit.
    recording.setDeviation(1e-6);
    EXPECT_EQ(QenPosNr::diskSegments(&recording.viewportDraw(), AcGePoint3d::kOrigin, 200.0), 16);

    // The disk: n + 1 rows of centre and rim; only the rim edges show.
    recording.setDeviation(0.5);
    // 400 across is a radius of 200, so the drawn disk must use the 92 segments worked out above.
    auto s = symbol(1.0, QenPosNr::kCircleFrame, 40.0, 0.0);  // 400 across at the model factor
    recording.draw(s.get());
    const AcGiRecordedPrimitive* disk = only(recording, AcGiRecordedPrimitive::kMesh);
    ASSERT_NE(disk, nullptr);
    EXPECT_EQ(disk->columns, 2u);
    EXPECT_EQ(disk->rows, 93u);
    ASSERT_TRUE(disk->edgeData.has_value());
    const std::vector<std::uint8_t>& visible = disk->edgeData->visibility;
    // A mesh lists the edges along its rows first, here 93 hidden spokes from centre to rim. Then
    // come the edges between rows, 92 steps of two each: one at the centre, which has no length,
    // and one on the rim. That makes 277 flags, of which the 92 rim edges are visible.
    ASSERT_EQ(visible.size(), 93u + 2 * 92u);
    EXPECT_EQ(std::count(visible.begin(), visible.end(), 1), 92);
    EXPECT_EQ(visible.back(), 1);
    EXPECT_EQ(visible.front(), 0);
    // The last row repeats the first, so the second to last point is the centre again and the last
    // one is the first rim point.
    EXPECT_TRUE(disk->points.front().isEqualTo(disk->points.at(disk->points.size() - 2)));
    EXPECT_TRUE(disk->points[1].isEqualTo(disk->points.back())) << "the rim closes";
}

TEST_F(AnnotationPosNrDrawTest, GripsStretchTransformAndSnap)
{
    auto s = symbol(1.0, QenPosNr::kCircleFrame, 8.0, 1.0);
    s->setPosition(AcGePoint3d(10, 0, 0));
    s->setAimpoint(AcGePoint3d(0, 0, 0));
    AcGePoint3dArray grips;
    AcDbIntArray modes, geomIds;
    ASSERT_EQ(s->getGripPoints(grips, modes, geomIds), Acad::eOk);
    ASSERT_EQ(grips.length(), 1);
    EXPECT_EQ(grips[0], AcGePoint3d(10, 0, 0));
    // Index 1 names no grip. The call still answers eOk and moves nothing.
    AcDbIntArray none;
    none.append(1);
    EXPECT_EQ(s->moveGripPointsAt(none, AcGeVector3d(1, 1, 0)), Acad::eOk);
    EXPECT_EQ(s->position(), AcGePoint3d(10, 0, 0)) << "the position is the only grip";
    AcDbIntArray first;
    first.append(0);
    EXPECT_EQ(s->moveGripPointsAt(first, AcGeVector3d(1, 1, 0)), Acad::eOk);
    EXPECT_EQ(s->position(), AcGePoint3d(11, 1, 0));

    // Stretching offers one point more than the grips: index 1 is the aim point, which moves
    // without taking the position along.
    AcGePoint3dArray stretch;
    ASSERT_EQ(s->getStretchPoints(stretch), Acad::eOk);
    ASSERT_EQ(stretch.length(), 2);
    EXPECT_EQ(stretch[1], AcGePoint3d(0, 0, 0));
    AcDbIntArray second;
    second.append(1);
    s->moveStretchPointsAt(second, AcGeVector3d(0, 0, 2));
    EXPECT_EQ(s->aimpoint(), AcGePoint3d(0, 0, 2));
    EXPECT_EQ(s->position(), AcGePoint3d(11, 1, 0));

    // The steps build on each other: the position stands at (11, 1, 0) and the aim point at (0, 0,
    // 2) when both are shifted by 5 in x.
    AcGeMatrix3d move;
    move.setToTranslation(AcGeVector3d(5, 0, 0));
    ASSERT_EQ(s->transformBy(move), Acad::eOk);
    EXPECT_EQ(s->position(), AcGePoint3d(16, 1, 0));
    EXPECT_EQ(s->aimpoint(), AcGePoint3d(5, 0, 2));
    EXPECT_EQ(s->alignmentPoint(), AcGePoint3d::kOrigin) << "the text part stays";

    // The accepted modes all answer the position; the refused ones must also leave the point array
    // empty.
    const struct {
        AcDb::OsnapMode mode;
        Acad::ErrorStatus status;
        int points;
    } snaps[] = {
        {AcDb::kOsModeEnd, Acad::eOk, 1},
        {AcDb::kOsModeCen, Acad::eOk, 1},
        {AcDb::kOsModeNear, Acad::eOk, 1},
        {AcDb::kOsModeMid, Acad::eInvalidInput, 0},
        {AcDb::kOsModeIns, Acad::eInvalidInput, 0},
    };
    for (const auto& c : snaps) {
        AcGePoint3dArray points;
        AcDbIntArray ids;
        // The pick point passed in is the origin, yet kOsModeNear answers (16, 1, 0) as well, so
        // the result does not depend on where the user points.
        EXPECT_EQ(s->getOsnapPoints(c.mode, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), points, ids), c.status)
            << c.mode;
        // An ASSERT, because the index below would be out of range on an empty array.
        ASSERT_EQ(points.length(), c.points) << c.mode;
        if (c.points == 1) {
            EXPECT_EQ(points[0], AcGePoint3d(16, 1, 0));
        }
    }
}

TEST_F(AnnotationPosNrDrawTest, AttributesAndList)
{
    auto s = symbol(1.0, QenPosNr::kCircleFrame, 8.0, 1.0);
    AcGiRecording recording;
    // The recording hands out its traits through another interface, so the one setAttributes()
    // needs is obtained by a cast that may fail.
    auto* traits = dynamic_cast<AcGiDrawableTraits*>(&recording.traits());
    ASSERT_NE(traits, nullptr);
    EXPECT_EQ(s->setAttributes(traits), static_cast<std::uint32_t>(AcGiDrawable::kDrawableViewIndependentViewportDraw));
    AcDbObjectId id = addToModelSpace(s.release());
    QenPosNr* placed = nullptr;
    ASSERT_EQ(acdbOpenObject(placed, id, AcDb::kForRead), Acad::eOk);
    // Emptied first, so that the class name found afterwards can only have been written by list().
    qenacad::commandLine().clear();
    placed->list();
    EXPECT_NE(qenacad::commandLine().text().find(L"QenPosNr"), std::wstring::npos);
    placed->close();
}

}  // namespace
