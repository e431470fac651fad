// What a label draws (block, content, pointer and glyph, viewport rules), its explosion, audit
// and editing protocol.
#include "LabelTestFixture.h"

#include "halvik/qenGroupUtil.h"

#include <acad/AcDbAuditInfo.h>
#include <acad/AcDbGripData.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbHatch.h>
#include <acad/AcDbLayoutManager.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbPoint.h>
#include <acad/AcDbWipeout.h>
#include <acad/AcGiRecording.h>
#include <acad/acutPrint.h>

#include <cwchar>

namespace {

// Turns what a label drew into something a test can assert on. Each drawing test builds a block
// and a label, draws the label into an AcGiRecording and looks up the recorded primitives by kind
// or by world point.
class LabelDrawTest : public LabelTest {
protected:
    // A solid square hatch of side 2 at the block origin.
    static AcDbHatch* square()
    {
        // The caller takes over the new hatch; the tests put it straight into the entity list
        // given to addBlock.
        auto* area = new AcDbHatch();
        area->setPattern(AcDbHatch::kPreDefined, L"SOLID");
        AcGePoint2dArray outer;
        for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(2, 0), AcGePoint2d(2, 2), AcGePoint2d(0, 2)})
            outer.append(p);
        // The empty bulge array keeps the four edges straight, so the loop is a plain square.
        area->appendLoop(AcDbHatch::kExternal, outer, AcGeDoubleArray());
        return area;
    }
    static std::vector<const AcGiRecordedPrimitive*> lines(const AcGiRecording& recording)
    {
        return recording.primitives(AcGiRecordedPrimitive::kPolyline);
    }
    // The pointer: the first polyline that starts at the aim point (glyph lines follow it).
    static const AcGiRecordedPrimitive* pointer(const AcGiRecording& recording, const AcGePoint3d& aim)
    {
        // Tick strokes start at the aim point as well, so being first in drawing order is what
        // singles out the pointer. The size check comes first because other polylines may have
        // more points. The result points to a primitive of the given recording, so look it up
        // again after clear() and a new drawing.
        for (const AcGiRecordedPrimitive* line : lines(recording))
            if (line->points.size() == 2 && line->worldPoint(0).isEqualTo(aim))
                return line;
        return nullptr;
    }
};

}  // namespace

