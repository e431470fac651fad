// The tee's five views, recorded: the united explode solids against OpenCASCADE's own fuse, the
// reducer cone, wall and step rings, the plain branch of mode 0, a deleted record, explode axes.
#include "FittingViewTestSupport.h"

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>

#include <algorithm>
#include <cmath>
#include <optional>

using pelmortest::kPi;
using pelmortest::TeeLeg;
using pelmortest::teeLeafText;

namespace {

constexpr double kR = 114.3 / 2.0;

double occtVolume(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

// A run cylinder along X from x0 to x1 united with a branch cylinder along Y from y = 0 to y1.
double occtTeeVolume(double runRadius, double x0, double x1, double branchRadius, double branchX, double y1)
{
    const TopoDS_Shape run =
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x0, 0, 0), gp_Dir(1, 0, 0)), runRadius, x1 - x0).Shape();
    const TopoDS_Shape branch =
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(branchX, 0, 0), gp_Dir(0, 1, 0)), branchRadius, y1).Shape();
    BRepAlgoAPI_Fuse fuse(run, branch);
    return fuse.IsDone() ? occtVolume(fuse.Shape()) : -1.0;
}

// A flat mesh (a ring disc) with all its points in one plane across X or Y: where and how wide.
struct Disc {
    int axis;  // 0: across X, 1: across Y
    AcGePoint3d centre;
    double inner, outer;
};

std::optional<Disc> discOf(const AcGiRecordedPrimitive& mesh)
{
    if (mesh.points.empty())
        return std::nullopt;
    AcGePoint3d low = mesh.worldPoint(0), high = low;
    for (std::size_t i = 1; i < mesh.points.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], mesh.worldPoint(i)[k]);
            high[k] = std::max(high[k], mesh.worldPoint(i)[k]);
        }
    for (int axis = 0; axis < 2; ++axis) {
        if (high[axis] - low[axis] > 1e-9)
            continue;
        Disc disc{axis, low + (high - low) / 2.0, 1e300, 0.0};
        for (std::size_t i = 0; i < mesh.points.size(); ++i) {
            const double d = mesh.worldPoint(i).distanceTo(disc.centre);
            disc.inner = std::min(disc.inner, d);
            disc.outer = std::max(disc.outer, d);
        }
        return disc;
    }
    return std::nullopt;
}

// The centre of a mesh row (its closing column left out).
AcGePoint3d rowCentre(const AcGiRecordedPrimitive& mesh, std::uint32_t row)
{
    AcGeVector3d sum(0, 0, 0);
    for (std::uint32_t col = 0; col + 1 < mesh.columns; ++col)
        sum += mesh.worldPoint(row * mesh.columns + col).asVector();
    return AcGePoint3d::kOrigin + sum / (mesh.columns - 1);
}

}  // namespace

class TeeViewTest : public FittingViewTest {
protected:
    std::vector<Disc> discs() const
    {
        std::vector<Disc> out;
        for (const AcGiRecordedPrimitive* mesh : of(AcGiRecordedPrimitive::kMesh))
            if (std::optional<Disc> disc = discOf(*mesh))
                out.push_back(*disc);
        return out;
    }

    // Discs across the axis at the point within a tolerance.
    std::vector<Disc> discsAt(const AcGePoint3d& point) const
    {
        std::vector<Disc> out;
        for (const Disc& d : discs())
            if (d.centre.distanceTo(point) < 1e-6)
                out.push_back(d);
        return out;
    }

    // Meshes whose end rings differ in radius about the run axis: cones.
    int cones() const
    {
        int count = 0;
        for (const AcGiRecordedPrimitive* mesh : of(AcGiRecordedPrimitive::kMesh)) {
            if (mesh->rows != 2 || discOf(*mesh))
                continue;
            const AcGePoint3d a = rowCentre(*mesh, 0), b = rowCentre(*mesh, 1);
            if (std::hypot(a.y, a.z) > 1e-6 || std::hypot(b.y, b.z) > 1e-6)
                continue;  // not about the run axis
            const auto radius = [&](std::uint32_t row) {
                const AcGePoint3d p = mesh->worldPoint(row * mesh->columns);
                return std::hypot(p.y, p.z);
            };
            if (std::fabs(radius(0) - radius(1)) > 1e-6)
                ++count;
        }
        return count;
    }

