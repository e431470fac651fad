// The VDI object: creation from drawing curves, value lists, contour edits, transforms,
// validation and its DWG record.
#include "CorvexAppFixture.h"
#include "VdiObjectRecords.h"

#include "corvex/vdientities/CVdiObject.h"
#include "corvex/vdientities/qenDbVdiEntity.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGePlane.h>
#include <mfc/CException.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The bulge belongs to the segment that starts at the vertex: the tangent of a quarter of the
// arc's angle, 0 for a straight line, 1 for a half circle counter-clockwise and -1 for one
// clockwise.
struct Vertex {
    double x, y, bulge;
};

// Builds the list that setValues takes. The number of entries matters there: a contour edit sent
// alone refits the neighbouring points, while in a list of two it just changes the values.
CArray<qenVdiValueParam> params(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> entries)
{
    CArray<qenVdiValueParam> list;
    for (const auto& e : entries)
        list.Add({e.first, e.second});
    return list;
}

// Keeps the order getValues delivers, so a comparison with an expected vector checks the sequence
// of the names as well as their presence.
std::vector<std::wstring> names(const CVdiObject& object, bool withContour)
{
    CArray<qenVdiValueParam> values;
    object.getValues(values, withContour);
    std::vector<std::wstring> out;
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
        out.emplace_back(values[i].name.GetString());
    return out;
}

CString valueOf(const CVdiObject& object, const wchar_t* name)
{
    CArray<qenVdiValueParam> values;
    object.getValues(values, true);
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
        if (values[i].name == name)
            return values[i].value;
    return L"<none>";
}

// Returns the nine texts as origin x, y, z, then the X axis, then the Y axis. They are the stored
// expressions and not evaluated numbers, so a variable such as L1 shows up unchanged.
std::vector<std::wstring> coordTexts(const CVdiObject& object)
{
    CString t[9];
    object.getCoordSystem(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]);
    std::vector<std::wstring> out;
    for (const CString& s : t)
        out.emplace_back(s.GetString());
    return out;
}

// Takes the texts in the order coordTexts returns them. The vector must hold at least nine
// entries, since the indexes are not checked.
void setCoordTexts(CVdiObject& object, const std::vector<const wchar_t*>& t)
{
    object.setCoordSystem(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]);
}

// Evaluated contour entry i in the object's own frame, with z = 0; multiply by the matrix from
// getMatrix to get the world position. For an arc entry this is the centre, not a point on the
// contour.
AcGePoint3d local(const CVdiObject& object, int i)
{
    return {object.contourPoints()[i].x.GetValue(), object.contourPoints()[i].y.GetValue(), 0.0};
}

void expectPoint(const AcGePoint3d& p, double x, double y, double z = 0.0, double tol = 1e-6)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

// A contour with an arc centre at 3: 0 (0,0), 1 (100,0), 2 (100,40), 3 centre (90,45) radius 10,
// 4 (85,50), 5 (0,50).
std::unique_ptr<CVdiObject> cornerContour()
{
    // The neighbours deliberately do not lie on the circle: (100,40) is about 11.18 and (85,50)
    // about 7.07 away from the centre, against a radius of 10. A refit therefore shows as a moved
    // point, and its absence as an unchanged one.
    auto object = vditest::objectFromRecord(qenVdi::eTRAN,
                                            {{L"0", L"0", L"0"}, {L"0", L"100", L"0"}, {L"0", L"100", L"40"},
                                             {L"10", L"90", L"45"}, {L"0", L"85", L"50"}, {L"0", L"0", L"50"}},
                                            {{L"L\u00E4nge (x)", L"20"}});
    // The ASSERT macros need a function returning void, so here the failure is just recorded and
    // the pointer still goes back to the caller.
    EXPECT_NE(object, nullptr);
    return object;
}

class VdiObjectTest : public CorvexAppTest {
protected:
    // The base fixture is set up before the module is loaded. A fatal failure in SetUp keeps the
    // test body from running, so the tests can count on a loaded module.
    void SetUp() override
    {
        CorvexAppTest::SetUp();
        ASSERT_TRUE(loadCorvex()) << acrxDynamicLinker->lastErrorText();
    }

    // Vertices are given in the polyline's own plane; the normal and the elevation along it place
    // that plane in the world. The returned id is what the tests hand to createFromType or open
    // again.
    AcDbObjectId polyline(const std::vector<Vertex>& vertices, bool closed, double elevation = 0.0,
                          const AcGeVector3d& normal = AcGeVector3d::kZAxis)
    {
        auto* p = new AcDbPolyline;
        for (unsigned int i = 0; i < vertices.size(); ++i)
            p->addVertexAt(i, AcGePoint2d(vertices[i].x, vertices[i].y), vertices[i].bulge);
        p->setClosed(closed);
        p->setNormal(normal);
        p->setElevation(elevation);
        return addToModelSpace(p);
    }
    static AcArray<AcDbObjectId> ids(std::initializer_list<AcDbObjectId> list)
    {
        AcArray<AcDbObjectId> out;
        for (const AcDbObjectId& id : list)
            out.append(id);
        return out;
    }
};

