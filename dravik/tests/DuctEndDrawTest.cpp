// Drawing of duct connection ends and cut-outs, recorded: frame rings and caps, shadow symbols
// from their symbol drawings, sleeve silhouettes, the cut-out arrow on a curved wall.
#include "DravikTestFixture.h"

#include "dravik/duct/qenDuctShadowBlocks.h"

#include "halvik/qenEntityUtil.h"

#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"

#include <acad/AcDbLine.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGiRecording.h>
#include <acad/acutPrint.h>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

// The protected connector values of an end, set as the connector data would.
struct EndAccess : qenDbDuctAnschluss {
    // Naming the protected members through the derived struct is what makes them accessible. The
    // resulting pointers still belong to the base class, so they work on an ordinary end without a
    // cast, and no EndAccess object is ever created.
    static void set(qenDbDuctAnschluss& end, double frame, double length1, double length2, AcDbObjectId record)
    {
        end.*(&EndAccess::m_rahmenbreite) = frame;
        end.*(&EndAccess::m_laenge1) = length1;
        end.*(&EndAccess::m_laenge2) = length2;
        end.*(&EndAccess::m_recIdVerbinder) = record;
    }
};

// Fetch the list again after each drawing, since drawEnd clears the recording first.
std::vector<const AcGiRecordedPrimitive*> shells(const AcGiRecording& recording)
{
    return recording.primitives(AcGiRecordedPrimitive::kShell);
}

// Drawn two-point polylines along the direction.
int linesAlong(const AcGiRecording& recording, const AcGeVector3d& direction)
{
    // Outlines have more points and drop out. Parallel includes the opposite direction, so it does
    // not matter which way a line was drawn.
    int count = 0;
    for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kPolyline))
        if (p->points.size() == 2 && (p->points[1] - p->points[0]).isParallelTo(direction))
            ++count;
    return count;
}

// Nested block draws (the shadow symbols).
int blockDraws(const AcGiRecording& recording)
{
    // Depth 0 counts draws made directly by the end and leaves out those nested inside a symbol.
    int count = 0;
    for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kDraw))
        if (p->depth == 0)
            ++count;
    return count;
}

}  // namespace

// Fixture for drawing into a recording instead of a screen. It points the symbol lookup at a test
// folder and switches the shadows on; a test then writes the symbols it wants, sets the view
// direction, calls drawEnd and counts the recorded primitives.
class DuctEndDraw : public DravikTest {
protected:
    void SetUp() override
    {
        DravikTest::SetUp();
        // The folder is only created, not filled. Tests of a missing symbol depend on finding no
        // drawing here until writeSymbol is called.
        folder = qentest::testPath("symbols");
        std::filesystem::create_directories(folder);
        qenDuctShadowBlocks::setSymbolFolder(CString((folder.wstring() + L"/").c_str()));
        qenDbDuctAnschluss::setShadows(true);
    }

    void TearDown() override
    {
        // Folder and shadow switch are static and would carry over into later tests, so they are
        // reset here, before the base fixture goes down.
        qenDuctShadowBlocks::setSymbolFolder(CString());
        qenDbDuctAnschluss::setShadows(true);
        DravikTest::TearDown();
    }

    // A symbol drawing of one line from (-0.5, 0) to (0.5, 0).
    void writeSymbol(const wchar_t* name)
    {
        // A separate database with default contents and no document, so writing a symbol leaves
        // the working drawing alone.
        AcDbDatabase symbol(true, true);
        AcDbBlockTableRecordPointer space(modelSpaceOf(&symbol), AcDb::kForWrite);
        auto* line = new AcDbLine(AcGePoint3d(-0.5, 0.0, 0.0), AcGePoint3d(0.5, 0.0, 0.0));
        ASSERT_EQ(space->appendAcDbEntity(line), Acad::eOk);
        // After the append the database owns the line, which is therefore closed and not deleted.
        line->close();
        // Closes the model space before the database is saved.
        space.close();
        ASSERT_EQ(symbol.saveAs((folder.wstring() + L"/" + name + L".dwg").c_str()), Acad::eOk);
    }

    // Draws one end on its own and gives back drawBody's code, 0 for success. The recording is
    // emptied first, so counts never add up over several calls, and the duct goes into the stream
    // because drawBody needs it there.
    int drawEnd(qenDbDuct& duct, int index, int count = 16)
    {
        recording.clear();
        QenStreamAcad stream(&recording.viewportDraw(), &duct);
        QenDispRepTData data;
        return duct.getKanalAnschluss(index)->drawBody(stream, data, count, 0.0);
    }

