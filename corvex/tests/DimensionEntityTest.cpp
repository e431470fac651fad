// The dimension entity: measured texts, set-up from a style, drawing (arrows, viewport
// dependence), editing by grips, stretch and transform, snaps, explode.
#include "DimensionTestFixture.h"

#include "corvex/framework/CGripUtil.h"
#include "halvik/qenGroupUtil.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbGripData.h>
#include <acad/AcDbLayoutManager.h>
#include <acad/AcDbLine.h>
#include <acad/AcGiRecording.h>

#include <algorithm>

namespace {

using Kind = AcGiRecordedPrimitive::Kind;

// Drives the dimension entity without a display: tests build a dimension from a style, then read
// its stored values or draw it into a recording and inspect the primitives. Set-up measures the
// length and places two texts, and stretching an end measures again, so the same length rules show
// up in several tests. Many expected coordinates assume a line along X with the measured points 10
// below it. The style must be closed before a dimension is built from it, and grips and exploded
// pieces belong to the test that asked for them.
std::string narrow(const CString& text)
{
    // Characters are cut to one byte, which holds for the plain ASCII texts compared here.
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(text[i]);
    return out;
}

class DimensionEntityTest : public DimensionTest {
protected:
    // The x range of the world points of a polygon.
    static std::pair<double, double> xRange(const AcGiRecordedPrimitive& polygon)
    {
        // The limits start inside out so that the first point replaces both; a polygon without
        // points would return them unchanged.
        double low = 1e300, high = -1e300;
        for (std::size_t i = 0; i < polygon.points.size(); ++i) {
            low = std::min(low, polygon.worldPoint(i).x);
            high = std::max(high, polygon.worldPoint(i).x);
        }
        return {low, high};
    }

    static bool drawsIn(qenDbBemassung* dimension, const AcDbObjectId& viewport)
    {
        // Visibility is judged by polylines alone, since a dimension that is shown draws at least
        // its dimension line.
        AcGiRecording recording;
        recording.view().viewportObjectId = viewport;
        recording.draw(dimension);
        return !recording.primitives(Kind::kPolyline).empty();
    }
};

}  // namespace

