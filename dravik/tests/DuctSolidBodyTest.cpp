// The solid body of explode and hidden-line views, the spiral seam of spiral-seamed ducts and the
// insulation shell's points, recorded: the solids drawn keep their bodies in the recording, so
// their volumes and extents are read from there.
#include "DuctBodyTestSupport.h"

#include "corvex/framework/CorvexDbData.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbFaultInjection.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbSweepOptions.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Draws duct bodies into a recording and measures what arrives there, comparing volumes with
// formulas, with the faceted shell of the same part or with prisms cut by Boolean operations. A
// part is built, added to model space and drawn with the regen type of an explode, after which its
// solids, shells and polylines are picked out of the recording. The hidden-line state, the fault
// injection and the statics of qenDbDuctBodyUtils act beyond a single draw, so each test sets what
// it depends on beforehand. The loft tests extend the fixture of the simpler solids.
constexpr double kPi = std::numbers::pi;

// Volumes are summed over all solids, but the extents are those of the last one, so they describe
// the body only when count is 1.
struct SolidFigures {
    int count = 0;
    double volume = 0.0;
    AcDbExtents extents;
};

}  // namespace

class DuctSolidBodyTest : public DuctBodyTest {
protected:
    void SetUp() override
    {
        DuctBodyTest::SetUp();
        // A failed assertion in the base set-up ends only that function, so the failure has to be
        // asked for before going on.
        if (HasFatalFailure())
            return;
        setSegmentsPerCircle(16);
    }

    void TearDown() override
    {
        // An injected failure or a hidden-line state left on would change the bodies of later
        // tests, so both are lifted even when a test stops early.
        AcDbFaultInjection::reset();
        if (CorvexDbData* state = CorvexDbData::instance(db))
            state->setHlrCommandEnded();
        DuctBodyTest::TearDown();
    }

    // The solids of the last draw.
    SolidFigures solids() const
    {
        SolidFigures figures;
        for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kDraw)) {
            if (!p->solid)
                continue;
            ++figures.count;
            double volume = 0.0, moments[3], products[3], principal[3], radii[3];
            AcGePoint3d centroid;
            AcGeVector3d axes[3];
            AcDbExtents extents;
            EXPECT_EQ(p->solid->getMassProp(volume, centroid, moments, products, principal, axes, radii, extents),
                      Acad::eOk);
            figures.volume += volume;
            figures.extents = extents;
        }
        return figures;
    }

    bool explode(const AcDbObjectId& id)
    {
        // The regen type stays set on the recording, so a test that wants an ordinary display
        // afterwards has to set it back itself.
        recording.setRegenType(kAcGiForExplode);
        return drawBody(id);
    }
};

TEST_F(DuctSolidBodyTest, ExplodingARectangularDuctGivesOneRuledLoftUnlessHiddenLineOrTheModellerFails)
{
    const AcDbObjectId id = addToModelSpace(straightDuct(1, 1000.0, KanalflanschRechteckig, 400.0, 200.0).release());
    ASSERT_TRUE(explode(id));
    SolidFigures figures = solids();
    ASSERT_EQ(figures.count, 1);
    // The full section is solid: 400 x 200 x 1000 = 8.0e7.
    EXPECT_NEAR(figures.volume, 8.0e7, 1.0);
    EXPECT_NEAR(figures.extents.maxPoint().x - figures.extents.minPoint().x, 1000.0, 1e-6);
    EXPECT_TRUE(shells().empty()) << "no faceted body beside the solid";

    // While a hidden-line view is generated: the faceted shell.
    CorvexDbData::instance(db)->setHlrCommandStarted();
    recording.setRegenType(kAcGiStandardDisplay);
    ASSERT_TRUE(drawBody(id));
    EXPECT_EQ(solids().count, 0);
    EXPECT_EQ(shells().size(), 1u);
    // The hidden-line state ends before the next step, so that the shell seen there can only come
    // from the refusing modeller.
    CorvexDbData::instance(db)->setHlrCommandEnded();

    // A modeller that refuses: the faceted shell.
    AcDbFaultInjection::failSolidOperations(true, false);
    // The injected failure makes the creation of solids fail; the part must still be drawn, with
    // one shell in place of the solid.
    ASSERT_TRUE(explode(id));
    EXPECT_EQ(solids().count, 0);
    EXPECT_EQ(shells().size(), 1u);
}