TEST_F(LabelDrawTest, PointerOfABlockWithoutGeometryMeetsTheGrownBox)
{
    // Only a text: "Pumpe", 5 wide and 1 high from the block origin.
    const AcDbObjectId block = addBlock(L"LB", {text(L"<<NAME>>")});
    // The helper label() takes the position first and the aim point second, while setPosition()
    // takes them the other way round. Here the text starts at (10, 10) and the aim point is (12,
    // 0).
    auto l = label(block, AcGePoint3d(10, 10, 0), AcGePoint3d(12, 0, 0), {{L"NAME", L"Pumpe"}});
    AcGiRecording recording;
    EXPECT_FALSE(recording.draw(l.get()));
    const auto texts = recording.primitives(AcGiRecordedPrimitive::kText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->message, L"Pumpe");
    const AcGiRecordedPrimitive* line = pointer(recording, AcGePoint3d(12, 0, 0));
    ASSERT_NE(line, nullptr);
    // The text's box begins at y = 10 and is grown by 0.1, giving 9.9. The aim point's x of 12
    // lies between the box's sides, so the pointer runs straight up.
    EXPECT_TRUE(line->worldPoint(1).isEqualTo(AcGePoint3d(12, 9.9, 0))) << "bottom edge at -0.1";

    // An aim point left of the box meets its left edge.
    l->setPosition(AcGePoint3d(-5, 10.5, 0), AcGePoint3d(10, 10, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    recording.clear();
    recording.draw(l.get());
    line = pointer(recording, AcGePoint3d(-5, 10.5, 0));
    ASSERT_NE(line, nullptr);
    // The same margin applies at the side: 10 - 0.1 = 9.9. The aim point's y of 10.5 lies within
    // the text's height, so the pointer is level.
    EXPECT_TRUE(line->worldPoint(1).isEqualTo(AcGePoint3d(9.9, 10.5, 0)));

    // Without the pointer flag there is no pointer.
    l->setFlags(0);
    // The aim point is the same as in the previous drawing. Without clear() that pointer would
    // still be found and the check for nullptr would fail.
    recording.clear();
    recording.draw(l.get());
    EXPECT_EQ(pointer(recording, AcGePoint3d(-5, 10.5, 0)), nullptr);
}

TEST_F(LabelDrawTest, ExtraScaleScalesTheBlockButNotTheGlyph)
{
    // One line: the pointer meets it at the closest point.
    const AcDbObjectId block = addBlock(L"LB", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)),
                                                text(L"<<NAME>>", AcGePoint3d(0, 1, 0))});
    auto l = label(block, AcGePoint3d(0, 0, 0), AcGePoint3d(4, -10, 0), {{L"NAME", L"x"}});
    l->setGlyph(qenDbLabel::kCircle, 1.8);
    // The extra scale stretches the block's content, while the glyph takes its size from the
    // label's X direction and its own factor. The two are set to different values, 2.0 and 1.8, to
    // keep the effects apart.
    l->setExtraScale(2.0);
    AcGiRecording recording;
    recording.draw(l.get());

    const AcGiRecordedPrimitive* line = pointer(recording, AcGePoint3d(4, -10, 0));
    ASSERT_NE(line, nullptr);
    // The foot of the perpendicular from (4, -10) is (4, 0), which lies on the line whether it is
    // 10 or 20 long. The scale therefore needs the separate check of the line's far end.
    EXPECT_TRUE(line->worldPoint(1).isEqualTo(AcGePoint3d(4, 0, 0)));
    // The block's line runs 20 long.
    bool doubled = false;
    for (const AcGiRecordedPrimitive* drawn : lines(recording))
        if (drawn->points.size() == 2 &&
            drawn->worldPoint(1).isEqualTo(AcGePoint3d(20, 0, 0)))
            doubled = true;
    EXPECT_TRUE(doubled);
    // The block holds no circle, so a single one must be the glyph. If the extra scale counted as
    // well, its radius would be 1.8 instead of 0.9.
    const auto circles = recording.primitives(AcGiRecordedPrimitive::kCircle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_NEAR(circles[0]->radius, 0.9, 1e-12) << "|X| 1 x 1.8 / 2";
}

TEST_F(LabelDrawTest, GlyphKinds)
{
    const AcDbObjectId block = addBlock(L"LB", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)),
                                                text(L"<<NAME>>", AcGePoint3d(0, 1, 0))});
    // What a glyph kind must leave in the recording. The filled and the open arrow have the same
    // outline of three points and differ in the fill type alone, so the fill has to be compared
    // too.
    struct Case {
        int kind;
        AcGiRecordedPrimitive::Kind primitive;
        std::size_t points;
        AcGiFillType fill;
    };
    for (const Case& c : {Case{qenDbLabel::kFilledArrow, AcGiRecordedPrimitive::kPolygon, 3, kAcGiFillAlways},
                          Case{qenDbLabel::kArrow, AcGiRecordedPrimitive::kPolygon, 3, kAcGiFillNever},
                          Case{qenDbLabel::kFilledSquare, AcGiRecordedPrimitive::kPolygon, 4, kAcGiFillAlways}}) {
        SCOPED_TRACE(c.kind);
        auto l = label(block, AcGePoint3d(0, 0, 0), AcGePoint3d(4, -10, 0), {{L"NAME", L"x"}});
        l->setGlyph(c.kind, 2.0);
        AcGiRecording recording;
        recording.draw(l.get());
        const auto glyphs = recording.primitives(c.primitive);
        // This must stop the run on failure, because the checks below index the first glyph. The
        // block's line and text are recorded as other kinds and do not disturb the count.
        ASSERT_EQ(glyphs.size(), 1u);
        EXPECT_EQ(glyphs[0]->points.size(), c.points);
        EXPECT_EQ(glyphs[0]->traits.fillType, c.fill);
        if (c.points == 3) {
            // The arrow's first edge is as long as the glyph size: an X direction of length 1
            // times the factor 2.0. The check relies on the order in which the arrow's corners are
            // drawn.
            EXPECT_NEAR(glyphs[0]->points[0].distanceTo(glyphs[0]->points[1]), 2.0, 1e-12);
        }
    }
    auto tick = label(block, AcGePoint3d(0, 0, 0), AcGePoint3d(4, -10, 0), {{L"NAME", L"x"}});
    // A tick is drawn as loose strokes, which are recorded as polylines just like the pointer. It
    // is therefore recognised by counting the lines that leave the aim point: one pointer and
    // three strokes make 4.
    tick->setGlyph(qenDbLabel::kTick, 1.0);
    AcGiRecording recording;
    recording.draw(tick.get());
    int fromAim = 0;
    for (const AcGiRecordedPrimitive* line : lines(recording))
        if (line->worldPoint(0).isEqualTo(AcGePoint3d(4, -10, 0)))
            ++fromAim;
    EXPECT_EQ(fromAim, 4) << "pointer and three tick lines";
}