TEST_F(DimensionEntityTest, MeasuredTextFollowsTheStyleRules)
{
    // From 1000 up the text is in metres with two decimals, below that in centimetres, and a
    // remaining 5 mm goes between %%188 and %%189: 2345 gives 2.34 and a 5, 345 gives 34 and a 5.
    // With mm set, the length is written in millimetres with the given decimals, so 1234.5 becomes
    // 1234.50. The length is divided by the unit factor first, 23450 / 10 = 2345, and a rounding
    // of 0 leaves it unrounded.
    const struct {
        double length, unit, rounding;
        int decimals, mm;
        const char* text;
    } cases[] = {
        {2345, 1, 5, 1, 0, "2.34%%1885%%189"}, {2300, 1, 5, 1, 0, "2.30"},  {2000, 1, 5, 1, 0, "2.00"},
        {345, 1, 5, 1, 0, "34%%1885%%189"},    {340, 1, 5, 1, 0, "34"},     {2345.4, 1, 1, 0, 1, "2345"},
        {2343, 1, 5, 1, 0, "2.34%%1885%%189"}, // rounded up to 2345
        {999.9999999999, 1, 0, 1, 0, "1.00"},   // within reach of a metre
        {999.99, 1, 0, 1, 0, "100"},             // centimetres, rounded by the decimals
        {23450, 10, 5, 1, 0, "2.34%%1885%%189"}, // unit factor 10
        {1234.5, 1, 0, 2, 1, "1234.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(narrow(qenDbBemassung::measuredText(c.length, c.unit, c.rounding, c.decimals, c.mm)), c.text);
    }
}

TEST_F(DimensionEntityTest, SetTakesTheStyleAndPlacesTheTexts)
{
    const AcDbObjectId style = currentStyle(L"Arch", 1, 5.0, 0, CQenBemDictRecord::kArrow);
    // The last argument is the scale. At 2.0 the text height and the text distance double, while
    // the arrow size still reads 2.5.
    auto d = dimension(AcGePoint3d(0, 0, 0), AcGePoint3d(2345, 0, 0), style, AcDbObjectId::kNull, 2.0);
    EXPECT_FALSE(d->isViewportDependent());
    EXPECT_DOUBLE_EQ(d->arrowSize(), 2.5);
    EXPECT_DOUBLE_EQ(d->extLineLength(), 5.0);
    EXPECT_DOUBLE_EQ(d->overshoot(), 1.0);
    EXPECT_EQ(d->decimals(), 1);
    CString main, second;
    d->getTexts(main, second);
    EXPECT_EQ(narrow(main), "2.34%%1885%%189");
    EXPECT_EQ(narrow(second), "unten");
    EXPECT_DOUBLE_EQ(d->mainText()->height(), 5.0) << "scale x style text height";
    EXPECT_DOUBLE_EQ(d->mainText()->widthFactor(), 0.8);
    EXPECT_EQ(d->mainText()->verticalMode(), AcDb::kTextBottom);
    EXPECT_EQ(d->secondText()->verticalMode(), AcDb::kTextTop);
    // Main text above the middle, the second below, both by text distance x scale; reading along +X.
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    d->mainTextMatrix().getCoordSystem(origin, x, y, z);
    // The matrix origin is the text position: half of 2345 is 1172.5 along the line, and 2.0 is
    // the scaled distance from it.
    EXPECT_TRUE(origin.isEqualTo(AcGePoint3d(1172.5, 2.0, 0)));
    EXPECT_TRUE(x.isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_TRUE(y.isEqualTo(AcGeVector3d::kYAxis));
    d->secondTextMatrix().getCoordSystem(origin, x, y, z);
    EXPECT_TRUE(origin.isEqualTo(AcGePoint3d(1172.5, -2.0, 0)));

    // A line running right to left reads left to right still.
    auto back = dimension(AcGePoint3d(2345, 0, 0), AcGePoint3d(0, 0, 0), style);
    // The direction from start to end is -X here; it is turned round so that the texts are not
    // upside down.
    EXPECT_TRUE(back->direction().isEqualTo(AcGeVector3d::kXAxis));

    // Set again: the arrow size does not grow; a shifted text carries its code in the overshoot.
    d->set(AcDbObjectId::kNull, AcGeVector3d::kZAxis, AcGeVector3d::kYAxis, style, 1.0, 1.0, AcGePoint3d(0, 0, 0),
           AcGePoint3d(2345, 0, 0), AcGeVector3d::kZAxis, AcGePoint3d(0, -10, 0), AcGePoint3d(2345, -10, 0),
           d->leftBlockId(), d->rightBlockId(), m_textStyle, CString(), -1, 2);
    EXPECT_DOUBLE_EQ(d->arrowSize(), 2.5);
    EXPECT_DOUBLE_EQ(d->extLineLength(), 10.0);
    EXPECT_EQ(d->shiftCode(), 7);
    d->mainTextMatrix().getCoordSystem(origin, x, y, z);
    // The shift code moves the text back along the line, 1172.5 - 7 = 1165.5, and y 0 puts it on
    // the line instead of above it.
    EXPECT_TRUE(origin.isEqualTo(AcGePoint3d(1172.5 - 7, 0, 0)));

    // An unopenable style: the geometry is stored, the texts stay.
    d->set(AcDbObjectId::kNull, AcGeVector3d::kZAxis, AcGeVector3d::kYAxis, AcDbObjectId::kNull, 1.0, 1.0,
           AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0), AcGeVector3d::kZAxis, AcGePoint3d(0, -10, 0),
           AcGePoint3d(100, -10, 0), d->leftBlockId(), d->rightBlockId(), m_textStyle, CString(), 0, 1);
    EXPECT_TRUE(d->endPoint().isEqualTo(AcGePoint3d(100, 0, 0)));
    d->getTexts(main, second);
    // The text still shows 2345 although the line is now 100 long, because measuring needs the
    // style.
    EXPECT_EQ(narrow(main), "2.34%%1885%%189");
}

TEST_F(DimensionEntityTest, LineShorterThanTheTextTurnsTheArrowsOutward)
{
    const AcDbObjectId style = currentStyle(L"Arch", 1, 5.0, 0, CQenBemDictRecord::kArrow);
    // The arrows are expected to turn below 1.1 times the text width, 1.1 x 24 = 26.4, so 40 lies
    // on one side of the limit and 20 on the other.
    for (const double length : {40.0, 20.0}) {
        SCOPED_TRACE(length);
        auto d = dimension(AcGePoint3d(0, 0, 0), AcGePoint3d(length, 0, 0), style);
        d->setTexts(L"Verteiler 20", L"");  // 12 x 2.5 x 0.8 = 24 wide
        AcGiRecording recording;
        recording.draw(d.get());
        const auto arrows = recording.primitives(Kind::kPolygon);
        ASSERT_EQ(arrows.size(), 2u);
        // Arrows are recorded left before right, and the x range of each tells which side of its
        // line end it lies on.
        const auto [leftLow, leftHigh] = xRange(*arrows[0]);
        const auto [rightLow, rightHigh] = xRange(*arrows[1]);
        if (length > 1.1 * 24) {
            EXPECT_NEAR(leftLow, 0.0, 1e-9);
            EXPECT_NEAR(leftHigh, 2.5, 1e-9) << "the left arrow points to the start from inside";
            EXPECT_NEAR(rightLow, length - 2.5, 1e-9);
        } else {
            EXPECT_NEAR(leftLow, -2.5, 1e-9) << "turned outward";
            EXPECT_NEAR(leftHigh, 0.0, 1e-9);
            // The right arrow mirrors the left one: for length 20 it reaches out to 22.5.
            EXPECT_NEAR(rightHigh, length + 2.5, 1e-9);
        }
    }
}

TEST_F(DimensionEntityTest, DrawsItsLinesArrowsAndTextsInTheStyleColours)
{
    const AcDbObjectId style = currentStyle(L"Arch", 1, 5.0, 0, CQenBemDictRecord::kArrow);
    {
        // The scope closes the style record again; left open for write, it could not be opened
        // when the dimension is set up from it.
        AcDbObjectPointer<CQenBemDictRecord> record(style, AcDb::kForWrite);
        record->setDimLineColor(1);
        record->setExtLineColor(2);
        record->setArrowColor(3);
    }
    auto d = dimension(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), style);
    AcGiRecording recording;
    recording.draw(d.get());
    const auto lines = recording.primitives(Kind::kPolyline);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->traits.colorIndex(), 1);
    // The dimension line runs past both ends by the overshoot of 1, so 0 to 1000 is drawn from -1
    // to 1001.
    EXPECT_TRUE(lines[0]->worldPoint(0).isEqualTo(AcGePoint3d(-1, 0, 0)));
    EXPECT_TRUE(lines[0]->worldPoint(1).isEqualTo(AcGePoint3d(1001, 0, 0)));
    // Extension lines run from the overshoot past the line towards the measured points.
    EXPECT_EQ(lines[1]->traits.colorIndex(), 2);
    EXPECT_TRUE(lines[1]->worldPoint(0).isEqualTo(AcGePoint3d(0, 1, 0)));
    // The extension line is 5 long below the dimension line and so stops short of the measured
    // point at y -10.
    EXPECT_TRUE(lines[1]->worldPoint(1).isEqualTo(AcGePoint3d(0, -5, 0)));
    EXPECT_EQ(recording.primitives(Kind::kPolygon).at(0)->traits.colorIndex(), 3);
    const auto texts = recording.primitives(Kind::kText);
    // The main text is recorded first and the second text after it.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1]->message, L"unten");

    // Proxy graphics only from the world draw.
    AcGiRecording proxy;
    // This regeneration type saves graphics for programs without the entity's class, so the three
    // lines must come out without any viewport being set.
    proxy.setRegenType(kAcGiSaveWorldDrawForProxy);
    EXPECT_TRUE(proxy.draw(d.get()));
    EXPECT_EQ(proxy.primitives(Kind::kPolyline).size(), 3u);
}