TEST_F(DuctSolidBodyTest, PartsWhoseProfileIsRefusedExplodeAsFacetedShells)
{
    for (const int typ : {4, 15, 16, 17, 18, 19, 20}) {
        auto duct = straightDuct(typ, 1000.0);
        const AcDbObjectId id = addToModelSpace(duct.release());
        ASSERT_TRUE(explode(id)) << typ;
        EXPECT_EQ(solids().count, 0) << typ;
    }
}

TEST_F(DuctSolidBodyTest, RoundStraightDuctIsAnExtrudedCircle)
{
    const AcDbObjectId id = addToModelSpace(straightDuct(100, 1000.0, KanalflanschRund, 200.0, 200.0).release());
    ASSERT_TRUE(explode(id));
    const SolidFigures figures = solids();
    ASSERT_EQ(figures.count, 1);
    // Radius 100 and length 1000 give pi x 1.0e7, and the tolerance is a thousandth of that.
    EXPECT_NEAR(figures.volume, kPi * 1.0e7, 1e-3 * kPi * 1.0e7);

    // Served in hidden-line views too.
    CorvexDbData::instance(db)->setHlrCommandStarted();
    recording.setRegenType(kAcGiStandardDisplay);
    ASSERT_TRUE(drawBody(id));
    // Unlike the rectangular duct, which falls back to its shell here, the round one keeps its
    // solid.
    EXPECT_EQ(solids().count, 1);
}

TEST_F(DuctSolidBodyTest, RoundBendIsAnArcLoftUnitedWithItsLegsOrTheArcAloneWhenTheUnionFails)
{
    const AcDbObjectId id = roundBend();
    const double area = kPi * 100.0 * 100.0;
    // A quarter turn on a radius of 200 has an axis of 200 x pi / 2, about 314, and the legs add
    // another 200.
    const double arc = area * 200.0 * kPi / 2.0;
    const double legs = area * 200.0;
    ASSERT_TRUE(explode(id));
    SolidFigures figures = solids();
    ASSERT_EQ(figures.count, 1);
    EXPECT_NEAR(figures.volume / (arc + legs), 1.0, 1e-3);

    // Only Boolean operations fail now. The arc alone would be about 0.61 of arc plus legs, so the
    // tolerance of 0.1 percent separates the two results clearly.
    AcDbFaultInjection::failSolidOperations(false, true);
    ASSERT_TRUE(explode(id));
    figures = solids();
    ASSERT_EQ(figures.count, 1);
    EXPECT_NEAR(figures.volume / arc, 1.0, 1e-3);
}

TEST_F(DuctSolidBodyTest, FlexibleDuctIsASmoothLoftAndRefusesOpposedSegments)
{
    for (const bool opposed : {false, true}) {
        auto flex = straightDuct(101, 1000.0, KanalflanschRund, 200.0, 200.0);
        AcGePoint3dArray control;
        control.append(AcGePoint3d(0, 0, 0));
        control.append(opposed ? AcGePoint3d(800, 0, 0) : AcGePoint3d(500, 100, 0));
        // The opposed run goes out to 800 and back to 300, so its second segment points against
        // the first. The 0.001 in Y keeps the points from lying on exactly one line.
        control.append(opposed ? AcGePoint3d(300, 0.001, 0) : AcGePoint3d(1000, 0, 0));
        flex->setFlexControlPoints(control);
        // End 1 is moved to the last control point; the other shape already ends at 1000, where
        // the straight duct put it.
        if (opposed)
            flex->getKanalAnschluss(1)->setPosition(AcGePoint3d(300, 0.001, 0));
        const AcDbObjectId id = addToModelSpace(flex.release());
        ASSERT_TRUE(explode(id));
        const SolidFigures figures = solids();
        if (opposed) {
            EXPECT_EQ(figures.count, 0);
            EXPECT_EQ(shells().size(), 1u) << "the faceted body instead";
        } else {
            // The control points are joined by 2 x sqrt(500² + 100²), about 1020, while the check
            // divides by 1000; the surplus of 2 percent fits in the 5 percent allowed.
            ASSERT_EQ(figures.count, 1);
            // A tube of radius 100 along a curve of about 1020.
            EXPECT_NEAR(figures.volume / (kPi * 1.0e4 * 1000.0), 1.0, 0.05);
        }
    }
}

