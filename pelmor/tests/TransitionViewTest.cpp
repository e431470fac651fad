// The transition's five views, recorded: the single-line symbols by kind and the body that hands
// over to them, wall discs, the screw transition's hexagon, insulation thicknesses, the reference
// edge, the revolved profile's edges, and the explode solids against their closed-form volumes.
#include "FittingViewTestSupport.h"

#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/fittings/qenDbUebergangDispReps.h"
#include "pelmor/partsdata/qenDbUebergangDataDict.h"

#include <acad/AcDbGripData.h>

#include <algorithm>
#include <cmath>
#include <optional>

using pelmortest::kPi;

namespace {

// A reducer D1 100 (DN 100) to D2 50 (DN 50), L 80, the walls given, no stubs or sockets.
std::wstring reducerLeaf(double wall1 = 5.0, double wall2 = 5.0)
{
    // std::to_wstring writes six decimals, so a wall of 5.0 reaches the leaf as 5.000000. The zero
    // fields between and after the diameters leave out the stubs and sockets, so the plain frustum
    // is all that remains to measure.
    return L"  R=RED::2:80:100:100:" + std::to_wstring(wall1) + L":0:0:0:0:50:50:" + std::to_wstring(wall2) +
           L":0:0:0:0:0:A:E\n";
}

// A rotational body DN 100/50 (or the DNs given) of length 80 with the pairs given, padded to
// twelve with 0:0.
std::wstring profileLeaf(const std::vector<std::pair<double, double>>& pairs, double dn1 = 100.0, double dn2 = 50.0)
{
    // The pairs are steps, not positions: each one moves on from the point reached so far. In
    // kClosedProfile (80,-25) leads from (0,50) to (80,25), and the last step (-80,0) returns to
    // the origin and closes the outline.
    std::wstring leaf = L"  R=ROT::1:80:" + std::to_wstring(dn1) + L':' + std::to_wstring(dn2);
    // Twelve pairs are written whatever the list holds. Missing ones become zero steps that do not
    // move the point, and pairs after the twelfth are dropped.
    for (std::size_t i = 0; i < 12; ++i) {
        const std::pair<double, double> p = i < pairs.size() ? pairs[i] : std::pair<double, double>(0.0, 0.0);
        leaf += L':' + std::to_wstring(p.first) + L':' + std::to_wstring(p.second);
    }
    return leaf + L":A:E\n";
}

// The trapezoid (0,0) (0,50) (80,25) (80,0): a frustum of radii 50 and 25 over 80 when closed.
const std::vector<std::pair<double, double>> kClosedProfile = {{0, 0}, {0, 50}, {80, -25}, {0, -25}, {-80, 0}};

// The tests rely on two of these numbers: the diameter 100 gives the inner radius 50, and the last
// number, 3, is the thickness along X.
const wchar_t* const kGasketLeaf = L"  R=G::100:100:140:0.1:3:A:E\n";
// Screw transition: D1 100 with socket 130 and depth 20, D2 50 with socket 70 and depth 15.
const wchar_t* const kScrewLeaf = L"  R=S::1:40:100:100:130:20:50:50:70:15:A:E\n";

// Frustum formula pi * h / 3 * (R² + R * r + r²) with R 50, r 25 and h 80: 2500 + 1250 + 625 =
// 4375, about 366519 in all.
const double kFrustumVolume = kPi * 80.0 / 3.0 * 4375.0;

// A flat mesh across X: where it lies and its radii about the X axis.
struct Disc {
    double x, inner, outer;
};

// Tells a wall or insulation ring from a lateral surface by its extent along X. The radii are the
// smallest and largest vertex distances from the world X axis, so they mean something only for
// parts lying on that axis, as transition() places them.
std::optional<Disc> discOf(const AcGiRecordedPrimitive& mesh)
{
    // Without points the start values below would survive as nonsense limits, so an empty mesh
    // counts as no disc.
    if (mesh.points.empty())
        return std::nullopt;
    double low = 1e300, high = -1e300, inner = 1e300, outer = 0.0;
    for (std::size_t i = 0; i < mesh.points.size(); ++i) {
        const AcGePoint3d p = mesh.worldPoint(i);
        low = std::min(low, p.x);
        high = std::max(high, p.x);
        inner = std::min(inner, std::hypot(p.y, p.z));
        outer = std::max(outer, std::hypot(p.y, p.z));
    }
    // A cone, cylinder or hexagon sleeve spans a length in X and is rejected here; the tolerance
    // only absorbs rounding in the transformed points.
    if (high - low > 1e-9)
        return std::nullopt;
    return Disc{low, inner, outer};
}

}  // namespace