TEST_F(DimensionEntityTest, ViewportDependentDimensionSkipsUnrelatedViewports)
{
    const AcDbObjectId style = currentStyle(L"Arch", 1, 5.0, 0, CQenBemDictRecord::kTick);
    const AcDbObjectId own = layoutViewport(0.02);
    const AcDbObjectId other = layoutViewport(0.02, AcGePoint3d(400, 50, 0));
    const AcDbObjectId third = layoutViewport(0.02, AcGePoint3d(700, 50, 0));
    // Passing a viewport is what ties the dimension to it; the tests above leave it out and are
    // drawn everywhere.
    auto d = dimension(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), style, own);
    ASSERT_TRUE(d->isViewportDependent());
    EXPECT_EQ(d->getDependendViewport(), own);
    EXPECT_TRUE(drawsIn(d.get(), own));
    EXPECT_FALSE(drawsIn(d.get(), other));
    // A view without a viewport id counts as unrelated too.
    EXPECT_FALSE(drawsIn(d.get(), AcDbObjectId::kNull));

    // Grouped with the dimension's viewport, the other viewport shows it; the third does not.
    AcDbObjectIdArray grouped;
    grouped.append(other);
    // The group has to hold the dimension's own viewport as well, since that membership links the
    // other one to it.
    grouped.append(own);
    AcDbObjectId group;
    ASSERT_EQ(CreateGroup(grouped, L"VIEWS", group), 1);
    EXPECT_TRUE(drawsIn(d.get(), other));
    EXPECT_FALSE(drawsIn(d.get(), third));

    // While plotting, the current viewport counts too.
    const AcDbObjectId id = addToModelSpace(d.release());
    ASSERT_EQ(acdbLayoutManager()->setCurrentLayout(L"Layout1", db), Acad::eOk);
    {
        AcDbObjectPointer<AcDbViewport> viewport(own, AcDb::kForRead);
        // This makes the dimension's own viewport current, while the recording's view still
        // carries no viewport id.
        ASSERT_EQ(acedSetCurrentVPort(viewport.object()), Acad::eOk);
    }
    AcDbObjectPointer<qenDbBemassung> placed(id, AcDb::kForRead);
    AcGiRecording recording;
    recording.draw(placed.object());
    // Being current is not enough on its own. As this draw leaves no polylines, those found after
    // the plot flag is set must come from the second draw.
    EXPECT_TRUE(recording.primitives(Kind::kPolyline).empty());
    recording.setPlotGeneration(true);
    recording.draw(placed.object());
    EXPECT_FALSE(recording.primitives(Kind::kPolyline).empty());
}