    std::filesystem::path folder;
    // clear() drops the primitives but keeps the view direction, so a test can set the view once
    // and draw several times.
    AcGiRecording recording;
};

TEST_F(DuctEndDraw, FrameRingFacesAndTheCap)
{
    auto duct = straightDuct(1, 1000.0);
    qenDbDuctAnschluss& end = *duct->getKanalAnschluss(0);
    // setFlags replaces the whole value, which is why the frame bit is given again below when the
    // cap is added.
    end.setFlags(qenDbDuctAnschluss::kRahmenverbinderBit);
    EndAccess::set(end, 20.0, 0.0, 0.0, AcDbObjectId::kNull);
    ASSERT_EQ(drawEnd(*duct, 0), 0);
    ASSERT_EQ(shells(recording).size(), 1u);
    const AcGiRecordedPrimitive& ring = *shells(recording)[0];
    // Points 0 to 3 are the end's outline and 4 to 7 the same corners moved outward by the frame.
    ASSERT_EQ(ring.points.size(), 8u);
    // Each face is a corner count followed by its point indexes. The first quad joins edge 0-1 to
    // the outer edge 5-4, and the last one, 3, 0, 4, 7, closes the ring.
    const std::vector<std::int32_t> faces = {4, 0, 1, 5, 4, 4, 1, 2, 6, 5, 4, 2, 3, 7, 6, 4, 3, 0, 4, 7};
    EXPECT_EQ(ring.faceList, faces);
    // The outer ring is the outline grown by the frame width.
    EXPECT_NEAR(ring.points[0].distanceTo(ring.points[4]), std::sqrt(2.0) * 20.0, 1e-9);
    EXPECT_DOUBLE_EQ(end.getRahmenbreite(), 20.0);
    EXPECT_EQ(end.getSectionPointCount(), 8);

    end.setFlags(qenDbDuctAnschluss::kRahmenverbinderBit | qenDbDuctAnschluss::kDeckel);
    ASSERT_EQ(drawEnd(*duct, 0), 0);
    ASSERT_EQ(shells(recording).size(), 1u);
    std::vector<std::int32_t> capped = faces;
    // The cap is one more quad in the same shell. It uses the outer points 4 to 7 and so covers
    // the frame too.
    capped.insert(capped.end(), {4, 4, 5, 6, 7});
    EXPECT_EQ(shells(recording)[0]->faceList, capped);
}

TEST_F(DuctEndDraw, ACappedJoinedEndIsReported)
{
    auto duct = straightDuct(1, 1000.0);
    auto partner = straightDuct(1, 1000.0);
    const AcDbObjectId partnerId = addToModelSpace(partner.release());
    qenDbDuctAnschluss& end = *duct->getKanalAnschluss(1);
    end.setFlags(qenDbDuctAnschluss::kDeckel);
    // Joined and capped at once is the contradiction that must be reported.
    end.setConnection(partnerId, 0);
    // The command line is shared, so older text has to go before the whole text is compared.
    qenacad::commandLine().clear();
    // The report does not make the drawing fail; the code is still 0.
    ASSERT_EQ(drawEnd(*duct, 1), 0);
    EXPECT_EQ(qenacad::commandLine().text(), L"\nFehler: Ungültiger Deckel oder Boden in Position 1000,0,0");
    EXPECT_TRUE(end.hasDeckel()) << "drawing changes nothing";
}

TEST_F(DuctEndDraw, NoConnectedObjectNoDrawing)
{
    auto duct = straightDuct(1, 1000.0);
    AcDbLine line(AcGePoint3d::kOrigin, AcGePoint3d(1.0, 0.0, 0.0));
    // The stream names a line and not a duct as its entity, so both calls must answer 2 before
    // drawing anything.
    QenStreamAcad stream(&recording.viewportDraw(), &line);
    QenDispRepTData data;
    EXPECT_EQ(duct->getKanalAnschluss(0)->drawBody(stream, data, 16, 0.0), 2);
    EXPECT_EQ(duct->getKanalAnschluss(0)->drawIsoBody(stream, data, 16, 10.0, 0.0), 2);
    EXPECT_TRUE(recording.primitives().empty());
}

