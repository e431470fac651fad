// The end part's five views and the flange's four, recorded: the single-line fallback of the
// end part's body, the cap profile (knuckle, flat disc, axial and cross views), the axis lifts,
// the flange's single line, collar, bolt holes and skipped sections in its three bodies, the
// explode solids against OpenCASCADE's cylinders and cone, and SVG renderings.
#include "EndPartTestSupport.h"

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <cmath>

using namespace pelmortest;

namespace {

// Integrates the solid's volume. The properties object starts empty with unit density, so its mass
// is the volume itself and can be compared directly with the sum from solidVolume.
double occtVolume(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

// The axis runs from the origin along +X, the direction in which the parts are placed by default.
// The radius is half of a leaf's diameter, so d1 = 158 is passed as 79.
double occtCylinder(double radius, double length)
{
    return occtVolume(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), radius, length).Shape());
}

// r1 is the radius at the origin and r2 the one at x = length. The flange hub narrows from 65 to
// 114.3 / 2 = 57.15 over 30.
double occtCone(double r1, double r2, double length)
{
    return occtVolume(BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), r1, r2, length).Shape());
}

// The smallest and largest x of a primitive's points.
std::pair<double, double> spanX(const AcGiRecordedPrimitive& p)
{
    // The bounds start inverted, so the first point replaces both. A primitive without points
    // comes back as {1e300, -1e300}, with lo greater than hi.
    double lo = 1e300, hi = -1e300;
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        lo = std::min(lo, p.worldPoint(i).x);
        hi = std::max(hi, p.worldPoint(i).x);
    }
    return {lo, hi};
}

// The largest distance of a primitive's points from the X axis.
double radiusOf(const AcGiRecordedPrimitive& p)
{
    // Only the recorded points count, not the chords between them. For a shape off the axis, such
    // as a bolt hole, the result is its farthest reach and not its own radius.
    double r = 0.0;
    for (std::size_t i = 0; i < p.points.size(); ++i)
        r = std::max(r, std::hypot(p.worldPoint(i).y, p.worldPoint(i).z));
    return r;
}

// A collared flange: raised face, collar, plate, hub, neck and a socket at E.
FlangeLeaf collared()
{
    // The default leaf has no collar (d2 and l2 are 0) and no socket. With l2 = 10 the stations
    // are 3 + 10 = 13 for the hub start, 43 for its end, 60 for the neck end and 75 for the socket
    // end, which is why the length is set to 75.
    FlangeLeaf leaf;
    leaf.d2 = 140.0;
    leaf.l2 = 10.0;
    leaf.socket = 130.0;
    leaf.depth = 15.0;
    leaf.length = 75.0;
    return leaf;
}

}  // namespace

// Adds to the end-part fixture one object of each view and helpers that look at the recorded
// primitives. A test places a part, sets mode and view direction, calls drawWith and then measures
// what the recording holds. The helpers read the current recording, so each check has to come
// before the next drawWith.
class EndPartViewTest : public EndPartTest {
protected:
    // Has to be called before drawWith, because the mode is read from the configuration while the
    // part draws.
    void mode(enBauteilDisplayMode m)
    {
        setConfiguration([m](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(m); });
    }

    std::size_t meshes() const { return of(AcGiRecordedPrimitive::kMesh).size(); }

    // The mesh of the cap's surface of revolution: the one with the most profile points.
    const AcGiRecordedPrimitive* rotFace() const
    {
        // The columns run along the profile and the rows around the axis, so a curved profile has
        // more columns than a disc or tube drawn beside it. On a tie the first mesh stays; without
        // any mesh the result is null, so callers check it before use.
        const AcGiRecordedPrimitive* best = nullptr;
        for (const AcGiRecordedPrimitive* m : of(AcGiRecordedPrimitive::kMesh))
            if (best == nullptr || m->columns > best->columns)
                best = m;
        return best;
    }