    qenDbTStueckAxisDispRep axis;
    qenDbTStueckBezugDispRep bezug;
    qenDbTStueckBodyDispRep body;
    qenDbTStueckInsulationDispRep insulation;
    qenDbTStueckSingleLineDispRep singleLine;
};

TEST_F(TeeViewTest, ExplodeUnitesRunAndBranchAsOpenCascadeDoesWithAThinnerBranchForEqualDiameters)
{
    TeeLeg branch;
    branch.dn = 50.0;
    branch.outer = 60.3;
    struct Case {
        const char* what;
        TeeLeg t;
        double insulation;
        double branchRadius;
    };
    const Case cases[] = {
        {"equal tee: the branch at 0.99 r", TeeLeg(), 0.0, 0.99 * kR},
        {"reduced branch keeps its radius", branch, 0.0, 60.3 / 2.0},
        {"insulation shell", TeeLeg(), 25.0, kR + 25.0},
    };
    for (const Case& c : cases) {
        const AcDbObjectId id = tee(teeLeafText({}, {}, c.t), c.insulation);
        QenDbDispRep& rep = c.insulation > 0.0 ? static_cast<QenDbDispRep&>(insulation) : body;
        ASSERT_TRUE(drawWith(rep, id, kAcGiForExplode)) << c.what;
        int count = 0;
        const double volume = solidVolume(&count);
        EXPECT_EQ(count, 1) << c.what;
        const double run = c.insulation > 0.0 ? kR + c.insulation : kR;
        const double expected = occtTeeVolume(run, 0.0, 200.0, c.branchRadius, 100.0, 100.0);
        EXPECT_NEAR(volume, expected, expected * 1e-3) << c.what;
        EXPECT_TRUE(of(AcGiRecordedPrimitive::kMesh).empty()) << c.what;
    }
}

TEST_F(TeeViewTest, SocketsAndEndZonesExplodeAsCylindersBesideTheBody)
{
    TeeLeg a;
    a.depth = 30.0;
    a.socket = 130.0;
    a.zone = 20.0;
    a.zoneDiameter = 120.0;
    const AcDbObjectId id = tee(teeLeafText(a, {}, {}));
    ASSERT_TRUE(drawWith(body, id, kAcGiStandardDisplay, true));
    int count = 0;
    const double volume = solidVolume(&count);
    EXPECT_EQ(count, 3);
    const double expected = occtTeeVolume(kR, 0.0, 220.0, 0.99 * kR, 120.0, 100.0) + kPi * 65.0 * 65.0 * 30.0 +
                            kPi * 60.0 * 60.0 * 20.0;
    EXPECT_NEAR(volume, expected, expected * 1e-3);
}

TEST_F(TeeViewTest, AReducerLengthDrawsTheConeAndNoneWithoutIt)
{
    TeeLeg e;
    e.dn = 80.0;
    e.outer = 88.9;
    for (const double reducer : {0.0, 30.0}) {
        const AcDbObjectId id = tee(teeLeafText({}, e, {}, reducer), 20.0);
        ASSERT_TRUE(drawWith(body, id));
        EXPECT_EQ(cones(), reducer > 0.0 ? 1 : 0) << reducer;
        // The run tube of A's radius reaches the cone's start (the end point without a cone).
        bool runFound = false;
        for (const AcGiRecordedPrimitive* mesh : of(AcGiRecordedPrimitive::kMesh)) {
            const AcGePoint3d from = mesh->worldPoint(0), to = mesh->worldPoint(mesh->points.size() - 1);
            if (mesh->rows == 2 && std::fabs(std::hypot(from.y, from.z) - kR) < 1e-6 && std::fabs(from.x) < 1e-6)
                runFound = runFound || std::fabs(to.x - (200.0 - reducer)) < 1e-6;
        }
        EXPECT_TRUE(runFound) << reducer;
        ASSERT_TRUE(drawWith(insulation, id));
        EXPECT_EQ(cones(), reducer > 0.0 ? 1 : 0) << "insulation " << reducer;
    }
}