TEST_F(LabelDrawTest, ViewportDependentLabelDrawsOnlyInItsViewportOrItsGroup)
{
    const AcDbObjectId block = addBlock(L"LB", {text(L"<<NAME>>")});
    // Three viewports are needed: the one the label depends on, one that later shares a group with
    // it, and one that stays outside the group.
    const AcDbObjectId own = layoutViewport(0.02);
    const AcDbObjectId other = layoutViewport(0.02, AcGePoint3d(400, 50, 0));
    const AcDbObjectId third = layoutViewport(0.02, AcGePoint3d(700, 50, 0));
    auto l = label(block, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, {{L"NAME", L"x"}});
    l->setViewportDependency(own);
    ASSERT_EQ(l->getDependendViewport(), own);
    // Each question gets a fresh recording, so text from an earlier viewport cannot count. The
    // viewport id must be set before drawing, since the label decides by it; the block's text
    // serves as the sign that the label was drawn.
    auto drawsIn = [&](const AcDbObjectId& viewport) {
        AcGiRecording recording;
        recording.view().viewportObjectId = viewport;
        recording.draw(l.get());
        return !recording.primitives(AcGiRecordedPrimitive::kText).empty();
    };
    EXPECT_TRUE(drawsIn(own));
    EXPECT_FALSE(drawsIn(other));
    EXPECT_FALSE(drawsIn(AcDbObjectId::kNull));
    AcDbObjectIdArray grouped;
    grouped.append(own);
    grouped.append(other);
    AcDbObjectId group;
    // The label itself is not touched here. Grouping its viewport with another one is enough to
    // make it appear in that one too, while the third viewport still shows nothing.
    ASSERT_EQ(CreateGroup(grouped, L"VIEWS", group), 1);
    EXPECT_TRUE(drawsIn(other));
    EXPECT_FALSE(drawsIn(third));

    // Not dependent: drawn where its anchor lies inside the viewport in paper space.
    l->setViewportDependency(AcDbObjectId::kNull);
    EXPECT_TRUE(drawsIn(other));
}