    // The generator lines of a surface of revolution drawn visible (its closing row left out).
    static int visibleGenerators(const AcGiRecordedPrimitive& mesh)
    {
        // Mesh edges are stored row by row with columns - 1 edges in each, so row * (columns - 1)
        // is the first edge of that row, and this one edge stands for the whole generator. The
        // last row repeats the first to close the surface and would be counted twice. A mesh
        // without edge data counts as 0.
        int count = 0;
        for (std::uint32_t row = 0; row + 1 < mesh.rows; ++row)
            if (mesh.edgeData && mesh.edgeData->visibility[row * (mesh.columns - 1)] == kAcGiVisible)
                ++count;
        return count;
    }

    // The profile of the cap for the view.
    qenCapProfile profileOf(const AcDbObjectId& id, const AcGeVector3d& view, bool solid = false)
    {
        // Calls the profile builder directly, without drawing. The view is passed as an argument,
        // so the recording's own view direction stays as it was. Part and record are open for read
        // only during the call; the profile is returned by value and outlives them.
        AcDbObjectPointer<qenDbEndbauteil> part(id, AcDb::kForRead);
        AcDbObjectPointer<qenDbEndbauteilDataDictRecord> record(part->getPartRecId(), AcDb::kForRead);
        QenStreamAcad stream(&recording.viewportDraw(), part.object());
        qenCapProfile profile;
        qenBuildCapProfile(stream, *part, *record, view, solid, profile);
        return profile;
    }

    // The views are members so that their addresses stay the same through a test: the table-driven
    // tests keep pointers to them and compare these to tell an end part from a flange.
    qenDbEndbauteilAxisDispRep endAxis;
    qenDbEndbauteilBezugDispRep endBezug;
    qenDbEndbauteilBodyDispRep endBody;
    qenDbEndbauteilInsulationDispRep endInsulation;
    qenDbEndbauteilSingleLineDispRep endSingleLine;
    qenDbFlanschAxisDispRep flangeAxis;
    qenDbFlanschBezugDispRep flangeBezug;
    qenDbFlanschBodyDispRep flangeBody;
    qenDbFlanschSingleLineDispRep flangeSingleLine;
};

// An end part has no single-line picture of its own: that view declines, and the body in
// single-line mode records as many primitives as in simplified mode. The same fallback is then
// reached from detailed mode through the setting for small dimensions.
TEST_F(EndPartViewTest, InSingleLineModeAnEndPartDrawsAsInModeZero)
{
    setSegmentsPerCircle(16);
    const AcDbObjectId capId = cap();
    BlindLeaf blind;
    blind.socket = 130.0;
    blind.depth = 15.0;
    const AcDbObjectId blindId = blindFlange(blind);
    // Returning false means the view declined, which is different from an axis view that returns
    // true and records nothing.
    EXPECT_FALSE(drawWith(endSingleLine, capId));
    EXPECT_TRUE(recording.primitives().empty());
    // The blind flange comes last on purpose: the mesh checks after the loop read the recording
    // left by its final drawing.
    for (const AcDbObjectId& id : {capId, blindId}) {
        mode(eBauteilVereinfacht);
        ASSERT_TRUE(drawWith(endBody, id));
        // The count is saved because the next drawWith replaces the recording.
        const std::size_t simplified = recording.primitives().size();
        mode(eBauteilEinStrich);
        ASSERT_TRUE(drawWith(endBody, id));
        EXPECT_EQ(recording.primitives().size(), simplified);
        EXPECT_GT(simplified, 0u);
    }
    // The blind flange shows only its socket: a tube and its two rings toward the partner.
    EXPECT_EQ(meshes(), 3u);
    for (const AcGiRecordedPrimitive* m : of(AcGiRecordedPrimitive::kMesh)) {
        // The socket reaches back from the connection at x = 0 by its depth of 15, so its points
        // lie between -15 and 0.
        const auto [lo, hi] = spanX(*m);
        EXPECT_GE(lo, -15.0 - 1e-9);
        EXPECT_LE(hi, 1e-9);
    }
    // In mode 1 the raised face and the plate follow.
    mode(eBauteilDetailliert);
    ASSERT_TRUE(drawWith(endBody, blindId));
    EXPECT_EQ(meshes(), 3u + 5u);
    double widest = 0.0;
    for (const AcGiRecordedPrimitive* m : of(AcGiRecordedPrimitive::kMesh))
        widest = std::max(widest, radiusOf(*m));
    // The outermost mesh is the plate, with half of disc2 = 220.
    EXPECT_NEAR(widest, 110.0, 1e-6);
    // The single line of a small end part declines too.
    setConfiguration([](qenVpDispCfg& cfg) {
        // The mode is detailed here, so only the limit of 500, well above the sizes of these DN
        // 100 parts, can cause the fallback. The axis view then records nothing and the blind
        // flange shrinks to its three socket meshes again.
        cfg.setBauteilDisplayMode(eBauteilDetailliert);
        cfg.set1StrichFuerKleineDimensionen(1);
        cfg.setMaxMMFuerEinStrich(500);
    });
    ASSERT_TRUE(drawWith(endAxis, capId));
    EXPECT_TRUE(recording.primitives().empty());
    ASSERT_TRUE(drawWith(endBody, blindId));
    EXPECT_EQ(meshes(), 3u);
}