TEST_F(DuctEndDraw, ShadowSymbolsAlongTheAxisOnly)
{
    writeSymbol(L"q3dshadowRect");
    writeSymbol(L"q3dshadowRectI");
    auto duct = straightDuct(1, 1000.0);
    // End 1 faces +X.
    recording.view().setViewDirection(AcGeVector3d::kXAxis);
    ASSERT_EQ(drawEnd(*duct, 1), 0);
    // One symbol is drawn, and its block definition has been loaded into the working drawing on
    // the way.
    EXPECT_EQ(blockDraws(recording), 1);
    EXPECT_FALSE(getBlockDefId(db, L"q3dshadowRect").isNull());

    // The view still runs along the axis, so the missing symbol is due to the switch alone.
    qenDbDuctAnschluss::setShadows(0);
    drawEnd(*duct, 1);
    EXPECT_EQ(blockDraws(recording), 0);
    // Shadows are on again, which leaves the angle as the only reason for the next zero.
    qenDbDuctAnschluss::setShadows(1);

    // cos 20° is about 0.940, just under the limit of 0.95.
    const double a = 20.0 * std::numbers::pi / 180.0;
    recording.view().setViewDirection(AcGeVector3d(std::cos(a), std::sin(a), 0.0));
    drawEnd(*duct, 1);
    EXPECT_EQ(blockDraws(recording), 0) << "cos 20 degrees is below 0.95";
}

TEST_F(DuctEndDraw, ShadowBlocksGoIntoThePartsDrawingAndAMissingFileIsNotRetried)
{
    AcDbDatabase other(true, true);
    auto duct = std::unique_ptr<qenDbDuct>(straightDuct(1, 1000.0).release());
    {
        AcDbBlockTableRecordPointer space(modelSpaceOf(&other), AcDb::kForWrite);
        // From here the drawing owns the duct while the unique_ptr still points to it. The release
        // at the end of the test prevents a second delete.
        ASSERT_EQ(space->appendAcDbEntity(duct.get()), Acad::eOk);
    }
    recording.view().setViewDirection(AcGeVector3d::kXAxis);
    // The first attempt finds no file; drawing still succeeds and the failure is noted for this
    // drawing.
    ASSERT_EQ(drawEnd(*duct, 1), 0);
    EXPECT_EQ(blockDraws(recording), 0) << "no symbol drawing yet";
    // The symbols exist from now on, but the noted failure must keep this drawing from looking
    // again.
    writeSymbol(L"q3dshadowRect");
    writeSymbol(L"q3dshadowRectI");
    drawEnd(*duct, 1);
    EXPECT_EQ(blockDraws(recording), 0) << "the missing file is remembered for this drawing";
    EXPECT_TRUE(getBlockDefId(&other, L"q3dshadowRect").isNull());

    // Another drawing tries again and loads into itself, not into the working drawing.
    AcDbDatabase third(true, true);
    // Taken after the first drawing got its entry, so the increase of one below belongs to the
    // third drawing.
    const int before = qenDuctShadowBlocks::cachedDatabaseCount();
    {
        auto second = straightDuct(1, 1000.0);
        AcDbBlockTableRecordPointer space(modelSpaceOf(&third), AcDb::kForWrite);
        ASSERT_EQ(space->appendAcDbEntity(second.get()), Acad::eOk);
        drawEnd(*second, 1);
        EXPECT_EQ(blockDraws(recording), 1);
        // Released and closed inside the block, so the duct stays with its drawing when the
        // pointer goes out of scope.
        second.release()->close();
    }
    EXPECT_FALSE(getBlockDefId(&third, L"q3dshadowRect").isNull());
    // The working drawing must stay without the block, which shows that loading follows the part's
    // own database.
    EXPECT_TRUE(getBlockDefId(db, L"q3dshadowRect").isNull());
    EXPECT_EQ(qenDuctShadowBlocks::cachedDatabaseCount(), before + 1);
    duct.release()->close();
}

TEST_F(DuctEndDraw, RoundSleeveSilhouettesOnlyFromTheSide)
{
    auto duct = straightDuct(100, 1000.0, KanalflanschRund, 200.0, 200.0);
    qenDbDuctAnschluss& end = *duct->getKanalAnschluss(1);
    end.setFlags(qenDbDuctAnschluss::kMuffeBit);
    // Frame width 0 with lengths 50 and 5, so that the sleeve is drawn and not a frame.
    EndAccess::set(end, 0.0, 50.0, 5.0, db->blockTableId());
    recording.view().setViewDirection(AcGeVector3d::kXAxis);
    ASSERT_EQ(drawEnd(*duct, 1, 16), 0);
    // Seen along the axis a round sleeve has no side edges.
    EXPECT_EQ(linesAlong(recording, AcGeVector3d::kXAxis), 0);
    recording.view().setViewDirection(AcGeVector3d::kZAxis);
    drawEnd(*duct, 1, 16);
    // Seen from Z there are two edges parallel to the axis, one on either side of the sleeve.
    EXPECT_EQ(linesAlong(recording, AcGeVector3d::kXAxis), 2);
}