TEST_F(LabelDrawTest, ExplodeGivesOneReferenceToAnAnonymousBlock)
{
    auto* wipeout = new AcDbWipeout();
    AcGePoint3dArray corners;
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(6, 0, 0), AcGePoint3d(6, 2, 0)})
        corners.append(p);
    ASSERT_EQ(wipeout->setFrom(corners, AcGeVector3d::kZAxis), Acad::eOk);
    // Wipeout and hatch are put last in the block on purpose. The explosion has to bring them to
    // the front, or they would cover the text and the line.
    const AcDbObjectId block = addBlock(
        L"LB", {text(L"<<NAME>>"), new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(6, 0, 0)), wipeout, square()});
    auto l = label(block, AcGePoint3d(10, 0, 0), AcGePoint3d(13, -10, 0), {{L"NAME", L"Pumpe"}});
    // Directions of length 2 make the scale visible in the result: the reference must carry the
    // factor 2, and the entities inside the anonymous block must stay in unscaled block units.
    l->setPosition(AcGePoint3d(13, -10, 0), AcGePoint3d(10, 0, 0), AcGeVector3d(2, 0, 0), AcGeVector3d(0, 2, 0));
    l->setColorIndex(3);

    AcDbVoidPtrArray pieces;
    ASSERT_EQ(l->explode(pieces), Acad::eOk);
    ASSERT_EQ(pieces.length(), 1);
    // explode() leaves the new entities to its caller. Holding the piece in a unique_ptr from here
    // on frees it even when a later ASSERT leaves the test.
    std::unique_ptr<AcDbBlockReference> reference(static_cast<AcDbBlockReference*>(pieces[0]));
    ASSERT_NE(AcDbBlockReference::cast(reference.get()), nullptr);
    EXPECT_EQ(reference->colorIndex(), 3);
    EXPECT_NEAR(reference->scaleFactors().sx, 2.0, 1e-12);
    EXPECT_TRUE(reference->position().isEqualTo(AcGePoint3d(10, 0, 0)));

    // The reference alone is not in the database yet, but its block definition already is, so it
    // can be opened by id and its entities examined.
    AcDbObjectPointer<AcDbBlockTableRecord> made(reference->blockTableRecord(), AcDb::kForRead);
    ASSERT_EQ(made.openStatus(), Acad::eOk);
    EXPECT_TRUE(made->isAnonymous());
    std::vector<const wchar_t*> kinds;
    for (const AcDbObjectId& id : made->entityIds())
        kinds.push_back(id.objectClass()->name());
    // The count must hold before the entries are indexed. Four entities come from the label's
    // block and the fifth is the pointer, which is added last.
    ASSERT_EQ(kinds.size(), 5u) << "wipeout, hatch, text, line, pointer";
    EXPECT_STREQ(kinds[0], L"AcDbWipeout");
    EXPECT_STREQ(kinds[1], L"AcDbHatch");
    EXPECT_STREQ(kinds[2], L"AcDbText");
    // The anonymous block holds the finished text: the placeholder <<NAME>> has been replaced by
    // the label's value, so the result no longer needs the label.
    AcDbObjectPointer<AcDbText> expanded(made->entityIds()[2], AcDb::kForRead);
    EXPECT_STREQ(expanded->textStringConst(), L"Pumpe");
    AcDbObjectPointer<AcDbLine> pointerLine(made->entityIds()[4], AcDb::kForRead);
    ASSERT_EQ(pointerLine.openStatus(), Acad::eOk);
    // Entities on layer 0 inside a block take the layer of the reference, so the exploded pointer
    // goes along with whatever layer the reference is on.
    EXPECT_STREQ(pointerLine->layer(), L"0");
    // In block units: the aim point 1.5 right and 5 below the block's origin, onto the line.
    EXPECT_TRUE(pointerLine->startPoint().isEqualTo(AcGePoint3d(1.5, -5, 0)));
    // World coordinates are taken relative to the position and divided by the scale: (13 - 10) / 2
    // = 1.5 and (-10 - 0) / 2 = -5. The block's line runs from 0 to 6, so the closest point is
    // straight above at (1.5, 0).
    EXPECT_TRUE(pointerLine->endPoint().isEqualTo(AcGePoint3d(1.5, 0, 0)));

    // Without its block nothing comes of it.
    auto orphan = label(AcDbObjectId::kNull, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin);
    AcDbVoidPtrArray none;
    // A failed explosion must also leave the array empty, so that the caller has nothing to free.
    EXPECT_NE(orphan->explode(none), Acad::eOk);
    EXPECT_EQ(none.length(), 0);
}

