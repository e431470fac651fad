/*
 * Checks the export file from template to disk. Reading the template puts its text, placeholders
 * replaced, into the head of the line list and starts the instance numbers; the record writers
 * then append numbered lines, and writing to disk puts in the file name and closes the section.
 * The order matters: without a template there are no lines and writing fails, and a second reading
 * is refused. The fixture's file object carries this state, and tests that need another name or
 * drawing unit make an object of their own.
 */
#include "IfcExportFixture.h"

#include "corvex/ifcexport/ifcDefinitionRecords.h"
#include "corvex/ifcexport/ifcPropertyValueRecords.h"

#include "corvex/framework/CApp.h"

#include <halcore/CDirPath.h>
#include <halcore/CHashing.h>

#include <filesystem>
#include <qentest/RunPath.h>

namespace {

CString pathOf(const std::filesystem::path& p)
{
    return CString(p.wstring().c_str());
}

}  // namespace

TEST_F(IfcExportTest, TemplateFillsEveryPlaceholderAndNumberingStartsAt100)
{
    ASSERT_TRUE(file->readTemplate(templatePath()));
    EXPECT_EQ(file->nextInstance, 100);
    ASSERT_EQ(file->lines.GetCount(), 1);
    const std::wstring header = file->lines.GetHead().str();
    // Both searches answer the first hit, so equal positions mean that no other placeholder stands
    // before the file name.
    EXPECT_EQ(header.find(L"VAR_"), header.find(L"VAR_FILENAME")) << "only the file name is left";
    EXPECT_NE(header.find(L"'QENTAR GmbH'"), std::wstring::npos);
    EXPECT_NE(header.find(L"IFCBUILDING('3aEQuURoj8JwCcWGBBhETA',#2,'Haus',''"), std::wstring::npos);
    EXPECT_NE(header.find(L"IFCSITE('2Q1Ia5GJbIwxMWkzDRiBTY',#2,'Grundst\\X2\\00FC\\X0\\ck',''"), std::wstring::npos);
    EXPECT_NE(header.find(L"'DEGREE'"), std::wstring::npos);
    EXPECT_NE(header.find(L"FILE_SCHEMA(('IFC2X3'));"), std::wstring::npos);
    for (const wchar_t* needed : {L"\n#2 = ", L"\n#20 = ", L"\n#29 = ", L"\n#30 = ", L"IFCPROJECT(", L"DATA;"})
        EXPECT_NE(header.find(needed), std::wstring::npos) << ifcNarrow(needed);
    // The search starts at DATA; because the header section before it has an ENDSEC; of its own.
    EXPECT_EQ(header.find(L"ENDSEC;", header.find(L"DATA;")), std::wstring::npos) << "DATA stays open";
    // The template's own instances must stay below 100, or the first record written would take a
    // number already used.
    EXPECT_EQ(header.find(L"#100"), std::wstring::npos);
    // Instances of the template are recorded by number as well: 29 is the building, and its
    // GlobalId is kept with the quotes it has in the text.
    ASSERT_NE(file->findGuid(29), nullptr);
    EXPECT_EQ(*file->findGuid(29), L"'3aEQuURoj8JwCcWGBBhETA'");

    ifcPropertySingleValueArgs property(L"A", L"");
    EXPECT_EQ(property.write(*file, L"1", 5), 100);
    EXPECT_FALSE(file->readTemplate(templatePath())) << "numbering starts once";
    EXPECT_EQ(file->nextInstance, 101);
    // The whole template text is one entry and the property line the second, so the refused
    // reading added nothing.
    EXPECT_EQ(file->lines.GetCount(), 2);
}