// Fixture that builds a part from a record type and leaf text, closes it and afterwards reaches it
// only by its id. The tests draw it through one of the display representations below and read the
// result back from the recording as discs or polylines.
class TransitionViewTest : public FittingViewTest {
protected:
    // A part of the catalogue at the origin along +X, reference direction +Z.
    AcDbObjectId transition(const wchar_t* type, const std::wstring& leaf, const std::wstring& header = L"",
                            double rotation = 0.0)
    {
        // The record has to exist before the part can take its data from it, so it is entered
        // first.
        const AcDbObjectId recordId = enterRecord(type, leaf, header.c_str());
        auto* part = new qenDbUebergang();
        const AcDbObjectId id = append(part);
        // EXPECT rather than ASSERT, because a googletest ASSERT returns without a value and
        // cannot be used in a function that returns an id. A failure is therefore reported, but
        // the id is still handed back.
        EXPECT_EQ(part->setDataWithStartPoint(recordId, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                              AcGeVector3d::kZAxis, rotation),
                  1);
        // The part must be closed here, or edit() could not open it for writing by its id.
        part->close();
        return id;
    }

    // Opens the part for writing just for the duration of the change; the smart pointer closes it
    // on return, so the next draw sees the new state.
    template <class F>
    void edit(const AcDbObjectId& id, F change)
    {
        AcDbObjectPointer<qenDbUebergang> part(id, AcDb::kForWrite);
        // This leaves only the helper: the change is skipped and the failure recorded, but the
        // calling test runs on with the unchanged part.
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        change(*part);
    }

    // Gives the part an insulation record together with the thicknesses of its first and second
    // end. The tests set one of them to zero to see how the other end's value is used.
    void insulate(const AcDbObjectId& id, double a, double e)
    {
        const AcDbObjectId iso = insulationRecord();
        edit(id, [&](qenDbUebergang& part) {
            part.setIsoRecordId(iso);
            part.setIsostaerken(a, e);
        });
    }

    // Keeps the order in which the meshes were recorded. Tests index the result and expect the
    // disc at the start of the part before the one at its end.
    std::vector<Disc> discs() const
    {
        std::vector<Disc> out;
        for (const AcGiRecordedPrimitive* mesh : of(AcGiRecordedPrimitive::kMesh))
            if (std::optional<Disc> disc = discOf(*mesh))
                out.push_back(*disc);
        return out;
    }

    // The points of the recorded polylines, one list each.
    std::vector<std::vector<AcGePoint3d>> polylines() const
    {
        // The points are copied out in world coordinates, so a result stays usable after a later
        // draw has replaced the recording.
        std::vector<std::vector<AcGePoint3d>> out;
        for (const AcGiRecordedPrimitive* p : of(AcGiRecordedPrimitive::kPolyline)) {
            out.emplace_back();
            for (std::size_t i = 0; i < p->points.size(); ++i)
                out.back().push_back(p->worldPoint(i));
        }
        return out;
    }

    // googletest builds a new fixture for each test, so these objects are shared between the draws
    // of one test but not between tests.
    qenDbUebergangAxisDispRep axis;
    qenDbUebergangBezugDispRep bezug;
    qenDbUebergangBodyDispRep body;
    qenDbUebergangInsulationDispRep insulation;
    qenDbUebergangSingleLineDispRep singleLine;
};