TEST_F(VdiObjectTest, APolylineGivesTheContourOfItsSegments)
{
    // Line, clockwise half circle (bulge -1), line; open: the last vertex starts no segment.
    const std::vector<Vertex> vertices = {{0, 0, 0}, {100, 0, -1}, {100, 50, 0}, {0, 50, 0}};
    std::unique_ptr<CVdiObject> open(CVdiObject::createFromType(qenVdi::eTRAN, ids({polyline(vertices, false)})));
    ASSERT_NE(open, nullptr);
    // Three segments give three start points, and the arc adds its centre right after its own
    // start, which makes four entries. The vertex (0,50) is not among them.
    ASSERT_EQ(open->contourPoints().GetSize(), 4);
    ASSERT_EQ(open->contourValues().GetSize(), 4);
    expectPoint(local(*open, 0), 0, 0);
    expectPoint(local(*open, 1), 100, 0);
    expectPoint(local(*open, 2), 100, 25);  // the arc's centre, with a negative radius
    EXPECT_NEAR(open->contourValues()[2].GetValue(), -25.0, 1e-9);
    expectPoint(local(*open, 3), 100, 50);
    for (int i : {0, 1, 3})
        EXPECT_EQ(open->contourValues()[i].GetValue(), 0.0);
    // The number in a name is the index of the contour entry, centres counted, and not the vertex
    // number: the centre takes 2, so the third vertex is listed as P_X-3 and P_Y-3.
    EXPECT_EQ(names(*open, true), (std::vector<std::wstring>{L"L\u00E4nge (x)", L"P_X-0", L"P_Y-0", L"P_X-1", L"P_Y-1",
                                                             L"CRAD-2", L"CP_X-2", L"CP_Y-2", L"P_X-3", L"P_Y-3"}));
    EXPECT_EQ(valueOf(*open, L"CRAD-2"), L"-25");

    // Closed, the closing segment adds the last vertex; a counter-clockwise arc a positive radius.
    const std::vector<Vertex> ccw = {{0, 0, 0}, {100, 0, 1}, {100, 50, 0}, {0, 50, 0}};
    std::unique_ptr<CVdiObject> closed(CVdiObject::createFromType(qenVdi::eTRAN, ids({polyline(ccw, true)})));
    ASSERT_NE(closed, nullptr);
    // Four segments now give four start points, plus one centre.
    ASSERT_EQ(closed->contourPoints().GetSize(), 5);
    EXPECT_NEAR(closed->contourValues()[2].GetValue(), 25.0, 1e-9);
    expectPoint(local(*closed, 4), 0, 50);
    // A polyline in the world XY plane at elevation 0 gives the identity frame, written as plain
    // whole-number texts.
    EXPECT_EQ(coordTexts(*closed), (std::vector<std::wstring>{L"0", L"0", L"0", L"1", L"0", L"0", L"0", L"1", L"0"}));
}

TEST_F(VdiObjectTest, TheObjectFrameIsThePolylinesPlane)
{
    const AcGeVector3d normal = AcGeVector3d(1, 1, 1).normal();
    // A tilted normal, an elevation and an arc together: a frame that lost the elevation or turned
    // the axes within the plane would put the vertices somewhere else in the world.
    const AcDbObjectId id = polyline({{10, 0, 0}, {60, 0, 0.4}, {60, 30, 0}, {10, 30, 0}}, true, 7.0, normal);
    std::unique_ptr<CVdiObject> object(CVdiObject::createFromType(qenVdi::eTRAN, ids({id})));
    ASSERT_NE(object, nullptr);
    AcGeMatrix3d frame;
    ASSERT_TRUE(object->getMatrix(frame));
    AcDbPolyline* p = nullptr;
    ASSERT_EQ(acdbOpenObject(p, id, AcDb::kForRead), Acad::eOk);
    int vertex = 0;
    for (int i = 0; i < object->contourPoints().GetSize(); ++i) {
        // A non-zero value marks an arc centre, which has no vertex of its own. Skipping it keeps
        // the vertex counter in step with the polyline.
        if (object->contourValues()[i].GetValue() != 0.0)
            continue;
        AcGePoint3d world;
        ASSERT_EQ(p->getPointAt(static_cast<unsigned>(vertex++), world), Acad::eOk);
        const AcGePoint3d back = frame * local(*object, i);
        expectPoint(back, world.x, world.y, world.z, 1e-6);
    }
    // The loop compares just the entries it finds; this count proves that all four vertices were
    // among them.
    EXPECT_EQ(vertex, 4);
    // The object's Z is the polyline's normal.
    const AcGeVector3d z = frame * AcGeVector3d::kZAxis;
    EXPECT_NEAR(z.dotProduct(normal), 1.0, 1e-9);
    p->close();
}