// The crown sphere has its centre at x = H - R = 50 - 100 = -50 and meets the outer radius 60 at x
// = -50 + sqrt(100² - 60²) = 30. The knuckle depends on the gap between this 30 and the rim
// height: 20 for the default leaf, 1 for the plain one.
TEST_F(EndPartViewTest, TheCapProfileHasAKnuckleOnlyBeyondTwoMillimetres)
{
    setSegmentsPerCircle(32);
    CapLeaf knuckled;  // R 100, Ro 60: t = 30, diff = 20
    CapLeaf plain;
    plain.rim = 29.0;  // diff = 1
    // Neither along the X axis nor square to it, so the profile takes neither the axial nor the
    // cross form.
    const AcGeVector3d oblique = AcGeVector3d(1.0, -1.0, 1.0).normal();
    const qenCapProfile a = profileOf(cap(knuckled), oblique);
    const qenCapProfile b = profileOf(cap(plain), oblique);
    EXPECT_TRUE(a.hasKnuckle);
    EXPECT_FALSE(b.hasKnuckle);
    // Both start at the rim; the knuckle is a quarter-circle fillet less the crown's angle.
    for (const qenCapProfile* p : {&a, &b}) {
        ASSERT_GE(p->points.length(), 3);
        EXPECT_NEAR(std::hypot(p->points.first().y, p->points.first().z), 60.0, 1e-9);
        EXPECT_NEAR(p->points.first().x, 0.0, 1e-9);
    }
    EXPECT_GT(a.points.length(), b.points.length());
    // Without a knuckle the rim runs straight into the crown sphere, up to its apex.
    EXPECT_NEAR(b.points.last().x, 50.0, 1e-9);
    EXPECT_NEAR(std::hypot(b.points.last().y, b.points.last().z), 0.0, 1e-9);
    const AcGePoint3d centre(50.0 - 100.0, 0, 0);
    // Starts at 1 because the rim point (0, 60) is not on the sphere: its distance from the centre
    // is about 78.
    for (int i = 1; i < b.points.length(); ++i)
        EXPECT_NEAR(b.points[i].distanceTo(centre), 100.0, 1e-9) << i;
    // Point 1 ends the straight rim. Without a knuckle this is where the sphere reaches radius 60,
    // at x = 30, even though the leaf gives a rim of 29.
    EXPECT_NEAR(b.points[1].x, 30.0, 1e-9);
    EXPECT_NEAR(a.points[1].x, 10.0, 1e-9);  // t = h1 with a knuckle
}

// With length and rim both 0 the builder returns an empty profile, and the body draws a single
// flat mesh at x = 0 with the outer radius 120 / 2 = 60 in its place.
TEST_F(EndPartViewTest, ACapWithoutHeightIsAFlatDisc)
{
    setSegmentsPerCircle(16);
    CapLeaf flat;
    flat.length = 0.0;
    flat.rim = 0.0;
    const AcDbObjectId id = cap(flat);
    EXPECT_EQ(profileOf(id, AcGeVector3d::kZAxis).points.length(), 0);
    mode(eBauteilVereinfacht);
    ASSERT_TRUE(drawWith(endBody, id));
    ASSERT_EQ(meshes(), 1u);
    const AcGiRecordedPrimitive& disc = *of(AcGiRecordedPrimitive::kMesh)[0];
    const auto [lo, hi] = spanX(disc);
    EXPECT_NEAR(lo, 0.0, 1e-9);
    EXPECT_NEAR(hi, 0.0, 1e-9);
    EXPECT_NEAR(radiusOf(disc), 60.0, 1e-9);
}