TEST_F(DimensionEntityTest, StretchingOneEndReMeasuresAndKeepsThePointOnTheLine)
{
    const AcDbObjectId style = currentStyle(L"Arch", 1, 5.0, 0, CQenBemDictRecord::kTick);
    auto d = dimension(AcGePoint3d(0, 0, 0), AcGePoint3d(2000, 0, 0), style);
    // The translation is a vector; adding it to the origin gives the text position as a point.
    const AcGePoint3d mainBefore = AcGePoint3d::kOrigin + d->mainTextMatrix().translation();
    AcGePoint3dArray points;
    ASSERT_EQ(d->getStretchPoints(points), Acad::eOk);
    ASSERT_EQ(points.length(), 2);
    AcDbIntArray end;
    // Stretch point 0 is the start of the dimension line and 1 is its end.
    end.append(1);
    // Of the offset (345, 70) only the part along the line counts: 2000 + 345 = 2345, and the 70
    // is dropped.
    ASSERT_EQ(d->moveStretchPointsAt(end, AcGeVector3d(345, 70, 0)), Acad::eOk);
    EXPECT_TRUE(d->endPoint().isEqualTo(AcGePoint3d(2345, 0, 0))) << "back on the line";
    CString main, second;
    d->getTexts(main, second);
    EXPECT_EQ(narrow(main), "2.34%%1885%%189");
    // The text keeps its place relative to the middle, which moves by half the stretch: 345 / 2 =
    // 172.5.
    EXPECT_TRUE((AcGePoint3d::kOrigin + d->mainTextMatrix().translation()).isEqualTo(mainBefore + AcGeVector3d(172.5, 0, 0)));

    AcDbIntArray start;
    start.append(0);
    ASSERT_EQ(d->moveStretchPointsAt(start, AcGeVector3d(45, -30, 0)), Acad::eOk);
    // The start goes from 0 to 45, which leaves 2345 - 45 = 2300 to measure.
    EXPECT_TRUE(d->startPoint().isEqualTo(AcGePoint3d(45, 0, 0)));
    d->getTexts(main, second);
    EXPECT_EQ(narrow(main), "2.30");

    // Both ends: the whole dimension moves, the text stays.
    AcDbIntArray both;
    both.append(0);
    both.append(1);
    ASSERT_EQ(d->moveStretchPointsAt(both, AcGeVector3d(0, 70, 0)), Acad::eOk);
    EXPECT_TRUE(d->startPoint().isEqualTo(AcGePoint3d(45, 70, 0)));
    // The measured point moves along only when both ends do: y goes from -10 to 60, while x is
    // still 0 although the start was stretched to 45.
    EXPECT_TRUE(d->firstPoint().isEqualTo(AcGePoint3d(0, 60, 0)));
    d->getTexts(main, second);
    EXPECT_EQ(narrow(main), "2.30");
}