TEST_F(LabelDrawTest, AuditMendsZeroDirections)
{
    const AcDbObjectId block = addBlock(L"LB", {text(L"<<NAME>>")});
    auto l = label(block, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, {{L"NAME", L"x"}});
    // Created with false, the audit info asks for checking without repair. A sound label must
    // report neither an error nor a changed status.
    AcDbAuditInfo check(false);
    EXPECT_EQ(l->audit(&check), Acad::eOk);
    EXPECT_EQ(check.numErrors(), 0);

    // The X direction is zero while Y is still valid. One bad direction must already count as an
    // error, and after the repair Y must be the unit vector as well.
    l->setPosition(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, AcGeVector3d(), AcGeVector3d::kYAxis);
    AcDbAuditInfo fix(true);
    EXPECT_EQ(l->audit(&fix), Acad::eFixedAllErrors);
    EXPECT_EQ(fix.numErrors(), 1);
    EXPECT_EQ(fix.numFixes(), 1);
    AcGePoint3d aim, position;
    AcGeVector3d x, y;
    l->getLabelGeometrics(aim, position, x, y);
    EXPECT_EQ(x, AcGeVector3d(1, 0, 0)) << "one drawing unit per millimetre";
    EXPECT_EQ(y, AcGeVector3d(0, 1, 0));

    auto orphan = label(AcDbObjectId::kNull, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin);
    orphan->setPosition(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, AcGeVector3d(), AcGeVector3d());
    AcDbAuditInfo partly(true);
    // The two zero directions count together as one error, which is mended. The missing block is
    // the second error; an audit cannot supply it, so one error stays and the status says so.
    EXPECT_EQ(orphan->audit(&partly), Acad::eLeftErrorsUnfixed);
    EXPECT_EQ(partly.numErrors(), 2);
    EXPECT_EQ(partly.numFixes(), 1);
}

TEST_F(LabelDrawTest, GripsStretchSnapsAndTransform)
{
    const AcDbObjectId block = addBlock(L"LB", {text(L"<<NAME>>")});
    auto l = label(block, AcGePoint3d(5, 5, 0), AcGePoint3d(1, 1, 0), {{L"NAME", L"x"}});
    AcDbGripDataPtrArray grips;
    ASSERT_EQ(l->getGripPoints(grips, 1.0, 3, AcGeVector3d::kZAxis, 0), Acad::eOk);
    ASSERT_EQ(grips.length(), 2);
    AcDbVoidPtrArray pointerGrip;
    // Grip 0 belongs to the position and grip 1 to the aim point. moveGripPointsAt() does not take
    // the grips themselves but their application data, by which the label knows what to move.
    pointerGrip.append(grips[1]->appData());
    ASSERT_EQ(l->moveGripPointsAt(pointerGrip, AcGeVector3d(1, 0, 0), 0), Acad::eOk);
    // getGripPoints() leaves the grip objects to the caller. They are deleted after the move, once
    // their data is no longer needed.
    for (AcDbGripData* grip : grips)
        delete grip;
    AcGePoint3d aim, position;
    AcGeVector3d x, y;
    l->getLabelGeometrics(aim, position, x, y);
    EXPECT_EQ(aim, AcGePoint3d(2, 1, 0));
    EXPECT_EQ(position, AcGePoint3d(5, 5, 0));

    // The stretch indices follow the same order as the grips. With both given, the whole label
    // moves by (0, 1): the aim point from (2, 1) to (2, 2) and the position from (5, 5) to (5, 6).
    AcDbIntArray both;
    both.append(0);
    both.append(1);
    ASSERT_EQ(l->moveStretchPointsAt(both, AcGeVector3d(0, 1, 0)), Acad::eOk);
    l->getLabelGeometrics(aim, position, x, y);
    EXPECT_EQ(aim, AcGePoint3d(2, 2, 0));
    EXPECT_EQ(position, AcGePoint3d(5, 6, 0));

    AcGePoint3dArray snaps;
    AcDbIntArray ids;
    l->getOsnapPoints(AcDb::kOsModeIns, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), snaps, ids);
    EXPECT_EQ(snaps.length(), 2);
    // getOsnapPoints() appends to the array it is given. It has to be emptied first, or the two
    // insertion points would be taken for centre points.
    snaps.setLogicalLength(0);
    l->getOsnapPoints(AcDb::kOsModeCen, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), snaps, ids);
    EXPECT_EQ(snaps.length(), 0);

    // Scaling about the world origin changes the place as well as the size: the position (5, 6)
    // becomes (15, 18), and the X direction grows from length 1 to 3.
    ASSERT_EQ(l->transformBy(AcGeMatrix3d::scaling(3.0)), Acad::eOk);
    l->getLabelGeometrics(aim, position, x, y);
    EXPECT_DOUBLE_EQ(x.length(), 3.0);
    EXPECT_EQ(position, AcGePoint3d(15, 18, 0));
}

