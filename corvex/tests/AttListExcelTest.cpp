#include "AttListTestFixture.h"

#include <halcore/CWorksheet.h>
#include <qentest/TestEnv.h>
#include <win/UiService.h>
#include <xlsx/OpenXLSX.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

class AttListExcelTest : public AttListTest {
protected:
    void SetUp() override
    {
        AttListTest::SetUp();
        const char* old = std::getenv("TMPDIR");
        oldTmp = old ? old : "";
        tmp = qentest::testPath("tmp");
        fs::create_directories(tmp);
        setenv("TMPDIR", tmp.c_str(), 1);
        qenwin::UiService::instance().clear();
    }
    void TearDown() override
    {
        if (oldTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", oldTmp.c_str(), 1);
        qenwin::UiService::instance().clear();
        AttListTest::TearDown();
    }

    // What the Python script printed; the test fails when it did not run.
    static std::string python(const std::string& script)
    {
        const fs::path file = qentest::writeFile("script.py", script);
        FILE* pipe = popen(("/usr/bin/python3 '" + file.string() + "' 2>&1").c_str(), "r");
        std::string out;
        char buffer[512];
        while (pipe && fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        const int status = pipe ? pclose(pipe) : -1;
        EXPECT_EQ(WEXITSTATUS(status), 0) << out;
        return out;
    }

    static std::string utf8(const CString& text) { return qenwin::wideToCodePage(text.GetString(), CP_UTF8); }
    static CString dxId(const AcDbObjectId& id) { return qenCadAttMan::getDxIdValueFromEnt(id); }
    static CString value(const AcDbObjectId& id, const wchar_t* key)
    {
        return qenCadAttMan::getStrValue(id, key, false, false);
    }

    static std::vector<std::wstring> messages()
    {
        std::vector<std::wstring> texts;
        for (const auto& record : qenwin::UiService::instance().messages())
            texts.push_back(record.text);
        return texts;
    }
    static bool shown(const std::wstring& text)
    {
        for (const std::wstring& message : messages())
            if (message == text)
                return true;
        return false;
    }

    // Private folders left in the temporary folder.
    int leftovers() const
    {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(tmp))
            count += entry.path().filename().string().rfind("CadAttList", 0) == 0;
        return count;
    }

    // A workbook written by openpyxl: sheet "QENTAR", the rows of Python cell values.
    fs::path workbook(const std::string& rows)
    {
        const fs::path path = qentest::testPath("in.xlsx");
        python("import openpyxl\n"
               "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'QENTAR'\n"
               "for row in " + rows + ":\n"
               "    ws.append(row)\n"
               "wb.save(r'''" + path.string() + "''')\n");
        return path;
    }

    fs::path tmp;
    std::string oldTmp;
};

TEST_F(AttListExcelTest, ExportIsReadByOpenpyxl)
{
    const AcDbObjectId a = item(L"Länge", L"1"), b = item(L"B", L"");
    qenCadAttList list(qenCadAttList::eListMode);
    show(list, ids({a, b}));
    list.setCheckedParamNames({L"QEN_G", L"QEN_V", L"QEN_DATA_EXCHANGE_ID"});
    list.setSorters({{L"QEN_G", false}});

    const fs::path base = qentest::testPath("out/liste");
    ASSERT_TRUE(list.exportToExcel(CString(base.c_str()), CString()));
    EXPECT_TRUE(fs::exists(base.string() + ".xlsx"));
    EXPECT_FALSE(fs::exists(base));
    EXPECT_TRUE(messages().empty());  // the id is checked: no question
    EXPECT_EQ(leftovers(), 0);

    const std::string out = python("import openpyxl\n"
                                   "wb = openpyxl.load_workbook(r'''" + base.string() + ".xlsx''')\n"
                                   "print(wb.sheetnames)\n"
                                   "for row in wb['QENTAR'].iter_rows(values_only=True):\n"
                                   "    print('|'.join(v if isinstance(v, str) else repr(v) for v in row))\n");
    const std::string expected = "['QENTAR']\nQEN_G|QEN_V|QEN_DATA_EXCHANGE_ID\n" + std::string("Länge|1|") +
                                 utf8(dxId(a)) + "\nB||" + utf8(dxId(b)) + "\n";
    EXPECT_EQ(out, expected);
    ASSERT_FALSE(dxId(a).IsEmpty());
}

TEST_F(AttListExcelTest, ExtensionsAndTheOldFileOnFailure)
{
    qenCadAttList list(qenCadAttList::eListMode);
    show(list, ids({item(L"A", L"1")}));
    list.setCheckedParamNames({L"QEN_G", L"QEN_DATA_EXCHANGE_ID"});

    // ".XLSX" is an extension; "xlsx" in a folder name is not.
    const fs::path upper = qentest::testPath("a/LISTE.XLSX");
    std::ofstream(upper) << "old";
    ASSERT_TRUE(list.exportToExcel(CString(upper.c_str()), CString()));
    EXPECT_NE(qentest::readFile(upper), "old");
    EXPECT_FALSE(fs::exists(upper.string() + ".xlsx"));
    const fs::path inFolder = qentest::testPath("b.xlsx/liste");
    ASSERT_TRUE(list.exportToExcel(CString(inFolder.c_str()), CString()));
    EXPECT_TRUE(fs::exists(inFolder.string() + ".xlsx"));

    // A cancelled export and one into a folder that does not exist keep what was there.
    list.setCheckedParamNames({L"QEN_G"});
    const fs::path kept = qentest::testPath("kept.xlsx");
    std::ofstream(kept) << "old";
    qenwin::UiService::instance().pushAnswer(-1);
    EXPECT_FALSE(list.exportToExcel(CString(kept.c_str()), CString()));
    EXPECT_EQ(qentest::readFile(kept), "old");
    qenwin::UiService::instance().pushAnswer(1);
    EXPECT_FALSE(list.exportToExcel(CString(qentest::testDir().c_str()) + L"/missing/x.xlsx", CString()));
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(AttListExcelTest, DecliningTheIdStillExportsButCannotBeImported)
{
    const AcDbObjectId a = item(L"A", L"1");
    qenCadAttList list(qenCadAttList::eListMode);
    show(list, ids({a}));
    const fs::path path = qentest::testPath("ohne.xlsx");
    qenwin::UiService::instance().pushAnswer(1);
    ASSERT_TRUE(list.exportToExcel(CString(path.c_str()), CString()));
    EXPECT_EQ(list.getCheckedParamNames(), (std::vector<CString>{L"QEN_G", L"QEN_V"}));
    ASSERT_EQ(qenwin::UiService::instance().messages().size(), 1u);
    EXPECT_EQ(qenwin::UiService::instance().messages()[0].caption, L"Excel-Export");

    qenwin::UiService::instance().clear();
    EXPECT_FALSE(list.importFromExcel(CString(path.c_str())));
    EXPECT_TRUE(shown(L"Sie verwenden eine Excel-Datei, die noch keine Parameterschlüssel enthält. Dieses lässt sich "
                      L"mit der aktuellen Version nicht mehr importieren.\nDie Datei kann aber so angepasst werden, "
                      L"dass sie wieder importierbar wird. Wenden Sie sich dazu bitte an unseren Support."));

    // Accepting it adds the column.
    qenwin::UiService::instance().pushAnswer(0);
    ASSERT_TRUE(list.exportToExcel(CString(path.c_str()), CString()));
    EXPECT_EQ(list.getCheckedParamNames().back(), CString(L"QEN_DATA_EXCHANGE_ID"));
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(AttListExcelTest, ImportOfTypedCells)
{
    const AcDbObjectId a = item(L"A", L"1"), b = item(L"B", L"2");
    qenCadAttList list(qenCadAttList::eListMode);
    list.setFullIdArray(ids({a, b}), 0);
    const std::string rows = "[['QEN_G', 'QEN_DATA_EXCHANGE_ID', 'QEN_V', 'Länge [mm]'],"
                             " [7, '" + utf8(dxId(a)) + "', 2.5, 3],"
                             " [True, '" + utf8(dxId(b)) + "', '', None],"
                             " ['x', 'unknown', 'y', 4]]";
    const fs::path path = workbook(rows);
    qenwin::UiService::instance().pushAnswer(0);  // create "Länge [mm]"
    qenwin::UiService::instance().pushAnswer(0);  // box not ticked
    ASSERT_TRUE(list.importFromExcel(CString(path.c_str())));

    EXPECT_EQ(w(value(a, L"QEN_G")), L"7");
    EXPECT_EQ(w(value(a, L"QEN_V")), L"2.500000");
    EXPECT_EQ(w(value(b, L"QEN_G")), L"1");
    EXPECT_EQ(w(value(b, L"QEN_V")), L"");  // an empty text empties the value
    const qenCadAttDef* length = qenCadAttMan::getPointer2AttDef(a, L"Länge [mm]", false, true);
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length->m_unit, static_cast<std::int32_t>(qenUnits::getEnumValueByUnitLabelCaseInsensitive(L"mm")));
    EXPECT_EQ(w(value(a, L"Länge [mm]")), L"3");
    EXPECT_EQ(w(value(b, L"Länge [mm]")), L"");  // an empty cell is passed over
    EXPECT_TRUE(shown(L"Von 3 Einträgen konnten 1 nicht übernommen werden."));
    ASSERT_EQ(qenwin::UiService::instance().messages().size(), 2u);  // one question, the report
    EXPECT_EQ(qenwin::UiService::instance().messages()[0].caption, L"Excel-Import");

    // The list shows the imported types and parameters.
    EXPECT_EQ(list.getCheckedTypeKeys(), (std::set<CString>{L"AcDbLine"}));
    EXPECT_EQ(list.getCheckedParamNames(), (std::vector<CString>{L"QEN_G", L"QEN_V", L"Länge [mm]"}));
    EXPECT_EQ(list.getRowDataVec().size(), 2u);
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(AttListExcelTest, ImportAnswersAndRefusals)
{
    const AcDbObjectId a = item(L"A", L"1"), b = item(L"B", L"2"), c = item(L"C", L"3");
    qenCadAttList list(qenCadAttList::eListMode);
    list.setFullIdArray(ids({a, b, c}), 0);
    const std::string ida = utf8(dxId(a)), idb = utf8(dxId(b)), idc = utf8(dxId(c));

    // "Nein" with the box ticked: no object gets the parameter and nobody is asked again.
    fs::path path = workbook("[['QEN_DATA_EXCHANGE_ID', 'QEN_NEW', 'QEN_G'], ['" + ida + "', 'n', 'a2'], ['" + idb +
                             "', 'n', 'b2'], ['" + idc + "', 'n', 'c2']]");
    qenwin::UiService::instance().pushAnswer(1);
    qenwin::UiService::instance().pushAnswer(1);
    ASSERT_TRUE(list.importFromExcel(CString(path.c_str())));
    EXPECT_EQ(qenwin::UiService::instance().messages().size(), 2u);  // one question, the report
    EXPECT_TRUE(shown(L"Es wurden alle 3 Einträge übernommen."));
    for (const AcDbObjectId& id : {a, b, c})
        EXPECT_EQ(qenCadAttMan::getPointer2AttDef(id, L"QEN_NEW", false, false), nullptr);
    EXPECT_EQ(w(value(c, L"QEN_G")), L"c2");

    // A duplicate header changes nothing.
    qenwin::UiService::instance().clear();
    path = workbook("[['QEN_DATA_EXCHANGE_ID', 'X', 'X'], ['" + ida + "', 'p', 'q']]");
    EXPECT_FALSE(list.importFromExcel(CString(path.c_str())));
    EXPECT_EQ(messages(), std::vector<std::wstring>{L"Der Parameter \"X\" ist nicht eindeutig. Er führt zu einem "
                                                    L"doppelten Schlüssel (\"X\"). Die Excel-Datei kann nicht "
                                                    L"importiert werden."});
    EXPECT_EQ(qenCadAttMan::getPointer2AttDef(a, L"X", false, false), nullptr);

    // A closed question ends the import; a missing file fails.
    path = workbook("[['QEN_DATA_EXCHANGE_ID', 'QEN_NEW'], ['" + ida + "', 'n']]");
    qenwin::UiService::instance().pushAnswer(-1);
    EXPECT_FALSE(list.importFromExcel(CString(path.c_str())));
    EXPECT_FALSE(list.importFromExcel(CString(qentest::testPath("none.xlsx").c_str())));
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(AttListExcelTest, AWorkbookTooLargeToTakeIsRefusedWithItsReason)
{
    // The sheet of a small workbook declares 4 GB unpacked.
    const fs::path path = workbook("[['QEN_DATA_EXCHANGE_ID', 'QEN_G'], ['x', 'y']]");
    python("import struct\n"
           "p = r'''" + path.string() + "'''\n"
           "b = bytearray(open(p, 'rb').read())\n"
           "i = b.find(b'PK\\x01\\x02')\n"
           "while i >= 0:\n"
           "    n = struct.unpack_from('<H', b, i + 28)[0]\n"
           "    if bytes(b[i + 46:i + 46 + n]) == b'xl/worksheets/sheet1.xml':\n"
           "        struct.pack_into('<I', b, i + 24, 0xFFFFFFF0)\n"
           "        struct.pack_into('<I', b, struct.unpack_from('<I', b, i + 42)[0] + 22, 0xFFFFFFF0)\n"
           "    i = b.find(b'PK\\x01\\x02', i + 4)\n"
           "open(p, 'wb').write(b)\n");
    qenCadAttList list(qenCadAttList::eListMode);
    EXPECT_FALSE(list.importFromExcel(CString(path.c_str())));
    EXPECT_EQ(messages(), std::vector<std::wstring>{L"workbook part too large: xl/worksheets/sheet1.xml"});
    EXPECT_EQ(leftovers(), 0);
}

// Grouped lines whose exchange ids differ: the id cell shows the marker, the row is not taken
// and no object's value changes, the marker least of all.
TEST_F(AttListExcelTest, AGroupOfDifferingIdsIsExportedMixedAndNotTaken)
{
    const AcDbObjectId a = item(L"Zuluft", L"1"), b = item(L"Zuluft", L"2"), c = item(L"Abluft", L"3");
    qenCadAttList list(qenCadAttList::eListMode);
    show(list, ids({a, b, c}));
    list.setCheckedParamNames({L"QEN_G", L"QEN_V", L"QEN_DATA_EXCHANGE_ID"});
    list.setGroupers({L"QEN_G"});
    ASSERT_EQ(list.getRowDataVec().size(), 2u);
    const std::vector<CString> before{storedTree(a, L"FmAttribs"), storedTree(b, L"FmAttribs"),
                                      storedTree(c, L"FmAttribs")};

    const fs::path path = qentest::testPath("gruppen.xlsx");
    ASSERT_TRUE(list.exportToExcel(CString(path.c_str()), CString()));
    const std::string out = python("import openpyxl\n"
                                   "ws = openpyxl.load_workbook(r'''" + path.string() + "''')['QENTAR']\n"
                                   "for row in sorted(ws.iter_rows(min_row=2, values_only=True)):\n"
                                   "    print('|'.join(row))\n");
    EXPECT_EQ(out, "1|Abluft|3|" + utf8(dxId(c)) + "\n2|Zuluft|*variiert*|*variiert*\n");

    qenwin::UiService::instance().clear();
    ASSERT_TRUE(list.importFromExcel(CString(path.c_str())));
    EXPECT_EQ(messages(), std::vector<std::wstring>{L"Von 2 Einträgen konnten 1 nicht übernommen werden."});
    EXPECT_EQ(w(value(a, L"QEN_V")), L"1");
    EXPECT_EQ(w(value(b, L"QEN_V")), L"2");
    EXPECT_EQ(w(value(c, L"QEN_V")), L"3");
    EXPECT_EQ((std::vector<CString>{storedTree(a, L"FmAttribs"), storedTree(b, L"FmAttribs"),
                                    storedTree(c, L"FmAttribs")}),
              before);
    EXPECT_NE(dxId(a), dxId(b));
}

// A workbook nobody edited changes nothing: the cells that read as the export writes them now
// stay unwritten, so a length keeps its decimals and a composed value stays composed; the cell
// the user changed in openpyxl is written.
TEST_F(AttListExcelTest, UneditedCellsAreNotWrittenBack)
{
    // A length in mm (shown without decimals) and a value composed from "QEN_G".
    const auto line = [this](const wchar_t* group, const wchar_t* v) {
        const AcDbObjectId id = lineOn(L"LU_ROHR_VL");
        const CString g = CString(L"QEN_G:") + group + L":1000001:::0::::0";
        const CString text = CString(L"QEN_V:") + v + L":1000001:::0::::0";
        storeTree(id, L"FmAttribs",
                  {g.GetString(), text.GetString(), L"QEN_L:1234.56:1004:::0::::0",
                   L"QEN_S:<QEN_G>-Strang:1000001:::0::::0"});
        return id;
    };
    const AcDbObjectId a = line(L"Zuluft", L"x"), b = line(L"Abluft", L"y");
    qenCadAttList list(qenCadAttList::eListMode);
    show(list, ids({a, b}));
    list.setCheckedParamNames({L"QEN_G", L"QEN_V", L"QEN_L", L"QEN_S", L"QEN_DATA_EXCHANGE_ID"});
    list.setSorters({{L"QEN_G", false}});
    ASSERT_EQ(w(qenCadAttMan::getStrValue(a, L"QEN_S", true, true)), L"Zuluft-Strang");

    const fs::path exported = qentest::testPath("liste.xlsx");
    ASSERT_TRUE(list.exportToExcel(CString(exported.c_str()), CString()));
    const fs::path edited = qentest::testPath("bearbeitet.xlsx");
    const std::string out = python("import openpyxl\n"
                                   "wb = openpyxl.load_workbook(r'''" + exported.string() + "''')\n"
                                   "ws = wb['QENTAR']\n"
                                   "print('|'.join(ws.cell(2, c).value for c in range(1, 5)))\n"
                                   "ws.cell(2, 2).value = 'z'\n"
                                   "wb.save(r'''" + edited.string() + "''')\n");
    EXPECT_EQ(out, "Zuluft|x|1235|Zuluft-Strang\n");

    // Read back as exported: nothing changes.
    qenwin::UiService::instance().clear();
    ASSERT_TRUE(list.importFromExcel(CString(exported.c_str())));
    EXPECT_EQ(messages(), std::vector<std::wstring>{L"Es wurden alle 2 Einträge übernommen."});
    for (const AcDbObjectId& id : {a, b}) {
        EXPECT_EQ(w(value(id, L"QEN_L")), L"1234.56");
        EXPECT_EQ(w(value(id, L"QEN_S")), L"<QEN_G>-Strang");
    }

    // Edited in openpyxl: only the changed cell is written.
    ASSERT_TRUE(list.importFromExcel(CString(edited.c_str())));
    EXPECT_EQ(w(value(a, L"QEN_V")), L"z");
    EXPECT_EQ(w(value(b, L"QEN_V")), L"y");
    for (const AcDbObjectId& id : {a, b}) {
        EXPECT_EQ(w(value(id, L"QEN_L")), L"1234.56");
        EXPECT_EQ(w(value(id, L"QEN_S")), L"<QEN_G>-Strang");
    }
    EXPECT_EQ(w(qenCadAttMan::getStrValue(b, L"QEN_S", true, true)), L"Abluft-Strang");
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(AttListExcelTest, ReadStringFromExcel)
{
    const fs::path path = workbook("[['x', 7, 2.5, True, None]]");
    OpenXLSX::XLDocument document;
    document.open(path.string());
    CWorksheet sheet(document.workbook().worksheet("QENTAR"));
    qenCadAttList list(qenCadAttList::eListMode);
    EXPECT_EQ(w(list.ReadStringFromExcel(sheet, 1, 1)), L"x");
    EXPECT_EQ(w(list.ReadStringFromExcel(sheet, 1, 2)), L"7");
    EXPECT_EQ(w(list.ReadStringFromExcel(sheet, 1, 3)), L"2.500000");
    EXPECT_EQ(w(list.ReadStringFromExcel(sheet, 1, 4)), L"1");
    EXPECT_EQ(w(list.ReadStringFromExcel(sheet, 1, 5)), L"");
    EXPECT_EQ(w(list.ReadStringFromExcel(sheet, 0, 5)), L"");
    EXPECT_EQ(w(CWorksheet::IndexToString(2, 28)), L"AB2");
}

}  // namespace
