// Reading an IFC text: statements cut in one quote-aware pass, the schema, the argument
// splitter, the readers, memoised records, units, and damaged files.
#include "IfcReaderTestSupport.h"

#include "corvex/ifcimport/IfcElementRecords.h"
#include "corvex/ifcimport/IfcMaterialRecords.h"
#include "corvex/ifcimport/IfcRelationRecords.h"
#include "corvex/ifcimport/IfcRepresentationRecords.h"
#include "corvex/ifcimport/IfcSpatialRecords.h"

#include <qentest/TestEnv.h>

#include <fstream>

namespace {

// Feeds small IFC texts to the file model and checks what comes back as split arguments,
// statements and typed records. A statement is looked up by its number and turned into a record on
// request, which may pull in further records it refers to. Input that cannot be used shows up as a
// null record, an empty text, false or -1, depending on the call. The static readers are tested on
// bare argument texts without a model.
const std::wstring kBeam2x3 = L"#10=IFCBEAM('2O2Fr$t4X7Zf8NOew3FLOH',$,'Balken',$,$,$,$,$)";

// Gives "#5=IFCX()" for 5 and "IFCX()", with no blanks around the equals sign and no closing
// semicolon.
std::wstring line(int id, const std::wstring& rest)
{
    return L"#" + std::to_wstring(id) + L"=" + rest;
}

}  // namespace

TEST(IfcFileModelTest, SchemaComesFromTheQuotedNameAndDecidesTheArgumentCounts)
{
    struct Case {
        const wchar_t* schema;
        int expected;
        bool beamRead;
    };
    // The schema numbers do not follow the age of the schemas: IFC4 is 0 and IFC2X3 is 1. IFC4X3
    // begins with IFC4, so a comparison of the first four letters would wrongly give 0 for it.
    for (const Case& c : {Case{L"IFC4", 0, false}, Case{L"IFC2X3", 1, true}, Case{L"IFC4X3", 2, true}}) {
        auto model = ifcModel(c.schema, {kBeam2x3});
        EXPECT_EQ(model->schema(), c.expected) << CStringA(c.schema).GetString();
        // The cast of a null instance is null too, so a beam with the wrong number of arguments
        // ends here without a crash.
        auto* beam = dynamic_cast<IfcBeamArguments*>(model->getInstance(10));
        EXPECT_EQ(beam != nullptr, c.beamRead) << CStringA(c.schema).GetString();
        if (beam != nullptr) {
            // The statement has eight arguments and none for the predefined type, which then reads
            // like an omitted value.
            EXPECT_EQ(beam->PredefinedType, L"$");
            EXPECT_EQ(beam->Name, L"Balken");
            EXPECT_EQ(beam->kind, kIfcBeam);
        }
    }
}

TEST(IfcFileModelTest, ArgumentsAreSplitIntoTexts)
{
    std::vector<std::wstring> args;
    ASSERT_TRUE(IfcFileModel::splitArguments(
        L"#7=IFCX('',$,.E.,IFCLABEL('x'),IFCBOOLEAN(.T.),-1.5E-3,(#1,#2),'it''s, a;b/c',*,#12,"
        L"((0.,0.),(1.,2.)))",
        args));
    // Quotes, the brackets of a list and the type name around a value are taken off, one level
    // deep: ((0.,0.),(1.,2.)) keeps its inner brackets. An empty string becomes an empty text,
    // while an omitted value stays $ and can be told apart.
    const std::vector<std::wstring> expected = {L"",  L"$",          L".E.", L"x",   L".T.",
                                                L"-1.5E-3", L"#1,#2", L"it's, a;b/c", L"*", L"#12",
                                                L"(0.,0.),(1.,2.)"};
    EXPECT_EQ(args, expected);

    // A list before more arguments, a typed string decoded, a typed value of two values empty.
    ASSERT_TRUE(IfcFileModel::splitArguments(L"#8=IFCY((1,2),IFCTEXT('\\X2\\00E4\\X0\\'),IFCZ(1,2),3)", args));
    // The same vector is used again, so this also shows that old arguments are cleared by the
    // call.
    EXPECT_EQ(args, (std::vector<std::wstring>{L"1,2", L"\u00E4", L"", L"3"}));
    ASSERT_TRUE(IfcFileModel::splitArguments(L"#9=IFCEMPTY()", args));
    // No arguments at all is a valid statement: the call succeeds and leaves the vector empty.
    EXPECT_TRUE(args.empty());
}