TEST_F(TeeViewTest, WallRingsAtEndsWithoutSocketAndStepRingsOnlyBeyondTheUnitFactor)
{
    TeeLeg a;  // insertion depth 0: a wall ring at A
    TeeLeg e;  // a socket at E instead
    e.depth = 25.0;
    e.socket = 130.0;
    TeeLeg t;  // an end zone 0.5 mm wider: no step ring
    t.zone = 15.0;
    t.zoneDiameter = 114.8;
    a.zone = 15.0;
    a.zoneDiameter = 134.3;  // 20 mm wider: a step ring where the zone ends
    const AcDbObjectId id = tee(teeLeafText(a, e, t));
    AcGePoint3d start, end, branchEnd, centre;
    {
        AcDbObjectPointer<qenDbTStueck> part(id, AcDb::kForRead);
        start = part->startpoint();
        end = part->endpoint();
        branchEnd = part->getAnschluss(2)->getPosition();
        centre = part->getPoint();
    }
    for (const enBauteilDisplayMode mode : {eBauteilDetailliert, eBauteilVereinfacht}) {
        setConfiguration([&](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(mode); });
        ASSERT_TRUE(drawWith(body, id));
        const bool rings = mode != eBauteilVereinfacht;
        // A: the wall ring of the zone diameter J = 134.3, s = 3.6.
        const auto atA = discsAt(start);
        ASSERT_EQ(atA.size(), rings ? 1u : 0u) << mode;
        if (rings) {
            EXPECT_NEAR(atA[0].outer, 134.3 / 2.0, 1e-6);
            EXPECT_NEAR(atA[0].inner, 134.3 / 2.0 - 3.6, 1e-6);
        }
        // E: the socket's rings (bore to socket radius), no wall ring.
        const auto atE = discsAt(end);
        ASSERT_FALSE(atE.empty());
        for (const Disc& d : atE)
            EXPECT_NEAR(d.outer, 65.0, 1e-6) << mode;
        // The step ring where A's end zone ends; none for T's zone.
        EXPECT_EQ(discsAt(start + AcGeVector3d(15, 0, 0)).size(), rings ? 1u : 0u) << mode;
        EXPECT_TRUE(discsAt(branchEnd - AcGeVector3d(0, 15, 0)).empty()) << mode;
        // T: its wall ring (insertion depth 0) in the detailed mode only.
        EXPECT_EQ(discsAt(branchEnd).size(), rings ? 1u : 0u) << mode;
        // Mode 0 draws the branch as a plain tube from the centre.
        bool plainBranch = false;
        for (const AcGiRecordedPrimitive* mesh : of(AcGiRecordedPrimitive::kMesh)) {
            if (mesh->rows != 2 || discOf(*mesh))
                continue;
            plainBranch = plainBranch || rowCentre(*mesh, 0).isEqualTo(centre);
        }
        EXPECT_EQ(plainBranch, !rings) << mode;
    }
}

TEST_F(TeeViewTest, WithoutItsRecordBodyAndSingleLineAnswerFalseWhileTheOtherViewsDraw)
{
    const AcDbObjectId id = tee(teeLeafText({}, {}, {}), 20.0);
    {
        AcDbObjectPointer<qenDbTStueck> part(id, AcDb::kForWrite);
        part->setBezugAt(0, eUntenMitte);
        AcDbObjectPointer<AcDbObject> record(part->getPartRecId(), AcDb::kForWrite);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        ASSERT_EQ(record->erase(), Acad::eOk);
    }
    EXPECT_FALSE(drawWith(body, id));
    EXPECT_FALSE(drawWith(singleLine, id));
    for (QenDbDispRep* rep : std::initializer_list<QenDbDispRep*>{&axis, &bezug, &insulation}) {
        EXPECT_TRUE(drawWith(*rep, id)) << rep->isA()->name();
        EXPECT_FALSE(recording.primitives().empty()) << rep->isA()->name();
    }
}