TEST_F(LabelDrawTest, PlotGenerationAlsoDrawsInTheCurrentViewport)
{
    const AcDbObjectId block = addBlock(L"LB", {text(L"<<NAME>>")});
    const AcDbObjectId own = layoutViewport(0.02);
    auto l = label(block, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, {{L"NAME", L"x"}});
    const AcDbObjectId id = addToModelSpace(l.release());
    // The layout has to be current before one of its viewports can be made the current viewport in
    // the step below.
    ASSERT_EQ(acdbLayoutManager()->setCurrentLayout(L"Layout1", db), Acad::eOk);
    {
        AcDbObjectPointer<AcDbViewport> viewport(own, AcDb::kForRead);
        ASSERT_EQ(acedSetCurrentVPort(viewport.object()), Acad::eOk);
    }
    {
        // The inner block closes the label again before it is opened for reading and drawn.
        AcDbObjectPointer<qenDbLabel> placed(id, AcDb::kForWrite);
        placed->setViewportDependency(own);
    }
    AcDbObjectPointer<qenDbLabel> placed(id, AcDb::kForRead);
    AcGiRecording recording;
    recording.draw(placed.object());
    EXPECT_TRUE(recording.primitives(AcGiRecordedPrimitive::kText).empty());
    // No viewport id is set in the recording, so the first drawing yields nothing. During plot
    // generation the current viewport counts too, and it is the one the label depends on. The
    // recording held no text before, so text found now comes from this second drawing.
    recording.setPlotGeneration(true);
    recording.draw(placed.object());
    EXPECT_FALSE(recording.primitives(AcGiRecordedPrimitive::kText).empty());
}

TEST_F(LabelDrawTest, ListShowsTheComponentAndSortedVariables)
{
    const AcDbObjectId block = addBlock(L"LB", {text(L"<<NAME>>")});
    // The variables are given out of order and in mixed case. A comparison by character code would
    // list A, NAME, b; the expected order is A, b, NAME.
    auto l = label(block, AcGePoint3d(1, 2, 0), AcGePoint3d(3, 4, 0), {{L"b", L"2"}, {L"NAME", L"x"}, {L"A", L"1"}});
    l->setReferences(addLine(), AcDbObjectId::kNull);
    // The command line is shared, so earlier output is dropped before the label lists itself.
    qenacad::commandLine().clear();
    l->list();
    const std::wstring out = qenacad::commandLine().text();
    // Points and lengths need the user-interface module's formatting, which the tests lack.
    for (const wchar_t* expected : {L"QENDBLABEL", L"Beschriftetes Bauteil", L"LINE"})
        EXPECT_NE(out.find(expected), std::wstring::npos) << std::string(expected, expected + std::wcslen(expected));
    // The line break, the indentation and the trailing blank tie each search to the start of a
    // row. A bare "A" would also be found inside NAME.
    const std::size_t a = out.find(L"\n        A "), b = out.find(L"\n        b "), name = out.find(L"\n        NAME ");
    ASSERT_NE(a, std::wstring::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, name) << "sorted without regard to case";
}