// Seen along the part's axis, the rim point and the point after it fall on the same circle, so the
// axial profile leaves the first one out. Seen square to the axis, the profile is turned into the
// plane at right angles to the view. The solid variant ignores the view.
TEST_F(EndPartViewTest, TheProfileFollowsTheView)
{
    setSegmentsPerCircle(16);
    const AcDbObjectId id = cap();
    const qenCapProfile oblique = profileOf(id, AcGeVector3d(1.0, -1.0, 1.0).normal());
    const qenCapProfile axial = profileOf(id, AcGeVector3d::kXAxis);
    // This direction has no X part, so it is exactly square to the cap's axis, and its length is
    // already 1.
    const qenCapProfile across = profileOf(id, AcGeVector3d(0.0, 0.6, 0.8));
    EXPECT_TRUE(axial.axial);
    EXPECT_EQ(axial.points.length(), oblique.points.length() - 1);
    EXPECT_NEAR(axial.points.first().x, 10.0, 1e-9);  // P1, not the rim point P0
    EXPECT_TRUE(across.across);
    for (int i = 0; i < across.points.length(); ++i)
        EXPECT_NEAR(across.points[i].asVector().dotProduct(AcGeVector3d(0.0, 0.6, 0.8)), 0.0, 1e-9) << i;
    // The solid variant keeps the connection's own frame and the rim point.
    const qenCapProfile solid = profileOf(id, AcGeVector3d::kXAxis, true);
    EXPECT_FALSE(solid.axial);
    EXPECT_EQ(solid.points.length(), oblique.points.length());

    mode(eBauteilVereinfacht);
    const struct {
        AcGeVector3d view;
        int generators;
    } cases[] = {{AcGeVector3d(0.0, 0.6, 0.8), 2}, {AcGeVector3d(1.0, -1.0, 1.0).normal(), 8}};
    // With 16 segments per circle, the cross view shows only the two generators of the outline and
    // the oblique view shows 8.
    for (const auto& c : cases) {
        recording.view().setViewDirection(c.view);
        ASSERT_TRUE(drawWith(endBody, id));
        const AcGiRecordedPrimitive* face = rotFace();
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(visibleGenerators(*face), c.generators);
    }
}

// The lift keeps the centre line in front of the body. For the view along Z it is the radius times
// 1.1 once more than for a view almost along X: 60 * 1.21 = 72.6 against 66 for the cap, and 121
// against 110 for the flange. Exploding leaves the axis in its true place.
TEST_F(EndPartViewTest, TheAxesAreLiftedTowardTheViewer)
{
    const AcDbObjectId capId = cap();
    const AcDbObjectId flangeId = flange();
    const struct {
        AcGeVector3d view;
        AcGiRegenType regen;
        double capLift, flangeLift;
    } cases[] = {{AcGeVector3d::kZAxis, kAcGiStandardDisplay, 60.0 * 1.21, 110.0 * 1.1},
                 {AcGeVector3d(1.0, 0.0, 0.05).normal(), kAcGiStandardDisplay, 60.0 * 1.1, 110.0},
                 {AcGeVector3d::kZAxis, kAcGiForExplode, 0.0, 0.0}};
    for (const auto& c : cases) {
        recording.view().setViewDirection(c.view);
        for (const auto& [rep, id, lift] : {std::tuple<QenDbDispRep*, AcDbObjectId, double>{&endAxis, capId, c.capLift},
                                            {&flangeAxis, flangeId, c.flangeLift}}) {
            ASSERT_TRUE(drawWith(*rep, id, c.regen));
            const std::vector<const AcGiRecordedPrimitive*> lines = of(AcGiRecordedPrimitive::kPolyline);
            ASSERT_EQ(lines.size(), 1u);
            const AcGePoint3d a = lines[0]->worldPoint(0);
            // The part starts at the origin, so the start point's share along the view direction
            // is the lift itself.
            EXPECT_NEAR(a.asVector().dotProduct(c.view), lift, 1e-9);
            // The length is taken as a difference because a lift along an oblique view moves both
            // ends in x as well.
            EXPECT_NEAR(lines[0]->worldPoint(1).x - a.x, rep == &endAxis ? 50.0 : 70.0, 1e-9);
        }
    }
}