TEST_F(VdiObjectTest, ARevolutionTakesItsAxisFromALineIntoItsPlane)
{
    const AcDbObjectId contour = polyline({{20, 0, 0}, {40, 0, 0}, {40, 30, 0}, {20, 30, 0}}, true, 5.0);
    // The line lies at z = 50 while the contour's plane is at z = 5, so the axis has to be
    // projected. It is also 100 long, which shows whether the direction gets normalised.
    const AcDbObjectId axis = addToModelSpace(new AcDbLine(AcGePoint3d(0, -10, 50), AcGePoint3d(0, 90, 50)));
    std::unique_ptr<CVdiObject> object(CVdiObject::createFromType(qenVdi::eROTA, ids({contour, axis})));
    ASSERT_NE(object, nullptr);
    // In the object's frame the projected start has z = 0; the height of 5 sits in the frame's
    // origin, as the third coordinate text confirms below.
    expectPoint(object->axisPoint(), 0, -10, 0);
    expectPoint(AcGePoint3d::kOrigin + object->axisDirection(), 0, 1, 0);
    EXPECT_EQ(coordTexts(*object)[2], L"5");
    EXPECT_EQ(names(*object, false), std::vector<std::wstring>{L"Winkel"});

    // Without the line, or without a polyline, there is no object.
    EXPECT_EQ(CVdiObject::createFromType(qenVdi::eROTA, ids({contour})), nullptr);
    EXPECT_EQ(CVdiObject::createFromType(qenVdi::eTRAN, ids({axis})), nullptr);
    EXPECT_EQ(CVdiObject::createFromType(qenVdi::eTRAN, ids({})), nullptr);
}

TEST_F(VdiObjectTest, OnlyARepetitionKeepsTheIds)
{
    const AcDbObjectId source = addToModelSpace(new qenDbVdiEntity);
    std::unique_ptr<CVdiObject> repetition(CVdiObject::createFromType(qenVdi::eWIED, ids({source})));
    ASSERT_NE(repetition, nullptr);
    ASSERT_EQ(repetition->ids().length(), 1);
    EXPECT_EQ(repetition->ids()[0], source);
    EXPECT_TRUE(repetition->isValid());
    // Other types are still created from the same ids but do not hold on to them; the box takes
    // none.
    std::unique_ptr<CVdiObject> box(CVdiObject::createFromType(qenVdi::eQUAD, ids({source})));
    EXPECT_EQ(box->ids().length(), 0);
    EXPECT_EQ(box->getType(), qenVdi::eQUAD);

    // A source that no longer opens.
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, source, AcDb::kForWrite), Acad::eOk);
    entity->erase();
    // The entity must be closed before the check. Still open for write, it would refuse another
    // open for that reason and not because it is erased.
    entity->close();
    // The repetition still holds the id, but with no source left that can be opened it counts as
    // invalid, and the reason is left in getLastMessage.
    EXPECT_FALSE(repetition->isValid());
    EXPECT_EQ(repetition->getLastMessage(), L"kein Wiederholungselement zugreifbar.");
}

TEST_F(VdiObjectTest, ANewObjectAndItsNames)
{
    CVdiObject object;
    EXPECT_EQ(object.getType(), qenVdi::eInvalid);
    EXPECT_EQ(object.getChildType(), qenVdi::eChildPositive);
    EXPECT_EQ(object.getUsageType(), qenVdi::eUsageGeometry);
    EXPECT_EQ(object.getDisplayName(), L"Ung\u00FCltig");
    EXPECT_EQ(coordTexts(object), (std::vector<std::wstring>{L"0", L"0", L"0", L"1", L"0", L"0", L"0", L"1", L"0"}));
    EXPECT_EQ(object.length().GetExpression(), L"100");
    EXPECT_EQ(object.angle().GetExpression(), L"360");
    EXPECT_EQ(object.edges().GetExpression(), L"6");
    // Counts carry a format without decimals, so an evaluated 6 is shown as "6".
    EXPECT_EQ(object.edges().GetFormat(), L"%.0f");
    EXPECT_EQ(object.repetitions().GetFormat(), L"%.0f");
    EXPECT_TRUE(object.radius2().GetExpression().IsEmpty());

    // Type numbers without a name, among them values on both sides of the range such as -1 and 38,
    // give an empty text and no failure. 37 gives the same text that a new object shows.
    struct Case {
        int type;
        const wchar_t* name;
    } const cases[] = {{0, L""},         {4, L""},
                       {5, L"Translationsk\u00F6rper"}, {8, L"Quader"},
                       {15, L"Torusbogen-\u00DCbergang"}, {33, L"rundes Rohr-Hosenst\u00FCck"},
                       {34, L"Textzeichenfolge"},       {35, L"Wiederholung"},
                       {36, L"Referenz"},               {37, L"Ung\u00FCltig"},
                       {38, L""},                       {-1, L""}};
    for (const Case& c : cases)
        EXPECT_EQ(CVdiObject::getTypeDisplayName(c.type), CString(c.name)) << c.type;
    // A name set by hand takes the place of the one derived from the type.
    object.setDisplayName(L"Ventilk\u00F6rper");
    EXPECT_EQ(object.getDisplayName(), L"Ventilk\u00F6rper");
    object.setUsageType(static_cast<qenVdi::enUsageType>(7));
    EXPECT_EQ(static_cast<int>(object.getUsageType()), 7);
}