TEST_F(TransitionViewTest, TheSingleLineSymbolFollowsTheKind)
{
    struct Case {
        const wchar_t* type;
        std::wstring leaf;
        std::size_t polylinePoints;  // 0: none
        bool closed;
        std::size_t points;
    };
    // A closed polyline repeats its first point, so a triangle counts 4 points and a rectangle 5.
    // The fifth and sixth cases swap the diameters: widening gives a triangle just as narrowing
    // does.
    const Case cases[] = {
        {L"Reduzierung rawData V1", reducerLeaf(), 4, true, 0},
        {L"ExzReduzierung rawData V1", reducerLeaf(), 4, true, 0},
        {L"Schraubuebergang rawData V1", kScrewLeaf, 6, true, 0},
        {L"Flanschdichtung rawData V1", kGasketLeaf, 0, false, 1},
        // Generic transitions: narrowing gives a triangle, equal diameters a rectangle, no length nothing.
        {L"Uebergang rawData V1", L"  R=U::1:60:100:100:0:0:50:50:0:0:A:E\n", 4, true, 0},
        {L"Uebergang rawData V1", L"  R=U::1:60:50:50:0:0:100:100:0:0:A:E\n", 4, true, 0},
        {L"Uebergang rawData V1", L"  R=U::1:60:100:100:0:0:100:100:0:0:A:E\n", 5, true, 0},
        {L"Uebergang rawData V1", L"  R=U::1:0:100:100:0:0:50:50:0:0:A:E\n", 0, false, 0},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(k++);
        const AcDbObjectId id = transition(c.type, c.leaf);
        // Drawing must succeed even where nothing is expected, as for the transition of length 0;
        // an empty symbol is not a refusal.
        ASSERT_TRUE(drawWith(singleLine, id));
        const std::vector<std::vector<AcGePoint3d>> lines = polylines();
        // Must stop the test on a mismatch, since lines[0] is read next.
        ASSERT_EQ(lines.size(), c.polylinePoints > 0 ? 1u : 0u);
        if (c.polylinePoints > 0) {
            EXPECT_EQ(lines[0].size(), c.polylinePoints);
            EXPECT_EQ(lines[0].front().isEqualTo(lines[0].back()), c.closed);
        }
        std::size_t dots = 0;
        for (const AcGiRecordedPrimitive* p : of(AcGiRecordedPrimitive::kPolypoint)) {
            dots += p->points.size();
            // The gasket's dot sits at half its thickness: 3 / 2 = 1.5 on the X axis.
            EXPECT_TRUE(p->worldPoint(0).isEqualTo(AcGePoint3d(1.5, 0, 0)));
        }
        EXPECT_EQ(dots, c.points);

        // In single-line mode the body draws the same.
        const std::vector<std::vector<AcGePoint3d>> symbol = lines;
        // The mode is switched only after the symbol has been taken, and set back at the end of
        // the pass so that the next case starts in detailed mode again.
        setConfiguration([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilEinStrich); });
        ASSERT_TRUE(drawWith(body, id));
        EXPECT_EQ(polylines(), symbol);
        ASSERT_TRUE(drawWith(axis, id));
        // In this mode the symbol stands for the whole part, so the axis view succeeds but adds
        // nothing.
        EXPECT_TRUE(recording.primitives().empty());
        setConfiguration([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilDetailliert); });
    }
}

TEST_F(TransitionViewTest, TheReducerTriangleSpansTheWideEndAcrossTheView)
{
    const AcDbObjectId id = transition(L"Reduzierung rawData V1", reducerLeaf());
    ASSERT_TRUE(drawWith(singleLine, id));
    const std::vector<std::vector<AcGePoint3d>> lines = polylines();
    ASSERT_EQ(lines.size(), 1u);
    // The first two points are the ends of the wide side, so their distance is D1 = 100; the third
    // is the tip, on the axis at L = 80.
    EXPECT_NEAR(lines[0][0].distanceTo(lines[0][1]), 100.0, 1e-9);
    EXPECT_TRUE(lines[0][2].isEqualTo(AcGePoint3d(80, 0, 0)));
    // Seen from above the triangle lies in the drawing plane.
    for (const AcGePoint3d& p : lines[0])
        EXPECT_NEAR(p.z, 0.0, 1e-9);
}