TEST_F(DuctSolidBodyTest, RoundDoubleBranchScalesItsCirclesByTheDrawingUnit)
{
    auto duct = bareDuct(112, 4, KanalflanschRund, 400.0);
    // Positions are given in drawing units and sizes in the part's own unit, so a size of 400
    // measures 0.4 beside a run that is 1 long.
    duct->setObjZeinh(0.001);
    place(duct->getKanalAnschluss(0), AcGePoint3d(0, 0, 0), -AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    place(duct->getKanalAnschluss(1), AcGePoint3d(1, 0, 0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    for (int k = 2; k < 4; ++k) {
        qenDbDuctAnschluss* branch = duct->getKanalAnschluss(k);
        branch->setBreite(200.0);
        branch->setDn(200.0);
        // The sign puts end 2 at Y +0.5 and end 3 at -0.5 and turns the X axis with it, so the
        // branches mirror each other.
        const double side = k == 2 ? 1.0 : -1.0;
        place(branch, AcGePoint3d(0.5, 0.5 * side, 0), -AcGeVector3d::kXAxis * side, AcGeVector3d::kZAxis);
    }
    duct->updateGeometry();
    const AcDbObjectId id = addToModelSpace(duct.release());
    ASSERT_TRUE(explode(id));
    const SolidFigures figures = solids();
    ASSERT_EQ(figures.count, 1);
    // A circle left unscaled would be 400 high here, so the height of 0.4 proves the factor. In Y
    // the branches span 0.5 + 0.5 = 1.
    EXPECT_NEAR(figures.extents.maxPoint().z - figures.extents.minPoint().z, 0.4, 1e-6) << "the run's 400 at 0.001";
    EXPECT_NEAR(figures.extents.maxPoint().y - figures.extents.minPoint().y, 1.0, 1e-6) << "both branches";
}

TEST_F(DuctSolidBodyTest, InsulationSolidGrowsOnlyWhileTheInsulationViewIsOn)
{
    auto duct = straightDuct(100, 1000.0, KanalflanschRund, 200.0, 200.0);
    duct->setIsoDicke(50.0);
    const AcDbObjectId id = addToModelSpace(duct.release());
    for (const bool on : {true, false}) {
        // The same duct is drawn twice, with its insulation of 50 unchanged; only the visibility
        // of the view differs.
        setConfiguration([on](qenVpDispCfg& cfg) { cfg.setDispRepTypeActive(CString(L"B_Daemmung"), on ? 1 : 0); });
        AcDbObjectPointer<qenDbDuct> opened(id, AcDb::kForRead);
        recording.clear();
        recording.setRegenType(kAcGiForExplode);
        QenStreamAcad stream(&recording.viewportDraw(), opened.object());
        QenDispRepTData data;
        qenDbDuctBodyDispRep body;
        // The representation is called directly and not through drawBody, so the duct and the
        // segment count it reads from the statics are set by hand.
        qenDbDuctBodyUtils::s_duct = opened.object();
        qenDbDuctBodyUtils::s_segments = 16;
        ASSERT_EQ(body.drawSolidBody(stream, data, true), 1);
        // The radius is 100 + 50 = 150 with insulation, which makes the volume 2.25 times that of
        // the bare duct.
        const double r = on ? 150.0 : 100.0;
        EXPECT_NEAR(solids().volume, kPi * r * r * 1000.0, 1e-3 * kPi * r * r * 1000.0) << on;
    }
}

TEST_F(DuctSolidBodyTest, SpiralSeamAdvancesOnePitchPerTurnInDisplayModeOneOnly)
{
    auto duct = straightDuct(100, 1000.0, KanalflanschRund, 200.0, 200.0);
    duct->setParameterInt(0, 1);
    const AcDbObjectId id = addToModelSpace(duct.release());
    setConfiguration([](qenVpDispCfg& cfg) { cfg.setSegmentsForRestriction(32); });
    for (const int mode : {1, 0}) {
        setConfiguration([mode](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(static_cast<enBauteilDisplayMode>(mode)); });
        ASSERT_TRUE(explode(id));
        // The segment count comes from the configuration, not from the 16 of SetUp; the expected
        // point spacing below depends on it.
        ASSERT_EQ(qenDbDuctBodyUtils::s_segments, 32);
        std::vector<const AcGiRecordedPrimitive*> seams;
        // The number of points tells the seam from the other polylines: it has 214 here, while a
        // ring at 32 segments stays far below 100.
        for (const AcGiRecordedPrimitive* p : polylines())
            if (p->points.size() > 100)
                seams.push_back(p);
        if (mode != 1) {
            EXPECT_TRUE(seams.empty());
            continue;
        }
        ASSERT_EQ(seams.size(), 1u);
        const auto& points = seams[0]->points;
        // One turn advances 150 in 32 steps, so each step is 4.6875. A length of 1000 holds 213
        // whole steps, which makes 214 points and about 6.7 turns.
        const double step = 150.0 / 32.0;
        ASSERT_EQ(points.size(), static_cast<std::size_t>(1000.0 / step) + 1);
        for (std::size_t i = 1; i < points.size(); ++i)
            EXPECT_NEAR(points[i].x - points[i - 1].x, step, 1e-9);
        EXPECT_NEAR(static_cast<double>(points.size()) / 32.0, 6.7, 0.05) << "turns";
        EXPECT_NEAR(std::hypot(points[5].y, points[5].z), 100.0, 1e-9);
    }
}

TEST_F(DuctSolidBodyTest, SpiralSeamInHiddenLineViewsSitsOneUnitOutWithItsMarker)
{
    auto duct = straightDuct(100, 1000.0, KanalflanschRund, 200.0, 200.0);
    duct->setParameterInt(0, 1);
    const AcDbObjectId id = addToModelSpace(duct.release());
    AcDbObjectPointer<qenDbDuct> opened(id, AcDb::kForRead);
    CorvexDbData::instance(db)->setHlrCommandStarted();
    recording.clear();
    QenStreamAcad stream(&recording.viewportDraw(), opened.object());
    QenDispRepTData data;
    qenDbDuctBodyDispRep body;
    // The seam is drawn without the usual entry, so its duct, segment count and unit have to be in
    // the statics first.
    qenDbDuctBodyUtils::s_duct = opened.object();
    qenDbDuctBodyUtils::s_segments = 32;
    qenDbDuctBodyUtils::s_zeinh = 1.0;
    ASSERT_TRUE(body.drawWickelfalz(stream, data, 150.0));
    const auto lines = polylines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->traits.selectionMarker, 10010);
    // The duct has a radius of 100 and the seam lies one unit outside it.
    EXPECT_NEAR(std::hypot(lines[0]->points[3].y, lines[0]->points[3].z), 101.0, 1e-9);

    // An oval straight duct leaves out the quarter points of its ring.
    CorvexDbData::instance(db)->setHlrCommandEnded();
    auto oval = straightDuct(50, 1000.0, KanalflanschOval, 400.0, 200.0);
    // This oval is never added to a drawing; the static merely points to the object held by the
    // unique_ptr.
    qenDbDuctBodyUtils::s_duct = oval.get();
    recording.clear();
    {
        QenStreamAcad ovalStream(&recording.viewportDraw(), oval.get());
        ASSERT_TRUE(body.drawWickelfalz(ovalStream, data, 150.0));
    }
    ASSERT_EQ(polylines().size(), 1u);
    // A seam with no gaps would have 214 points as on the round duct, so the smaller number shows
    // that points were left out.
    const std::size_t all = static_cast<std::size_t>(1000.0 / (150.0 / 32.0)) + 1;
    EXPECT_LT(polylines()[0]->points.size(), all);
    // The static must not keep pointing to the oval, which is destroyed when the test ends.
    qenDbDuctBodyUtils::s_duct = nullptr;
}

namespace {

// Points equal to a micrometre, for matching edges of a shell whose rings repeat points.
std::tuple<long long, long long, long long> keyOf(const AcGePoint3d& p)
{
    // Coordinates are rounded to thousandths of a unit, so 12.3456 becomes 12346, and whole
    // numbers can be compared and ordered exactly as map keys.
    return {std::llround(p.x * 1e3), std::llround(p.y * 1e3), std::llround(p.z * 1e3)};
}

// The volume of the body shell with each open end closed by a flat fan about the position of
// the end whose plane holds the edge (divergence theorem over triangles). The faces are first
// turned to one orientation, neighbour by neighbour.
double closedShellVolume(const AcGiRecordedPrimitive& shell, const qenDbDuct& duct)
{
    using Key = std::tuple<long long, long long, long long>;
    std::vector<std::vector<AcGePoint3d>> faces;
    const std::vector<std::int32_t>& list = shell.faceList;
    // The list holds a count followed by that many point indices, face after face. A negative
    // count marks a hole loop, which is stepped over by its absolute size but not collected.
    for (std::size_t k = 0; k < list.size();) {
        const int n = list[k];
        const std::size_t count = static_cast<std::size_t>(std::abs(n));
        std::vector<AcGePoint3d> face;
        for (std::size_t i = 0; i < count; ++i) {
            const AcGePoint3d p = shell.worldPoint(static_cast<std::size_t>(list[k + 1 + i]));
            // Rings repeat points, and a repeated point would make an edge of no length that
            // matches no neighbour.
            if (face.empty() || keyOf(face.back()) != keyOf(p))
                face.push_back(p);
        }
        k += count + 1;
        // The last point may repeat the first as well, which the check against the previous point
        // cannot see.
        if (n > 0 && face.size() > 1 && keyOf(face.front()) == keyOf(face.back()))
            face.pop_back();
        // What has shrunk to fewer than three points encloses no area and is left out.
        if (n > 0 && face.size() >= 3)
            faces.push_back(face);
    }
    // The faces along each undirected edge.
    std::map<std::pair<Key, Key>, std::vector<std::size_t>> byEdge;
    // The smaller key goes first, so both faces along an edge find the same entry whichever way
    // they run.
    const auto undirected = [](const AcGePoint3d& a, const AcGePoint3d& b) {
        return keyOf(a) < keyOf(b) ? std::pair{keyOf(a), keyOf(b)} : std::pair{keyOf(b), keyOf(a)};
    };
    // Tells whether the face passes from a to b in exactly this direction, including the edge from
    // its last point back to the first.
    const auto runs = [](const std::vector<AcGePoint3d>& face, const AcGePoint3d& a, const AcGePoint3d& b) {
        for (std::size_t i = 0; i < face.size(); ++i)
            if (keyOf(face[i]) == keyOf(a) && keyOf(face[(i + 1) % face.size()]) == keyOf(b))
                return true;
        return false;
    };
    for (std::size_t f = 0; f < faces.size(); ++f)
        for (std::size_t i = 0; i < faces[f].size(); ++i)
            byEdge[undirected(faces[f][i], faces[f][(i + 1) % faces[f].size()])].push_back(f);
    std::vector<bool> done(faces.size(), false);
    // Each pass that starts here covers one connected group of faces, and its first face sets the
    // direction for the rest.
    for (std::size_t seed = 0; seed < faces.size(); ++seed) {
        if (done[seed])
            continue;
        done[seed] = true;
        std::vector<std::size_t> queue{seed};
        while (!queue.empty()) {
            const std::size_t f = queue.back();
            queue.pop_back();
            for (std::size_t i = 0; i < faces[f].size(); ++i) {
                const AcGePoint3d a = faces[f][i], b = faces[f][(i + 1) % faces[f].size()];
                for (const std::size_t g : byEdge[undirected(a, b)]) {
                    if (done[g])
                        continue;
                    // Two faces with matching orientation run along their common edge in opposite
                    // directions. If the neighbour also goes from a to b, it is turned round; its
                    // undirected edges stay the same, so byEdge remains valid.
                    if (runs(faces[g], a, b))
                        std::reverse(faces[g].begin(), faces[g].end());
                    // Marked before it is queued, so a face reached over several edges is turned
                    // and visited only once.
                    done[g] = true;
                    queue.push_back(g);
                }
            }
        }
    }
    double volume = 0.0;
    // Adds the signed volume of the tetrahedron between the triangle and the origin. Parts outside
    // the body cancel out as long as all triangles have one orientation.
    const auto add = [&volume](const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c) {
        volume += a.asVector().dotProduct(b.asVector().crossProduct(c.asVector())) / 6.0;
    };
    std::map<std::pair<Key, Key>, std::pair<AcGePoint3d, AcGePoint3d>> edges;
    for (const auto& face : faces) {
        // A face is split into triangles that all start at its first point, so a quad gives two.
        for (std::size_t i = 1; i + 1 < face.size(); ++i)
            add(face[0], face[i], face[i + 1]);
        for (std::size_t i = 0; i < face.size(); ++i)
            edges[{keyOf(face[i]), keyOf(face[(i + 1) % face.size()])}] = {face[i], face[(i + 1) % face.size()]};
    }
    for (const auto& [key, edge] : edges) {
        // An edge that also occurs in the other direction lies between two faces. What remains is
        // the rim of an open end.
        if (edges.count({key.second, key.first}) != 0)
            continue;
        for (int i = 0; i < duct.getAnschlussCount(false); ++i) {
            // Both points must lie in the plane of the end, so a rim is closed only towards the
            // end it belongs to.
            const AcGePlane plane = duct.getKanalAnschluss(i)->getPlane();
            if (std::fabs(plane.signedDistanceTo(edge.first)) < 1e-6 &&
                std::fabs(plane.signedDistanceTo(edge.second)) < 1e-6) {
                // The rim edge is taken backwards, because the closing triangle is a neighbour and
                // must run against the face it adjoins.
                add(edge.second, edge.first, duct.getKanalAnschluss(i)->getPosition());
                break;
            }
        }
    }
    // The sign depends on which way the first face happened to run, so only the amount counts.
    return std::fabs(volume);
}

// A solid of the section extruded along X over the length.
std::unique_ptr<AcDb3dSolid> prismOf(AcDbEntity& section, double length)
{
    auto solid = std::make_unique<AcDb3dSolid>();
    AcDbSweepOptions options;
    // The section must lie across X before the call, since the extrusion follows X over the given
    // length.
    EXPECT_EQ(solid->createExtrudedSolid(&section, AcGeVector3d(length, 0.0, 0.0), options), Acad::eOk);
    return solid;
}

double volumeOf(AcDb3dSolid& solid)
{
    double volume = 0.0, moments[3], products[3], principal[3], radii[3];
    AcGePoint3d centroid;
    AcGeVector3d axes[3];
    AcDbExtents extents;
    // An empty solid has no mass properties, so it counts as a volume of 0; this is also what a
    // subtraction that leaves nothing amounts to.
    if (solid.isNull() || solid.getMassProp(volume, centroid, moments, products, principal, axes, radii, extents) !=
                              Acad::eOk)
        return 0.0;
    return volume;
}

// The volume of what is left of the first solid after the second is taken from it.
double volumeOutside(const AcDb3dSolid& inner, const AcDb3dSolid& outer)
{
    // The subtraction works on fresh solids built from the two bodies, because it changes its
    // operands and the callers go on measuring theirs.
    AcDb3dSolid rest, cut;
    rest.setBody(inner.body());
    cut.setBody(outer.body());
    if (rest.booleanOper(AcDb::kBoolSubtract, &cut) != Acad::eOk)
        return -1.0;
    return volumeOf(rest);
}

}  // namespace

// A transition or reducer along X from the origin: end 0 rectangular or round of the first size,
// end 1 of the profile and the second size.
struct LoftedCase {
    int typ;
    eVerbindungsTyp inlet;
    double width0, height0;
    eVerbindungsTyp outlet;
    double width1, height1;
    double extension;
};

class DuctLoftedSolidTest : public DuctSolidBodyTest {
protected:
    // Starts as a straight duct with the inlet's profile at both ends and then gives end 1 its own
    // profile and size. The diameter is set only for a round outlet and is 0 otherwise.
    AcDbObjectId lofted(const LoftedCase& c, double length)
    {
        auto part = straightDuct(c.typ, length, c.inlet, c.width0, c.height0);
        qenDbDuctAnschluss& end = *part->getKanalAnschluss(1);
        end.setVerbindungsTyp(c.outlet);
        end.setBreite(c.width1);
        end.setHoehe(c.height1);
        end.setDn(c.outlet == KanalflanschRund ? c.width1 : 0.0);
        part->setParameterDouble(17, c.extension);
        // Has to follow the changes to end 1 and the extension in parameter 17, so that the
        // geometry matches them when the part is stored.
        part->updateGeometry();
        return addToModelSpace(part.release());
    }

    // The one solid of an explode.
    std::shared_ptr<AcDb3dSolid> explodedSolid(const AcDbObjectId& id)
    {
        EXPECT_TRUE(explode(id));
        // The shared pointer keeps the solid alive when a later draw replaces the recording. It
        // stays null if no solid was drawn.
        std::shared_ptr<AcDb3dSolid> solid;
        for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kDraw))
            if (p->solid) {
                EXPECT_FALSE(solid) << "one solid";
                solid = p->solid;
            }
        return solid;
    }

    double facetedVolume(const AcDbObjectId& id)
    {
        // The preceding explode leaves its regen type behind, and with that the part would be
        // drawn as a solid again.
        recording.setRegenType(kAcGiStandardDisplay);
        EXPECT_TRUE(drawBody(id));
        const AcGiRecordedPrimitive* shell = bodyShell();
        AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
        if (shell == nullptr || duct.openStatus() != Acad::eOk)
            return 0.0;
        return closedShellVolume(*shell, *duct.object());
    }
};

