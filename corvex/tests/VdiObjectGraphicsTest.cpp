// The graphics of VDI objects: solids measured against OpenCASCADE's own bodies and their
// extents, the outlines of failed constructions, and repetitions of source entities.
#include "CorvexAppFixture.h"
#include "VdiObjectRecords.h"
#include "VdiSolidMeasures.h"
#include "VdiTestData.h"

#include "corvex/vdientities/CVdiObject.h"
#include "corvex/vdientities/CVdiObjectGraphics.h"
#include "corvex/vdientities/qenDbVdiEntity.h"

#include <acad/AcCmTransparency.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbCurve.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbPolyline.h>

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

using namespace vditest;

namespace {

// Owns what buildGraphics appended.
struct Built {
    AcArray<AcDbEntity*> entities;
    bool ok = false;
    ~Built()
    {
        for (AcDbEntity* e : entities)
            delete e;
    }
    int solids() const
    {
        int n = 0;
        for (AcDbEntity* e : entities)
            n += AcDb3dSolid::cast(e) != nullptr ? 1 : 0;
        return n;
    }
};

std::unique_ptr<Built> build(const CVdiObject& object)
{
    auto built = std::make_unique<Built>();
    built->ok = buildGraphics(object, built->entities);
    return built;
}

CVdiObject primitive(qenVdi::enType type, const NamedTexts& values)
{
    CVdiObject object;
    object.setType(type);
    CArray<qenVdiValueParam> list;
    for (const auto& v : values)
        list.Add({v.first, v.second});
    object.setValues(list);
    return object;
}

// The objects of the test's product entities, and the body each entity's graphics give.
std::map<AcDbObjectId, const CVdiObject*> g_objects;

void sourceGraphics(qenDbVdiEntity& source, AcArray<AcDbEntity*>& copies)
{
    const auto found = g_objects.find(source.objectId());
    if (found == g_objects.end())
        return;
    AcArray<AcDbEntity*> own;
    if (!buildGraphics(*found->second, own))
        return;
    AcGeMatrix3d matrix;
    found->second->getMatrix(matrix);
    for (AcDbEntity* e : own) {
        AcDbEntity* copy = nullptr;
        if (e->getTransformedCopy(matrix, copy) == Acad::eOk)
            copies.append(copy);
        delete e;
    }
}

class VdiObjectGraphicsTest : public CorvexAppTest {
protected:
    void SetUp() override
    {
        m_installed = setVdiSourceGraphics(&sourceGraphics);
        CorvexAppTest::SetUp();
        ASSERT_TRUE(loadCorvex()) << acrxDynamicLinker->lastErrorText();
    }
    void TearDown() override
    {
        setVdiSourceGraphics(m_installed);
        g_objects.clear();
        CorvexAppTest::TearDown();
    }

    VdiSourceGraphics m_installed = nullptr;