TEST_F(DuctEndDraw, CutoutArrowLiftedOffTheCurvedWall)
{
    auto duct = straightDuct(100, 2000.0, KanalflanschRund, 400.0, 400.0);
    // A round opening of 100 in a wall of radius 200; its half width of 50 enters the lift below.
    ASSERT_NE(duct->addAusschnitt(100.0, 1000.0, 200.0, 0.0, 200.0, false), nullptr);
    const AcDbObjectId id = addToModelSpace(duct.release());
    // Opened for reading only, so draw has to work without changing the part.
    AcDbObjectPointer<qenDbDuct> part(id, AcDb::kForRead);
    ASSERT_EQ(part.openStatus(), Acad::eOk);
    qenDbDuctAusschnitt* cut = part->getKanalAusschnitt(0);
    // Kept for two uses: measuring the arrow's lift and checking that the cut-out has not moved.
    const AcGePoint3d before = cut->getPosition();
    ASSERT_EQ(cut->draw(&recording.viewportDraw(), 2, 30.0), Acad::eOk);
    const auto polygons = recording.primitives(AcGiRecordedPrimitive::kPolygon);
    ASSERT_EQ(polygons.size(), 4u);
    // The first shaft starts at the arrow's base plus its X axis.
    const AcGePoint3d base = polygons[0]->points[0] - cut->getXVec().normal() * 30.0;
    // Over half the opening the wall drops by 200 - sqrt(200² - 50²), about 6.35, and the arrow is
    // lifted by twice that.
    const double lift = 2.0 * (200.0 - std::sqrt(200.0 * 200.0 - 50.0 * 50.0));
    EXPECT_NEAR(lift, 12.70, 0.005);
    // The projection on the normal measures the lift alone and ignores any shift along the wall.
    EXPECT_NEAR((base - before).dotProduct(cut->getNormal().normal()), lift, 1e-9);
    EXPECT_TRUE(cut->getPosition().isEqualTo(before)) << "the cut-out itself stays";
}

TEST_F(DuctEndDraw, CutoutOutlineAndCap)
{
    auto duct = straightDuct(1, 2000.0);
    qenDbDuctAusschnitt* cut = duct->addAusschnitt(KanalflanschRechteckig, 200.0, 100.0, 1000.0, 100.0, 0.0, 0.0, false);
    QenStreamAcad stream(&recording.viewportDraw(), duct.get());
    QenDispRepTData data;
    ASSERT_EQ(cut->drawBody(stream, data, 0), 0);
    EXPECT_EQ(recording.primitives(AcGiRecordedPrimitive::kPolyline).size(), 2u) << "outline and closing line";
    recording.clear();
    // With the cap the opening becomes a shell with a single quad over its four corners.
    cut->setFlags(qenDbDuctAnschluss::kDeckel);
    ASSERT_EQ(cut->drawBody(stream, data, 0), 0);
    ASSERT_EQ(shells(recording).size(), 1u);
    EXPECT_EQ(shells(recording)[0]->faceList, (std::vector<std::int32_t>{4, 0, 1, 2, 3}));
    recording.clear();
    // Clears the cap again, so the shell below can only come from the insulation.
    cut->setFlags(0);
    ASSERT_EQ(cut->drawIsoBody(stream, data, 0, 10.0), 0);
    // One shell with four faces, one for each edge of the rectangular opening.
    ASSERT_EQ(shells(recording).size(), 1u);
    EXPECT_EQ(shells(recording)[0]->faceCount(), 4u);
}

