// The graphics lines of inline equipment: the factory, the common fields and the fields of each
// element code (golden lines), colours, materials, repetition, line kinds, the shared element
// operations (axes, copies, rotation, parameters, transforms, copying) and the connection and
// insert-alignment elements.
#include "DravikTestFixture.h"

#include "dravik/catalog/qenDbVerbinderDict.h"
#include "dravik/drawelements/CAnschlussElement.h"
#include "dravik/drawelements/CBasicDrawBuffer.h"
#include "dravik/drawelements/CBlockRefDrawElement.h"
#include "dravik/drawelements/CCircleDrawElements.h"
#include "dravik/drawelements/CInsertAlignmentElement.h"
#include "dravik/drawelements/COvalDrawElements.h"
#include "dravik/drawelements/CRectDrawElements.h"
#include "dravik/drawelements/qenDrawElementState.h"
#include "dravik/duct/qenDbDuctAnschluss.h"

#include <acad/AcDbDictionary.h>
#include <acad/AcDbMaterial.h>
#include <win/CRuntime.h>

#include <cfloat>
#include <memory>
#include <typeinfo>

namespace {

constexpr double kPi = 3.141592653589793;

// Does what a reader of stored lines has to do: take the number before the first semicolon, have
// the factory make the class for it, and let that object read the full line. "202;;0;..." gives
// 202 and a pipe. An unknown code yields null, which callers check where it matters.
std::unique_ptr<CBasicDrawElement> parse(const wchar_t* line, AcDbDictionary* materials = nullptr)
{
    const int code = _wtoi(line);
    std::unique_ptr<CBasicDrawElement> element(createDrawElement(code));
    if (element) {
        EXPECT_TRUE(element->setDataFromLine(line, materials)) << CStringA(line).GetString();
    }
    return element;
}

::testing::AssertionResult vectorNear(const AcGeVector3d& actual, const AcGeVector3d& expected)
{
    // The length of the difference covers the three components with one tolerance, which absorbs
    // rounding from sines and cosines such as cos 90° not being exactly 0.
    if ((actual - expected).length() < 1e-9)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

}  // namespace

// The drawing unit factor is static and outlives a test, and one test here sets it to 0.001. It is
// therefore put back to 1.0 on both sides of each test.
class DrawElementLinesTest : public DravikTest {
protected:
    void SetUp() override
    {
        DravikTest::SetUp();
        setStaticZeinh(1.0);
    }
    void TearDown() override
    {
        setStaticZeinh(1.0);
        DravikTest::TearDown();
    }
};

// Ties a code to its exact class and to the answers of the type queries that callers use to choose
// a path.
TEST_F(DrawElementLinesTest, FactoryMakesOneClassPerCode)
{
    struct Case {
        int code;
        const std::type_info& type;
        // The flags are not exclusive: the symbol pipes 103 and 203 are shell and block elements
        // at once, whereas code 1 is a block element without a shell.
        bool shell, block, connection, alignment;
    };
    const Case cases[] = {
        {1, typeid(CBlockRefDrawElement), false, true, false, false},
        {2, typeid(CAnschlussElement), false, false, true, false},
        {3, typeid(CInsertAlignmentElement), false, false, false, true},
        {100, typeid(CRectHoleDrawElement), true, false, false, false},
        {101, typeid(CRectFaceDrawElement), true, false, false, false},
        {102, typeid(CRectPipeDrawElement), true, false, false, false},
        {103, typeid(CRectSymbolPipeDrawElement), true, true, false, false},
        {104, typeid(CRectBoxDrawElement), true, false, false, false},
        {105, typeid(CRectRahmenDrawElement), true, false, false, false},
        {200, typeid(CCircleHoleDrawElement), true, false, false, false},
        {201, typeid(CCircleFaceDrawElement), true, false, false, false},
        {202, typeid(CCirclePipeDrawElement), true, false, false, false},
        {203, typeid(CCircleSymbolPipeDrawElement), true, true, false, false},
        {204, typeid(CCircleCylinderDrawElement), true, false, false, false},
        {205, typeid(CCircleRahmenDrawElement), true, false, false, false},
        {300, typeid(COvalHoleDrawElement), true, false, false, false},
        {301, typeid(COvalFaceDrawElement), true, false, false, false},
        {302, typeid(COvalPipeDrawElement), true, false, false, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CBasicDrawElement> element(createDrawElement(c.code));
        ASSERT_TRUE(element) << c.code;
        // typeid looks up the dynamic class because made refers to a polymorphic object. An exact
        // match is asked for, so a class derived from the expected one would fail too.
        const CBasicDrawElement& made = *element;
        EXPECT_TRUE(typeid(made) == c.type) << c.code;
        EXPECT_EQ(element->code, c.code);
        EXPECT_EQ(element->isShellElement(), c.shell) << c.code;
        EXPECT_EQ(element->isBlockElement(), c.block) << c.code;
        EXPECT_EQ(element->isAnschlussElement(), c.connection) << c.code;
        EXPECT_EQ(element->isInsertAlignmentElement(), c.alignment) << c.code;
        // Only the round and oval pipes have silhouettes.
        const bool silhouette = c.code == 202 || c.code == 203 || c.code == 204 || c.code == 302;
        EXPECT_EQ(element->hasSilhouette(), silhouette) << c.code;
    }
    // These are the neighbours just outside the known ranges, along with 99, the code of a header
    // line, for which no element is made.
    for (const int code : {0, 4, 99, 106, 206, 303, -1})
        EXPECT_EQ(createDrawElement(code), nullptr) << code;
}

TEST_F(DrawElementLinesTest, NewElementsSitAtTheUndefinedPointWithWorldAxes)
{
    // The segment count is a global of the drawing; 24 is set as a marker so that a constructor
    // resetting it would be noticed. It goes back to 0 at the end.
    s_circleSegments = 24;
    std::unique_ptr<CBasicDrawElement> element(createDrawElement(202));
    EXPECT_EQ(s_circleSegments, 24);  // construction leaves the drawing's segment count alone
    // DBL_MAX in all three coordinates stands for a position not yet read, which keeps it apart
    // from a real element at the origin. Such an element is not valid until a line has filled it.
    EXPECT_EQ(element->position.x, DBL_MAX);
    EXPECT_EQ(element->position.y, DBL_MAX);
    EXPECT_EQ(element->position.z, DBL_MAX);
    EXPECT_TRUE(vectorNear(element->xAxis, AcGeVector3d::kXAxis));
    EXPECT_TRUE(vectorNear(element->yAxis, AcGeVector3d::kYAxis));
    EXPECT_TRUE(vectorNear(element->zAxis, AcGeVector3d::kZAxis));
    EXPECT_EQ(element->reservedInt, -1);
    EXPECT_EQ(element->repeatCount, 1);
    EXPECT_TRUE(element->repeatVector.isZeroLength());
    EXPECT_TRUE(element->materialId.isNull());
    EXPECT_EQ(element->scale.sx, 1.0);
    EXPECT_FALSE(element->isValid());
    s_circleSegments = 0;
}

// Shows the layout shared by the codes, counted from 0: code, name, position in 2 to 4, angles in
// 5 to 7, colour 8, a number 9, material 10, repeat count, spacing and direction in 11 to 13, the
// marker EXT in 14. The fields of the single code start at 15.
TEST_F(DrawElementLinesTest, CommonFieldsOfAFaceLine)
{
    const auto face = parse(L"101;Front;0;0;0;0;0;0;1;;;;;;EXT;300;500");
    ASSERT_TRUE(face);
    EXPECT_EQ(face->lineText, L"101;Front;0;0;0;0;0;0;1;;;;;;EXT;300;500");
    EXPECT_EQ(face->name, L"Front");
    EXPECT_TRUE(face->position.isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_TRUE(face->color.isByACI());
    EXPECT_EQ(face->color.colorIndex(), 1);
    EXPECT_EQ(face->a, 300.0);
    EXPECT_EQ(face->b, 500.0);
    // The repeat count is empty in this line, yet there is one copy: the element itself counts as
    // the first.
    EXPECT_EQ(face->copyCount(), 1);
    // An empty number field leaves -1, the value from construction, so it can be told from a given
    // 0.
    EXPECT_EQ(face->reservedInt, -1);
    EXPECT_TRUE(face->materialId.isNull());
    EXPECT_TRUE(face->materialName.IsEmpty());
    EXPECT_TRUE(face->isValid());

    // Turned about Z, blue, three copies along Y, marker in lower case; the position is scaled
    // by the drawing unit while it is read.
    setStaticZeinh(0.001);
    const auto disc = parse(L"201;;10;0;0;90;0;0;0,0,255;7;;3;150;Y;ext;200");
    ASSERT_TRUE(disc);
    EXPECT_TRUE(disc->position.isEqualTo(AcGePoint3d(0.01, 0.0, 0.0)));
    // The line gives degrees and the element stores radians. The axes are derived at the same
    // time: 90° about Z takes X to Y and Y to -X.
    EXPECT_NEAR(disc->angleXY, kPi / 2.0, 1e-15);
    EXPECT_TRUE(vectorNear(disc->xAxis, AcGeVector3d::kYAxis));
    EXPECT_TRUE(vectorNear(disc->yAxis, -AcGeVector3d::kXAxis));
    EXPECT_TRUE(vectorNear(disc->zAxis, AcGeVector3d::kZAxis));
    EXPECT_TRUE(disc->color.isByColor());
    EXPECT_EQ(disc->color.red(), 0);
    EXPECT_EQ(disc->color.green(), 0);
    EXPECT_EQ(disc->color.blue(), 255);
    EXPECT_EQ(disc->reservedInt, 7);
    EXPECT_EQ(disc->repeatCount, 3);
    EXPECT_EQ(disc->repeatSpacing, 150.0);  // millimetres
    EXPECT_EQ(disc->repeatDirection, L"y");
    EXPECT_EQ(disc->d, 200.0);
    // The direction refers to the axes of the equipment, not of the element: the disc is turned
    // and its own Y axis points to -X, but the copies still go along +Y.
    EXPECT_TRUE(vectorNear(disc->getDirectionVector(), AcGeVector3d::kYAxis));
    // Copy 2 is two steps from the position, with the factor applied to the spacing: 2 * 150 *
    // 0.001 = 0.3.
    EXPECT_TRUE(disc->copyOrigin(2).isEqualTo(AcGePoint3d(0.01, 0.3, 0.0)));
}

// One field holds two notations. A single number is a colour index, with 0 and 256 meaning by
// block and by layer; a comma makes it red, green and blue.
TEST_F(DrawElementLinesTest, ColourFields)
{
    struct Case {
        const wchar_t* field;
        AcCmEntityColor::ColorMethod method;
        int index;
        int red, green, blue;
    };
    // An empty field counts as 0 and so gives by block. A component left out repeats the last one
    // given, so 10,20 becomes 10, 20, 20. Larger numbers keep their low byte: 266 - 256 = 10 and
    // 513 - 512 = 1.
    const Case cases[] = {
        {L"7", AcCmEntityColor::kByACI, 7, -1, -1, -1},
        {L"256", AcCmEntityColor::kByLayer, 256, -1, -1, -1},
        {L"0", AcCmEntityColor::kByBlock, 0, -1, -1, -1},
        {L"", AcCmEntityColor::kByBlock, 0, -1, -1, -1},
        {L"0,0,0", AcCmEntityColor::kByColor, -1, 0, 0, 0},
        {L"255,128,0", AcCmEntityColor::kByColor, -1, 255, 128, 0},
        {L"10,20", AcCmEntityColor::kByColor, -1, 10, 20, 20},
        {L"266,1,513", AcCmEntityColor::kByColor, -1, 10, 1, 1},  // low 8 bits
        {L" 3", AcCmEntityColor::kByACI, 3, -1, -1, -1},
    };
    for (const Case& c : cases) {
        const CString line = CString(L"101;;0;0;0;0;0;0;") + c.field + L";;;;;;EXT;100;100";
        const auto element = parse(line.GetString());
        ASSERT_TRUE(element);
        const AcCmColor& color = element->color;
        EXPECT_EQ(color.colorMethod(), c.method) << CStringA(c.field).GetString();
        // The value -1 in a case means not compared. The index is also left unchecked for by layer
        // and by block, where the method already says it.
        if (c.index >= 0 && c.method == AcCmEntityColor::kByACI) {
            EXPECT_EQ(color.colorIndex(), c.index);
        }
        if (c.red >= 0) {
            EXPECT_EQ(color.red(), c.red) << CStringA(c.field).GetString();
            EXPECT_EQ(color.green(), c.green) << CStringA(c.field).GetString();
            EXPECT_EQ(color.blue(), c.blue) << CStringA(c.field).GetString();
        }
    }
}

// Covers how a line's material name is resolved, the limits of the repeat count, and how lines
// that are not elements are told apart.
TEST_F(DrawElementLinesTest, MaterialsRepetitionAndHeaderLines)
{
    AcDbDictionary* materials = nullptr;
    ASSERT_EQ(db->getMaterialDictionary(materials, AcDb::kForWrite), Acad::eOk);
    auto* steel = new AcDbMaterial();
    steel->setName(L"Stahl");
    AcDbObjectId steelId;
    // From here the dictionary's database owns the material, which is why it is closed rather than
    // deleted.
    ASSERT_EQ(materials->setAt(L"Stahl", steel, steelId), Acad::eOk);
    steel->close();

    const auto known = parse(L"101;;0;0;0;0;0;0;1;;Stahl;;;;EXT;1;1", materials);
    EXPECT_EQ(known->materialId, steelId);
    EXPECT_EQ(known->materialName, L"Stahl");
    // A name that is not in the dictionary, or no dictionary at all, is not an error: the id stays
    // null and the name is kept.
    const auto unknown = parse(L"101;;0;0;0;0;0;0;1;;Holz;;;;EXT;1;1", materials);
    EXPECT_TRUE(unknown->materialId.isNull());
    EXPECT_EQ(unknown->materialName, L"Holz");
    const auto without = parse(L"101;;0;0;0;0;0;0;1;;Stahl;;;;EXT;1;1");
    EXPECT_TRUE(without->materialId.isNull());
    materials->close();

    // Repeat counts: 0 and 1 both one copy, a negative one is one, a huge one is capped.
    struct Count {
        const wchar_t* field;
        int stored, copies;
    };
    // The stored number and the number of copies differ for an empty field: 0 is stored but one
    // copy drawn. 10001 is the first value over the limit of 10000. The cap keeps a damaged line
    // from asking for billions of copies.
    for (const Count& c : {Count{L"", 0, 1}, Count{L"1", 1, 1}, Count{L"-5", 1, 1}, Count{L"3", 3, 3},
                           Count{L"2000000000", CBasicDrawElement::kMaxRepeatCount, CBasicDrawElement::kMaxRepeatCount},
                           Count{L"10001", 10000, 10000}}) {
        const auto element = parse((CString(L"101;;0;0;0;0;0;0;1;;;") + c.field + L";10;x;EXT;1;1").GetString());
        EXPECT_EQ(element->repeatCount, c.stored) << CStringA(c.field).GetString();
        EXPECT_EQ(element->copyCount(), c.copies) << CStringA(c.field).GetString();
    }

    // A header line is not an element line.
    std::unique_ptr<CBasicDrawElement> element(createDrawElement(101));
    // The call answers false, yet it has already taken over the code and the line text. A caller
    // has to go by the return value, since the object, made as a 101, now carries 99.
    EXPECT_FALSE(element->setDataFromLine(L"99;Fan;M1;Maker", nullptr));
    EXPECT_EQ(element->code, 99);
    EXPECT_EQ(element->lineText, L"99;Fan;M1;Maker");
    EXPECT_TRUE(element->name.IsEmpty());

    struct Kind {
        const wchar_t* line;
        enGraphicsLineKind kind;
    };
    // The marker is compared without regard to case but must be complete, so "EX" is ignored like
    // an empty one. A line too short to reach the marker is ignored too. Code 99 makes a header
    // line even with EXT in place.
    for (const Kind& k : {Kind{L"101;;0;0;0;0;0;0;1;;;;;;EXT;1;1", eGraphicsElementLine},
                          Kind{L"101;;0;0;0;0;0;0;1;;;;;;ext;1;1", eGraphicsElementLine},
                          Kind{L"101;;0;0;0;0;0;0;1;;;;;;;1;1", eGraphicsIgnoredLine},
                          Kind{L"101;;0;0;0;0;0;0;1;;;;;;EX;1;1", eGraphicsIgnoredLine},
                          Kind{L"101;;0;0;0", eGraphicsIgnoredLine},
                          Kind{L"99;Fan;;;;;;;;;;;;;EXT", eGraphicsHeaderLine},
                          Kind{L"", eGraphicsIgnoredLine}})
        EXPECT_EQ(graphicsLineKind(k.line), k.kind) << CStringA(k.line).GetString();
}

// One golden line per element code: the line format is stored in drawings.
TEST_F(DrawElementLinesTest, GoldenLinesPerCode)
{
    // Expected contents of the size fields, listed in member order; the line itself gives the
    // length after the cross section for most codes. Fields a code does not use are expected to
    // stay 0.
    struct Case {
        const wchar_t* line;
        double l, a, b, c, d, e, f, r1;
        int alignment;
        const wchar_t* block;
        double sx, sy, sz;
    };
    // Second sizes left out are taken from the first: 102 with 200;400;500 gets c = 200 and d =
    // 400, and a further 100 changes c alone. In 204 the trailing 400 is not used, so f stays 0.
    // In 302 the gap leaves c = 200 while d becomes 300. Scale values cross over: 2;3;4 in the 103
    // line gives sx = 3, sy = 2, sz = 4.
    const Case cases[] = {
        {L"100;;0;0;0;0;0;0;1;;;;;;EXT;300;500;4", 0, 300, 500, 0, 0, 0, 0, 0, 4, L"", 1, 1, 1},
        {L"101;;0;0;0;0;0;0;1;;;;;;EXT;300;500;2", 0, 300, 500, 0, 0, 0, 0, 0, 2, L"", 1, 1, 1},
        {L"102;;0;0;0;0;0;0;1;;;;;;EXT;200;400;500", 500, 200, 400, 200, 400, 0, 0, 0, 0, L"", 1, 1, 1},
        {L"102;;0;0;0;0;0;0;1;;;;;;EXT;200;400;500;100", 500, 200, 400, 100, 400, 0, 0, 0, 0, L"", 1, 1, 1},
        {L"102;;0;0;0;0;0;0;1;;;;;;EXT;200;400;500;100;200;5", 500, 200, 400, 100, 200, 0, 0, 0, 5, L"", 1, 1, 1},
        {L"103;;0;0;0;0;0;0;1;;;;;;EXT;200;400;1000;Pfeil;2;2;3;4;1", 1000, 200, 400, 200, 400, 0, 0, 0, 0, L"Pfeil",
         3, 2, 4},
        {L"104;;0;0;0;0;0;0;1;;;;;;EXT;200;400;500;;;1", 500, 200, 400, 200, 400, 0, 0, 0, 1, L"", 1, 1, 1},
        {L"105;;0;0;0;0;0;0;1;;;;;;EXT;200;400;20", 0, 200, 400, 0, 0, 0, 0, 20, 0, L"", 1, 1, 1},
        {L"200;;0;0;0;0;0;0;1;;;;;;EXT;100", 0, 0, 0, 0, 100, 0, 0, 0, 0, L"", 1, 1, 1},
        {L"201;;0;0;0;0;0;0;1;;;;;;EXT;200", 0, 0, 0, 0, 200, 0, 0, 0, 0, L"", 1, 1, 1},
        {L"202;;0;0;0;0;0;0;1;;;;;;EXT;200;1000", 1000, 0, 0, 0, 200, 200, 0, 0, 0, L"", 1, 1, 1},
        {L"202;;0;0;0;0;0;0;1;;;;;;EXT;300;1000;100;400", 1000, 0, 0, 0, 300, 100, 400, 0, 0, L"", 1, 1, 1},
        {L"203;;0;0;0;0;0;0;1;;;;;;EXT;250;800;Luefter;4;2;5;3", 800, 0, 0, 0, 250, 250, 0, 0, 0, L"Luefter", 5, 5,
         5},
        {L"204;;0;0;0;0;0;0;1;;;;;;EXT;300;1000;;400", 1000, 0, 0, 0, 300, 300, 0, 0, 0, L"", 1, 1, 1},
        {L"205;;0;0;0;0;0;0;1;;;;;;EXT;200;20", 0, 0, 0, 0, 200, 0, 0, 20, 0, L"", 1, 1, 1},
        {L"300;;0;0;0;0;0;0;1;;;;;;EXT;200;400", 0, 200, 400, 0, 0, 0, 0, 0, 0, L"", 1, 1, 1},
        {L"301;;0;0;0;0;0;0;1;;;;;;EXT;200;400;3", 0, 200, 400, 0, 0, 0, 0, 0, 3, L"", 1, 1, 1},
        {L"302;;0;0;0;0;0;0;1;;;;;;EXT;200;400;1000;;300", 1000, 200, 400, 200, 300, 0, 0, 0, 0, L"", 1, 1, 1},
        {L"1;;0;0;0;0;0;0;1;;;;;;EXT;Klappe;1;2;3;4;2;1", 0, 0, 0, 0, 0, 0, 0, 0, 0, L"Klappe", 3, 2, 1},
        {L"1;;0;0;0;0;0;0;1;;;;;;EXT;Klappe", 0, 0, 0, 0, 0, 0, 0, 0, 0, L"Klappe", 1, 1, 1},
        {L"1;;0;0;0;0;0;0;1;;;;;;EXT;Klappe;2;;;", 0, 0, 0, 0, 0, 0, 0, 0, 0, L"Klappe", 1, 1, 1},
    };
    for (const Case& c : cases) {
        const auto element = parse(c.line);
        ASSERT_TRUE(element) << CStringA(c.line).GetString();
        const std::string text = CStringA(c.line).GetString();
        // Comparing the unused fields as well reveals a value that was read into the wrong member,
        // not just one that was lost.
        EXPECT_EQ(element->l, c.l) << text;
        EXPECT_EQ(element->a, c.a) << text;
        EXPECT_EQ(element->b, c.b) << text;
        EXPECT_EQ(element->c, c.c) << text;
        EXPECT_EQ(element->d, c.d) << text;
        EXPECT_EQ(element->e, c.e) << text;
        EXPECT_EQ(element->f, c.f) << text;
        EXPECT_EQ(element->r1, c.r1) << text;
        EXPECT_EQ(element->alignment, c.alignment) << text;
        EXPECT_EQ(element->blockName, c.block) << text;
        EXPECT_EQ(element->scale.sx, c.sx) << text;
        EXPECT_EQ(element->scale.sy, c.sy) << text;
        EXPECT_EQ(element->scale.sz, c.sz) << text;
        // The text is kept exactly as given, since it is what the drawing stores and what a later
        // read starts from.
        EXPECT_EQ(element->lineText, c.line);
    }
    const auto block = parse(L"1;;0;0;0;0;0;0;1;;;;;;EXT;Klappe;1;2;3;4;2;1");
    // These members belong to the derived class, so a cast is needed. With 1;2;3;4;2;1 behind the
    // block name the first field is the scale mode, the next three the scale values, then the
    // visibility and the mirror switch.
    const auto& ref = static_cast<const CBlockRefDrawElement&>(*block);
    EXPECT_EQ(ref.scaleMode, 1);
    EXPECT_EQ(ref.visibilityMode, 2);
    EXPECT_TRUE(ref.mirrorWithAirDirection);
    const auto symbol = parse(L"103;;0;0;0;0;0;0;1;;;;;;EXT;200;400;1000;Pfeil;2;2;3;4;1");
    EXPECT_EQ(static_cast<const CRectSymbolPipeDrawElement&>(*symbol).visibilityMode, 1);
    EXPECT_TRUE(symbol->isValid());
}

// The same mode number gives different results for the three element classes, because they take
// their sizes from different places: the values in the line or the pipe's own dimensions.
TEST_F(DrawElementLinesTest, BlockScaleModes)
{
    struct Case {
        const wchar_t* line;
        double sx, sy, sz;
    };
    const Case cases[] = {
        // Block reference: mode 3 takes 0.8 × the smaller magnitude, signs by the table.
        {L"1;;0;0;0;0;0;0;1;;;;;;EXT;B;3;100;50;1", 40, 40, 40},
        {L"1;;0;0;0;0;0;0;1;;;;;;EXT;B;3;-100;50;1", 40, -40, 40},
        {L"1;;0;0;0;0;0;0;1;;;;;;EXT;B;4;100;-50;-1", -40, 40, -40},
        {L"1;;0;0;0;0;0;0;1;;;;;;EXT;B;7;100;50;1", 1, 1, 1},
        // Rectangular symbol pipe: 0.8 × the smallest of |a|, |b|, l.
        {L"103;;0;0;0;0;0;0;1;;;;;;EXT;200;400;1000;S;3;1;1;7", 160, 160, 1},
        {L"103;;0;0;0;0;0;0;1;;;;;;EXT;200;400;1000;S;3;-1;1;7", 160, -160, 1},
        {L"103;;0;0;0;0;0;0;1;;;;;;EXT;200;400;1000;S;4;1;-1;7", -160, 160, 160},
        // Round symbol pipe: the largest value.
        {L"203;;0;0;0;0;0;0;1;;;;;;EXT;250;800;S;3;2;5;3", 5, 5, 1},
        {L"203;;0;0;0;0;0;0;1;;;;;;EXT;250;800;S;4;2;5;9", 9, 9, 9},
    };
    for (const Case& c : cases) {
        const auto element = parse(c.line);
        EXPECT_EQ(element->scale.sx, c.sx) << CStringA(c.line).GetString();
        EXPECT_EQ(element->scale.sy, c.sy) << CStringA(c.line).GetString();
        EXPECT_EQ(element->scale.sz, c.sz) << CStringA(c.line).GetString();
    }
}

// Runs one pipe through the shared operations in sequence. The steps build on each other: angles,
// position and repeat vector left by one step are the input of the next.
TEST_F(DrawElementLinesTest, RotationParametersCopiesAndTransforms)
{
    const auto pipe = parse(L"202;;100;0;0;0;0;0;1;;;3;100;-z;EXT;200;1000");
    // An unknown plane key changes no angle but rebuilds the axes from the stored ones.
    pipe->angleXY = kPi / 2.0;
    // The angle was written straight to the member, so the axes are out of step with it until a
    // setRotation call rebuilds them. The 1.0 for the unknown key must not reach any angle.
    pipe->setRotation(L"zx", 1.0);
    EXPECT_EQ(pipe->angleXZ, 0.0);
    EXPECT_TRUE(vectorNear(pipe->xAxis, AcGeVector3d::kYAxis));
    pipe->setRotation(L"xy", 0.0);
    EXPECT_TRUE(vectorNear(pipe->xAxis, AcGeVector3d::kXAxis));
    // A quarter turn in the YZ plane takes the Y axis to Z. It is taken back afterwards so that
    // the later steps start from world axes.
    pipe->setRotation(L"yz", kPi / 2.0);
    EXPECT_TRUE(vectorNear(pipe->yAxis, AcGeVector3d::kZAxis));
    pipe->setRotation(L"yz", 0.0);

    // The answer is 0 for a known name and something else for an unknown one, in which case no
    // value changes. Names are case sensitive: l is known, L is not.
    EXPECT_EQ(pipe->setParameter(L"l", 750.0), 0);
    EXPECT_EQ(pipe->l, 750.0);
    EXPECT_EQ(pipe->setParameter(L"r4", 5.0), 0);
    EXPECT_EQ(pipe->r4, 5.0);
    EXPECT_NE(pipe->setParameter(L"L", 1.0), 0);
    EXPECT_NE(pipe->setParameter(L"x", 1.0), 0);
    EXPECT_EQ(pipe->l, 750.0);

    // Three copies 100 apart along -Z of the equipment.
    pipe->getDirectionVector();
    // copyOrigin works with the stored repeat vector, which is of zero length after construction
    // and is filled by getDirectionVector. That call has to come first, even if its result is not
    // used. Copy 0 is the position itself.
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(pipe->copyOrigin(k).isEqualTo(AcGePoint3d(100.0, 0.0, -100.0 * k))) << k;
    // An unknown direction leaves the vector as it was.
    pipe->repeatDirection = L"up";
    EXPECT_TRUE(vectorNear(pipe->getDirectionVector(), -AcGeVector3d::kZAxis));

    // In the product the right-hand matrix acts first: the pipe at (100, 0, 0) is turned to (0,
    // 100, 0) and then moved to (0, 150, 0). In the other order it would end at (-50, 100, 0).
    const AcGeMatrix3d move = AcGeMatrix3d::translation(AcGeVector3d(0.0, 50.0, 0.0)) *
                              AcGeMatrix3d::rotation(kPi / 2.0, AcGeVector3d::kZAxis);
    pipe->transformBy(move);
    EXPECT_TRUE(pipe->position.isEqualTo(AcGePoint3d(0.0, 150.0, 0.0)));
    EXPECT_TRUE(vectorNear(pipe->xAxis, AcGeVector3d::kYAxis));
    // Acts on the position, which goes from x = 0 to 1; the direction gained from the turn before
    // is kept.
    pipe->transformPosition(AcGeMatrix3d::translation(AcGeVector3d(1.0, 0.0, 0.0)));
    EXPECT_TRUE(pipe->position.isEqualTo(AcGePoint3d(1.0, 150.0, 0.0)));
    EXPECT_TRUE(vectorNear(pipe->xAxis, AcGeVector3d::kYAxis));

    // Block and symbol elements keep their place and only store the matrix.
    for (const wchar_t* line : {L"203;;10;20;30;0;0;0;1;;;;;;EXT;250;800;S", L"103;;10;20;30;0;0;0;1;;;;;;EXT;1;1;1;S",
                                L"1;;10;20;30;0;0;0;1;;;;;;EXT;S"}) {
        const auto symbol = parse(line);
        symbol->transformBy(move);
        EXPECT_TRUE(symbol->position.isEqualTo(AcGePoint3d(10.0, 20.0, 30.0))) << CStringA(line).GetString();
        EXPECT_TRUE(vectorNear(symbol->xAxis, AcGeVector3d::kXAxis));
        // The matrix is a member of each of the three classes, not of their common base, so the
        // object is tried against them in turn. The assertion below catches a class that matches
        // none.
        const AcGeMatrix3d* stored = nullptr;
        if (auto* round = dynamic_cast<CCircleSymbolPipeDrawElement*>(symbol.get()))
            stored = &round->blockTransform;
        else if (auto* rect = dynamic_cast<CRectSymbolPipeDrawElement*>(symbol.get()))
            stored = &rect->blockTransform;
        else if (auto* ref = dynamic_cast<CBlockRefDrawElement*>(symbol.get()))
            stored = &ref->blockTransform;
        ASSERT_NE(stored, nullptr);
        EXPECT_TRUE(stored->isEqualTo(move));
    }
}

// The source gets state from three sources: the line, setters and a transform. A copy made by
// reading the line again would lose the last two, so copyFrom has to carry over the members
// themselves.
TEST_F(DrawElementLinesTest, CopyFromTakesTheWholeElement)
{
    const auto source = parse(L"1;Klappe;10;20;30;45;0;0;3;5;Stahl;2;50;x;EXT;Klappe;2;2;1;1;3;1");
    // Any valid id will do here; the current space is just one that is at hand. What matters is
    // that the copy answers the same id.
    source->setBlockId(db->currentSpaceId());
    source->firstVertex = 4;
    source->endEdge = 9;
    // For a block element this changes blockTransform and not the position, which is why the
    // matrix is compared at the end.
    source->transformBy(AcGeMatrix3d::translation(AcGeVector3d(5.0, 0.0, 0.0)));
    // The copy is first made with the source's code, so both are of the same class and the members
    // of the derived class have a place to go.
    std::unique_ptr<CBasicDrawElement> copy(createDrawElement(source->code));
    copy->copyFrom(*source);
    EXPECT_EQ(copy->lineText, source->lineText);
    EXPECT_EQ(copy->name, L"Klappe");
    EXPECT_TRUE(copy->position.isEqualTo(source->position));
    EXPECT_EQ(copy->angleXY, source->angleXY);
    EXPECT_TRUE(vectorNear(copy->xAxis, source->xAxis));
    EXPECT_TRUE(copy->color == source->color);
    EXPECT_EQ(copy->reservedInt, 5);
    EXPECT_EQ(copy->materialName, L"Stahl");
    EXPECT_EQ(copy->repeatCount, 2);
    EXPECT_EQ(copy->repeatSpacing, 50.0);
    EXPECT_EQ(copy->repeatDirection, L"x");
    EXPECT_EQ(copy->firstVertex, 4);
    EXPECT_EQ(copy->endEdge, 9);
    EXPECT_EQ(copy->blockName, L"Klappe");
    EXPECT_EQ(copy->getBlockId(), db->currentSpaceId());
    // The line gives 2 and then 1, and these cross over to sx = 1 and sy = 2. The copy must hold
    // the finished values and not swap them again.
    EXPECT_EQ(copy->scale.sx, 1.0);
    EXPECT_EQ(copy->scale.sy, 2.0);
    const auto& from = static_cast<const CBlockRefDrawElement&>(*source);
    const auto& to = static_cast<const CBlockRefDrawElement&>(*copy);
    EXPECT_EQ(to.scaleMode, 2);
    EXPECT_EQ(to.visibilityMode, 3);
    EXPECT_TRUE(to.mirrorWithAirDirection);
    EXPECT_TRUE(to.blockTransform.isEqualTo(from.blockTransform));

    // The connection and symbol classes have members of their own, so each is copied once to show
    // that those fields come along with the common ones.
    const auto connection = parse(L"2;;0;0;0;0;0;0;1;;;;;;EXT;2;MUFFE;250");
    std::unique_ptr<CBasicDrawElement> connectionCopy(createDrawElement(2));
    connectionCopy->copyFrom(*connection);
    EXPECT_EQ(static_cast<CAnschlussElement&>(*connectionCopy).verbindungsTyp, KanalflanschRund);
    EXPECT_EQ(static_cast<CAnschlussElement&>(*connectionCopy).connectorText, L"MUFFE");
    const auto symbol = parse(L"203;;0;0;0;0;0;0;1;;;;;;EXT;250;800;S;3;2;5;3;3");
    std::unique_ptr<CBasicDrawElement> symbolCopy(createDrawElement(203));
    symbolCopy->copyFrom(*symbol);
    EXPECT_EQ(static_cast<CCircleSymbolPipeDrawElement&>(*symbolCopy).scaleMode, 3);
    EXPECT_EQ(static_cast<CCircleSymbolPipeDrawElement&>(*symbolCopy).visibilityMode, 3);
    EXPECT_EQ(symbolCopy->scale.sx, 5.0);
}

TEST_F(DrawElementLinesTest, ConnectionLinesSetUpTheEnd)
{
    struct Case {
        const wchar_t* line;
        eVerbindungsTyp typ;
        lueftungAnschlussProperty kind;
        // A dn or height of -1 is a mark in this table that the value is not compared, not a size
        // that is expected.
        double diameter, dn, width, height;
        bool valid;
    };
    // Two sizes are read as height, then width: 200;400 gives width 400 and height 200, and the
    // diameter takes the width. With a single size both become 300. The connector key is case
    // sensitive, so "Muffe" gives no connector where MUFFE does. A round end without a key becomes
    // eSchaft, while an oval or rectangular one does not.
    const Case cases[] = {
        // (height -1: not set for a round end)
        {L"2;;0;0;0;0;0;0;1;;;;;;EXT;2;;250", KanalflanschRund, eSchaft, 250, 250, 250, -1, true},
        {L"2;;0;0;0;0;0;0;1;;;;;;EXT;2;SCHAFT;160", KanalflanschRund, eSchaft, 160, 160, 160, -1, true},
        {L"2;;0;0;0;0;0;0;1;;;;;;EXT;2;MUFFE;200", KanalflanschRund, eMuffe, 200, 200, 200, -1, true},
        {L"2;;0;0;0;0;0;0;1;;;;;;EXT;2;Muffe;200", KanalflanschRund, eKeinVerbinder, 200, 200, 200, -1, true},
        {L"2;;0;0;0;0;0;0;1;;;;;;EXT;3;MUFFE;200;400", KanalflanschOval, eMuffe, 400, -1, 400, 200, true},
        {L"2;;0;0;0;0;0;0;1;;;;;;EXT;3;OVAL;200;400", KanalflanschOval, eKeinVerbinder, 400, -1, 400, 200, true},
        {L"2;;0;0;0;0;0;0;1;;;;;;EXT;1;;300;500", KanalflanschRechteckig, eKeinVerbinder, 500, -1, 500, 300, true},
        {L"2;;0;0;0;0;0;0;1;;;;;;EXT;1;;300", KanalflanschRechteckig, eKeinVerbinder, 300, -1, 300, 300, true},
        // A component joint is round: the size is its diameter.
        {L"2;;0;0;0;0;0;0;1;;;;;;EXT;;;300;400", Bauteilverbindung, eKeinVerbinder, 300, 300, 300, -1, true},
        {L"2;;0;0;0;0;0;0;1;;;;;;EXT;9;;300", KeinVerbindungsTyp, eKeinVerbinder, 300, -1, 300, 300, false},
    };
    for (const Case& c : cases) {
        const std::string text = CStringA(c.line).GetString();
        const auto element = parse(c.line);
        // The cast to a reference throws if the factory made another class, so a wrong object
        // cannot go on to the checks.
        auto& connection = dynamic_cast<CAnschlussElement&>(*element);
        EXPECT_EQ(connection.isValid(), c.valid) << text;
        qenDbDuctAnschluss end;
        // Applying succeeds even for type 9, which isValid rejects. The two answers are
        // independent, and a caller that wants to leave out unknown types has to ask isValid.
        EXPECT_TRUE(connection.applyToAnschluss(end));
        EXPECT_EQ(end.getVerbindungsTyp(), c.typ) << text;
        EXPECT_EQ(end.getAnschlussTyp(), c.kind) << text;
        EXPECT_EQ(end.getDurchmesser(), c.diameter) << text;
        if (c.dn >= 0.0) {
            EXPECT_EQ(end.getDn(), c.dn) << text;
        }
        EXPECT_EQ(end.getBreite(), c.width) << text;
        if (c.height >= 0.0) {
            EXPECT_EQ(end.getHoehe(), c.height) << text;
        }
    }

    // The end faces along the element's X axis: with XY = 180 along -X.
    for (const auto& [angle, normal] : {std::pair{L"0", AcGeVector3d::kXAxis}, std::pair{L"180", -AcGeVector3d::kXAxis}}) {
        // The angle goes into field 5, the rotation about Z. Turning by 180 reverses the normal
        // and leaves the position at (500, 0, 100).
        const auto element = parse((CString(L"2;;500;0;100;") + angle + L";0;0;1;;;;;;EXT;1;;300;500").GetString());
        qenDbDuctAnschluss end;
        static_cast<CAnschlussElement&>(*element).applyToAnschluss(end);
        EXPECT_TRUE(end.getPosition().isEqualTo(AcGePoint3d(500.0, 0.0, 100.0)));
        EXPECT_TRUE(vectorNear(end.getNormal(), normal));
    }

    // A rectangular end with a layer key takes that connector definition of the drawing.
    qenDbVerbinderDict::instance()->createDefaultRecords(db);
    const AcDbObjectId sb20 = qenDbVerbinderDict::instance()->getAtLayerkuerzel(L"SB20", db);
    ASSERT_FALSE(sb20.isNull());
    const auto flanged = parse(L"2;;0;0;0;0;0;0;1;;;;;;EXT;1;SB20;300;500");
    qenDbDuctAnschluss end;
    static_cast<CAnschlussElement&>(*flanged).applyToAnschluss(end);
    // With a definition found, the end's kind becomes eVerbinderDefinition and the record id says
    // which one, so the two have to be set together.
    EXPECT_EQ(end.getAnschlussTyp(), eVerbinderDefinition);
    EXPECT_EQ(end.getRecIdVerbinder(), sb20);
    const auto unknownKey = parse(L"2;;0;0;0;0;0;0;1;;;;;;EXT;1;XY99;300;500");
    qenDbDuctAnschluss other;
    static_cast<CAnschlussElement&>(*unknownKey).applyToAnschluss(other);
    // A key without a definition is not reported as an error; the end simply carries no record.
    EXPECT_TRUE(other.getRecIdVerbinder().isNull());
}

TEST_F(DrawElementLinesTest, InsertAlignmentLine)
{
    const auto element = parse(L"3;;250;0;100;90;0;0;1;;;;;;EXT");
    ASSERT_TRUE(element);
    EXPECT_TRUE(element->isValid());
    QenAnschluss end;
    // Set to a round type first, so that the expected KeinVerbindungsTyp proves that applying the
    // line resets it.
    end.setVerbindungsTyp(KanalflanschRund);
    EXPECT_TRUE(static_cast<CInsertAlignmentElement&>(*element).applyToAnschluss(end));
    EXPECT_EQ(end.getVerbindungsTyp(), KeinVerbindungsTyp);
    // The usage text marks the end as an insert alignment, as its connection type no longer says
    // anything. The position comes over unchanged, and the 90° about Z turn the normal to +Y.
    EXPECT_EQ(end.getVerwendung(), L"SWP");
    EXPECT_TRUE(end.getPosition().isEqualTo(AcGePoint3d(250.0, 0.0, 100.0)));
    EXPECT_TRUE(vectorNear(end.getNormal(), AcGeVector3d::kYAxis));
}

// The name is held twice, as a member and inside the stored line, and both must change together.
// Otherwise the old block would return when the drawing is read again.
TEST_F(DrawElementLinesTest, ReplaceBlockNameRewritesTheLine)
{
    const auto element = parse(L"1;Pfeil_Abluft;0;0;0;0;0;0;1;;;;;;EXT;Pfeil_Abluft;2;1;1;1;0;1");
    auto& block = static_cast<CBlockRefDrawElement&>(*element);
    // The replacement works on the text of the line, so the description in field 1 changes along
    // with the block name in field 15, because both hold the same word here.
    block.replaceBlockName(L"pfeil_zuluft");
    EXPECT_EQ(block.blockName, L"pfeil_zuluft");
    EXPECT_EQ(block.lineText, L"1;pfeil_zuluft;0;0;0;0;0;0;1;;;;;;EXT;pfeil_zuluft;2;1;1;1;0;1");
    // Exact case: another spelling stays.
    block.replaceBlockName(L"PFEIL");
    EXPECT_EQ(block.lineText, L"1;PFEIL;0;0;0;0;0;0;1;;;;;;EXT;PFEIL;2;1;1;1;0;1");
    // Reading the rewritten line again shows that its fields are still in place and that the new
    // name survives a round trip through the stored form.
    const auto again = parse(block.lineText.GetString());
    EXPECT_EQ(again->blockName, L"PFEIL");
}