    // A product entity of the drawing whose graphics are the object's.
    AcDbObjectId entityOf(const CVdiObject& object)
    {
        const AcDbObjectId id = addToModelSpace(new qenDbVdiEntity);
        g_objects[id] = &object;
        return id;
    }
    CVdiObject repetition(std::initializer_list<AcDbObjectId> sources, const NamedTexts& values)
    {
        AcArray<AcDbObjectId> ids;
        for (const AcDbObjectId& id : sources)
            ids.append(id);
        std::unique_ptr<CVdiObject> made(CVdiObject::createFromType(qenVdi::eWIED, ids));
        CArray<qenVdiValueParam> list;
        for (const auto& v : values)
            list.Add({v.first, v.second});
        made->setValues(list);
        return *made;
    }
    // The rectangle from x = 20 (-20 when crossing is 20) to 40, y = 0 to 30, turned about the Y axis.
    std::unique_ptr<CVdiObject> revolution(double crossing, double angle)
    {
        const double left = crossing < 0 ? 20 : -20;
        AcArray<AcDbObjectId> ids;
        ids.append(polyline({{left, 0, 0}, {40, 0, 0}, {40, 30, 0}, {left, 30, 0}}));
        ids.append(addToModelSpace(new AcDbLine(AcGePoint3d(0, -10, 0), AcGePoint3d(0, 100, 0))));
        std::unique_ptr<CVdiObject> object(CVdiObject::createFromType(qenVdi::eROTA, ids));
        EXPECT_NE(object, nullptr);
        CArray<qenVdiValueParam> list;
        CString text;
        text.Format(L"%g", angle);
        list.Add({L"Winkel", text});
        object->setValues(list);
        return object;
    }
    AcDbObjectId polyline(const std::vector<std::array<double, 3>>& vertices)
    {
        auto* p = new AcDbPolyline;
        for (unsigned int i = 0; i < vertices.size(); ++i)
            p->addVertexAt(i, AcGePoint2d(vertices[i][0], vertices[i][1]), vertices[i][2]);
        p->setClosed(true);
        return addToModelSpace(p);
    }
};

TEST_F(VdiObjectGraphicsTest, PrimitivesLieInTheirLocalFrame)
{
    const TopoDS_Shape prism = [] {
        BRepBuilderAPI_MakePolygon hexagon;
        const double half = 10 * std::tan(M_PI / 6);
        for (int i = 0; i < 6; ++i) {
            const double a = i * M_PI / 3;
            // The edge at distance 10 from the X axis, turned by a.
            hexagon.Add(gp_Pnt(0, -half * std::cos(a) - 10 * std::sin(a), -half * std::sin(a) + 10 * std::cos(a)));
        }
        hexagon.Close();
        return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(hexagon.Wire()).Face(), gp_Vec(50, 0, 0)).Shape();
    }();
    const double vertex = 10 / std::cos(M_PI / 6);
    struct Case {
        const char* what;
        CVdiObject object;
        double volume;
        AcGePoint3d lo, hi;
    } const cases[] = {
        {"cuboid", primitive(qenVdi::eQUAD, {{L"L\u00E4nge (x)", L"100"}, {L"Breite (y)", L"50"}, {L"H\u00F6he (z)", L"20"}}),
         occtVolume(BRepPrimAPI_MakeBox(100, 50, 20).Shape()), {0, 0, 0}, {100, 50, 20}},
        {"cylinder", primitive(qenVdi::eZYLI, {{L"L\u00E4nge (x)", L"80"}, {L"Radius", L"15"}}),
         occtVolume(BRepPrimAPI_MakeCylinder(15, 80).Shape()), {0, -15, -15}, {80, 15, 15}},
        {"cone", primitive(qenVdi::eKEGL, {{L"L\u00E4nge (x)", L"300"}, {L"Radius", L"50"}, {L"Endradius", L"0"}}),
         occtVolume(BRepPrimAPI_MakeCone(50, 0, 300).Shape()), {0, -50, -50}, {300, 50, 50}},
        {"frustum", primitive(qenVdi::eKEGL, {{L"L\u00E4nge (x)", L"100"}, {L"Radius", L"20"}, {L"Endradius", L"40"}}),
         occtVolume(BRepPrimAPI_MakeCone(20, 40, 100).Shape()), {0, -40, -40}, {100, 40, 40}},
        {"sphere", primitive(qenVdi::eKUGL, {{L"Radius", L"25"}}), occtVolume(BRepPrimAPI_MakeSphere(25).Shape()),
         {-25, -25, -25}, {25, 25, 25}},
        {"prism", primitive(qenVdi::eVKNT, {{L"L\u00E4nge (x)", L"50"}, {L"Radius", L"10"}, {L"Kanten", L"6"}}),
         occtVolume(prism), {0, -vertex, -10}, {50, vertex, 10}},
        {"bend", primitive(qenVdi::eTOBO, {{L"Winkel", L"90"}, {L"gr. Radius", L"100"}, {L"kl. Radius", L"20"}}),
         occtVolume(BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 100, 0), gp_Dir(0, 0, 1)), 100, 20, M_PI / 2).Shape()),
         {0, -20, -20}, {120, 100, 20}},
        {"torus", primitive(qenVdi::eTOBO, {{L"Winkel", L"360"}, {L"gr. Radius", L"100"}, {L"kl. Radius", L"20"}}),
         occtVolume(BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 100, 0), gp_Dir(0, 0, 1)), 100, 20).Shape()),
         {-120, -20, -20}, {120, 220, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto built = build(c.object);
        ASSERT_TRUE(built->ok);
        ASSERT_EQ(built->entities.length(), 1);
        AcDbExtents e;
        EXPECT_NEAR(volumeOf(built->entities[0], &e), c.volume, 1e-3 * c.volume);
        expectExtents(e, c.lo, c.hi, 1e-2);
        EXPECT_EQ(built->entities[0]->colorIndex(), 0);
        EXPECT_TRUE(built->entities[0]->transparency().isByBlock());
    }
}