// The single line has two polylines: the axis from 0 to 70 and a stroke across it at a third of
// the length. The body in single-line mode and the single-line view have to give the same picture.
TEST_F(EndPartViewTest, AFlangeInSingleLineModeIsItsAxisAndACrossStroke)
{
    const AcDbObjectId id = flange();
    mode(eBauteilEinStrich);
    for (QenDbDispRep* rep : {static_cast<QenDbDispRep*>(&flangeBody), static_cast<QenDbDispRep*>(&flangeSingleLine)}) {
        ASSERT_TRUE(drawWith(*rep, id));
        const std::vector<const AcGiRecordedPrimitive*> lines = of(AcGiRecordedPrimitive::kPolyline);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(lines[0]->worldPoint(0).isEqualTo(AcGePoint3d::kOrigin));
        EXPECT_TRUE(lines[0]->worldPoint(1).isEqualTo(AcGePoint3d(70, 0, 0)));
        const AcGePoint3d p = lines[1]->worldPoint(0), q = lines[1]->worldPoint(1);
        // The stroke crosses the axis at 70 / 3, about 23.3, and reaches 110 to each end, half of
        // the plate diameter d3 = 220.
        const AcGePoint3d m(70.0 / 3.0, 0, 0);
        EXPECT_NEAR(p.distanceTo(m), 110.0, 1e-9);
        EXPECT_NEAR(q.distanceTo(m), 110.0, 1e-9);
        EXPECT_NEAR((p - m).dotProduct(AcGeVector3d::kXAxis), 0.0, 1e-9);
        EXPECT_TRUE((p - m).isParallelTo(q - m));
    }
    // The axis view draws nothing then.
    ASSERT_TRUE(drawWith(flangeAxis, id));
    EXPECT_TRUE(recording.primitives().empty());
}

// With a collar the plate's 20 does not count toward the stations behind it: the hub starts at 3 +
// 10 = 13. Without one it starts at 3 + 20 = 23. Adding hub 30 and neck 17 gives 60 or 70, and the
// socket's 15 gives 75 or 85.
TEST_F(EndPartViewTest, ACollarPutsTheHubAtThePlatesFrontFaceInAllThreeBodies)
{
    setSegmentsPerCircle(16);
    const AcDbObjectId withCollar = flange(collared());
    FlangeLeaf plainLeaf = collared();
    plainLeaf.l2 = 0.0;
    const AcDbObjectId plain = flange(plainLeaf);
    // Detailed: the hub cone starts at the plate's front face, 13 with the collar, 23 without.
    const struct {
        AcDbObjectId id;
        double hubStart, neckEnd, socketEnd;
    } cases[] = {{withCollar, 13.0, 60.0, 75.0}, {plain, 23.0, 70.0, 85.0}};
    for (const auto& c : cases) {
        // Set again in each pass, because the pass before it ended in simplified mode.
        mode(eBauteilDetailliert);
        ASSERT_TRUE(drawWith(flangeBody, c.id));
        bool hub = false;
        double farthest = 0.0;
        for (const AcGiRecordedPrimitive* m : of(AcGiRecordedPrimitive::kMesh)) {
            const auto [lo, hi] = spanX(*m);
            farthest = std::max(farthest, hi);
            // The hub is picked by its larger radius, 130 / 2 = 65, but the socket has the same
            // radius. Its length is only 15, so the limit of 29 keeps it out and lets the hub's 30
            // through.
            if (m->rows == 2 && std::fabs(radiusOf(*m) - 65.0) < 1e-6 && hi - lo > 29.0)
                hub = std::fabs(lo - c.hubStart) < 1e-9;
        }
        EXPECT_TRUE(hub);
        EXPECT_NEAR(farthest, c.socketEnd, 1e-9);
        // Solids: the frustum from the same face.
        ASSERT_TRUE(drawWith(flangeBody, c.id, kAcGiForExplode));
        bool frustum = false;
        for (const AcGiRecordedPrimitive& p : recording.primitives()) {
            // Curves and meshes may share the recording; only primitives that carry a solid have
            // extents to measure here.
            if (!p.solid)
                continue;
            AcDbExtents box;
            ASSERT_EQ(p.solid->getGeomExtents(box), Acad::eOk);
            // The same two tests as for the mesh, taken from the bounding box: 65 is the hub's
            // reach in y, and the length again separates it from the socket.
            if (std::fabs(box.maxPoint().y - 65.0) < 1e-6 && box.maxPoint().x - box.minPoint().x > 29.0)
                frustum = std::fabs(box.minPoint().x - c.hubStart) < 1e-6;
        }
        EXPECT_TRUE(frustum);
        // Simplified: the neck after the outer cylinder is shortened by the plate with a collar.
        mode(eBauteilVereinfacht);
        ASSERT_TRUE(drawWith(flangeBody, c.id));
        // Reset because it still holds the socket end of the detailed drawing. The simplified body
        // stops at the neck, so the old value of 75 would hide the expected 60.
        farthest = 0.0;
        for (const AcGiRecordedPrimitive* m : of(AcGiRecordedPrimitive::kMesh))
            farthest = std::max(farthest, spanX(*m).second);
        EXPECT_NEAR(farthest, c.neckEnd, 1e-9);
    }
}