TEST_F(VdiObjectTest, EachTypeListsItsValues)
{
    // The variable L does not clash with the prefix of wide literals, because L"..." is read as a
    // single token.
    const std::wstring L = L"L\u00E4nge (x)";
    struct Case {
        qenVdi::enType type;
        std::vector<std::wstring> names;
    } const cases[] = {
        {qenVdi::eTRAN, {L}},
        {qenVdi::eROTA, {L"Winkel"}},
        {qenVdi::eALBK, {}},
        {qenVdi::eQUAD, {L, L"Breite (y)", L"H\u00F6he (z)"}},
        {qenVdi::eVKNT, {L, L"Radius", L"Kanten"}},
        {qenVdi::eZYLI, {L, L"Radius"}},
        {qenVdi::eKEGL, {L, L"Radius", L"Endradius"}},
        {qenVdi::eKUGL, {L"Radius"}},
        {qenVdi::eTOBO, {L"Winkel", L"gr. Radius", L"kl. Radius"}},
        {qenVdi::eTOBU, {L"Winkel", L"Bogen-Radius", L"Rohrradius A", L"Rohrradius E"}},
        {qenVdi::eWIED,
         {L"Wiederholungen", L"Wdh-Versch. X", L"Wdh-Versch. Y", L"Wdh-Versch. Z", L"Wdh-Drehung X", L"Wdh-Drehung Y",
          L"Wdh-Drehung Z"}},
        {qenVdi::eDREI, {}},
        {qenVdi::eInvalid, {}},
    };
    // A fresh object has no contour, so even with the contour requested the list holds nothing but
    // the names of the type itself.
    for (const Case& c : cases) {
        CVdiObject object;
        object.setType(c.type);
        EXPECT_EQ(names(object, true), c.names) << c.type;
    }
}

TEST_F(VdiObjectTest, ValuesAreAssignedByNameWhateverTheType)
{
    CVdiObject object;
    object.setType(qenVdi::eTOBU);
    // Names of other types reach the same fields: "gr. Radius" fills what this type lists as
    // "Bogen-Radius", and "Radius 3" fills "Rohrradius E". "Kanten" is not listed for the type but
    // is stored all the same, and the unknown name is passed over.
    object.setValues(params({{L"gr. Radius", L"L1*2"}, {L"Rohrradius A", L"20"}, {L"Radius 3", L"15"},
                             {L"Winkel", L"90"}, {L"Kanten", L"8"}, {L"unbekannt", L"1"}}));
    EXPECT_EQ(valueOf(object, L"Bogen-Radius"), L"L1*2");
    EXPECT_EQ(valueOf(object, L"Rohrradius A"), L"20");
    EXPECT_EQ(valueOf(object, L"Rohrradius E"), L"15");
    EXPECT_EQ(object.edges().GetExpression(), L"8");
    EXPECT_EQ(object.edges().GetFormat(), L"%.0f");

    // Rotations are taken in degrees and kept in radians.
    object.setType(qenVdi::eWIED);
    // 90 degrees become pi/2 and -22.5 become -pi/8. Shifts keep their expression, so the variable
    // B stays as text.
    object.setValues(params({{L"Wdh-Drehung X", L"90"}, {L"Wdh-Drehung Z", L"-22.5"}, {L"Wdh-Versch. Y", L"B"}}));
    EXPECT_NEAR(object.repetitionRotation(0), kPi / 2, 1e-12);
    EXPECT_NEAR(object.repetitionRotation(2), -kPi / 8, 1e-12);
    // Going back from radians must give the short text, "90" and not a long decimal with rounding
    // noise.
    EXPECT_EQ(valueOf(object, L"Wdh-Drehung X"), L"90");
    EXPECT_EQ(valueOf(object, L"Wdh-Drehung Y"), L"0");
    EXPECT_EQ(valueOf(object, L"Wdh-Drehung Z"), L"-22.5");
    EXPECT_EQ(valueOf(object, L"Wdh-Versch. Y"), L"B");
    // A contour name without contour points: skipped.
    EXPECT_NO_THROW(object.setValues(params({{L"P_X-0", L"1"}})));
    // The index plays no part while the contour is empty. Once there are points, an index beyond
    // them throws, as ContourIndexesOutsideTheContourAreRefused shows.
    EXPECT_NO_THROW(object.setValues(params({{L"CP_X-3", L"1"}})));
}