TEST_F(TransitionViewTest, WallDiscsShowAtJoinedEndsOnlyWhenTheWallIsThick)
{
    struct Case {
        double wall;
        bool joined;
        std::size_t discs;
    };
    // The second wall is half the first, and so is the diameter, so both ends have the same ratio
    // of wall to radius: 20/50 = 10/25 = 0.4 in the first case, 0.2 in the other two. Only the
    // joined part with 0.2 loses its discs.
    for (const Case& c : {Case{20.0, true, 2}, Case{10.0, true, 0}, Case{10.0, false, 2}}) {
        SCOPED_TRACE(c.wall);
        const AcDbObjectId id = transition(L"Reduzierung rawData V1", reducerLeaf(c.wall, c.wall / 2.0));
        if (c.joined)
            edit(id, [](qenDbUebergang& part) {
                // Both ends are marked as joined with a null id, so no neighbouring part has to be
                // built.
                part.getAnschluss(0)->setConnection(AcDbObjectId::kNull, -3);
                part.getAnschluss(1)->setConnection(AcDbObjectId::kNull, -3);
            });
        ASSERT_TRUE(drawWith(body, id));
        const std::vector<Disc> found = discs();
        ASSERT_EQ(found.size(), c.discs);
        if (c.discs == 2) {
            EXPECT_NEAR(found[0].x, 0.0, 1e-9);
            // The inner radius is the outer one less the wall: 50 - 20 = 30 at the wide end and 25
            // - 10 = 15 at the narrow end in the first case.
            EXPECT_NEAR(found[0].inner, 50.0 - c.wall, 1e-9);
            EXPECT_NEAR(found[1].x, 80.0, 1e-9);
            EXPECT_NEAR(found[1].inner, 25.0 - c.wall / 2.0, 1e-9);
        }
        // Mode 0 shows no wall discs.
        setConfiguration([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilVereinfacht); });
        // Runs for all three cases, so even the thick wall that showed its discs above must lose
        // them in this mode.
        ASSERT_TRUE(drawWith(body, id));
        EXPECT_TRUE(discs().empty());
        setConfiguration([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilDetailliert); });
    }
}

TEST_F(TransitionViewTest, AnInternalThreadEndIsHexagonal)
{
    const AcDbObjectId id = transition(L"Schraubuebergang rawData V1", kScrewLeaf,
                                       L" VERBINDUNG_A=VerschraubungInnengewinde\n VERBINDUNG_E=Innengewinde\n");
    // With sixteen segments a round mesh cannot be mistaken for the hexagon by its column count.
    setSegmentsPerCircle(16);
    ASSERT_TRUE(drawWith(body, id));
    std::vector<const AcGiRecordedPrimitive*> hexagons;
    for (const AcGiRecordedPrimitive* mesh : of(AcGiRecordedPrimitive::kMesh))
        if (mesh->columns == 7 && !discOf(*mesh))
            hexagons.push_back(mesh);
    ASSERT_EQ(hexagons.size(), 1u);
    // Across the flats 130: corners at 65 / cos 30 degrees, from the socket end to the middle.
    const AcGePoint3d corner = hexagons[0]->worldPoint(0);
    // A hexagon's corner lies farther out than its flat: 65 / cos 30° is about 75.06. A radius of
    // 65 here would mean that 130 had been taken across the corners.
    EXPECT_NEAR(std::hypot(corner.y, corner.z), 65.0 / std::cos(kPi / 6.0), 1e-9);
    double low = 1e300, high = -1e300;
    for (std::size_t i = 0; i < hexagons[0]->points.size(); ++i) {
        low = std::min(low, hexagons[0]->worldPoint(i).x);
        high = std::max(high, hexagons[0]->worldPoint(i).x);
    }
    // The socket of depth 20 reaches back before the start point to x = -20, and the middle of the
    // length 40 is x = 20.
    EXPECT_NEAR(low, -20.0, 1e-9);
    EXPECT_NEAR(high, 20.0, 1e-9);
    // The other end is round.
    writeSvg("transition_screw_hexagon");
}