// Holes appear in the detailed drawing only. The solid count is 7 with eight holes and with none,
// and falls to 6 when the raised face has length 0, because a section without length gives no
// solid.
TEST_F(EndPartViewTest, BoltHolesAndZeroLengthSectionsAreDrawnOnlyWhereTheyExist)
{
    setSegmentsPerCircle(16);
    FlangeLeaf none = collared();
    none.holes = 0;
    FlangeLeaf noFace = collared();
    noFace.l1 = 0.0;
    const struct {
        FlangeLeaf leaf;
        int holes, solids;
    } cases[] = {{collared(), 8, 7}, {none, 0, 7}, {noFace, 8, 6}};
    for (const auto& c : cases) {
        const AcDbObjectId id = flange(c.leaf);
        ASSERT_TRUE(drawWith(flangeBody, id));
        int holes = 0;
        for (const AcGiRecordedPrimitive* m : of(AcGiRecordedPrimitive::kMesh))
            if (std::fabs(radiusOf(*m) - 99.0) < 1e-6 && m->rows == 2)
                ++holes;  // a hole's tube reaches 90 + 9 from the axis
        EXPECT_EQ(holes, c.holes);
        int solids = 0;
        ASSERT_TRUE(drawWith(flangeBody, id, kAcGiForExplode));
        // Called for the count it writes through the pointer; the volume it returns is not needed.
        solidVolume(&solids);
        EXPECT_EQ(solids, c.solids);
    }
}

// Each section is a solid of its own and nothing is united or cut, so the volumes simply add up.
// The cylinder inside the plate therefore counts in addition to the full plate.
TEST_F(EndPartViewTest, ExplodeDrawsOneSolidPerSectionWithOpenCascadesVolumes)
{
    const FlangeLeaf leaf = collared();
    const AcDbObjectId id = flange(leaf);
    // Raised face, collar, plate, the collar's bore through the plate, hub, neck, socket.
    const double expected = occtCylinder(79.0, 3.0) + occtCylinder(70.0, 10.0) + occtCylinder(110.0, 20.0) +
                            occtCylinder(70.0, 20.0) + occtCone(65.0, 114.3 / 2.0, 30.0) +
                            occtCylinder(114.3 / 2.0, 17.0) + occtCylinder(65.0, 15.0);
    // Exploding and hidden-line drawing are two separate ways to the solids; both have to give the
    // same seven and no meshes.
    for (bool hiddenLine : {false, true}) {
        mode(eBauteilVereinfacht);
        ASSERT_TRUE(drawWith(flangeBody, id, hiddenLine ? kAcGiStandardDisplay : kAcGiForExplode, hiddenLine));
        int count = 0;
        // The sum is above a million cubic units, so the tolerance is scaled with it.
        EXPECT_NEAR(solidVolume(&count), expected, expected * 1e-9);
        EXPECT_EQ(count, 7);
        EXPECT_TRUE(of(AcGiRecordedPrimitive::kMesh).empty());
    }
    // A cap's open profile does not revolve: its surfaces are drawn instead; its insulation is a
    // cylinder solid.
    const AcDbObjectId capId = cap();
    {
        // The inner block closes the part after writing, before drawWith opens it. Both the
        // insulation record and the thickness are set; the solid then has radius 60 + 10 = 70 over
        // the cap's length of 50.
        AcDbObjectPointer<qenDbEndbauteil> part(capId, AcDb::kForWrite);
        part->setIsoRecordId(insulationRecord());
        part->changeIsostaerke(10.0);
    }
    ASSERT_TRUE(drawWith(endBody, capId, kAcGiForExplode));
    int count = 0;
    solidVolume(&count);
    EXPECT_EQ(count, 0);
    EXPECT_GE(meshes(), 1u);
    ASSERT_TRUE(drawWith(endInsulation, capId, kAcGiForExplode));
    EXPECT_NEAR(solidVolume(&count), occtCylinder(70.0, 50.0), 1e-6);
    EXPECT_EQ(count, 1);
}