TEST_F(DuctEndDraw, AnExplodeDrawsTheSymbolAsATemporaryReferenceOnThePartsLayer)
{
    writeSymbol(L"q3dshadowRect");
    writeSymbol(L"q3dshadowRectI");
    auto duct = straightDuct(1, 1000.0);
    recording.view().setViewDirection(AcGeVector3d::kXAxis);
    // The symbol's line, scaled by the width (400) along the end's X axis, in both regenerations.
    std::vector<std::pair<AcGePoint3d, AcGePoint3d>> lines;
    for (AcGiRegenType type : {kAcGiStandardDisplay, kAcGiForExplode}) {
        // The type is set on the recording and again on the stream, so both agree about the kind
        // of regeneration.
        recording.setRegenType(type);
        recording.clear();
        QenStreamAcad stream(&recording.viewportDraw(), duct.get());
        stream.m_regenType = type;
        QenDispRepTData data;
        ASSERT_EQ(duct->getKanalAnschluss(1)->drawBody(stream, data, 16, 0.0), 0);
        // The explode also has to show as one nested draw, even though it goes through a temporary
        // reference.
        ASSERT_EQ(blockDraws(recording), 1) << type;
        // Depth above 0 keeps the symbol's line and drops the end's own lines. worldPoint applies
        // the placement, without which the line would still be 1 long.
        for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kPolyline))
            if (p->depth > 0 && p->points.size() == 2)
                lines.emplace_back(p->worldPoint(0), p->worldPoint(1));
    }
    // One line from each regeneration, the standard one first.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].first.distanceTo(lines[0].second), 400.0, 1e-9);
    // Start is compared with start and end with end, so a symbol turned round in the explode would
    // fail as well.
    EXPECT_NEAR(lines[0].first.distanceTo(lines[1].first), 0.0, 1e-9);
    EXPECT_NEAR(lines[0].second.distanceTo(lines[1].second), 0.0, 1e-9);
}

TEST_F(DuctEndDraw, SectionPolylineLiesInTheEndsPlane)
{
    auto duct = straightDuct(1, 1000.0);
    AcDbPolyline polyline;
    // The end lies at x = 1000 and faces +X, so the shift of 10 against the normal gives 990.
    ASSERT_TRUE(duct->getKanalAnschluss(1)->createAnschlussPolyline(&polyline, duct.get(), CString(), 16, 10.0));
    // The end is 400 wide and 200 high, which puts the corners at ±200 in Y and ±100 in Z.
    ASSERT_EQ(polyline.numVerts(), 4u);
    EXPECT_TRUE(polyline.isClosed());
    for (unsigned int i = 0; i < polyline.numVerts(); ++i) {
        AcGePoint3d p;
        polyline.getPointAt(i, p);
        EXPECT_NEAR(p.x, 990.0, 1e-9) << "moved by the shift against the normal";
        EXPECT_NEAR(std::fabs(p.y), 200.0, 1e-9);
        EXPECT_NEAR(std::fabs(p.z), 100.0, 1e-9);
    }
}

TEST_F(DuctEndDraw, AJoinedCappedCutoutKeepsItsCapAndDrawsNoArrow)
{
    auto duct = straightDuct(1, 2000.0);
    auto collar = straightDuct(1, 300.0);
    const AcDbObjectId collarId = addToModelSpace(collar.release());
    qenDbDuctAusschnitt* cut = duct->addAusschnitt(100.0, 1000.0, 100.0, 0.0, 0.0, false);
    cut->setFlags(qenDbDuctAnschluss::kDeckel);
    // The cut-out is now capped and joined, and both are set before the duct goes into the
    // drawing.
    cut->setConnection(collarId, 0);
    const AcDbObjectId id = addToModelSpace(duct.release());
    AcDbObjectPointer<qenDbDuct> part(id, AcDb::kForRead);
    // Drawing nothing is still a success: the status is eOk and the recording stays empty.
    ASSERT_EQ(part->getKanalAusschnitt(0)->draw(&recording.viewportDraw(), 2, 30.0), Acad::eOk);
    EXPECT_TRUE(recording.primitives().empty());
    EXPECT_TRUE(part->getKanalAusschnitt(0)->hasDeckel());
}

TEST_F(DuctEndDraw, SeparateEntitiesOfANonUniformSymbol)
{
    writeSymbol(L"q3dshadowRect");
    writeSymbol(L"q3dshadowRectI");
    auto duct = straightDuct(1, 1000.0);
    recording.view().setViewDirection(AcGeVector3d::kXAxis);
    QenStreamAcad stream(&recording.viewportDraw(), duct.get());
    // Asks the stream for the symbol's entities one by one instead of a block reference.
    stream.m_bSeparateBlockEntities = true;
    QenDispRepTData data;
    ASSERT_EQ(duct->getKanalAnschluss(1)->drawBody(stream, data, 16, 0.0), 0);
    EXPECT_EQ(blockDraws(recording), 0) << "no block as a whole";
    // The symbol's line with its end points carried by the 400 x 200 placement.
    int scaled = 0;
    // The line is recognised by its length, 1 times the width of 400, and by lying in the end's
    // plane at x = 1000.
    for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kPolyline))
        if (p->points.size() == 2 && std::fabs(p->worldPoint(0).distanceTo(p->worldPoint(1)) - 400.0) < 1e-9 &&
            std::fabs(p->worldPoint(0).x - 1000.0) < 1e-9)
            ++scaled;
    EXPECT_EQ(scaled, 1);
}