TEST_F(VdiObjectTest, OneArcEditRefitsItsNeighbours)
{
    // The circle of radius 20 about (90, 45) meets x = 100 at y = 45 -/+ sqrt(300) and y = 50 at
    // x = 90 -/+ sqrt(375): the points nearest to the old ones are taken.
    auto object = cornerContour();
    object->setValues(params({{L"CRAD-3", L"20"}}));
    // The two meetings are at y = 27.68 and y = 62.32. The old y was 40, so the first is nearer,
    // 12.32 away against 22.32.
    expectPoint(local(*object, 2), 100, 45 - std::sqrt(300.0));
    // Here the choice is between x = 70.64 and x = 109.36; from the old x of 85 the first is
    // nearer.
    expectPoint(local(*object, 4), 90 - std::sqrt(375.0), 50);
    expectPoint(local(*object, 3), 90, 45);
    expectPoint(local(*object, 1), 100, 0);
    expectPoint(local(*object, 5), 0, 50);
    EXPECT_EQ(object->contourValues()[3].GetExpression(), L"20");

    // Two entries change the values only.
    auto twice = cornerContour();
    // With two entries no refit takes place: points 2 and 4 stay where they were although the
    // radius is now 20. Code that wants the neighbours adjusted has to send the edit on its own.
    twice->setValues(params({{L"CRAD-3", L"20"}, {L"P_Y-5", L"60"}}));
    expectPoint(local(*twice, 2), 100, 40);
    expectPoint(local(*twice, 4), 85, 50);
    expectPoint(local(*twice, 5), 0, 60);

    // A moved radius first shifts the centre along the corner's bisector, here (-1, 0).
    auto moved = cornerContour();
    // The radius grows from 10 to 20, so the centre moves by that difference of 10, from x = 90 to
    // x = 80, before the neighbours are fitted to the new circle.
    moved->setValues(params({{L"MCRAD-3", L"20"}}));
    expectPoint(local(*moved, 3), 80, 45);
    // The circle about (80,45) just touches x = 100, so both meetings fall together at y = 45. A
    // tangent side must still count as meeting the circle.
    expectPoint(local(*moved, 2), 100, 45);
    expectPoint(local(*moved, 4), 80 + std::sqrt(375.0), 50);

    // A moved centre refits both sides to the circle about it.
    auto centre = cornerContour();
    // About (90,40) with radius 10 the circle touches x = 100 at (100,40) and y = 50 at (90,50).
    // Point 2 was already there; point 4 moves from x = 85.
    centre->setValues(params({{L"CP_Y-3", L"40"}}));
    expectPoint(local(*centre, 2), 100, 40);
    expectPoint(local(*centre, 4), 90, 50);
}

TEST_F(VdiObjectTest, ContourIndexesOutsideTheContourAreRefused)
{
    // The contour has the entries 0 to 5, so 6 is the first index past its end. CRAD-0 is refused
    // although entry 0 exists, and in "MCRAD--1" the second dash makes the index negative.
    // make_pair turns the literals into pointers, so texts of different lengths share one type in
    // the list.
    for (const auto& entry : {std::make_pair(L"CRAD-6", L"1"), std::make_pair(L"P_Y-9", L"1"),
                              std::make_pair(L"CRAD-0", L"5"), std::make_pair(L"MCRAD--1", L"5")}) {
        auto object = cornerContour();
        // MFC exceptions are thrown as pointers, so the handler catches the pointer and releases
        // it itself with Delete.
        try {
            object->setValues(params({entry}));
            ADD_FAILURE() << CStringA(entry.first).GetString() << " accepted";
        } catch (CInvalidArgException* e) {
            e->Delete();
        }
        EXPECT_EQ(object->contourValues()[0].GetExpression(), L"0");
    }
    // A refused list changes nothing, not even its entries before the bad one.
    auto object = cornerContour();
    try {
        // Two good entries stand before the bad one. The indexes must therefore be checked for the
        // whole list before the first value is assigned.
        object->setValues(params({{L"L\u00E4nge (x)", L"99"}, {L"CRAD-3", L"20"}, {L"P_Y-6", L"1"}}));
        ADD_FAILURE() << "accepted";
    } catch (CInvalidArgException* e) {
        e->Delete();
    }
    EXPECT_EQ(object->contourValues()[3].GetExpression(), L"10");
    EXPECT_EQ(object->length().GetExpression(), L"20");
}

TEST_F(VdiObjectTest, OnlyPlainNumberPositionsMoveAndNeverByAMirror)
{
    // The rightmost factor acts first: the turn takes X to (0,1,0) and Y to (-1,0,0), then the
    // shift moves the origin to (10,20,30).
    const AcGeMatrix3d move = AcGeMatrix3d::translation(AcGeVector3d(10, 20, 30)) *
                              AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis);
    CVdiObject plain;
    EXPECT_EQ(plain.transform(move), Acad::eOk);
    // The cosine of pi/2 is not exactly 0 in floating point, so the new texts have to be cleaned
    // of such remainders to read "0".
    EXPECT_EQ(coordTexts(plain), (std::vector<std::wstring>{L"10", L"20", L"30", L"0", L"1", L"0", L"-1", L"0", L"0"}));

    CVdiObject variable;
    setCoordTexts(variable, {L"0", L"0", L"L1", L"1", L"0", L"0", L"0", L"1", L"0"});
    // One variable in the origin keeps all nine texts as they are, axes included, since writing a
    // number would lose the link to L1. The call still returns eOk, so the status does not tell
    // whether the object moved.
    EXPECT_EQ(variable.transform(move), Acad::eOk);
    EXPECT_EQ(coordTexts(variable), (std::vector<std::wstring>{L"0", L"0", L"L1", L"1", L"0", L"0", L"0", L"1", L"0"}));

    CVdiObject mirrored;
    setCoordTexts(mirrored, {L"5", L"0", L"0", L"1", L"0", L"0", L"0", L"1", L"0"});
    // The mirror would take x = 5 to -5. The texts hold just the X and Y axes, and Z follows from
    // them as a right-handed third axis, so a reflection could not be stored.
    EXPECT_EQ(mirrored.transform(AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis))),
              Acad::eOk);
    EXPECT_EQ(coordTexts(mirrored)[0], L"5");

    // The matrix: origin and normalised axes of the evaluated texts.
    CVdiObject scaled;
    // The axes have lengths 2 and 3. Normalised they are (0,1,0) and (-1,0,0) with Z = (0,0,1), so
    // (1,1,1) lands on (1,2,3) + (-1,1,1) = (0,3,4).
    setCoordTexts(scaled, {L"1", L"2", L"3", L"0", L"2", L"0", L"-3", L"0", L"0"});
    AcGeMatrix3d m;
    ASSERT_TRUE(scaled.getMatrix(m));
    expectPoint(m * AcGePoint3d(1, 1, 1), 1 - 1, 2 + 1, 3 + 1);
}