TEST_F(TransitionViewTest, InsulationAtOneEndCoversBothAndAGasketHasNone)
{
    const AcDbObjectId id = transition(L"Reduzierung rawData V1", reducerLeaf());
    insulate(id, 0.0, 30.0);
    ASSERT_TRUE(drawWith(insulation, id));
    const std::vector<Disc> rings = discs();
    ASSERT_EQ(rings.size(), 2u);
    // The thickness 30 given for the second end alone is used at both: 50 + 30 = 80 and 25 + 30 =
    // 55. The inner radii are the body's own outer radii.
    EXPECT_NEAR(rings[0].inner, 50.0, 1e-9);
    EXPECT_NEAR(rings[0].outer, 80.0, 1e-9);
    EXPECT_NEAR(rings[1].inner, 25.0, 1e-9);
    EXPECT_NEAR(rings[1].outer, 55.0, 1e-9);
    // No grips.
    AcDbGripDataPtrArray grips;
    AcDbObjectPointer<AcDbEntity> part(id, AcDb::kForRead);
    // Having no grips is a normal answer: the status is eOk and the array stays empty.
    EXPECT_EQ(insulation.getGripPoints(part.object(), grips, 1.0, 1, AcGeVector3d::kZAxis, 0), Acad::eOk);
    EXPECT_EQ(grips.length(), 0);
    part.close();

    const AcDbObjectId gasket = transition(L"Flanschdichtung rawData V1", kGasketLeaf);
    insulate(gasket, 30.0, 30.0);
    // The gasket has a thickness at both ends and still draws nothing, yet the call succeeds. The
    // pipe below differs: there the call itself returns false.
    ASSERT_TRUE(drawWith(insulation, gasket));
    EXPECT_TRUE(recording.primitives().empty());
    // A part that is not a transition is not drawn.
    enterStandardSet();
    auto* pipe = new qenDbRohr();
    ASSERT_EQ(pipe->setGeometry(AcGePoint3d::kOrigin, AcGePoint3d(100, 0, 0), AcGeVector3d::kZAxis), 1);
    const AcDbObjectId pipeId = append(pipe);
    pipe->close();
    EXPECT_FALSE(drawWith(insulation, pipeId));
    EXPECT_FALSE(drawWith(body, pipeId));
}

TEST_F(TransitionViewTest, TheCentreReferenceHasNoEdge)
{
    const AcDbObjectId id = transition(L"Reduzierung rawData V1", reducerLeaf());
    ASSERT_TRUE(drawWith(bezug, id));
    EXPECT_TRUE(recording.primitives().empty());
    // The reference is changed at the first end only, yet the edge runs the full length, on the +Z
    // side at the outer radius of each end: 50 at x = 0 and 25 at x = 80.
    edit(id, [](qenDbUebergang& part) { part.setBauteilBezugAt(0, static_cast<enBezugType>(3)); });
    ASSERT_TRUE(drawWith(bezug, id));
    const std::vector<std::vector<AcGePoint3d>> lines = polylines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0][0].isEqualTo(AcGePoint3d(0, 0, 50)));
    EXPECT_TRUE(lines[0][1].isEqualTo(AcGePoint3d(80, 0, 25)));
    // The edge is a display aid and must not turn into geometry when the part is exploded.
    ASSERT_TRUE(drawWith(bezug, id, kAcGiForExplode));
    EXPECT_TRUE(recording.primitives().empty());
}