TEST_F(DuctEndDraw, OvalSectionRingsScaleWithTheDrawingUnit)
{
    // The same oval end in millimetre units and in metre units: the rings differ only by the unit.
    auto mm = straightDuct(50, 3000.0, KanalflanschOval, 400.0, 200.0);
    auto metres = straightDuct(50, 3.0, KanalflanschOval, 400.0, 200.0);
    // The length was given in metres but width and height are still 400 and 200; the unit factor
    // 0.001 brings the section down to the same scale.
    metres->setObjZeinh(0.001);
    // The geometry was first computed with the old unit and must be renewed before any section
    // points are taken.
    metres->updateGeometry();
    // Offset 0: a grown ring puts the quarter radius exactly at half the height, where rounding
    // picks the outline's form.
    for (const double offset : {0.0}) {
        AcGePoint3dArray big, small;
        // The point counts must agree too, otherwise the comparison point by point would pair
        // different places on the outline.
        const int n = mm->getKanalAnschluss(0)->getBodySectionPoints(mm.get(), 16, big, 0.0, offset);
        ASSERT_EQ(metres->getKanalAnschluss(0)->getBodySectionPoints(metres.get(), 16, small, 0.0, offset * 0.001), n);
        // More than four points shows that the oval was really rounded and not reduced to its
        // corner points.
        ASSERT_GT(n, 4);
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(small[i].x, big[i].x * 0.001, 1e-9) << i;
            EXPECT_NEAR(small[i].y, big[i].y * 0.001, 1e-9) << i;
            EXPECT_NEAR(small[i].z, big[i].z * 0.001, 1e-9) << i;
        }
        AcGePoint3dArray sectionBig, sectionSmall;
        // The same comparison for the connection section, which has its own method.
        ASSERT_EQ(mm->getKanalAnschluss(0)->getAnschlussSectionPoints(mm.get(), 16, sectionBig, 0.0, 0.0),
                  metres->getKanalAnschluss(0)->getAnschlussSectionPoints(metres.get(), 16, sectionSmall, 0.0, 0.0));
        for (int i = 0; i < sectionBig.length(); ++i)
            EXPECT_NEAR(sectionSmall[i].y, sectionBig[i].y * 0.001, 1e-9) << i;
    }
}

TEST_F(DuctEndDraw, AClosedDrawingTakesItsShadowEntriesAlong)
{
    recording.view().setViewDirection(AcGeVector3d::kXAxis);
    // Entries of other drawings may already exist, so the test compares with this count and not
    // with zero.
    const int before = qenDuctShadowBlocks::cachedDatabaseCount();
    // Puts a new duct into the given drawing, draws its end 1 and returns the number of symbols
    // drawn.
    const auto drawIn = [this](AcDbDatabase& drawing) {
        auto duct = straightDuct(1, 1000.0);
        {
            AcDbBlockTableRecordPointer space(modelSpaceOf(&drawing), AcDb::kForWrite);
            // EXPECT and not ASSERT, because ASSERT returns without a value and the lambda has to
            // return a count.
            EXPECT_EQ(space->appendAcDbEntity(duct.get()), Acad::eOk);
        }
        drawEnd(*duct, 1);
        // Leaves the duct to the drawing, which deletes it together with its other contents.
        duct.release()->close();
        return blockDraws(recording);
    };
    {
        AcDbDatabase gone(true, true);
        EXPECT_EQ(drawIn(gone), 0) << "no symbol drawing: remembered as missing";
        EXPECT_EQ(qenDuctShadowBlocks::cachedDatabaseCount(), before + 1);
    }
    // The drawing was destroyed at the end of the block, and its entry must have gone with it.
    EXPECT_EQ(qenDuctShadowBlocks::cachedDatabaseCount(), before);
    // A new drawing, likely at the same address, does not inherit the missing mark.
    writeSymbol(L"q3dshadowRect");
    writeSymbol(L"q3dshadowRectI");
    AcDbDatabase fresh(true, true);
    // An entry left behind for the destroyed drawing could make this return 0, although the files
    // now exist.
    EXPECT_EQ(drawIn(fresh), 1);
    EXPECT_FALSE(getBlockDefId(&fresh, L"q3dshadowRect").isNull());
}