TEST_F(VdiObjectTest, ValidationFollowsTheType)
{
    // Values that a case leaves out keep the defaults of a new object; a bare eTRAN passes because
    // its length starts at 100. The limits differ by type: a radius of 0 is refused for eZYLI,
    // while an end radius of 0 is accepted for eKEGL.
    struct Case {
        qenVdi::enType type;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> values;
        bool valid;
    } const cases[] = {
        {qenVdi::eTRAN, {}, true},
        {qenVdi::eTRAN, {{L"L\u00E4nge (x)", L"0"}}, false},
        {qenVdi::eROTA, {{L"Winkel", L"0"}}, true},
        {qenVdi::eInvalid, {}, true},
        {qenVdi::eQUAD, {{L"H\u00F6he (z)", L"-1"}}, false},
        {qenVdi::eVKNT, {{L"Kanten", L"2"}}, false},
        {qenVdi::eVKNT, {{L"Kanten", L"3"}}, true},
        {qenVdi::eZYLI, {{L"Radius", L"0"}}, false},
        {qenVdi::eKEGL, {{L"Endradius", L"0"}}, true},
        {qenVdi::eKEGL, {{L"Endradius", L"-1"}}, false},
        {qenVdi::eKUGL, {}, true},
        {qenVdi::eTOBO, {{L"kl. Radius", L"20"}}, true},
        {qenVdi::eTOBO, {{L"kl. Radius", L"20"}, {L"Winkel", L"361"}}, false},
        {qenVdi::eTOBO, {{L"kl. Radius", L"120"}}, false},
        {qenVdi::eTOBO, {}, false},  // no minor radius
        {qenVdi::eTOBU, {{L"Rohrradius A", L"20"}, {L"Rohrradius E", L"30"}}, true},
        {qenVdi::eTOBU, {{L"Rohrradius A", L"20"}, {L"Rohrradius E", L"130"}}, false},
        {qenVdi::eDREI, {}, false},
        {qenVdi::eREKA, {}, false},
        {qenVdi::eRFER, {}, false},
        {static_cast<qenVdi::enType>(40), {}, false},
    };
    for (const Case& c : cases) {
        CVdiObject object;
        object.setType(c.type);
        CArray<qenVdiValueParam> list;
        for (const auto& v : c.values)
            list.Add({v.first, v.second});
        object.setValues(list);
        // The type and the number of values are printed because several cases share a type.
        EXPECT_EQ(object.isValid(), c.valid) << c.type << " " << c.values.size();
    }
    CVdiObject zero;
    zero.setType(qenVdi::eTRAN);
    zero.setValues(params({{L"L\u00E4nge (x)", L"0"}}));
    EXPECT_FALSE(zero.isValid());
    EXPECT_EQ(zero.getLastMessage(), L"Extrusionsl\u00E4nge ist Null!");
    CVdiObject none;
    none.setType(qenVdi::eWIED);
    none.setValues(params({{L"Wiederholungen", L"0"}}));
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.getLastMessage(), L"Anzahl der Wiederholungen kleiner 0!");
}

TEST_F(VdiObjectTest, ReplaceWorksOnValuesOrOnTheOrigin)
{
    CVdiObject object;
    object.setType(qenVdi::eQUAD);
    object.setValues(params({{L"L\u00E4nge (x)", L"L1+L1"}, {L"Breite (y)", L"L12"}}));
    setCoordTexts(object, {L"L1", L"0", L"L1", L"L1", L"0", L"0", L"0", L"1", L"0"});
    // The first flag selects the values, the second the origin. The replacement works on plain
    // text and not on whole names, so L12 contains L1 and becomes B2.
    object.replace(L"L1", L"B", true, false);
    EXPECT_EQ(valueOf(object, L"L\u00E4nge (x)"), L"B+B");
    EXPECT_EQ(valueOf(object, L"Breite (y)"), L"B2");
    EXPECT_EQ(coordTexts(object)[0], L"L1");
    object.replace(L"L1", L"C", false, true);
    // Just the three origin texts change; the L1 in the X axis stays.
    EXPECT_EQ(coordTexts(object), (std::vector<std::wstring>{L"C", L"0", L"C", L"L1", L"0", L"0", L"0", L"1", L"0"}));
    EXPECT_EQ(valueOf(object, L"L\u00E4nge (x)"), L"B+B");
}