TEST_F(DuctLoftedSolidTest, EveryLoftedPartRunsThroughItsSectionsOneWayAsItsFacetedBodyDoes)
{
    // A polygon of 16 sides has about 2.6 percent less area than its circle, one of 64 sides only
    // 0.16 percent. The finer division is what lets round parts meet the limit of 1 percent.
    setSegmentsPerCircle(64);
    const auto R = KanalflanschRechteckig, O = KanalflanschRund, V = KanalflanschOval;
    for (const LoftedCase& c : {LoftedCase{9, R, 600, 400, R, 400, 200, 0}, LoftedCase{9, R, 600, 400, R, 400, 200, 50},
                                LoftedCase{10, R, 600, 400, R, 400, 400, 50}, LoftedCase{11, R, 400, 400, O, 400, 400, 0},
                                LoftedCase{11, R, 600, 300, O, 250, 250, 50}, LoftedCase{12, R, 400, 300, O, 200, 200, 50},
                                LoftedCase{13, R, 400, 200, V, 400, 200, 0}, LoftedCase{14, R, 600, 300, V, 400, 200, 50},
                                LoftedCase{105, O, 300, 300, O, 200, 200, 0}, LoftedCase{106, O, 400, 400, O, 250, 250, 0}}) {
        // Ten shapes share one test body, so a failure message has to name the type and the
        // extension.
        SCOPED_TRACE(::testing::Message() << "type " << c.typ << ", extension " << c.extension);
        const AcDbObjectId id = lofted(c, 600.0);
        const std::shared_ptr<AcDb3dSolid> solid = explodedSolid(id);
        ASSERT_TRUE(solid);
        // The reference is the shell of the same part: a loft that twisted between its sections
        // would enclose less than it and miss the ratio of 1.
        const double faceted = facetedVolume(id);
        ASSERT_GT(faceted, 0.0);
        EXPECT_NEAR(volumeOf(*solid) / faceted, 1.0, 0.01);
    }
}

