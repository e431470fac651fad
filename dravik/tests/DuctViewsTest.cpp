// The internals and flow-direction views, foreign entities in the five views, and a short round
// run (straight duct, bend, tee, reducer) drawn by the representation manager with every view on,
// written as an SVG under build/test-artefacts.
#include "DuctViewTestSupport.h"

#include <acad/AcDbLine.h>

#include <cmath>
#include <tuple>

// Draws duct parts into a recording and checks which primitives the views leave there and in which
// order. Parts are first added to the drawing and the configuration is set, then a draw goes
// either through one view directly or through the representation manager, which runs the active
// views. The views share the static working state of qenDbDuctBodyUtils, so some tests fill it
// with values of another part beforehand to show that nothing stale is used. The last test chains
// four parts end to end, each placed from the position and axes of the one before.
class DuctViewsTest : public DuctViewTest {
protected:
    bool drawInternals(const AcDbObjectId& id)
    {
        qenDbDuctInnenlebenDispRep internals;
        return drawWith(internals, id);
    }

    // A part from the record placed on end 1 of the previous part, its end 0 joined there.
    AcDbObjectId placeAfter(std::unique_ptr<qenDbDuct> part, AcDbObjectId record, const AcDbObjectId& previous)
    {
        AcGePoint3d start;
        AcGeVector3d direction, xAxis;
        {
            // The end belongs to the opened part, so its position and axes are copied out before
            // this block closes the part again.
            AcDbObjectPointer<qenDbDuct> before(previous, AcDb::kForRead);
            EXPECT_EQ(before.openStatus(), Acad::eOk);
            const qenDbDuctAnschluss* end = before->getKanalAnschluss(1);
            start = end->getPosition();
            direction = end->getNormal();
            // The new end 0 faces the previous end 1, so their X axes are opposite: with end 1's
            // at +Y, the new part starts with -Y. Without the sign the part would be turned about
            // its axis.
            xAxis = -end->getXVec();
        }
        // EXPECT is used since ASSERT can't leave a function that returns a value; a part that
        // failed to place is still added, and the test goes on to report it.
        EXPECT_EQ(part->setDataWithStartPoint(record, start, direction, xAxis), 1);
        return addToModelSpace(part.release());
    }

    // What the last draw recorded, kind and points, for comparing two draws.
    std::vector<std::tuple<int, std::size_t, AcGePoint3d>> footprint() const
    {
        std::vector<std::tuple<int, std::size_t, AcGePoint3d>> out;
        // A primitive without points is entered with the origin, as there is no last point to
        // read. Colours and face lists are not part of the comparison.
        for (const AcGiRecordedPrimitive& p : recording.primitives())
            out.emplace_back(p.kind, p.points.size(), p.points.empty() ? AcGePoint3d::kOrigin : p.points.back());
        return out;
    }
};

TEST_F(DuctViewsTest, ASpiralSeamedRoundStraightDuctShowsItsSeamInDisplayModeOneOnly)
{
    auto seamed = straightDuct(100, 1000.0, KanalflanschRund, 200.0, 200.0);
    seamed->setParameterInt(0, 1);
    const AcDbObjectId id = addToModelSpace(seamed.release());
    // Another part's count in the working state: the seam takes this part's own.
    qenDbDuctBodyUtils::s_segments = 0;
    // Mode 1 comes first, so the empty recordings of modes 0 and 2 also show that each draw starts
    // from a cleared recording.
    for (const int mode : {1, 0, 2}) {
        setConfiguration([mode](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(static_cast<enBauteilDisplayMode>(mode)); });
        ASSERT_TRUE(drawInternals(id));
        if (mode != 1) {
            EXPECT_TRUE(recording.primitives().empty()) << mode;
            continue;
        }
        ASSERT_EQ(polylines().size(), 1u);
        const auto& points = polylines()[0]->points;
        // One step is 150 / 16 = 9.375 long. 1000 / 9.375 is 106.67, cut to 106 whole steps, and
        // the starting point makes 107 points; the remaining 6.25 gets no point of its own.
        ASSERT_EQ(points.size(), static_cast<std::size_t>(1000.0 / (150.0 / 16.0)) + 1) << "150 per turn of 16";
        // The duct runs along X, so y and z give the distance from its axis: 100, the radius for
        // diameter 200. The seam lies on the duct's surface.
        EXPECT_NEAR(std::hypot(points[3].y, points[3].z), 100.0, 1e-9);
    }

    // A spiral-seamed round bend, a rectangular and an oval duct draw nothing.
    setConfiguration([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilDetailliert); });
    const AcDbObjectId bend = roundBend();
    {
        AcDbObjectPointer<qenDbDuct> part(bend, AcDb::kForWrite);
        part->setParameterInt(0, 1);
    }
    // The seam parameter is set on all three, so it is the bend's shape and the other two profiles
    // that keep the drawing empty.
    for (const AcDbObjectId other : {bend, addToModelSpace(straightDuct(1, 1000.0).release()),
                                     addToModelSpace(straightDuct(50, 1000.0, KanalflanschOval).release())}) {
        {
            // The inner block closes the part after writing, before the view draws it.
            AcDbObjectPointer<qenDbDuct> part(other, AcDb::kForWrite);
            part->setParameterInt(0, 1);
        }
        // Having nothing to show is not a failure: the draw still answers true.
        ASSERT_TRUE(drawInternals(other));
        EXPECT_TRUE(recording.primitives().empty());
    }
}