TEST_F(TransitionViewTest, AProfileSeenAcrossItsAxisShowsTwoGeneratorEdges)
{
    const AcDbObjectId id = transition(L"Reduzierung rotbody V1", profileLeaf(kClosedProfile));
    setSegmentsPerCircle(16);
    // Counts the visible profile rows of the revolved mesh (its last row closes onto the first).
    auto generators = [&]() {
        const std::vector<const AcGiRecordedPrimitive*> meshes = of(AcGiRecordedPrimitive::kMesh);
        EXPECT_EQ(meshes.size(), 1u);
        // Returns a count that no expectation matches instead of reading a missing mesh or missing
        // edge data.
        if (meshes.size() != 1 || !meshes[0]->edgeData)
            return -1;
        const AcGiRecordedPrimitive& mesh = *meshes[0];
        int count = 0;
        for (std::uint32_t row = 0; row + 1 < mesh.rows; ++row)
            if (mesh.edgeData->visibility.at(row * (mesh.columns - 1)) == kAcGiVisible)
                ++count;
        return count;
    };
    ASSERT_TRUE(drawWith(body, id));
    EXPECT_EQ(generators(), 2);
    // An oblique view, no longer square to the axis, shows four generators instead of two. The
    // direction stays set for the single-line draw below.
    recording.view().setViewDirection(AcGeVector3d(1.0, 0.0, 1.0).normal());
    ASSERT_TRUE(drawWith(body, id));
    EXPECT_EQ(generators(), 4);
    // The single line shows both outlines of the profile.
    ASSERT_TRUE(drawWith(singleLine, id));
    EXPECT_EQ(polylines().size(), 2u);
}

TEST_F(TransitionViewTest, ExplodedBodiesAreSolidsOfTheirVolumes)
{
    struct Case {
        const wchar_t* type;
        std::wstring leaf;
        double volume;
    };
    // The expected volumes are closed forms. The open profile takes its radii from the DNs 120 and
    // 60, not from its points, so its result cannot be confused with the closed one: 3600 + 1800 +
    // 900 = 6300 against 4375.
    const Case cases[] = {
        {L"Reduzierung rawData V1", reducerLeaf(), kFrustumVolume},
        {L"ExzReduzierung rawData V1", reducerLeaf(), kFrustumVolume},
        // A closed profile revolves to its Pappus volume; an open one falls back to the reducer's
        // loft of its DNs' radii 60 and 30.
        {L"Reduzierung rotbody V1", profileLeaf(kClosedProfile), kFrustumVolume},
        {L"Reduzierung rotbody V1", profileLeaf({{0, 0}, {0, 50}, {80, -25}, {0, -25}}, 120.0, 60.0),
         kPi * 80.0 / 3.0 * (3600.0 + 1800.0 + 900.0)},
        // A gasket is the cylinder of its inner radius 50 over its thickness 3.
        {L"Flanschdichtung rawData V1", kGasketLeaf, kPi * 2500.0 * 3.0},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(k++);
        const AcDbObjectId id = transition(c.type, c.leaf);
        ASSERT_TRUE(drawWith(body, id, kAcGiForExplode));
        int solids = 0;
        // The tolerance grows with the volume: about 37 for the frustum of 366519, about 2.4 for
        // the gasket of 23562.
        EXPECT_NEAR(solidVolume(&solids), c.volume, c.volume * 1e-4);
        EXPECT_EQ(solids, 1);
    }
    // The reducer's solid fills the part's extents.
    const AcDbObjectId id = transition(L"Reduzierung rawData V1", reducerLeaf());
    ASSERT_TRUE(drawWith(body, id, kAcGiStandardDisplay, true));
    const std::vector<AcGiRecordedPrimitive>& all = recording.primitives();
    auto solid = std::find_if(all.begin(), all.end(), [](const AcGiRecordedPrimitive& p) { return p.solid != nullptr; });
    // Guards the dereference below; without a solid in the recording the iterator is the end.
    ASSERT_NE(solid, all.end());
    AcDbExtents box, own;
    ASSERT_EQ(solid->solid->getGeomExtents(box), Acad::eOk);
    AcDbObjectPointer<qenDbUebergang> part(id, AcDb::kForRead);
    ASSERT_EQ(part->getGeomExtents(own), Acad::eOk);
    EXPECT_TRUE(box.minPoint().isEqualTo(own.minPoint(), AcGeTol(1e-6, 1e-6)));
    EXPECT_TRUE(box.maxPoint().isEqualTo(own.maxPoint(), AcGeTol(1e-6, 1e-6)));
    // The read access has to end before insulate() opens the same part for writing.
    part.close();
    // Its insulation is the lofted outer shell.
    insulate(id, 20.0, 20.0);
    ASSERT_TRUE(drawWith(insulation, id, kAcGiForExplode));
    // The solid is the full outer frustum, with the body's volume not taken out. Its radii are 50
    // + 20 = 70 and 25 + 20 = 45, so the sum is 4900 + 3150 + 2025 = 10075.
    EXPECT_NEAR(solidVolume(), kPi * 80.0 / 3.0 * (4900.0 + 70.0 * 45.0 + 2025.0), 1.0);
    // The exploded axis lies on the part's axis.
    ASSERT_TRUE(drawWith(axis, id, kAcGiForExplode));
    const std::vector<std::vector<AcGePoint3d>> lines = polylines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0][0].isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_TRUE(lines[0][1].isEqualTo(AcGePoint3d(80, 0, 0)));
    // Otherwise it lies in front of the body by 1.1 of its outer radius.
    ASSERT_TRUE(drawWith(axis, id));
    ASSERT_EQ(polylines().size(), 1u);
    // The outer radius includes the insulation set above: 1.1 * (50 + 20) = 77. The shift is along
    // +Z, towards the viewer from above.
    EXPECT_NEAR(polylines()[0][0].z, 1.1 * 70.0, 1e-9);
}