TEST_F(VdiObjectTest, TheRecordKeepsEverything)
{
    const AcDbObjectId source = addToModelSpace(new qenDbVdiEntity);
    // The null id goes in with the source so that the read below can show it being dropped.
    std::unique_ptr<CVdiObject> object(CVdiObject::createFromType(qenVdi::eWIED, ids({source, AcDbObjectId::kNull})));
    object->setChildType(qenVdi::eChildNegative);
    object->setUsageType(qenVdi::eUsageDefinition);
    object->setDisplayName(L"Rippe");
    setCoordTexts(*object, {L"L1", L"2", L"3", L"0", L"1", L"0", L"-1", L"0", L"0"});
    object->setValues(params({{L"Wiederholungen", L"4"}, {L"Wdh-Versch. X", L"L1/2"}, {L"Wdh-Drehung Y", L"30"}}));
    AcDbDwgMemoryFiler filer;
    ASSERT_EQ(object->dwgOutFields(&filer), Acad::eOk);
    // Writing leaves the position at the end of the data; without the rewind there would be
    // nothing to read.
    filer.rewind();
    CVdiObject back;
    ASSERT_EQ(back.dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(back.getType(), qenVdi::eWIED);
    EXPECT_EQ(back.getChildType(), qenVdi::eChildNegative);
    EXPECT_EQ(back.getUsageType(), qenVdi::eUsageDefinition);
    EXPECT_EQ(back.getDisplayName(), L"Rippe");
    ASSERT_EQ(back.ids().length(), 1);  // the null id is not read back
    EXPECT_EQ(back.ids()[0], source);
    EXPECT_EQ(coordTexts(back), coordTexts(*object));
    EXPECT_EQ(valueOf(back, L"Wiederholungen"), L"4");
    EXPECT_EQ(valueOf(back, L"Wdh-Versch. X"), L"L1/2");
    EXPECT_NEAR(back.repetitionRotation(1), kPi / 6, 1e-9);

    auto contour = cornerContour();
    AcDbDwgMemoryFiler again;
    ASSERT_EQ(contour->dwgOutFields(&again), Acad::eOk);
    again.rewind();
    CVdiObject copy;
    ASSERT_EQ(copy.dwgInFields(&again), Acad::eOk);
    ASSERT_EQ(copy.contourPoints().GetSize(), 6);
    for (int i = 0; i < 6; ++i) {
        // Expressions are compared and not evaluated numbers, because a record that stored results
        // would lose formulas.
        EXPECT_EQ(copy.contourPoints()[i].x.GetExpression(), contour->contourPoints()[i].x.GetExpression());
        EXPECT_EQ(copy.contourPoints()[i].y.GetExpression(), contour->contourPoints()[i].y.GetExpression());
        EXPECT_EQ(copy.contourValues()[i].GetExpression(), contour->contourValues()[i].GetExpression());
    }
    EXPECT_EQ(valueOf(copy, L"L\u00E4nge (x)"), L"20");
}

TEST_F(VdiObjectTest, ADamagedRecordReadsAsAnErrorWithoutThrowing)
{
    // The record up to its contour count.
    auto head = [](AcDbDwgMemoryFiler& filer, std::int32_t points) {
        // The fields must come in the same order as in objectFromRecord, since the reader knows
        // them by position alone and a missing one would shift everything after it.
        filer.writeInt32(qenVdi::eTRAN);
        filer.writeInt32(1);
        filer.writeInt32(1);
        filer.writeString(std::wstring());
        filer.writeInt32(0);
        for (const wchar_t* t : {L"0", L"0", L"0", L"1", L"0", L"0", L"0", L"1", L"0"})
            filer.writeString(std::wstring(t));
        filer.writePoint3d(AcGePoint3d::kOrigin);
        filer.writeVector3d(AcGeVector3d::kXAxis);
        filer.writeVector3d(AcGeVector3d::kYAxis);
        filer.writePoint3d(AcGePoint3d::kOrigin);
        filer.writeVector3d(AcGeVector3d(0, 0, 0));
        // The count is written apart from the points, so a caller can announce more points than it
        // then writes.
        filer.writeInt32(points);
    };

    // A value entry naming a contour point the record has none of.
    AcDbDwgMemoryFiler named;
    head(named, 0);
    named.writeInt32(1);
    named.writeString(std::wstring(L"CRAD-9"));
    named.writeString(std::wstring(L"5"));
    named.rewind();
    CVdiObject object;
    // Starts as eOk so that a call that throws, and so never assigns the status, fails the check
    // below as well.
    Acad::ErrorStatus status = Acad::eOk;
    EXPECT_NO_THROW(status = object.dwgInFields(&named));
    EXPECT_NE(status, Acad::eOk);

    // A contour count far beyond what the record holds takes only the points there are.
    AcDbDwgMemoryFiler cut;
    // The count announces 1048576 points, but five texts follow: one whole point (0, 10, 20) and
    // two texts of a second. The reader has to stop when the data ends, and the incomplete point
    // is dropped.
    head(cut, 1 << 20);
    for (const wchar_t* t : {L"0", L"10", L"20", L"0", L"30"})
        cut.writeString(std::wstring(t));
    cut.rewind();
    CVdiObject short_;
    EXPECT_NE(short_.dwgInFields(&cut), Acad::eOk);
    ASSERT_EQ(short_.contourPoints().GetSize(), 1);
    // Values and points stay the same length even after a broken read, so one index remains valid
    // for both arrays.
    EXPECT_EQ(short_.contourValues().GetSize(), 1);
    EXPECT_EQ(short_.contourPoints()[0].y.GetExpression(), L"20");
}

TEST_F(VdiObjectTest, AnOldContourPlaneIsTakenIntoTheFrame)
{
    // Object frame: origin (0, 0, 5); contour plane: origin (10, 0, 0) turned by 90 degrees about Z.
    const AcGeMatrix3d objectFrame = AcGeMatrix3d::translation(AcGeVector3d(0, 0, 5));
    AcGeMatrix3d plane;
    // The plane's X axis points along the object's Y and its Y axis along the object's -X, so the
    // order in which the two frames are multiplied makes a difference.
    plane.setCoordSystem(AcGePoint3d(10, 0, 0), AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
    AcDbDwgMemoryFiler filer;
    filer.writeInt32(qenVdi::eROTA);
    filer.writeInt32(1);
    filer.writeInt32(1);
    filer.writeString(std::wstring());
    filer.writeInt32(0);
    for (const wchar_t* t : {L"0", L"0", L"5", L"1", L"0", L"0", L"0", L"1", L"0"})
        filer.writeString(std::wstring(t));
    filer.writePoint3d(AcGePoint3d(10, 0, 0));
    filer.writeVector3d(AcGeVector3d::kYAxis);
    filer.writeVector3d(-AcGeVector3d::kXAxis);
    // Unlike the contour points, the axis does not go through the contour plane, so it must be
    // converted when the plane is merged into the frame. In the new frame it becomes the point
    // (3,0,0) with direction (1,0,0).
    filer.writePoint3d(AcGePoint3d(10, 3, 0));  // axis, in the object's frame
    filer.writeVector3d(AcGeVector3d::kYAxis);
    filer.writeInt32(3);
    for (const wchar_t* t : {L"0", L"0", L"0", L"0", L"40", L"0", L"0", L"40", L"20"})
        filer.writeString(std::wstring(t));
    filer.writeInt32(1);
    filer.writeString(std::wstring(L"Winkel"));
    filer.writeString(std::wstring(L"180"));
    filer.rewind();
    CVdiObject object;
    ASSERT_EQ(object.dwgInFields(&filer), Acad::eOk);

    // The same world placement of every point, the identity plane.
    AcGeMatrix3d frame;
    object.getMatrix(frame);
    for (int i = 0; i < 3; ++i) {
        const AcGePoint3d p = local(object, i);
        // For the point (40,20) the plane gives (-10,40,0) and the object frame lifts it to
        // (-10,40,5). The contour numbers stay as recorded; it is the frame that takes in the
        // plane.
        const AcGePoint3d before = objectFrame * plane * p;
        const AcGePoint3d after = frame * p;
        expectPoint(after, before.x, before.y, before.z);
    }
    expectPoint(frame * object.axisPoint(), 10, 3, 5);
    expectPoint(AcGePoint3d::kOrigin + frame * object.axisDirection(), 0, 1, 0);
    // The plane has to be reset once it is merged, or writing and reading the object again would
    // apply it a second time.
    EXPECT_TRUE(object.contourPlaneOrigin().isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_TRUE(object.contourPlaneXAxis().isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_TRUE(object.contourPlaneYAxis().isEqualTo(AcGeVector3d::kYAxis));
    EXPECT_EQ(valueOf(object, L"Winkel"), L"180");

    // Written back with the identity plane.
    AcDbDwgMemoryFiler out;
    ASSERT_EQ(object.dwgOutFields(&out), Acad::eOk);
    out.rewind();
    // Both variables are overwritten again and again; these reads just move the position past the
    // fields in front of the plane.
    std::int32_t n = 0;
    std::wstring text;
    out.readInt32(&n);
    out.readInt32(&n);
    out.readInt32(&n);
    out.readString(text);
    out.readInt32(&n);
    for (int i = 0; i < 9; ++i)
        out.readString(text);
    AcGePoint3d origin;
    AcGeVector3d x, y;
    out.readPoint3d(&origin);
    out.readVector3d(&x);
    out.readVector3d(&y);
    // A default AcGePoint3d is already the origin, so the comparison after this could pass even if
    // nothing had been read. The status rules that out.
    EXPECT_EQ(out.filerStatus(), Acad::eOk);
    EXPECT_TRUE(origin.isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_TRUE(x.isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_TRUE(y.isEqualTo(AcGeVector3d::kYAxis));
}

}  // namespace