TEST_F(DuctViewsTest, AForeignEntityIsRefusedByTheViewsThatReadItAndTheFlowDirectionChangesNothing)
{
    {
        const AcDbObjectId line = addToModelSpace(new AcDbLine(AcGePoint3d::kOrigin, AcGePoint3d(1, 0, 0)));
        AcDbObjectPointer<AcDbLine> opened(line, AcDb::kForRead);
        QenStreamAcad stream(&recording.viewportDraw(), opened.object());
        QenDispRepTData data;
        qenDbDuctIsoDispRep iso;
        qenDbDuctAxisDispRep axis;
        qenDbDuctBezugDispRep bezug;
        qenDbDuctInnenlebenDispRep internals;
        qenDbDuctDirectionDispRep direction;
        // Stands for the duct of an earlier draw whose pointer is still in the working state when
        // a foreign entity arrives.
        const auto earlier = straightDuct(1, 1000.0);
        for (QenDbDispRep* rep : std::initializer_list<QenDbDispRep*>{&iso, &axis, &bezug, &internals}) {
            // Set again for each view, because a view that refuses the line is expected to clear
            // it.
            qenDbDuctBodyUtils::s_duct = earlier.get();
            EXPECT_FALSE(rep->draw(stream, data)) << rep->isA()->name();
            // The reference-edge view is left out of this check; it refuses the line too, but
            // nothing is demanded of the pointer after it.
            if (rep != &bezug) {
                EXPECT_EQ(qenDbDuctBodyUtils::s_duct, nullptr) << rep->isA()->name();
            }
        }
        // The duct is destroyed at the end of this block, so no pointer to it may stay behind,
        // even if an expectation above failed.
        qenDbDuctBodyUtils::s_duct = nullptr;
        // Unlike the other four, this view accepts the line, and it records nothing.
        EXPECT_TRUE(direction.draw(stream, data));
        EXPECT_TRUE(recording.primitives().empty());
    }

    // Every view through the manager, the flow direction on and off: the same drawing.
    auto duct = straightDuct(100, 1000.0, KanalflanschRund, 200.0, 200.0);
    insulate(*duct, 50.0);
    const AcDbObjectId id = addToModelSpace(duct.release());
    setConfiguration([](qenVpDispCfg& cfg) { cfg.setDispRepTypeActive(CString(L"G_Stroemungsrichtung"), 1); });
    ASSERT_EQ(drawViews(id), Acad::eOk);
    const auto on = footprint();
    // Two empty drawings would also be equal, so the comparison below needs something drawn first.
    ASSERT_FALSE(on.empty());
    setConfiguration([](qenVpDispCfg& cfg) { cfg.setDispRepTypeActive(CString(L"G_Stroemungsrichtung"), 0); });
    ASSERT_EQ(drawViews(id), Acad::eOk);
    EXPECT_EQ(footprint(), on);
}