TEST(IfcFileModelTest, StatementsAreCutOutsideStringsOnly)
{
    // Comments stand outside strings only; ';', '/' and '' within strings stay; a blank or a
    // line break between statements does not join them.
    const std::wstring text =
        L"ISO-10303-21;\nHEADER;/* a comment; with a semicolon */\nFILE_SCHEMA(('IFC2X3'));\nENDSEC;\nDATA;\n"
        L"/* #99=IFCWALL(); */#1=IFCPROPERTYSINGLEVALUE('Name; with /slash/',$,IFCLABEL('a;b ''/*c*/'''),$); "
        L"#2=IFCPROPERTYSINGLEVALUE('x',\n'y',IFCLABEL('z'),$);\n  #3=IFCMATERIAL('M/*1*/');\nENDSEC;\n"
        L"END-ISO-10303-21;\n";
    IfcFileModel model;
    ASSERT_TRUE(model.readText(text));
    // The header statements and the section marks are not counted, nor is #99, which stands in a
    // comment.
    EXPECT_EQ(model.statementCount(), 3);
    EXPECT_TRUE(model.getStatement(99).empty());
    auto* p = dynamic_cast<IfcPropertySingleValue*>(model.getInstance(1));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Name, L"Name; with /slash/");
    // Each doubled quote becomes one, and the comment marks between them stay because they are
    // inside the string.
    EXPECT_EQ(p->NominalValue, L"a;b '/*c*/'");
    auto* q = dynamic_cast<IfcPropertySingleValue*>(model.getInstance(2));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Description, L"y");
    auto* m = dynamic_cast<IfcMaterial*>(model.getInstance(3));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Name, L"M/*1*/");
}

TEST(IfcFileModelTest, RecordsAreMemoisedAndRejectedStatementsStayNull)
{
    auto model = ifcModel(L"IFC2X3", {
        // The wall refers to a placement that stands later in the file.
        line(1, L"IFCWALL('g1',$,'W',$,$,#5,$,$)"),
        line(2, L"IFCWALL('g2',$,'too few')"),
        line(3, L"IFCFURNISHINGELEMENT('g3',$,'Tisch',$,$,$,$,$)"),
        line(4, L"IFCRELCONTAINEDINSPATIALSTRUCTURE('g4',$,$,$,(#1,#3,#2),#6)"),
        line(5, L"IFCLOCALPLACEMENT($,#7)"),
        line(6, L"IFCBUILDINGSTOREY('g6',$,'EG',$,$,$,$,$,.ELEMENT.,0.)"),
        line(7, L"IFCAXIS2PLACEMENT3D(#8,$,$)"),
        line(8, L"IFCCARTESIANPOINT((1.,2.,3.))"),
    });
    auto* wall = dynamic_cast<IfcWallArguments*>(model->getInstance(1));
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(wall->ObjectPlacement, nullptr);
    // Row 1, column 3 is the Y shift. The wall leads to #5, #7 and then #8 with (1, 2, 3), all of
    // them later in the text, so references are resolved on demand.
    EXPECT_DOUBLE_EQ(wall->ObjectPlacement->matrix(1, 3), 2.0);
    // The same pointer, not an equal copy, so records can be compared by address.
    EXPECT_EQ(model->getInstance(1), wall);
    EXPECT_EQ(model->getInstance(2), nullptr);
    // Asked twice on purpose: a rejected statement must give null from the memo as well.
    EXPECT_EQ(model->getInstance(2), nullptr);
    EXPECT_EQ(model->getInstance(3), nullptr);  // an entity the reader does not know
    // The text of an unknown entity is still there although no record is made from it.
    EXPECT_FALSE(model->getStatement(3).empty());
    EXPECT_EQ(model->getInstance(-1), nullptr);
    EXPECT_EQ(model->getInstance(12345), nullptr);
    auto* rel = dynamic_cast<IfcRelContainedInSpatialStructure*>(model->getInstance(4));
    ASSERT_NE(rel, nullptr);
    // Of #1, #3 and #2 just the wall resolves; the others are left out and not stored as null.
    ASSERT_EQ(rel->RelatedElements.size(), 1u);
    EXPECT_EQ(rel->RelatedElements[0], wall);
    EXPECT_NE(rel->RelatingStructure, nullptr);
}

