// The single-line form of duct parts and the outline lines of round and oval bodies, recorded.
#include "DuctBodyTestSupport.h"

#include <cmath>
#include <numbers>

// Tests of the line view go through drawLine, those of the outlines through the base fixture's
// drawBody. Both leave their output in recording, which the lines, polylines and outlineLines
// helpers then pick apart.
class DuctLineTest : public DuctBodyTest {
protected:
    // A round 90-degree bend (radius 200, legs 100) from the origin along X.
    AcDbObjectId roundBend(double angle = 90.0)
    {
        // The record's text takes the angle cut to whole degrees, while parameter 15 gets it as
        // passed. Only whole degrees keep the two the same.
        const std::wstring items = L"  R=A1::200:0:0.5:0:1:1:" + std::to_wstring(static_cast<int>(angle)) +
                                   L":200:100:0:3\n";
        AcDbObjectId record = catalogRecord(L"RundBogenGlattV2", items);
        auto bend = bareDuct(103, 2, KanalflanschRund, 160.0);
        bend->setParameterDouble(15, angle);
        EXPECT_EQ(bend->setDataWithStartPoint(record, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                              AcGeVector3d::kZAxis),
                  1);
        // The line view draws the arc only while parameters 2 and 4 are equal; otherwise it takes
        // the corner form, which the bend test brings about by adding 10.
        bend->setParameterDouble(2, bend->getParameterDouble(4));
        bend->setParameterInt(1, 0);
        return addToModelSpace(bend.release());
    }

    bool drawLine(const AcDbObjectId& id)
    {
        return drawWith(qenDbDuctLineDispRep::shared(), id);
    }
};

TEST_F(DuctLineTest, AStraightDuctIsOneLineAndItsCutOutsStubsSquareToIt)
{
    auto duct = straightDuct(1, 1000.0);
    ASSERT_TRUE(drawLine(addToModelSpace(duct.release())));
    ASSERT_EQ(lines().size(), 1u) << "the two zero-length legs are dropped";
    EXPECT_POINT_NEAR(lines()[0]->points[0], AcGePoint3d::kOrigin, 1e-12);
    EXPECT_POINT_NEAR(lines()[0]->points[1], AcGePoint3d(1000, 0, 0), 1e-12);

    auto cut = straightDuct(1, 2000.0);
    // Two cut-outs at 500 and 1500 along the duct, the second turned by half a circle, so the
    // stubs are tested on opposite sides.
    ASSERT_NE(cut->addAusschnitt(KanalflanschRund, 100.0, 100.0, 500.0, 0.0, 0.0, 0.0, false), nullptr);
    ASSERT_NE(cut->addAusschnitt(KanalflanschRund, 100.0, 100.0, 1500.0, 0.0, std::numbers::pi, 0.0, false), nullptr);
    const AcDbObjectId id = addToModelSpace(cut.release());
    ASSERT_TRUE(drawLine(id));
    const auto drawn = lines();
    ASSERT_EQ(drawn.size(), 3u);
    for (int i = 1; i < 3; ++i) {
        const AcGeVector3d stub = drawn[i]->points[1] - drawn[i]->points[0];
        EXPECT_GT(stub.length(), 1.0);
        EXPECT_NEAR(stub.dotProduct(AcGeVector3d::kXAxis), 0.0, 1e-9) << "square to the axis";
        EXPECT_NEAR(drawn[i]->points[1].y, 0.0, 1e-9);
        EXPECT_NEAR(drawn[i]->points[1].z, 0.0, 1e-9);
    }
    // Traits of the entity; snap points.
    AcDbObjectPointer<qenDbDuct> opened(id, AcDb::kForRead);
    EXPECT_EQ(drawn[0]->traits.lineWeight, opened->lineWeight());
    AcGePoint3dArray snaps;
    AcDbIntArray ids;
    qenDbDuctLineDispRep::shared().getLogicalOsnapPoints(nullptr, opened.object(), AcDb::kOsModeEnd, 0,
                                                         AcGePoint3d::kOrigin, AcGePoint3d::kOrigin,
                                                         AcGeMatrix3d::kIdentity, snaps, ids);
    EXPECT_EQ(snaps.length(), 4) << "both ends, then both cut-outs";
    // Emptied before the next query, so that each count speaks of one snap mode only.
    snaps.setLogicalLength(0);
    qenDbDuctLineDispRep::shared().getLogicalOsnapPoints(nullptr, opened.object(), AcDb::kOsModeMid, 0,
                                                         AcGePoint3d::kOrigin, AcGePoint3d::kOrigin,
                                                         AcGeMatrix3d::kIdentity, snaps, ids);
    ASSERT_EQ(snaps.length(), 1);
    // The middle of the 2000 long axis; the cut-outs add no middle points of their own.
    EXPECT_POINT_NEAR(snaps[0], AcGePoint3d(1000, 0, 0), 1e-9);
    snaps.setLogicalLength(0);
    qenDbDuctLineDispRep::shared().getLogicalOsnapPoints(nullptr, opened.object(), AcDb::kOsModeIns, 0,
                                                         AcGePoint3d::kOrigin, AcGePoint3d::kOrigin,
                                                         AcGeMatrix3d::kIdentity, snaps, ids);
    EXPECT_TRUE(snaps.isEmpty());
    CString key;
    EXPECT_STREQ(qenDbDuctLineDispRep::shared().getRepKey(key).GetString(), L"F_Einstrich");
}