TEST_F(VdiObjectGraphicsTest, ConesAndBendsRunTheirWay)
{
    // A full cone has its apex at x = length: its centroid lies a quarter from the base.
    auto cone = build(primitive(qenVdi::eKEGL, {{L"L\u00E4nge (x)", L"300"}, {L"Radius", L"50"}, {L"Endradius", L"0"}}));
    ASSERT_EQ(cone->solids(), 1);
    double volume = 0, a[3], b[3], g[3];
    AcGePoint3d centroid;
    AcGeVector3d axes[3];
    AcDbExtents e;
    ASSERT_EQ(AcDb3dSolid::cast(cone->entities[0])->getMassProp(volume, centroid, a, b, a, axes, g, e), Acad::eOk);
    EXPECT_NEAR(centroid.x, 75.0, 1e-3);

    // The bend leaves the origin along +X and arrives at (R, R, 0) along +Y: its start face lies
    // in x = 0 about the origin, its end face in y = R about (R, R, 0). A transition narrows to
    // its end radius.
    auto transition = build(primitive(qenVdi::eTOBU, {{L"Winkel", L"90"}, {L"Bogen-Radius", L"100"},
                                                      {L"Rohrradius A", L"20"}, {L"Rohrradius E", L"10"}}));
    ASSERT_EQ(transition->solids(), 1);
    volumeOf(transition->entities[0], &e);
    EXPECT_NEAR(e.minPoint().x, 0.0, 1e-2);
    EXPECT_NEAR(e.minPoint().y, -20.0, 1e-2);
    EXPECT_NEAR(e.maxPoint().y, 100.0, 1e-2);
    EXPECT_NEAR(e.maxPoint().z, 20.0, 1e-2);
    EXPECT_GT(volumeOf(transition->entities[0]), M_PI * 100 * 100 * M_PI / 2);
    EXPECT_LT(volumeOf(transition->entities[0]), M_PI * 400 * 100 * M_PI / 2);
    auto* slab = new AcDb3dSolid;
    ASSERT_EQ(slab->createBox(200, 1, 200), Acad::eOk);
    slab->transformBy(AcGeMatrix3d::translation({100, 99.5, 0}));
    auto* end = static_cast<AcDb3dSolid*>(transition->entities[0]->clone());
    ASSERT_EQ(end->booleanOper(AcDb::kBoolIntersect, slab), Acad::eOk);
    volumeOf(end, &e);
    EXPECT_NEAR(e.maxPoint().z, 10.0, 0.1);
    EXPECT_NEAR(e.minPoint().x, 90.0, 0.5);
    EXPECT_NEAR(e.maxPoint().x, 110.0, 0.5);
    delete end;
    delete slab;
}

TEST_F(VdiObjectGraphicsTest, ContoursAreExtrudedAndRevolved)
{
    // A stadium: a rectangle 100 x 50 with a half circle outwards on its right side.
    std::unique_ptr<CVdiObject> stadium(CVdiObject::createFromType(
        qenVdi::eTRAN, [&] {
            AcArray<AcDbObjectId> ids;
            ids.append(polyline({{0, 0, 0}, {100, 0, 1}, {100, 50, 0}, {0, 50, 0}}));
            return ids;
        }()));
    ASSERT_NE(stadium, nullptr);
    stadium->setValues([] {
        CArray<qenVdiValueParam> list;
        list.Add({L"L\u00E4nge (x)", L"20"});
        return list;
    }());
    auto extruded = build(*stadium);
    ASSERT_TRUE(extruded->ok);
    ASSERT_EQ(extruded->solids(), 1);
    AcDbExtents e;
    EXPECT_NEAR(volumeOf(extruded->entities[0], &e), 20 * (5000 + M_PI * 625 / 2), 1e-2);
    expectExtents(e, {0, 0, 0}, {125, 50, 20}, 1e-3);
    EXPECT_EQ(extruded->entities[0]->colorIndex(), 0);

    // A rectangle 20..40 x 0..30 turned about the Y axis.
    auto turned = revolution(-20, 360);
    auto revolved = build(*turned);
    ASSERT_TRUE(revolved->ok);
    ASSERT_EQ(revolved->solids(), 1);
    EXPECT_NEAR(volumeOf(revolved->entities[0], &e), M_PI * (1600 - 400) * 30, 1e-1);
    expectExtents(e, {-40, 0, -40}, {40, 30, 40}, 1e-2);
    // A quarter turn, counter-clockwise about +Y: from +X towards -Z.
    auto quarter = build(*revolution(-20, 90));
    ASSERT_EQ(quarter->solids(), 1);
    EXPECT_NEAR(volumeOf(quarter->entities[0], &e), M_PI * (1600 - 400) * 30 / 4, 1e-1);
    expectExtents(e, {0, 0, -40}, {40, 30, 0}, 1e-2);
}