// Each placeholder is replaced wherever it stands; a value is not searched again, so a name
// that looks like a placeholder is written as given; the file name goes where the template
// put 'VAR_FILENAME'.
TEST_F(IfcExportTest, PlaceholdersTwiceAndNamesThatLookLikePlaceholders)
{
    const auto tmpl = qentest::writeFile(
        "t.ifc", "FILE_NAME('VAR_FILENAME','VAR_TIMESTAMP') VAR_ORGA VAR_ORGA VAR_BUILDINGNAME VAR_INTTIMESTAMP\nDATA;\n");
    // The building name holds two placeholder texts. If values were searched again, VAR_SITENAME
    // would turn into the empty site name given here.
    file = std::make_unique<ifcOutputFile>(L"VAR_SITENAME 'VAR_FILENAME'", L"", L"fp");
    ASSERT_TRUE(file->readTemplate(pathOf(tmpl)));
    const std::wstring header = file->lines.GetHead().str();
    EXPECT_NE(header.find(L"QENTAR GmbH QENTAR GmbH"), std::wstring::npos);
    // The apostrophes of the name are encoded as 0027, so its VAR_FILENAME no longer stands
    // between plain quotes and differs from the template's 'VAR_FILENAME' when the file name is
    // put in.
    EXPECT_NE(header.find(L"'VAR_SITENAME \\X2\\0027\\X0\\VAR_FILENAME\\X2\\0027\\X0\\'"), std::wstring::npos)
        << ifcNarrow(header);
    const auto out = qentest::testPath("Haus.ifc");
    ASSERT_TRUE(file->writeToFile(pathOf(out)));
    const std::string text = qentest::readFile(out);
    // The 20 characters compared are the opening FILE_NAME( and the quoted name, 10 each. The name
    // goes in without its folder.
    EXPECT_EQ(text.compare(0, 20, "FILE_NAME('Haus.ifc'"), 0) << text;
    EXPECT_NE(text.find("VAR_SITENAME"), std::string::npos);
}

TEST_F(IfcExportTest, LengthUnitPrefixFromTheDrawingUnit)
{
    ASSERT_TRUE(file->readTemplate(templatePath()));
    EXPECT_NE(file->lines.GetHead().Find(L"IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)"), -1) << "missing variable";

    // The unit is the length of one millimetre in drawing units: 0.1 means centimetres, 0.001
    // metres, which need no prefix and give $. The value 0.1 + 1e-12 must still count as 0.1, so
    // the comparison needs a tolerance.
    const std::pair<double, const wchar_t*> cases[] = {
        {1.0, L".MILLI."}, {0.1, L".CENTI."}, {0.01, L".DECI."}, {0.001, L"$"},
        {0.1 + 1e-12, L".CENTI."}, {1000.0, L".MICRO."},
    };
    for (const auto& [unit, prefix] : cases) {
        setDrawingUnit(unit);
        // Each unit needs a new object, since a template is read only once per object.
        ifcOutputFile f(L"", L"", L"");
        ASSERT_TRUE(f.readTemplate(templatePath())) << unit;
        EXPECT_NE(f.lines.GetHead().Find(CString(L"IFCSIUNIT(*,.LENGTHUNIT.,") + prefix + L",.METRE.)"), -1) << unit;
    }
    // A drawing unit no prefix fits (inches) fails with a text naming it.
    for (double unit : {1.0 / 25.4, 0.5, -1.0}) {
        setDrawingUnit(unit);
        ifcOutputFile f(L"", L"", L"");
        EXPECT_FALSE(f.readTemplate(templatePath())) << unit;
        EXPECT_NE(f.errorText.Find(L"ZEICHNUNGSEINHEIT"), -1);
        // The unit must be settled before a line is stored, so a failure leaves the list empty.
        EXPECT_EQ(f.lines.GetCount(), 0);
    }
}

TEST_F(IfcExportTest, WrittenFileIsClosedUtf8WithCrLf)
{
    ASSERT_TRUE(file->readTemplate(templatePath()));
    ifcPropertySingleValueArgs(L"\u00C4", L"").write(*file, L"x", 4);
    const auto out = qentest::testPath("Haus.ifc");
    ASSERT_TRUE(file->writeToFile(pathOf(out)));
    const std::string text = qentest::readFile(out);
    EXPECT_NE(text.find("FILE_NAME('Haus.ifc',"), std::string::npos);
    EXPECT_EQ(text.find("VAR_"), std::string::npos);
    // The last record runs straight into the closing lines, which the list of lines does not hold
    // before writing.
    EXPECT_NE(text.find("\r\n#100 = IFCPROPERTYSINGLEVALUE('\\X2\\00C4\\X0\\', $, IFCTEXT('x'), $);\r\nENDSEC;\r\n"
                        "END-ISO-10303-21;\r\n"),
              std::string::npos)
        << text;
    for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        ASSERT_EQ(text[i - 1], '\r') << "at " << i;
}