TEST_F(DimensionEntityTest, GripsMoveTheTextsOrTheWholeDimension)
{
    const AcDbObjectId style = currentStyle(L"Arch", 1, 5.0, 0, CQenBemDictRecord::kTick);
    auto d = dimension(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), style);
    AcDbGripDataPtrArray grips;
    // The view direction lies in the dimension's plane, so there is nothing to grip; the call
    // still succeeds with an empty list.
    ASSERT_EQ(d->getGripPoints(grips, 1.0, 5, AcGeVector3d::kXAxis, 0), Acad::eOk);
    EXPECT_TRUE(grips.isEmpty()) << "seen edge-on";
    ASSERT_EQ(d->getGripPoints(grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eOk);
    ASSERT_EQ(grips.length(), 3);
    std::vector<CString> names;
    for (AcDbGripData* grip : grips)
        names.push_back(static_cast<CGripUtil*>(grip->appData())->getGripName());
    // The order matters below: index 0 is the main text and index 2 the whole dimension, gripped
    // at its middle.
    EXPECT_EQ(names, (std::vector<CString>{L"mainTextGrip", L"subTextGrip", L"transGrip"}));
    EXPECT_TRUE(grips[2]->gripPoint().isEqualTo(AcGePoint3d(500, 0, 0)));

    // The main text follows the grip in the plane; the grip's point follows the text.
    const AcGePoint3d before = AcGePoint3d::kOrigin + d->mainTextMatrix().translation();
    AcDbVoidPtrArray main;
    // Grips are told apart by their app data, not by an index as stretch points are.
    main.append(grips[0]->appData());
    // The 99 points out of the dimension's plane and must be dropped.
    ASSERT_EQ(d->moveGripPointsAt(main, AcGeVector3d(10, 20, 99), 0), Acad::eOk);
    const AcGePoint3d after = AcGePoint3d::kOrigin + d->mainTextMatrix().translation();
    EXPECT_TRUE(after.isEqualTo(before + AcGeVector3d(10, 20, 0)));
    EXPECT_TRUE(static_cast<CGripUtil*>(grips[0]->appData())->getDragPoint().isEqualTo(after));
    AcDbVoidPtrArray whole;
    whole.append(grips[2]->appData());
    ASSERT_EQ(d->moveGripPointsAt(whole, AcGeVector3d(0, 5, 0), 0), Acad::eOk);
    EXPECT_TRUE(d->endPoint().isEqualTo(AcGePoint3d(1000, 5, 0)));
    // The grips belong to the caller; they are deleted after the last use of their app data.
    for (AcDbGripData* grip : grips)
        delete grip;

    // No second text, no grip for it.
    d->setTexts(L"1.00", L"");
    // Emptying the array drops the deleted pointers, so that the new grips are counted alone and
    // nothing is deleted twice.
    grips.setLogicalLength(0);
    ASSERT_EQ(d->getGripPoints(grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eOk);
    EXPECT_EQ(grips.length(), 2);
    for (AcDbGripData* grip : grips)
        delete grip;
}

TEST_F(DimensionEntityTest, TransformSnapsExtentsAndExplode)
{
    const AcDbObjectId style = currentStyle(L"Arch", 1, 5.0, 0, CQenBemDictRecord::kTick);
    auto d = dimension(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), style);
    AcGePoint3dArray snaps;
    AcDbIntArray geomIds;
    ASSERT_EQ(d->getOsnapPoints(AcDb::kOsModeEnd, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), snaps, geomIds),
              Acad::eOk);
    // Two ends of the dimension line and two of the extension lines; index 2 is the far end of the
    // first extension line, 5 below it.
    ASSERT_EQ(snaps.length(), 4);
    EXPECT_TRUE(snaps[2].isEqualTo(AcGePoint3d(0, -5, 0)));
    // Points are added to the array, so it is emptied before each further mode.
    snaps.setLogicalLength(0);
    d->getOsnapPoints(AcDb::kOsModeMid, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), snaps, geomIds);
    ASSERT_EQ(snaps.length(), 1);
    EXPECT_TRUE(snaps[0].isEqualTo(AcGePoint3d(500, 0, 0)));
    snaps.setLogicalLength(0);
    d->getOsnapPoints(AcDb::kOsModeCen, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), snaps, geomIds);
    EXPECT_TRUE(snaps.isEmpty());

    AcDbExtents extents;
    ASSERT_EQ(d->getGeomExtents(extents), Acad::eOk);
    // The extents cover just the line between start and end; the extension lines down to y -5, the
    // overshoot and the texts do not enlarge them.
    EXPECT_TRUE(extents.minPoint().isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(extents.maxPoint().isEqualTo(AcGePoint3d(1000, 0, 0)));

    // The pieces are new entities owned by the caller, so the loop deletes each one after counting
    // it.
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(d->explode(pieces), Acad::eOk);
    int lines = 0, references = 0, texts = 0;
    for (void* piece : pieces) {
        auto* entity = static_cast<AcDbEntity*>(piece);
        // A cast to another class gives null, so each comparison adds 0 or 1 to its count.
        lines += AcDbLine::cast(entity) != nullptr;
        references += AcDbBlockReference::cast(entity) != nullptr;
        texts += AcDbText::cast(entity) != nullptr;
        EXPECT_EQ(entity->layerId(), d->layerId());
        delete entity;
    }
    // The dimension line and two extension lines; the two block references stand for the marks at
    // the ends.
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(references, 2);
    EXPECT_EQ(texts, 2);

    // Scaled by 2: the measured value stays, the texts grow with their matrices.
    ASSERT_EQ(d->transformBy(AcGeMatrix3d::scaling(2.0)), Acad::eOk);
    EXPECT_TRUE(d->endPoint().isEqualTo(AcGePoint3d(2000, 0, 0)));
    EXPECT_DOUBLE_EQ(d->scale(), 2.0);
    // The unit factor grows with the geometry, which keeps the measured value: 2000 / 2 = 1000.
    EXPECT_DOUBLE_EQ(d->unitFactor(), 2.0);
    AcDbIntArray end;
    end.append(1);
    // A stretch by a zero vector moves nothing but measures again, so the text below is freshly
    // made and not left over.
    d->moveStretchPointsAt(end, AcGeVector3d());
    CString main, second;
    d->getTexts(main, second);
    EXPECT_EQ(narrow(main), "1.00");
}