TEST_F(VdiObjectGraphicsTest, ClockwiseArcsTurnInwardsAndAClosingArcIsDrawn)
{
    // Rectangles 100 x 50 with a half circle of radius 25 on one side: a negative bulge on the
    // right side turns into the body; an arc as the last segment (its centre the contour's last
    // point) bulges out on the left and ends at point 0.
    struct Case {
        const char* what;
        std::vector<std::array<double, 3>> vertices;
        int centre;
        double value, volume, xMin, xMax;
    } const cases[] = {
        {"clockwise", {{0, 0, 0}, {100, 0, -1}, {100, 50, 0}, {0, 50, 0}}, 2, -25, 20 * (5000 - M_PI * 625 / 2), 0, 100},
        {"closing", {{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 1}}, 4, 25, 20 * (5000 + M_PI * 625 / 2), -25, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AcArray<AcDbObjectId> ids;
        ids.append(polyline(c.vertices));
        std::unique_ptr<CVdiObject> object(CVdiObject::createFromType(qenVdi::eTRAN, ids));
        ASSERT_NE(object, nullptr);
        ASSERT_EQ(object->contourPoints().GetSize(), 5);
        EXPECT_NEAR(object->contourValues()[c.centre].GetValue(), c.value, 1e-9);
        CArray<qenVdiValueParam> list;
        list.Add({L"L\u00E4nge (x)", L"20"});
        object->setValues(list);
        auto built = build(*object);
        ASSERT_TRUE(built->ok);
        ASSERT_EQ(built->solids(), 1);
        AcDbExtents e;
        EXPECT_NEAR(volumeOf(built->entities[0], &e), c.volume, 1e-2);
        expectExtents(e, {c.xMin, 0, 0}, {c.xMax, 50, 20}, 1e-3);
    }
}

TEST_F(VdiObjectGraphicsTest, AContourThatDoesNotCloseShowsInMagenta)
{
    // The arc about (90, 45) of radius 3 reaches neither of its vertices.
    auto open = objectFromRecord(qenVdi::eTRAN,
                                 {{L"0", L"0", L"0"}, {L"0", L"100", L"0"}, {L"0", L"100", L"40"},
                                  {L"3", L"90", L"45"}, {L"0", L"85", L"50"}, {L"0", L"0", L"50"}},
                                 {{L"L\u00E4nge (x)", L"20"}});
    auto built = build(*open);
    EXPECT_TRUE(built->ok);
    ASSERT_EQ(built->entities.length(), 5);  // four lines and the arc
    EXPECT_EQ(built->solids(), 0);
    for (AcDbEntity* e : built->entities) {
        EXPECT_NE(AcDbCurve::cast(e), nullptr);
        EXPECT_EQ(e->colorIndex(), 6);
        EXPECT_TRUE(e->transparency().isByBlock());
    }

    // A revolution whose region crosses its axis shows its contour and the axis.
    auto failed = build(*revolution(20, 360));
    EXPECT_TRUE(failed->ok);
    EXPECT_EQ(failed->solids(), 0);
    ASSERT_EQ(failed->entities.length(), 5);
    const auto* axis = AcDbLine::cast(failed->entities[4]);
    ASSERT_NE(axis, nullptr);
    EXPECT_TRUE(axis->startPoint().isEqualTo(AcGePoint3d(0, -10, 0)));
    EXPECT_TRUE(axis->endPoint().isEqualTo(AcGePoint3d(0, 990, 0)));
    EXPECT_NE(failed->entities[0]->colorIndex(), 6);
}

TEST_F(VdiObjectGraphicsTest, ABadContourIndexDrawsNothing)
{
    // Point 0 as an arc centre would end its arc past point 0.
    auto bad = objectFromRecord(qenVdi::eTRAN,
                                {{L"10", L"0", L"0"}, {L"0", L"100", L"0"}, {L"0", L"100", L"50"}, {L"0", L"0", L"50"}},
                                {{L"L\u00E4nge (x)", L"20"}});
    std::unique_ptr<Built> built;
    EXPECT_NO_THROW(built = build(*bad));
    EXPECT_FALSE(built->ok);
    EXPECT_EQ(built->entities.length(), 0);

    // An invalid object draws nothing either.
    auto flat = objectFromRecord(qenVdi::eTRAN, {{L"0", L"0", L"0"}, {L"0", L"100", L"0"}, {L"0", L"100", L"50"}},
                                 {{L"L\u00E4nge (x)", L"0"}});
    EXPECT_FALSE(build(*flat)->ok);
    EXPECT_FALSE(build(CVdiObject())->ok);
}

TEST_F(VdiObjectGraphicsTest, ARepetitionRepeatsItsSourcesStepByStep)
{
    // A cube of 10 whose entity sits at z = 50.
    const CVdiObject cube = [] {
        CVdiObject o = primitive(qenVdi::eQUAD, {{L"L\u00E4nge (x)", L"10"}, {L"Breite (y)", L"10"}, {L"H\u00F6he (z)", L"10"}});
        o.setCoordSystem(L"0", L"0", L"50", L"1", L"0", L"0", L"0", L"1", L"0");
        return o;
    }();
    const AcDbObjectId source = entityOf(cube);

    // Three sets 100 apart along X.
    auto row = build(repetition({source}, {{L"Wiederholungen", L"3"}, {L"Wdh-Versch. X", L"100"}}));
    ASSERT_TRUE(row->ok);
    ASSERT_EQ(row->solids(), 3);
    for (int k = 0; k < 3; ++k) {
        AcDbExtents e;
        EXPECT_NEAR(volumeOf(row->entities[k], &e), 1000.0, 1e-6);
        expectExtents(e, {100.0 * k, 0, 50}, {100.0 * k + 10, 10, 60});
    }

    // With a turn of 90 degrees about Z each step turns once more: set k is the first moved by S^k.
    auto turning = build(repetition({source}, {{L"Wiederholungen", L"3"}, {L"Wdh-Versch. X", L"100"},
                                               {L"Wdh-Drehung Z", L"90"}}));
    ASSERT_EQ(turning->solids(), 3);
    AcDbExtents e;
    volumeOf(turning->entities[1], &e);
    expectExtents(e, {90, 0, 50}, {100, 10, 60});
    volumeOf(turning->entities[2], &e);
    expectExtents(e, {90, 90, 50}, {100, 100, 60});

    // One repetition is the sources once; a source listed twice gives two sets.
    EXPECT_EQ(build(repetition({source}, {{L"Wiederholungen", L"1"}}))->solids(), 1);
    EXPECT_EQ(build(repetition({source, source}, {{L"Wiederholungen", L"2"}}))->solids(), 4);
    EXPECT_FALSE(build(repetition({source}, {{L"Wiederholungen", L"0"}}))->ok);
    // More copies than the limit build nothing.
    EXPECT_FALSE(build(repetition({source}, {{L"Wiederholungen", L"1000000000"}}))->ok);

    // A repetition of a repetition.
    const CVdiObject inner = repetition({source}, {{L"Wiederholungen", L"2"}, {L"Wdh-Versch. Y", L"20"}});
    const AcDbObjectId innerId = entityOf(inner);
    EXPECT_EQ(build(repetition({innerId}, {{L"Wiederholungen", L"2"}, {L"Wdh-Versch. X", L"50"}}))->solids(), 4);
}

TEST_F(VdiObjectGraphicsTest, ARepetitionMetAgainInItsOwnSourcesBuildsNothing)
{
    const LogCapture log;
    const CVdiObject cube = primitive(qenVdi::eQUAD, {});
    const AcDbObjectId cubeId = entityOf(cube);
    const AcDbObjectId first = addToModelSpace(new qenDbVdiEntity);
    const AcDbObjectId second = addToModelSpace(new qenDbVdiEntity);
    const CVdiObject a = repetition({cubeId, second}, {{L"Wiederholungen", L"2"}});
    const CVdiObject b = repetition({first}, {{L"Wiederholungen", L"2"}});
    g_objects[first] = &a;
    g_objects[second] = &b;

    auto built = build(a);
    EXPECT_FALSE(built->ok);
    EXPECT_EQ(built->entities.length(), 0);
    EXPECT_NE(log.text().find("  ERROR WIED: "), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("Verweiszyklus"), std::string::npos) << log.text();

    // A repetition of itself, and afterwards a sound one builds again.
    const AcDbObjectId self = addToModelSpace(new qenDbVdiEntity);
    const CVdiObject loop = repetition({self}, {{L"Wiederholungen", L"1"}});
    g_objects[self] = &loop;
    EXPECT_FALSE(build(loop)->ok);
    EXPECT_EQ(build(repetition({cubeId}, {{L"Wiederholungen", L"2"}}))->solids(), 2);
}

}  // namespace