TEST_F(IfcExportTest, FailuresAreReported)
{
    EXPECT_FALSE(file->readTemplate(pathOf(qentest::testDir() / "missing.ifc")));
    EXPECT_EQ(file->lines.GetCount(), 0);
    // The path could be written, but without a template there are no lines to write.
    EXPECT_FALSE(file->writeToFile(pathOf(qentest::testPath("x.ifc"))));
    EXPECT_EQ(file->errorText, L"Exportdatei konnte nicht geschrieben werden.");

    ASSERT_TRUE(file->readTemplate(templatePath()));
    // Emptied so that the same text further down can only come from the second failure.
    file->errorText.Empty();
    const INT_PTR count = file->lines.GetCount();
    EXPECT_FALSE(file->writeToFile(pathOf(qentest::testDir() / "no" / "folder" / "x.ifc")));
    EXPECT_EQ(file->errorText, L"Exportdatei konnte nicht geschrieben werden.");
    // The failed attempt left the lines as they were: the next path gets its own name and
    // one pair of closing lines.
    EXPECT_EQ(file->lines.GetCount(), count);
    const auto out = qentest::testPath("Zweiter.ifc");
    ASSERT_TRUE(file->writeToFile(pathOf(out)));
    const std::string text = qentest::readFile(out);
    EXPECT_NE(text.find("FILE_NAME('Zweiter.ifc',"), std::string::npos);
    // Equal first and last positions show that the closing pair is not repeated.
    EXPECT_EQ(text.find("ENDSEC;\r\nEND-ISO-10303-21;"), text.rfind("ENDSEC;\r\nEND-ISO-10303-21;"));
}

TEST_F(IfcExportTest, LineDigestsAreRecordedOnceFromTheEqualsSign)
{
    // The two lines differ only in their number. The digest starts at the equals sign, so both get
    // the same one, and the table keeps 100, the first number, for reuse.
    file->recordLineDigest(100, L"#100 = IFCPROPERTYSINGLEVALUE('A', $, IFCREAL(1.000000), $);");
    file->recordLineDigest(105, L"#105 = IFCPROPERTYSINGLEVALUE('A', $, IFCREAL(1.000000), $);");
    const CString digest = CHashing::md5(CString(L"= IFCPROPERTYSINGLEVALUE('A', $, IFCREAL(1.000000), $);"));
    ASSERT_NE(file->findGuid(105), nullptr);
    EXPECT_EQ(*file->findGuid(100), digest);
    EXPECT_EQ(*file->findGuid(105), digest);
    EXPECT_EQ(file->reuseTable.at(digest), 100);
}

// The build puts the template where the export looks for it: Basis\Support\ below the
// installation folder.
TEST_F(IfcExportTest, InstalledTemplateLiesBelowTheInstallationFolder)
{
    const CApp* app = corvexApplication();
    ASSERT_NE(app, nullptr);
    const CString path =
        CDirPath(app->Get(DllModule::eInstallFolder)).AppendSubDir(L"Basis\\Support").AppendFile(L"base.ifc").GetPath();
    ASSERT_TRUE(file->readTemplate(path)) << CStringA(path).GetString();
    // Reading alone would also accept an outdated copy, so the built file is compared with the one
    // in the source tree.
    EXPECT_EQ(qentest::readFile(std::filesystem::path(QEN_BINARY_DIR) / "Basis" / "Support" / "base.ifc"),
              qentest::readFile(std::filesystem::path(QEN_SOURCE_DIR) / "corvex" / "ifcexport" / "support" / "base.ifc"));
}