// The reference edge is switched on through the common base class, so one loop serves both part
// types. The line ends at the part's length, 50 for the cap and 70 for the flange, and is left out
// of shaded display and explode.
TEST_F(EndPartViewTest, TheReferenceEdgesRunAlongThePart)
{
    const AcDbObjectId capId = cap();
    const AcDbObjectId flangeId = flange();
    for (const AcDbObjectId& id : {capId, flangeId}) {
        AcDbObjectPointer<qenDbPipeBaseObject> part(id, AcDb::kForWrite);
        part->setBauteilBezugAt(0, static_cast<enBezugType>(1));
    }
    ASSERT_TRUE(drawWith(endBezug, capId));
    ASSERT_EQ(of(AcGiRecordedPrimitive::kPolyline).size(), 1u);
    EXPECT_NEAR(of(AcGiRecordedPrimitive::kPolyline)[0]->worldPoint(1).x, 50.0, 1e-9);
    ASSERT_TRUE(drawWith(flangeBezug, flangeId));
    ASSERT_EQ(of(AcGiRecordedPrimitive::kPolyline).size(), 1u);
    EXPECT_NEAR(of(AcGiRecordedPrimitive::kPolyline)[0]->worldPoint(1).x, 70.0, 1e-9);
    for (AcGiRegenType regen : {kAcGiShadedDisplay, kAcGiForExplode}) {
        ASSERT_TRUE(drawWith(endBezug, capId, regen));
        EXPECT_TRUE(recording.primitives().empty());
    }
}

// Draws body and axis into one recording and writes it as SVG. The numbers are checked elsewhere;
// here it is enough that the meshes are there.
TEST_F(EndPartViewTest, RenderingsOfACapABlindFlangeAndACollaredFlange)
{
    setSegmentsPerCircle(32);
    BlindLeaf blind;
    blind.socket = 130.0;
    blind.depth = 15.0;
    const struct {
        AcDbObjectId id;
        QenDbDispRep* rep;
        const char* name;
    } cases[] = {{cap(), &endBody, "endpart_cap"},
                 {blindFlange(blind), &endBody, "endpart_blind_flange"},
                 {flange(collared()), &flangeBody, "flange_collar_bolt_holes"}};
    recording.view().setViewDirection(AcGeVector3d(-1.0, -1.5, 1.0));
    for (const auto& c : cases) {
        ASSERT_TRUE(drawWith(*c.rep, c.id));
        // The last argument keeps the body's primitives, so the axis is added to them. The axis is
        // only a polyline, so the mesh count below still speaks for the body. The cast gives both
        // branches of the choice the common base type.
        ASSERT_TRUE(drawWith(c.rep == &endBody ? static_cast<QenDbDispRep&>(endAxis) : flangeAxis, c.id,
                             kAcGiStandardDisplay, false, false, false));
        EXPECT_GE(meshes(), 2u);
        writeSvg(std::string("pelmor-") + c.name);
    }
}