TEST_F(DuctLineTest, AFlexibleDuctFollowsItsCurvePointsOnceInADrawing)
{
    auto flex = straightDuct(101, 1000.0, KanalflanschRund, 200.0, 200.0);
    AcGePoint3dArray control;
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(300, 200, 0), AcGePoint3d(700, -200, 0),
                                 AcGePoint3d(1000, 0, 0)})
        control.append(p);
    flex->setFlexControlPoints(control);
    // Works out the curve from the control points, so it comes after they are set; the expected
    // number of lines is taken from its result.
    flex->setupFlexCurvePoints();
    const int points = flex->flexCurvePoints().length();
    ASSERT_GT(points, 2);
    recording.clear();
    {
        // The part is not in the drawing yet and its object id is null. The draw still returns
        // true, so only the empty recording tells that nothing was drawn.
        QenStreamAcad stream(&recording.viewportDraw(), flex.get());
        QenDispRepTData data;
        EXPECT_TRUE(qenDbDuctLineDispRep::shared().draw(stream, data));
        EXPECT_TRUE(lines().empty()) << "a part without object id draws nothing";
    }
    ASSERT_TRUE(drawLine(addToModelSpace(flex.release())));
    // Each piece between neighbouring curve points is a line of its own, so n points give n - 1
    // lines.
    EXPECT_EQ(static_cast<int>(lines().size()), points - 1);
}

TEST_F(DuctLineTest, BendsAreOnePolylineWithTheirOwnSegmentCount)
{
    // Another part's count (a flexible duct: 16) is not taken for the bend.
    auto flex = straightDuct(101, 1000.0, KanalflanschRund, 200.0, 200.0);
    AcGePoint3dArray control;
    control.append(AcGePoint3d(0, 0, 0));
    control.append(AcGePoint3d(1000, 0, 0));
    flex->setFlexControlPoints(control);
    // This draw leaves 16 in the static s_segments, the stale value the bend below must not pick
    // up.
    ASSERT_TRUE(drawBody(addToModelSpace(flex.release())));
    ASSERT_EQ(qenDbDuctBodyUtils::s_segments, 16);

    // So fine a deviation asks for many segments, which leaves the count to the restriction of 32.
    recording.setDeviation(0.001);
    setConfiguration([](qenVpDispCfg& cfg) {
        cfg.setSegmentRestrictionActive(1);
        cfg.setSegmentsForRestriction(32);
    });
    const AcDbObjectId bend = roundBend();
    ASSERT_TRUE(drawLine(bend));
    auto drawn = polylines();
    ASSERT_EQ(drawn.size(), 1u);
    // At 32 per circle a step is 11.25 degrees, so 90 degrees take 8 steps with 7 points between
    // them; the two leg points and the two ends make 11. With the stale 16 there would be 4 steps
    // and 7 points.
    EXPECT_EQ(drawn[0]->points.size(), 11u) << "p0, leg, 7 arc points, leg, p1 at 32";
    AcDbObjectPointer<qenDbDuct> opened(bend, AcDb::kForRead);
    EXPECT_POINT_NEAR(drawn[0]->points.front(), opened->startpoint(), 1e-9);
    EXPECT_POINT_NEAR(drawn[0]->points.back(), opened->endpoint(), 1e-9);
    // The arc points lie on the axis radius about the bend centre.
    const double radius = drawn[0]->points[2].distanceTo(opened->arcCenter());
    // Runs from 2 to 8, the points within the arc. The ends and leg points at either side are left
    // out.
    for (std::size_t i = 2; i + 2 < drawn[0]->points.size(); ++i)
        EXPECT_NEAR(drawn[0]->points[i].distanceTo(opened->arcCenter()), radius, 1e-6);
    // Closed here because an object that is open for read cannot be opened for write, as the next
    // block does.
    opened.close();

    // Different sizes at 2 and 4: the corner form.
    {
        AcDbObjectPointer<qenDbDuct> changed(bend, AcDb::kForWrite);
        changed->setParameterDouble(2, changed->getParameterDouble(4) + 10.0);
    }
    ASSERT_TRUE(drawLine(bend));
    ASSERT_EQ(polylines().size(), 1u);
    EXPECT_EQ(polylines()[0]->points.size(), 3u);

    // 10 degrees at 16: at least one step.
    setConfiguration([](qenVpDispCfg& cfg) { cfg.setSegmentsForRestriction(16); });
    ASSERT_TRUE(drawLine(roundBend(10.0)));
    ASSERT_EQ(polylines().size(), 1u);
    // One step at 16 per circle is 22.5 degrees, more than the whole bend. The count is held at
    // one step, which has no points in between, so only the ends and leg points remain.
    EXPECT_EQ(polylines()[0]->points.size(), 4u);
}