TEST(IfcFileModelTest, ReadersOfListsAndTuples)
{
    std::vector<AcGePoint3d> points;
    EXPECT_TRUE(IfcFileModel::readPointTuples(L"(0.,1.),(2.,3.,4.),(5.),(6.,7.,8.,9.)", points));
    // The single coordinate is dropped without failing the call, so four tuples give three points.
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], AcGePoint3d(0, 1, 0));
    EXPECT_EQ(points[1], AcGePoint3d(2, 3, 4));
    // A Z value is taken from a tuple of exactly three; with four numbers Z is 0.
    EXPECT_EQ(points[2], AcGePoint3d(6, 7, 0));
    std::vector<std::vector<int>> tuples;
    EXPECT_TRUE(IfcFileModel::readIndexTuples(L"(1,2,3),(),(4,5,6)", tuples));
    // The empty tuple is dropped, so positions in the result can differ from those in the text.
    EXPECT_EQ(tuples, (std::vector<std::vector<int>>{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(IfcFileModel::referenceNumber(L"#42"), 42);
    // -1 can be passed on to getInstance, which answers it with null.
    EXPECT_EQ(IfcFileModel::referenceNumber(L"$"), -1);
    std::vector<double> values;
    EXPECT_FALSE(IfcFileModel::readDoubleList(L"", values));
}

TEST(IfcFileModelTest, LengthUnitFactorCountsEveryPrefixAndConvertedUnits)
{
    struct Case {
        std::wstring unit;
        double factor;
    };
    // The factor is the number of file units in one millimetre: 1 mm is 0.1 cm, and an inch of
    // 0.0254 m is 25.4 mm, so 1 / 25.4. A length in the file is divided by it to get millimetres.
    const std::vector<Case> cases = {
        {L"IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)", 0.001},
        {L"IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)", 1.0},
        {L"IFCSIUNIT(*,.LENGTHUNIT.,.CENTI.,.METRE.)", 0.1},
        {L"IFCSIUNIT(*,.LENGTHUNIT.,.KILO.,.METRE.)", 1e-6},
        {L"IFCCONVERSIONBASEDUNIT(#9,.LENGTHUNIT.,'INCH',#11)", 1.0 / 25.4},
        {L"IFCCONVERSIONBASEDUNIT(#9,.LENGTHUNIT.,'FOOT',#12)", 1.0 / 304.8},
    };
    for (const Case& c : cases) {
        // The area unit comes first in the assignment, so the length unit has to be found by its
        // kind and not by its position.
        auto model = ifcModel(L"IFC2X3", {
            line(1, L"IFCPROJECT('g',$,'P',$,$,$,$,$,#2)"),
            line(2, L"IFCUNITASSIGNMENT((#3,#4))"),
            line(3, L"IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.)"),
            line(4, c.unit),
            line(9, L"IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0)"),
            line(10, L"IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)"),
            line(11, L"IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(0.0254),#10)"),
            line(12, L"IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(0.3048),#10)"),
        });
        auto* project = dynamic_cast<IfcProject*>(model->getInstance(model->projectId()));
        ASSERT_NE(project, nullptr);
        EXPECT_NEAR(project->lengthUnitFactor, c.factor, 1e-12) << CStringA(c.unit.c_str()).GetString();
    }
    auto none = ifcModel(L"IFC2X3", {line(1, L"IFCPROJECT('g',$,'P',$,$,$,$,$,$)")});
    auto* project = dynamic_cast<IfcProject*>(none->getInstance(1));
    ASSERT_NE(project, nullptr);
    // With no units given the factor is 1, which means the file is taken to be in millimetres.
    EXPECT_DOUBLE_EQ(project->lengthUnitFactor, 1.0);
    EXPECT_DOUBLE_EQ(IfcFileModel::lengthUnitFactor(nullptr), 1.0);
}

TEST(IfcFileModelTest, ReadFileTakesCodePage1252AndFailsOnAMissingFile)
{
    // Byte E4 is U+00E4 in code page 1252. Followed by a quote it is not valid UTF-8, so a reader
    // that assumed UTF-8 could not give the expected name.
    const std::string text = "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC2X3'));\nENDSEC;\nDATA;\n"
                             "#1=IFCMATERIAL('Holz \xE4');\nENDSEC;\nEND-ISO-10303-21;\n";
    const auto path = qentest::writeFile("m.ifc", text);
    IfcFileModel model;
    ASSERT_TRUE(model.readFile(CString(path.wstring().c_str())));
    auto* material = dynamic_cast<IfcMaterial*>(model.getInstance(1));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->Name, L"Holz \u00E4");
    IfcFileModel missing;
    EXPECT_FALSE(missing.readFile(CString((path.wstring() + L".no").c_str())));
}