TEST_F(DuctLoftedSolidTest, ARoundReducerIsItsFrustum)
{
    const AcDbObjectId id = lofted({105, KanalflanschRund, 300, 300, KanalflanschRund, 200, 200, 0}, 600.0);
    const std::shared_ptr<AcDb3dSolid> solid = explodedSolid(id);
    ASSERT_TRUE(solid);
    // The radii are 150 and 100, so the volume is pi x 200 x (22500 + 15000 + 10000), or pi x
    // 9.5e6.
    const double frustum = kPi * 600.0 / 3.0 * (150.0 * 150.0 + 150.0 * 100.0 + 100.0 * 100.0);
    EXPECT_NEAR(volumeOf(*solid) / frustum, 1.0, 1e-3);
}

TEST_F(DuctLoftedSolidTest, ProfileTransitionsLieBetweenTheirSectionPrisms)
{
    // Rectangle 400 x 400 to round DN 400: the square's inscribed cylinder stays inside.
    {
        const AcDbObjectId id = lofted({11, KanalflanschRechteckig, 400, 400, KanalflanschRund, 400, 400, 0}, 600.0);
        const std::shared_ptr<AcDb3dSolid> solid = explodedSolid(id);
        ASSERT_TRUE(solid);
        // A radius of 200 just fits the square of 400 and equals the round end, so the cylinder
        // must lie inside the loft over the full length.
        AcDbCircle circle(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, 200.0);
        const auto cylinder = prismOf(circle, 600.0);
        const double whole = volumeOf(*cylinder);
        EXPECT_NEAR(volumeOutside(*cylinder, *solid) / whole, 0.0, 1e-3) << "the cylinder pokes out";
    }
    // Rectangle 400 x 200 to oval 400 x 200: outside the oval prism, inside the rectangle's.
    {
        const AcDbObjectId id = lofted({13, KanalflanschRechteckig, 400, 200, KanalflanschOval, 400, 200, 0}, 600.0);
        const std::shared_ptr<AcDb3dSolid> solid = explodedSolid(id);
        ASSERT_TRUE(solid);
        AcDbPolyline rectangle;
        AcDbPolyline oval;
        // The four corners have no bulge, so all sides are straight, and they span the full 400 x
        // 200.
        for (const auto& [x, y, bulge] : {std::tuple{-200.0, -100.0, 0.0}, {200.0, -100.0, 0.0}, {200.0, 100.0, 0.0},
                                          {-200.0, 100.0, 0.0}})
            rectangle.addVertexAt(rectangle.numVerts(), AcGePoint2d(x, y), bulge, -1.0, -1.0);
        // A bulge of 1 is a half circle. The straight sides run from -100 to 100 and the half
        // circles of radius 100 extend the section to 200 on each side, giving a width of 400.
        for (const auto& [x, y, bulge] : {std::tuple{-100.0, -100.0, 0.0}, {100.0, -100.0, 1.0}, {100.0, 100.0, 0.0},
                                          {-100.0, 100.0, 1.0}})
            oval.addVertexAt(oval.numVerts(), AcGePoint2d(x, y), bulge, -1.0, -1.0);
        for (AcDbPolyline* section : {&rectangle, &oval}) {
            // Closing adds the side from the last vertex to the first, which for the oval is the
            // second half circle.
            section->setClosed(true);
            // The section's x along the end's width (world Y), its y along the height (world Z).
            section->transformBy(AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                                             AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                                                             AcGePoint3d::kOrigin, AcGeVector3d::kYAxis,
                                                             AcGeVector3d::kZAxis, AcGeVector3d::kXAxis));
        }
        const auto outer = prismOf(rectangle, 600.0);
        const auto inner = prismOf(oval, 600.0);
        // The sections measure about 71416 for the oval and 80000 for the rectangle. The loft has
        // to contain the first prism, stay within the second and be larger than the oval's, so a
        // plain oval extrusion would not pass.
        EXPECT_NEAR(volumeOutside(*inner, *solid) / volumeOf(*inner), 0.0, 1e-3) << "the oval prism pokes out";
        EXPECT_NEAR(volumeOutside(*solid, *outer) / volumeOf(*solid), 0.0, 1e-3) << "beyond the rectangle";
        EXPECT_GT(volumeOf(*solid), volumeOf(*inner));
    }
}