TEST_F(DuctLineTest, RoundDuctOutlinesFromTheSideButNotAlongTheAxis)
{
    const AcDbObjectId id = addToModelSpace(straightDuct(100, 1000.0, KanalflanschRund, 200.0, 200.0).release());
    recording.view().setViewDirection(AcGeVector3d::kXAxis);
    ASSERT_TRUE(drawBody(id));
    EXPECT_TRUE(outlineLines(id).empty());
    recording.view().setViewDirection(-AcGeVector3d::kYAxis);
    ASSERT_TRUE(drawBody(id));
    const auto drawn = outlineLines(id);
    ASSERT_EQ(drawn.size(), 2u);
    for (const AcGiRecordedPrimitive* line : drawn) {
        // The body's outline lies slightly outside the wall, at 100.8 for a radius of 100.
        EXPECT_NEAR(std::fabs(line->points[0].z), 100.0 * 1.008, 1e-9);
        EXPECT_NEAR(line->points[1].x - line->points[0].x, 1000.0, 1e-9);
    }
    // Hide or shade: the host draws silhouettes itself.
    recording.setRegenType(kAcGiHideOrShadeCommand);
    ASSERT_TRUE(drawBody(id));
    EXPECT_TRUE(outlineLines(id).empty());
    ASSERT_NE(bodyShell(), nullptr);
    EXPECT_EQ(bodyShell()->edgeData->visibility[1], 2) << "long strip edges are silhouettes";
}

TEST_F(DuctLineTest, AReducerOutlineNeedsItsApexOutsideTheBigEnd)
{
    auto reducer = straightDuct(105, 1000.0, KanalflanschRund, 400.0, 400.0);
    // A round end carries its diameter both as width and as Dn, so the two are changed together.
    reducer->getKanalAnschluss(1)->setBreite(200.0);
    reducer->getKanalAnschluss(1)->setDn(200.0);
    const AcDbObjectId id = addToModelSpace(reducer.release());
    struct Case {
        double degrees;
        std::size_t lines;
    };
    // The radii fall from 200 to 100 over 1000, so the apex lies at x = 2000. Seen at 3 degrees it
    // appears 2000 sin 3 = 105 off the big end's centre, inside the rim's 200 cos 3 = 200, and no
    // tangent exists. At 30 degrees it is 1000 against 173, which gives two.
    for (const Case& c : {Case{3.0, 0}, Case{30.0, 2}}) {
        const double a = c.degrees * std::numbers::pi / 180.0;
        recording.view().setViewDirection(AcGeVector3d(std::cos(a), -std::sin(a), 0.0));
        ASSERT_TRUE(drawBody(id));
        EXPECT_EQ(outlineLines(id).size(), c.lines) << c.degrees;
    }
    // The two tangent lines run from the big end's rim to the small end's.
    const auto drawn = outlineLines(id);
    for (const AcGiRecordedPrimitive* line : drawn) {
        EXPECT_NEAR(line->points[0].x, 0.0, 1e-6);
        EXPECT_NEAR(line->points[1].x, 1000.0, 1e-6);
    }
}