TEST_F(LabelDrawTest, UpdatePositionFollowsTheComponentsPlane)
{
    const AcDbObjectId block = addBlock(L"LB", {text(L"<<NAME>>")});
    const AcDbObjectId line = addToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    auto whole = label(block, AcGePoint3d(5, 20, 0), AcGePoint3d(5, 0, 0), {{L"NAME", L"x"}});
    // X and Y get the different lengths 2 and 3, so the checks below show that each direction is
    // turned without being swapped or normalised.
    whole->setPosition(AcGePoint3d(5, 0, 0), AcGePoint3d(5, 20, 0), AcGeVector3d(2, 0, 0), AcGeVector3d(0, 3, 0));
    whole->setFlags(qenDbLabel::kShowPointer | qenDbLabel::kFollowComponent);
    whole->setReferences(line, AcDbObjectId::kNull);
    auto aimOnly = label(block, AcGePoint3d(5, 20, 0), AcGePoint3d(5, 0, 0), {{L"NAME", L"x"}});
    aimOnly->setReferences(line, AcDbObjectId::kNull);
    {
        AcDbObjectPointer<AcDbLine> turned(line, AcDb::kForWrite);
        // A quarter turn maps (x, y) to (-y, x). The aim point (5, 0) goes to (0, 5), the position
        // (5, 20) to (-20, 5), X (2, 0) to (0, 2) and Y (0, 3) to (-3, 0).
        ASSERT_EQ(turned->transformBy(AcGeMatrix3d::rotation(M_PI / 2.0, AcGeVector3d::kZAxis)), Acad::eOk);
    }
    whole->updatePosition(0);
    aimOnly->updatePosition(0);
    AcGePoint3d aim, position;
    AcGeVector3d x, y;
    whole->getLabelGeometrics(aim, position, x, y);
    EXPECT_TRUE(aim.isEqualTo(AcGePoint3d(0, 5, 0)));
    EXPECT_TRUE(position.isEqualTo(AcGePoint3d(-20, 5, 0)));
    EXPECT_TRUE(x.isEqualTo(AcGeVector3d(0, 2, 0)));
    EXPECT_TRUE(y.isEqualTo(AcGeVector3d(-3, 0, 0)));
    aimOnly->getLabelGeometrics(aim, position, x, y);
    EXPECT_TRUE(aim.isEqualTo(AcGePoint3d(0, 5, 0)));
    EXPECT_TRUE(position.isEqualTo(AcGePoint3d(5, 20, 0))) << "the position follows only with its flag";

    // An unchanged plane moves nothing unless forced.
    whole->setPosition(AcGePoint3d(1, 1, 0), AcGePoint3d(2, 2, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0));
    // The previous update has taken over the turned plane, so the component counts as unchanged
    // now. The argument 0 does not force an update, and the position set by hand stays.
    whole->updatePosition(0);
    whole->getLabelGeometrics(aim, position, x, y);
    EXPECT_EQ(position, AcGePoint3d(2, 2, 0));
}

TEST_F(LabelDrawTest, ExtentsAreTheGivenOnesWithThePosition)
{
    const AcDbObjectId block = addBlock(L"LB", {text(L"<<NAME>>")});
    // The aim point (1, 1) lies outside the third given box on purpose. That box must keep its
    // minimum of (10, 10), which shows that the aim point does not enter the extents.
    auto l = label(block, AcGePoint3d(500, 400, 0), AcGePoint3d(1, 1, 0), {{L"NAME", L"x"}});
    // A box that is a mere point at the origin is first widened by 1 on each side to -1..1, and
    // then the position is added. This gives the maximum (500, 400, 1), where z = 1 comes from the
    // widening. A box with a real size is extended by the position alone.
    const struct {
        AcDbExtents given;
        AcGePoint3d min, max;
    } cases[] = {
        // Nothing given: only the position, no box around the world origin.
        {AcDbExtents(), AcGePoint3d(500, 400, 0), AcGePoint3d(500, 400, 0)},
        {AcDbExtents(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin), AcGePoint3d(-1, -1, -1), AcGePoint3d(500, 400, 1)},
        {AcDbExtents(AcGePoint3d(10, 10, 0), AcGePoint3d(20, 30, 0)), AcGePoint3d(10, 10, 0), AcGePoint3d(500, 400, 0)},
    };
    for (const auto& c : cases) {
        // The extents are both input and output, so each case works on a copy of its table entry.
        AcDbExtents extents = c.given;
        ASSERT_EQ(l->getGeomExtents(extents), Acad::eOk);
        EXPECT_EQ(extents.minPoint(), c.min);
        EXPECT_EQ(extents.maxPoint(), c.max);
    }
}

