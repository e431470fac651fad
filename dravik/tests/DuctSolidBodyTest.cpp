// The solid body of explode and hidden-line views, the spiral seam of spiral-seamed ducts and the
// insulation shell's points, recorded: the solids drawn keep their bodies in the recording, so
// their volumes and extents are read from there.
#include "DuctBodyTestSupport.h"

#include "corvex/framework/CorvexDbData.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbFaultInjection.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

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
        if (HasFatalFailure())
            return;
        setSegmentsPerCircle(16);
    }

    void TearDown() override
    {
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
    EXPECT_NEAR(figures.volume, 8.0e7, 1.0);
    EXPECT_NEAR(figures.extents.maxPoint().x - figures.extents.minPoint().x, 1000.0, 1e-6);
    EXPECT_TRUE(shells().empty()) << "no faceted body beside the solid";

    // While a hidden-line view is generated: the faceted shell.
    CorvexDbData::instance(db)->setHlrCommandStarted();
    recording.setRegenType(kAcGiStandardDisplay);
    ASSERT_TRUE(drawBody(id));
    EXPECT_EQ(solids().count, 0);
    EXPECT_EQ(shells().size(), 1u);
    CorvexDbData::instance(db)->setHlrCommandEnded();

    // A modeller that refuses: the faceted shell.
    AcDbFaultInjection::failSolidOperations(true, false);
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
    EXPECT_NEAR(figures.volume, kPi * 1.0e7, 1e-3 * kPi * 1.0e7);

    // Served in hidden-line views too.
    CorvexDbData::instance(db)->setHlrCommandStarted();
    recording.setRegenType(kAcGiStandardDisplay);
    ASSERT_TRUE(drawBody(id));
    EXPECT_EQ(solids().count, 1);
}

TEST_F(DuctSolidBodyTest, RoundBendIsAnArcLoftUnitedWithItsLegsOrTheArcAloneWhenTheUnionFails)
{
    const AcDbObjectId id = roundBend();
    const double area = kPi * 100.0 * 100.0;
    const double arc = area * 200.0 * kPi / 2.0;
    const double legs = area * 200.0;
    ASSERT_TRUE(explode(id));
    SolidFigures figures = solids();
    ASSERT_EQ(figures.count, 1);
    EXPECT_NEAR(figures.volume / (arc + legs), 1.0, 1e-3);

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
        control.append(opposed ? AcGePoint3d(300, 0.001, 0) : AcGePoint3d(1000, 0, 0));
        flex->setFlexControlPoints(control);
        if (opposed)
            flex->getKanalAnschluss(1)->setPosition(AcGePoint3d(300, 0.001, 0));
        const AcDbObjectId id = addToModelSpace(flex.release());
        ASSERT_TRUE(explode(id));
        const SolidFigures figures = solids();
        if (opposed) {
            EXPECT_EQ(figures.count, 0);
            EXPECT_EQ(shells().size(), 1u) << "the faceted body instead";
        } else {
            ASSERT_EQ(figures.count, 1);
            // A tube of radius 100 along a curve of about 1020.
            EXPECT_NEAR(figures.volume / (kPi * 1.0e4 * 1000.0), 1.0, 0.05);
        }
    }
}

TEST_F(DuctSolidBodyTest, RoundDoubleBranchScalesItsCirclesByTheDrawingUnit)
{
    auto duct = bareDuct(112, 4, KanalflanschRund, 400.0);
    duct->setObjZeinh(0.001);
    place(duct->getKanalAnschluss(0), AcGePoint3d(0, 0, 0), -AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    place(duct->getKanalAnschluss(1), AcGePoint3d(1, 0, 0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    for (int k = 2; k < 4; ++k) {
        qenDbDuctAnschluss* branch = duct->getKanalAnschluss(k);
        branch->setBreite(200.0);
        branch->setDn(200.0);
        const double side = k == 2 ? 1.0 : -1.0;
        place(branch, AcGePoint3d(0.5, 0.5 * side, 0), -AcGeVector3d::kXAxis * side, AcGeVector3d::kZAxis);
    }
    duct->updateGeometry();
    const AcDbObjectId id = addToModelSpace(duct.release());
    ASSERT_TRUE(explode(id));
    const SolidFigures figures = solids();
    ASSERT_EQ(figures.count, 1);
    EXPECT_NEAR(figures.extents.maxPoint().z - figures.extents.minPoint().z, 0.4, 1e-6) << "the run's 400 at 0.001";
    EXPECT_NEAR(figures.extents.maxPoint().y - figures.extents.minPoint().y, 1.0, 1e-6) << "both branches";
}

TEST_F(DuctSolidBodyTest, InsulationSolidGrowsOnlyWhileTheInsulationViewIsOn)
{
    auto duct = straightDuct(100, 1000.0, KanalflanschRund, 200.0, 200.0);
    duct->setIsoDicke(50.0);
    const AcDbObjectId id = addToModelSpace(duct.release());
    for (const bool on : {true, false}) {
        setConfiguration([on](qenVpDispCfg& cfg) { cfg.setDispRepTypeActive(CString(L"B_Daemmung"), on ? 1 : 0); });
        AcDbObjectPointer<qenDbDuct> opened(id, AcDb::kForRead);
        recording.clear();
        recording.setRegenType(kAcGiForExplode);
        QenStreamAcad stream(&recording.viewportDraw(), opened.object());
        QenDispRepTData data;
        qenDbDuctBodyDispRep body;
        qenDbDuctBodyUtils::s_duct = opened.object();
        qenDbDuctBodyUtils::s_segments = 16;
        ASSERT_EQ(body.drawSolidBody(stream, data, true), 1);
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
        ASSERT_EQ(qenDbDuctBodyUtils::s_segments, 32);
        std::vector<const AcGiRecordedPrimitive*> seams;
        for (const AcGiRecordedPrimitive* p : polylines())
            if (p->points.size() > 100)
                seams.push_back(p);
        if (mode != 1) {
            EXPECT_TRUE(seams.empty());
            continue;
        }
        ASSERT_EQ(seams.size(), 1u);
        const auto& points = seams[0]->points;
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
    qenDbDuctBodyUtils::s_duct = opened.object();
    qenDbDuctBodyUtils::s_segments = 32;
    qenDbDuctBodyUtils::s_zeinh = 1.0;
    ASSERT_TRUE(body.drawWickelfalz(stream, data, 150.0));
    const auto lines = polylines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->traits.selectionMarker, 10010);
    EXPECT_NEAR(std::hypot(lines[0]->points[3].y, lines[0]->points[3].z), 101.0, 1e-9);

    // An oval straight duct leaves out the quarter points of its ring.
    CorvexDbData::instance(db)->setHlrCommandEnded();
    auto oval = straightDuct(50, 1000.0, KanalflanschOval, 400.0, 200.0);
    qenDbDuctBodyUtils::s_duct = oval.get();
    recording.clear();
    {
        QenStreamAcad ovalStream(&recording.viewportDraw(), oval.get());
        ASSERT_TRUE(body.drawWickelfalz(ovalStream, data, 150.0));
    }
    ASSERT_EQ(polylines().size(), 1u);
    const std::size_t all = static_cast<std::size_t>(1000.0 / (150.0 / 32.0)) + 1;
    EXPECT_LT(polylines()[0]->points.size(), all);
    qenDbDuctBodyUtils::s_duct = nullptr;
}