TEST_F(DuctLineTest, ATeeBranchOutlineEndsOnTheRun)
{
    auto tee = bareDuct(109, 3, KanalflanschRund, 400.0);
    place(tee->getKanalAnschluss(0), AcGePoint3d(0, 0, 0), -AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    place(tee->getKanalAnschluss(1), AcGePoint3d(1000, 0, 0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    qenDbDuctAnschluss* branch = tee->getKanalAnschluss(2);
    branch->setBreite(200.0);
    branch->setDn(200.0);
    place(branch, AcGePoint3d(500, 500, 0), -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
    // The normal follows from the two axes given to place: (-1, 0, 0) x (0, 0, 1) = (0, 1, 0),
    // away from the run. With the axes swapped the branch would point into it.
    ASSERT_TRUE(branch->getNormal().isEqualTo(AcGeVector3d::kYAxis));
    tee->updateGeometry();
    recording.view().setViewDirection(AcGeVector3d::kZAxis);
    const AcDbObjectId id = addToModelSpace(tee.release());
    ASSERT_TRUE(drawBody(id));
    int branchLines = 0;
    for (const AcGiRecordedPrimitive* line : outlineLines(id)) {
        // Lines that start at y = 500 belong to the branch's end; the run's own outlines are
        // skipped.
        if (std::fabs(line->points[0].y - 500.0) > 1e-6)
            continue;
        ++branchLines;
        EXPECT_NEAR(std::fabs(line->points[0].x - 500.0), 100.0, 1e-9);
        // A line at x = 400 or 600 going down from the branch meets the run of radius 200 at y =
        // 200 and again at y = -200; the outline stops at the first.
        EXPECT_NEAR(line->points[1].y, 200.0, 1e-3) << "the nearer hit on the run's surface";
    }
    EXPECT_EQ(branchLines, 2);
}

TEST_F(DuctLineTest, ARoundBendOutlineIsTwoPolylinesAtItsSegmentSteps)
{
    setConfiguration([](qenVpDispCfg& cfg) {
        cfg.setSegmentRestrictionActive(1);
        cfg.setSegmentsForRestriction(16);
    });
    recording.setDeviation(0.001);
    const AcDbObjectId bend = roundBend();
    {
        // Seen along the bend's normal: both outlines all the way round.
        AcDbObjectPointer<qenDbDuct> opened(bend, AcDb::kForRead);
        recording.view().setViewDirection(opened->normal());
    }
    ASSERT_TRUE(drawBody(bend));
    ASSERT_EQ(qenDbDuctBodyUtils::s_segments, 16);
    std::vector<const AcGiRecordedPrimitive*> outlines;
    // Straight outline pieces have two points; only the curved ones are kept.
    for (const AcGiRecordedPrimitive* p : outlineLines(bend))
        if (p->points.size() > 2)
            outlines.push_back(p);
    ASSERT_EQ(outlines.size(), 2u);
    AcDbObjectPointer<qenDbDuct> opened(bend, AcDb::kForRead);
    // The normal points out of the part, so going back along it by the leg's length gives the
    // point where the arc begins.
    const AcGePoint3d start = opened->getKanalAnschluss(0)->getPosition() -
                              opened->getKanalAnschluss(0)->getNormal() * opened->getAnlaengung(0);
    for (const AcGiRecordedPrimitive* p : outlines) {
        // 90 degrees at 16 per circle are 4 steps of 22.5 degrees, hence 5 points.
        EXPECT_EQ(p->points.size(), 5u);
        EXPECT_NEAR(p->points[0].distanceTo(start), 100.0 * 1.01, 1e-6);
    }
    // The two outlines end on opposite sides of the axis, each 101 from it, so they are 202 apart.
    EXPECT_NEAR(outlines[0]->points.back().distanceTo(outlines[1]->points.back()), 200.0 * 1.01, 1e-6);
}

TEST_F(DuctLineTest, InsulationOutlinesGrowByTheThickness)
{
    const AcDbObjectId id = addToModelSpace(straightDuct(100, 1000.0, KanalflanschRund, 200.0, 200.0).release());
    AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
    qenDbDuctBodyDispRep body;
    // The silhouette methods are called directly here, without the draw that would fill this
    // static state, so part, unit factor and thickness are set by hand.
    qenDbDuctBodyUtils::s_duct = duct.object();
    qenDbDuctBodyUtils::s_zeinh = 1.0;
    qenDbDuctBodyUtils::s_isoThickness = 50.0;
    recording.clear();
    {
        QenStreamAcad stream(&recording.viewportDraw(), duct.object());
        body.drawKonusSilhouette(*duct->getKanalAnschluss(0), 0.0, *duct->getKanalAnschluss(1), 0.0, stream);
    }
    ASSERT_EQ(lines().size(), 2u);
    // The thickness is added before the widening: (100 + 50) * 1.008 = 151.2.
    EXPECT_NEAR(std::fabs(lines()[0]->points[0].z), 150.0 * 1.008, 1e-9);

    auto oval = straightDuct(50, 1000.0, KanalflanschOval, 400.0, 200.0);
    qenDbDuctBodyUtils::s_duct = oval.get();
    recording.clear();
    {
        QenStreamAcad stream(&recording.viewportDraw(), oval.get());
        body.drawOvalSilhouette(*oval->getKanalAnschluss(0), *oval->getKanalAnschluss(1), stream);
    }
    ASSERT_EQ(lines().size(), 2u);
    // Without a record the end radius is half the short size: 100 + 50; the long size 400 + 100.
    EXPECT_NEAR(std::fabs(lines()[0]->points[0].z), 150.0, 1e-9);
    // Static state outlives the test: a thickness left here would reach later draws, and s_duct
    // would point to the oval part after its release at the end of this scope.
    qenDbDuctBodyUtils::s_isoThickness = 0.0;
    qenDbDuctBodyUtils::s_duct = nullptr;
}