TEST_F(LabelDrawTest, HatchesAreDrawnBeforeTheRestOfTheBlock)
{
    // The line stands before the hatch in the block, so drawing in plain block order would fail
    // the test.
    const AcDbObjectId block =
        addBlock(L"LB", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(6, 0, 0)), square(), text(L"<<NAME>>")});
    auto l = label(block, AcGePoint3d::kOrigin, AcGePoint3d(3, -5, 0), {{L"NAME", L"x"}});
    AcGiRecording recording;
    recording.draw(l.get());
    std::ptrdiff_t hatch = -1, line = -1;
    const auto& all = recording.primitives();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind == AcGiRecordedPrimitive::kShell && hatch < 0)
            hatch = static_cast<std::ptrdiff_t>(i);
        // The far end (6, 0, 0) identifies the block's line; the pointer, which runs from (3, -5)
        // up to the line, is not mistaken for it. The size is tested before the second point is
        // read.
        if (all[i].kind == AcGiRecordedPrimitive::kPolyline && all[i].points.size() == 2 &&
            all[i].worldPoint(1).isEqualTo(AcGePoint3d(6, 0, 0)) && line < 0)
            line = static_cast<std::ptrdiff_t>(i);
    }
    // Both must have been found before they are compared, since an index still at -1 would pass as
    // the smaller one.
    ASSERT_GE(hatch, 0);
    ASSERT_GE(line, 0);
    EXPECT_LT(hatch, line);
}

TEST_F(LabelDrawTest, PointerMeetsTheNearestPointOrTheOnlyCircle)
{
    const AcDbObjectId points = addBlock(
        L"POINTS", {text(L"<<NAME>>"), new AcDbPoint(AcGePoint3d(0, 0, 0)), new AcDbPoint(AcGePoint3d(4, 0, 0))});
    const AcDbObjectId circle =
        addBlock(L"CIRCLE", {text(L"<<NAME>>"), new AcDbCircle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 2.0)});
    // With the label at (10, 10) the points lie at (10, 10) and (14, 10). From (15, 0) the squared
    // distances are 125 and 101, so the second wins; from (12, 0) both are 104. The circle of
    // radius 2 is met on the side facing the aim point: 10 + 2 = 12 from the right, 10 - 2 = 8
    // from below.
    const struct {
        AcDbObjectId block;
        AcGePoint3d aim, attach;
    } cases[] = {
        {points, AcGePoint3d(15, 0, 0), AcGePoint3d(14, 10, 0)},
        // Equally near: the first point wins.
        {points, AcGePoint3d(12, 0, 0), AcGePoint3d(10, 10, 0)},
        {circle, AcGePoint3d(20, 10, 0), AcGePoint3d(12, 10, 0)},
        {circle, AcGePoint3d(10, 0, 0), AcGePoint3d(10, 8, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aim.x);
        auto l = label(c.block, AcGePoint3d(10, 10, 0), c.aim, {{L"NAME", L"x"}});
        AcGiRecording recording;
        recording.draw(l.get());
        const AcGiRecordedPrimitive* line = pointer(recording, c.aim);
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->worldPoint(1).isEqualTo(c.attach));
        EXPECT_TRUE(recording.primitives(AcGiRecordedPrimitive::kPolypoint).empty()) << "points are not drawn";
    }
}