TEST_F(TeeViewTest, ExplodeLiftsNoAxisAndDrawsNoReferenceEdge)
{
    const AcDbObjectId id = tee(teeLeafText({}, {}, {}), 20.0);
    {
        AcDbObjectPointer<qenDbTStueck> part(id, AcDb::kForWrite);
        part->setBezugAt(0, eUntenMitte);
    }
    ASSERT_TRUE(drawWith(bezug, id, kAcGiForExplode));
    EXPECT_TRUE(recording.primitives().empty());
    ASSERT_TRUE(drawWith(bezug, id));
    EXPECT_FALSE(of(AcGiRecordedPrimitive::kPolyline).empty());

    const double R = kR + 20.0;
    struct Case {
        AcGiRegenType regen;
        double runLift, branchLift;
    };
    // Seen from above both axes lie across the view: e = R, lifted by 1.1 e (the branch's e
    // once more by 1.1).
    const Case cases[] = {{kAcGiForExplode, 0.0, 0.0}, {kAcGiStandardDisplay, 1.1 * R, 1.1 * 1.1 * R}};
    for (const Case& c : cases) {
        ASSERT_TRUE(drawWith(axis, id, c.regen));
        const auto lines = of(AcGiRecordedPrimitive::kPolyline);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(lines[0]->points[0].isEqualTo(AcGePoint3d(0, 0, c.runLift))) << c.regen;
        EXPECT_TRUE(lines[0]->points[1].isEqualTo(AcGePoint3d(200, 0, c.runLift))) << c.regen;
        EXPECT_TRUE(lines[1]->points[0].isEqualTo(AcGePoint3d(100, 100, c.branchLift))) << c.regen;
        EXPECT_TRUE(lines[1]->points[1].isEqualTo(AcGePoint3d(100, 0, c.branchLift))) << c.regen;
    }
    ASSERT_TRUE(drawWith(singleLine, id));
    ASSERT_EQ(of(AcGiRecordedPrimitive::kPolyline).size(), 2u);
    // The single-line case: the body hands over, the axis draws nothing.
    setConfiguration([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilEinStrich); });
    ASSERT_TRUE(drawWith(body, id));
    EXPECT_TRUE(of(AcGiRecordedPrimitive::kMesh).empty());
    EXPECT_EQ(of(AcGiRecordedPrimitive::kPolyline).size(), 2u);
    ASSERT_TRUE(drawWith(axis, id));
    EXPECT_TRUE(recording.primitives().empty());
    // The insulation draws in every mode.
    ASSERT_TRUE(drawWith(insulation, id));
    EXPECT_FALSE(of(AcGiRecordedPrimitive::kMesh).empty());
}

TEST_F(TeeViewTest, AnInsulatedReducingTeeRendersAsSvg)
{
    TeeLeg e;
    e.dn = 80.0;
    e.outer = 88.9;
    TeeLeg t;
    t.dn = 65.0;
    t.outer = 76.1;
    t.zone = 20.0;
    t.zoneDiameter = 90.0;
    const AcDbObjectId id = tee(teeLeafText({}, e, t, 40.0), 30.0);
    recording.view().setViewDirection(AcGeVector3d(-1.0, -1.5, 1.0));
    ASSERT_TRUE(drawWith(body, id));
    ASSERT_TRUE(drawWith(insulation, id, kAcGiStandardDisplay, false, false, false));
    ASSERT_TRUE(drawWith(axis, id, kAcGiStandardDisplay, false, false, false));
    EXPECT_GE(of(AcGiRecordedPrimitive::kMesh).size(), 6u);
    writeSvg("pelmor-insulated-tee");
}