TEST_F(DuctViewsTest, AShortRoundRunWithEveryViewOnDrawsBodyThenInsulationThenAxisThenEdges)
{
    const AcGeVector3d view(-1.0, -1.5, 1.0);
    recording.view().setViewDirection(view);
    setConfiguration([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilDetailliert); });
    AcCmColor axisColour, edgeColour;
    axisColour.setRGB(200, 0, 0);
    edgeColour.setRGB(0, 0, 200);
    // The axis and the edges get colours of their own since both are polylines, as is the spiral
    // seam; the scan below tells them apart by colour.
    setDrawingConfiguration([&](qenDbDispCfg& cfg) {
        cfg.axisColor = axisColour;
        cfg.bezugColor = edgeColour;
    });

    auto straight = straightDuct(100, 1000.0, KanalflanschRund, 200.0, 200.0);
    insulate(*straight, 50.0);
    straight->setParameterDouble(22, 100.0);
    straight->setParameterInt(0, 1);
    const AcDbObjectId straightId = addToModelSpace(straight.release());
    auto bend = bareDuct(103, 2, KanalflanschRund, 200.0);
    bend->setParameterDouble(15, 90.0);
    const AcDbObjectId bendId =
        placeAfter(std::move(bend), catalogRecord(L"RundBogenGlattV2", L"  R=A1::200:0:0.5:0:1:1:90:200:300:0:3\n"),
                   straightId);
    auto tee = bareDuct(109, 3, KanalflanschRund, 200.0);
    insulate(*tee, 50.0);
    const AcDbObjectId teeId = placeAfter(
        std::move(tee),
        catalogRecord(L"RundAbzweigStandardV2", L"  R=R1::200:0:200:0:160:0:0.6:0:1:1:1:0:600:250:180:90\n"), bendId);
    const AcDbObjectId reducerId = placeAfter(
        bareDuct(105, 2, KanalflanschRund, 200.0),
        catalogRecord(L"RundReduzierungStandardV2", L"  R=A1::200:0:160:0:0.6:0:1:2:0:300\n"), teeId);

    // Cleared once here and not by the draws, which pass false, so the four parts collect in one
    // recording for the SVG.
    recording.clear();
    for (const AcDbObjectId& id : {straightId, bendId, teeId, reducerId}) {
        // Marks where this part's primitives begin; without it the scan would find the shells of
        // the parts drawn before.
        const std::size_t before = recording.primitives().size();
        ASSERT_EQ(drawViews(id, false), Acad::eOk);
        // In registration order: the body's shell, the insulation's, the axis, the reference edge.
        int bodyAt = -1, isoAt = -1, axisAt = -1, edgeAt = -1;
        const auto& all = recording.primitives();
        for (std::size_t i = before; i < all.size(); ++i) {
            const AcGiRecordedPrimitive& p = all[i];
            // Nested primitives are skipped, so the order is judged on the top level alone.
            if (p.depth != 0)
                continue;
            const int at = static_cast<int>(i);
            // The first shell in another colour than the insulation counts as the body.
            if (p.kind == AcGiRecordedPrimitive::kShell && bodyAt < 0 && p.traits.color.color() != kOuter.color())
                bodyAt = at;
            // This index moves on to the last insulation shell, so the check against the axis
            // below covers the whole insulation.
            if (p.kind == AcGiRecordedPrimitive::kShell && p.traits.color.color() == kOuter.color())
                isoAt = at;
            if (p.kind == AcGiRecordedPrimitive::kPolyline && p.traits.color == axisColour.entityColor() && axisAt < 0)
                axisAt = at;
            if (p.kind == AcGiRecordedPrimitive::kPolyline && p.traits.color == edgeColour.entityColor() && edgeAt < 0)
                edgeAt = at;
        }
        // An index of -1 means not found. Once the body is there, the two following comparisons
        // also prove that the axis and the edge were drawn.
        EXPECT_GE(bodyAt, 0);
        EXPECT_GT(axisAt, bodyAt);
        EXPECT_GT(edgeAt, axisAt);
        if (id == straightId || id == teeId) {
            EXPECT_GT(isoAt, bodyAt) << "insulated";
            EXPECT_LT(isoAt, axisAt);
        } else {
            EXPECT_LT(isoAt, 0) << "not insulated";
        }
    }
    writeSvg("duct_views_run", view);
}