TEST_F(TransitionViewTest, TheFiveKindsDrawWithTheirInsulation)
{
    struct Case {
        const char* name;
        const wchar_t* type;
        std::wstring leaf;
    };
    const Case cases[] = {
        {"transition_reducer", L"Reduzierung rawData V1", L"  R=RED::2:80:100:100:5:20:0:30:110:50:50:5:15:0:20:60:0:A:E\n"},
        {"transition_eccentric_reducer", L"ExzReduzierung rawData V1", reducerLeaf()},
        {"transition_adaptor", L"Uebergang rawData V1", L"  R=U::1:60:100:100:30:120:50:50:20:64:A:E\n"},
        {"transition_flange_gasket", L"Flanschdichtung rawData V1", kGasketLeaf},
        {"transition_screw", L"Schraubuebergang rawData V1", kScrewLeaf},
        {"transition_profile", L"Reduzierung rotbody V1", profileLeaf(kClosedProfile)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The eccentric reducer is the only type here starting with E; it is turned by 90 degrees
        // about its axis, the others are not.
        const AcDbObjectId id = transition(c.type, c.leaf, L"", c.type[0] == L'E' ? kPi / 2.0 : 0.0);
        insulate(id, 25.0, 25.0);
        // Cleared once by hand, because the draws below pass false as their last argument to
        // collect body, insulation and axis in one recording and so in one picture.
        recording.clear();
        for (QenDbDispRep* rep : std::initializer_list<QenDbDispRep*>{&body, &insulation, &axis})
            ASSERT_TRUE(drawWith(*rep, id, kAcGiStandardDisplay, false, false, false));
        // Only the presence of a mesh is checked; the drawing itself goes to the SVG named after
        // the case.
        EXPECT_FALSE(of(AcGiRecordedPrimitive::kMesh).empty());
        writeSvg(c.name);
    }
}
