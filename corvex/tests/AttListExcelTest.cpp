/*
 * Checks the way of a qenCadAttList to Excel and back: exportToExcel writes the shown rows to a
 * workbook, importFromExcel puts cell texts back into the attributes of the objects. Python with
 * openpyxl stands on the other side, as reader of exported files and as writer or editor of the
 * ones to import. Questions are answered ahead of time from the queue in UiService, so a test
 * pushes its answers before the call that asks, and reads the texts afterwards with messages() or
 * shown(). SetUp moves TMPDIR into the test's own folder, which lets leftovers() see working
 * folders that an export or import did not remove.
 */
#include "AttListTestFixture.h"

#include "corvex/attributes/qenCadAttCache.h"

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

// Adds a private TMPDIR, the Python bridge and the message helpers to the drawing set up by
// AttListTest. The environment and UiService belong to the whole process, so both are put back
// after each test.
class AttListExcelTest : public AttListTest {
protected:
    void SetUp() override
    {
        AttListTest::SetUp();
        // The value is copied into a string before setenv runs, because the pointer from getenv
        // may no longer be valid after the environment changes.
        const char* old = std::getenv("TMPDIR");
        oldTmp = old ? old : "";
        tmp = qentest::testPath("tmp");
        fs::create_directories(tmp);
        // The 1 makes setenv replace a value that is already there. Python processes started by
        // the test inherit the folder too.
        setenv("TMPDIR", tmp.c_str(), 1);
        // UiService is one instance for the process; messages recorded before this point would
        // otherwise count in the exact comparisons below.
        qenwin::UiService::instance().clear();
    }
    void TearDown() override
    {
        // An empty oldTmp stands for a variable that was not set, so it is removed again instead
        // of being left behind as an empty one.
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
        // The script goes into a file, so its quotes and line breaks never pass through the shell.
        // Only the file's path does, inside single quotes, and it must therefore hold none itself.
        const fs::path file = qentest::writeFile("script.py", script);
        // Standard error is merged into the output, so a Python traceback ends up in the text that
        // the failed expectation prints.
        FILE* pipe = popen(("/usr/bin/python3 '" + file.string() + "' 2>&1").c_str(), "r");
        std::string out;
        char buffer[512];
        // fgets hands over at most 511 characters at a time; longer lines arrive in pieces and are
        // joined again by appending.
        while (pipe && fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        // When popen fails the status is -1, whose exit code reads as 255, so the check below
        // fails instead of passing with empty output.
        const int status = pipe ? pclose(pipe) : -1;
        // EXPECT and not ASSERT, since the fatal form of GoogleTest needs a function that returns
        // void.
        EXPECT_EQ(WEXITSTATUS(status), 0) << out;
        return out;
    }

    // Scripts and their output are handled as UTF-8, so wide texts are converted before they are
    // pasted in or compared.
    static std::string utf8(const CString& text) { return qenwin::wideToCodePage(text.GetString(), CP_UTF8); }
    static CString dxId(const AcDbObjectId& id) { return qenCadAttMan::getDxIdValueFromEnt(id); }
    // With both flags false the text comes back as stored: a composed value reads "<QEN_G>-Strang"
    // here, while true, true gives "Zuluft-Strang".
    static CString value(const AcDbObjectId& id, const wchar_t* key)
    {
        return qenCadAttMan::getStrValue(id, key, false, false);
    }

    // The recorded texts in order, questions and reports alike. Comparing the whole vector also
    // proves that nothing else was shown.
    static std::vector<std::wstring> messages()
    {
        std::vector<std::wstring> texts;
        for (const auto& record : qenwin::UiService::instance().messages())
            texts.push_back(record.text);
        return texts;
    }
    // True only when a message equals the text completely; a part of a message is not enough.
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
        // rfind with position 0 can match only at the start of the name, so this is a prefix test.
        // Its result adds 0 or 1 to the count.
        for (const auto& entry : fs::directory_iterator(tmp))
            count += entry.path().filename().string().rfind("CadAttList", 0) == 0;
        return count;
    }

    // A workbook written by openpyxl: sheet "QENTAR", the rows of Python cell values.
    fs::path workbook(const std::string& rows)
    {
        // The name is fixed, so a second call in the same test replaces the first workbook. Import
        // one before writing the next.
        const fs::path path = qentest::testPath("in.xlsx");
        // The rows are pasted in as a Python expression: texts need their quotes, numbers and True
        // keep their cell type, and None leaves the cell empty.
        python("import openpyxl\n"
               "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'QENTAR'\n"
               "for row in " + rows + ":\n"
               "    ws.append(row)\n"
               "wb.save(r'''" + path.string() + "''')\n");
        return path;
    }

    // Set in SetUp; leftovers() looks only at the direct entries of this folder.
    fs::path tmp;
    std::string oldTmp;
};

TEST_F(AttListExcelTest, ExportIsReadByOpenpyxl)
{
    // The umlaut tests the encoding on the way out, the empty value tests how an empty cell is
    // written.
    const AcDbObjectId a = item(L"Länge", L"1"), b = item(L"B", L"");
    qenCadAttList list(qenCadAttList::eListMode);
    show(list, ids({a, b}));
    list.setCheckedParamNames({L"QEN_G", L"QEN_V", L"QEN_DATA_EXCHANGE_ID"});
    // false sorts downwards, so "Länge" has to come before "B" in the sheet.
    list.setSorters({{L"QEN_G", false}});

    // The name has no extension. The export must add ".xlsx" and must not leave a file under the
    // bare name.
    const fs::path base = qentest::testPath("out/liste");
    ASSERT_TRUE(list.exportToExcel(CString(base.c_str()), CString()));
    EXPECT_TRUE(fs::exists(base.string() + ".xlsx"));
    EXPECT_FALSE(fs::exists(base));
    EXPECT_TRUE(messages().empty());  // the id is checked: no question
    EXPECT_EQ(leftovers(), 0);

    // Cells that are not text are printed with repr, so a missing cell would show as None. The
    // expected "B||" therefore proves that the empty value was written as an empty text.
    const std::string out = python("import openpyxl\n"
                                   "wb = openpyxl.load_workbook(r'''" + base.string() + ".xlsx''')\n"
                                   "print(wb.sheetnames)\n"
                                   "for row in wb['QENTAR'].iter_rows(values_only=True):\n"
                                   "    print('|'.join(v if isinstance(v, str) else repr(v) for v in row))\n");
    const std::string expected = "['QENTAR']\nQEN_G|QEN_V|QEN_DATA_EXCHANGE_ID\n" + std::string("Länge|1|") +
                                 utf8(dxId(a)) + "\nB||" + utf8(dxId(b)) + "\n";
    EXPECT_EQ(out, expected);
    // With empty ids the expected text would also match a sheet whose id column is blank, so the
    // ids must be shown to hold something.
    ASSERT_FALSE(dxId(a).IsEmpty());
}

TEST_F(AttListExcelTest, ExtensionsAndTheOldFileOnFailure)
{
    qenCadAttList list(qenCadAttList::eListMode);
    show(list, ids({item(L"A", L"1")}));
    // The id column is among the checked ones, so these exports ask nothing and need no answer in
    // the queue.
    list.setCheckedParamNames({L"QEN_G", L"QEN_DATA_EXCHANGE_ID"});

    // ".XLSX" is an extension; "xlsx" in a folder name is not.
    const fs::path upper = qentest::testPath("a/LISTE.XLSX");
    // The old content makes the replacement visible: the file must differ from "old" afterwards,
    // and no second file "LISTE.XLSX.xlsx" may appear.
    std::ofstream(upper) << "old";
    ASSERT_TRUE(list.exportToExcel(CString(upper.c_str()), CString()));
    EXPECT_NE(qentest::readFile(upper), "old");
    EXPECT_FALSE(fs::exists(upper.string() + ".xlsx"));
    // Only the end of the whole path counts: "b.xlsx/liste" has to become "b.xlsx/liste.xlsx".
    const fs::path inFolder = qentest::testPath("b.xlsx/liste");
    ASSERT_TRUE(list.exportToExcel(CString(inFolder.c_str()), CString()));
    EXPECT_TRUE(fs::exists(inFolder.string() + ".xlsx"));

    // A cancelled export and one into a folder that does not exist keep what was there.
    list.setCheckedParamNames({L"QEN_G"});
    const fs::path kept = qentest::testPath("kept.xlsx");
    std::ofstream(kept) << "old";
    // Without the id column the export asks first. The answer -1 means that the question was
    // closed, which ends the export before the file is touched.
    qenwin::UiService::instance().pushAnswer(-1);
    EXPECT_FALSE(list.exportToExcel(CString(kept.c_str()), CString()));
    EXPECT_EQ(qentest::readFile(kept), "old");
    // The answer 1 declines the id and lets the export go on, so the false result comes from the
    // missing folder and not from the question.
    qenwin::UiService::instance().pushAnswer(1);
    EXPECT_FALSE(list.exportToExcel(CString(qentest::testDir().c_str()) + L"/missing/x.xlsx", CString()));
    // Working folders must be gone after the successful, the cancelled and the failed exports
    // alike.
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(AttListExcelTest, DecliningTheIdStillExportsButCannotBeImported)
{
    const AcDbObjectId a = item(L"A", L"1");
    qenCadAttList list(qenCadAttList::eListMode);
    show(list, ids({a}));
    const fs::path path = qentest::testPath("ohne.xlsx");
    // The answer 1 declines the id column; the export still runs, with the columns as they were
    // checked.
    qenwin::UiService::instance().pushAnswer(1);
    ASSERT_TRUE(list.exportToExcel(CString(path.c_str()), CString()));
    EXPECT_EQ(list.getCheckedParamNames(), (std::vector<CString>{L"QEN_G", L"QEN_V"}));
    // One message in total: the question about the id. A successful export reports nothing
    // further.
    ASSERT_EQ(qenwin::UiService::instance().messages().size(), 1u);
    EXPECT_EQ(qenwin::UiService::instance().messages()[0].caption, L"Excel-Export");

    // Drops the export's question, so that the message looked for next can only come from the
    // import.
    qenwin::UiService::instance().clear();
    // Without the id column no row can be matched to an object, so the file is refused as a whole
    // with an explanation.
    EXPECT_FALSE(list.importFromExcel(CString(path.c_str())));
    EXPECT_TRUE(shown(L"Sie verwenden eine Excel-Datei, die noch keine Parameterschlüssel enthält. Dieses lässt sich "
                      L"mit der aktuellen Version nicht mehr importieren.\nDie Datei kann aber so angepasst werden, "
                      L"dass sie wieder importierbar wird. Wenden Sie sich dazu bitte an unseren Support."));

    // Accepting it adds the column.
    qenwin::UiService::instance().pushAnswer(0);
    ASSERT_TRUE(list.exportToExcel(CString(path.c_str()), CString()));
    // The id column is put after the others and stays checked in the list, so an accepted export
    // changes the list's own columns.
    EXPECT_EQ(list.getCheckedParamNames().back(), CString(L"QEN_DATA_EXCHANGE_ID"));
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(AttListExcelTest, ImportOfTypedCells)
{
    const AcDbObjectId a = item(L"A", L"1"), b = item(L"B", L"2");
    qenCadAttList list(qenCadAttList::eListMode);
    // No types or parameters are checked here. What the list shows at the end of the test must
    // therefore have been set by the import.
    list.setFullIdArray(ids({a, b}), 0);
    // The id stands in the second column, so columns have to be found by their header. The last
    // row has an id that belongs to no object and has to be counted as not taken.
    const std::string rows = "[['QEN_G', 'QEN_DATA_EXCHANGE_ID', 'QEN_V', 'Länge [mm]'],"
                             " [7, '" + utf8(dxId(a)) + "', 2.5, 3],"
                             " [True, '" + utf8(dxId(b)) + "', '', None],"
                             " ['x', 'unknown', 'y', 4]]";
    const fs::path path = workbook(rows);
    // One question takes two answers from the queue: first the button, then the state of its tick
    // box.
    qenwin::UiService::instance().pushAnswer(0);  // create "Länge [mm]"
    qenwin::UiService::instance().pushAnswer(0);  // box not ticked
    ASSERT_TRUE(list.importFromExcel(CString(path.c_str())));

    EXPECT_EQ(w(value(a, L"QEN_G")), L"7");
    // A number with a fraction is read with six decimals, 2.5 as "2.500000", while the whole
    // number 7 stays "7" and True becomes "1".
    EXPECT_EQ(w(value(a, L"QEN_V")), L"2.500000");
    EXPECT_EQ(w(value(b, L"QEN_G")), L"1");
    EXPECT_EQ(w(value(b, L"QEN_V")), L"");  // an empty text empties the value
    const qenCadAttDef* length = qenCadAttMan::getPointer2AttDef(a, L"Länge [mm]", false, true);
    ASSERT_NE(length, nullptr);
    // The unit is taken from the header: "Länge [mm]" creates a definition in mm under the full
    // header text as its key.
    EXPECT_EQ(length->m_unit, static_cast<std::int32_t>(qenUnits::getEnumValueByUnitLabelCaseInsensitive(L"mm")));
    EXPECT_EQ(w(value(a, L"Länge [mm]")), L"3");
    EXPECT_EQ(w(value(b, L"Länge [mm]")), L"");  // an empty cell is passed over
    // Rows are counted, not cells: three data rows, of which the one with the id "unknown" fits no
    // object.
    EXPECT_TRUE(shown(L"Von 3 Einträgen konnten 1 nicht übernommen werden."));
    // Although the box was not ticked there is one question only: the cell of b is empty and the
    // third row has no object, so neither needs the new parameter.
    ASSERT_EQ(qenwin::UiService::instance().messages().size(), 2u);  // one question, the report
    EXPECT_EQ(qenwin::UiService::instance().messages()[0].caption, L"Excel-Import");

    // The list shows the imported types and parameters.
    EXPECT_EQ(list.getCheckedTypeKeys(), (std::set<CString>{L"AcDbLine"}));
    // The columns follow the header order of the sheet, without the id column that stood between
    // "QEN_G" and "QEN_V".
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
    // The first 1 is the button "Nein", the second the ticked box. Both are used up by the
    // question for the first row.
    qenwin::UiService::instance().pushAnswer(1);
    qenwin::UiService::instance().pushAnswer(1);
    ASSERT_TRUE(list.importFromExcel(CString(path.c_str())));
    EXPECT_EQ(qenwin::UiService::instance().messages().size(), 2u);  // one question, the report
    // A declined parameter does not make a row count as failed; all three rows are reported as
    // taken.
    EXPECT_TRUE(shown(L"Es wurden alle 3 Einträge übernommen."));
    for (const AcDbObjectId& id : {a, b, c})
        EXPECT_EQ(qenCadAttMan::getPointer2AttDef(id, L"QEN_NEW", false, false), nullptr);
    // The other cells of such a row are still written, down to the last row.
    EXPECT_EQ(w(value(c, L"QEN_G")), L"c2");

    // A duplicate header changes nothing.
    qenwin::UiService::instance().clear();
    path = workbook("[['QEN_DATA_EXCHANGE_ID', 'X', 'X'], ['" + ida + "', 'p', 'q']]");
    EXPECT_FALSE(list.importFromExcel(CString(path.c_str())));
    // The vector holds this one text only, so the import stopped before any question about "X" and
    // before the closing report.
    EXPECT_EQ(messages(), std::vector<std::wstring>{L"Der Parameter \"X\" ist nicht eindeutig. Er führt zu einem "
                                                    L"doppelten Schlüssel (\"X\"). Die Excel-Datei kann nicht "
                                                    L"importiert werden."});
    // The header is checked before the rows are written, so not even the first of the two "X"
    // columns reaches the object.
    EXPECT_EQ(qenCadAttMan::getPointer2AttDef(a, L"X", false, false), nullptr);

    // A closed question ends the import; a missing file fails.
    path = workbook("[['QEN_DATA_EXCHANGE_ID', 'QEN_NEW'], ['" + ida + "', 'n']]");
    // A closed question has no tick box state, so a single answer is enough.
    qenwin::UiService::instance().pushAnswer(-1);
    EXPECT_FALSE(list.importFromExcel(CString(path.c_str())));
    EXPECT_FALSE(list.importFromExcel(CString(qentest::testPath("none.xlsx").c_str())));
    EXPECT_EQ(leftovers(), 0);
}

// Covers a ZIP entry whose stated size is far larger than its content. The import must refuse it
// by that number, with a message that names the part.
TEST_F(AttListExcelTest, AWorkbookTooLargeToTakeIsRefusedWithItsReason)
{
    // The sheet of a small workbook declares 4 GB unpacked.
    const fs::path path = workbook("[['QEN_DATA_EXCHANGE_ID', 'QEN_G'], ['x', 'y']]");
    // Patches the file in place. A ZIP keeps the unpacked size twice, in the central directory and
    // in the header before the data, so the loop finds the sheet's directory entry by name, sets
    // the size there, then follows the entry's offset to set the other one. The new value lies 16
    // bytes below 4 GB and avoids 0xFFFFFFFF, which would point to ZIP64 fields.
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
    // Exactly one message, the reason itself, and no report of rows.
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
    // The stored trees are kept whole, so that the later comparison would also notice a change
    // outside the value, such as a new or altered record.
    const std::vector<CString> before{storedTree(a, L"FmAttribs"), storedTree(b, L"FmAttribs"),
                                      storedTree(c, L"FmAttribs")};

    const fs::path path = qentest::testPath("gruppen.xlsx");
    ASSERT_TRUE(list.exportToExcel(CString(path.c_str()), CString()));
    // Sorting in Python makes the check independent of the row order in the sheet. The join works
    // only on texts, so it also proves that the count in the first column is written as text.
    const std::string out = python("import openpyxl\n"
                                   "ws = openpyxl.load_workbook(r'''" + path.string() + "''')['QENTAR']\n"
                                   "for row in sorted(ws.iter_rows(min_row=2, values_only=True)):\n"
                                   "    print('|'.join(row))\n");
    // The count column comes first because the list is grouped. Values "1" and "2" of the two
    // "Zuluft" lines differ, as do their ids, so both cells show the marker.
    EXPECT_EQ(out, "1|Abluft|3|" + utf8(dxId(c)) + "\n2|Zuluft|*variiert*|*variiert*\n");

    qenwin::UiService::instance().clear();
    // The import succeeds although one of its two rows is left out; the report tells about that
    // row.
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
        // The attributes are stored directly as records of the tree, which gives "QEN_L" more
        // decimals than the list shows and "QEN_S" a value that refers to another parameter.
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
    // Downwards, so "Zuluft" and with it object a lands in row 2, the first below the header. The
    // script relies on this when it edits cell (2, 2), the "QEN_V" of a.
    list.setSorters({{L"QEN_G", false}});
    // Makes sure the reference is resolved when shown; otherwise the checks for a composed value
    // would prove nothing.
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
    // The sheet holds "1235" for the stored 1234.56. Compared with the stored text the cell would
    // look edited, so the import has to compare it with the shown text.
    EXPECT_EQ(out, "Zuluft|x|1235|Zuluft-Strang\n");

    // Read back as exported: nothing changes.
    qenwin::UiService::instance().clear();
    ASSERT_TRUE(list.importFromExcel(CString(exported.c_str())));
    // Rows count as taken even when none of their cells needed writing.
    EXPECT_EQ(messages(), std::vector<std::wstring>{L"Es wurden alle 2 Einträge übernommen."});
    for (const AcDbObjectId& id : {a, b}) {
        EXPECT_EQ(w(value(id, L"QEN_L")), L"1234.56");
        EXPECT_EQ(w(value(id, L"QEN_S")), L"<QEN_G>-Strang");
    }

    // Edited in openpyxl: only the changed cell is written.
    ASSERT_TRUE(list.importFromExcel(CString(edited.c_str())));
    // Only a changed, while its "QEN_L" and "QEN_S" from the same row must keep their stored form,
    // as the loop below checks.
    EXPECT_EQ(w(value(a, L"QEN_V")), L"z");
    EXPECT_EQ(w(value(b, L"QEN_V")), L"y");
    for (const AcDbObjectId& id : {a, b}) {
        EXPECT_EQ(w(value(id, L"QEN_L")), L"1234.56");
        EXPECT_EQ(w(value(id, L"QEN_S")), L"<QEN_G>-Strang");
    }
    // Still put together from b's own "QEN_G", which a written "Abluft-Strang" would no longer
    // follow.
    EXPECT_EQ(w(qenCadAttMan::getStrValue(b, L"QEN_S", true, true)), L"Abluft-Strang");
    EXPECT_EQ(leftovers(), 0);
}

// Calls the cell reader directly, with one cell of each type. Rows and columns count from 1.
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
    // Row 0 does not exist in a sheet; the reader answers with an empty text instead of an error.
    EXPECT_EQ(w(list.ReadStringFromExcel(sheet, 0, 5)), L"");
    // Row comes first, then column: 28 is 26 + 2, which gives the letters "AB", and with row 2
    // "AB2".
    EXPECT_EQ(w(CWorksheet::IndexToString(2, 28)), L"AB2");
}

// The import keeps to what reading every row against a freshly built map gives. Two groups of
// lines of two types (so that each has its own type-wide data) get the same edits: the first
// through a workbook, the second through that reading with the map built anew for every row.
// The edits include a type-wide value changed in one row and shown unedited in a later one, which
// a map kept from before that write would take as unchanged.
TEST_F(AttListExcelTest, ImportMatchesReadingEachRowAgainstARebuiltMap)
{
    // One data row: the index of the line within its group and the texts for its cells. The index
    // is used for both groups, so they receive the same edits in the same order.
    struct Row {
        int object;
        std::vector<std::pair<std::wstring, std::wstring>> cells;
    };
    const std::vector<std::wstring> keys{L"QEN_G", L"QEN_V", L"QEN_T", L"QEN_NEW"};
    const std::vector<Row> table{
        {0, {{L"QEN_G", L"A"}, {L"QEN_V", L"x2"}, {L"QEN_T", L"t1"}, {L"QEN_NEW", L"n"}}},
        {2, {{L"QEN_G", L"C"}, {L"QEN_V", L""}, {L"QEN_T", L"t1"}, {L"QEN_NEW", L"m"}}},
        {3, {{L"QEN_G", L"D"}, {L"QEN_V", L"4"}, {L"QEN_T", L"t2"}, {L"QEN_NEW", L""}}},
        {1, {{L"QEN_G", L"B"}, {L"QEN_V", L"2"}, {L"QEN_T", L"t1"}, {L"QEN_NEW", L""}}},
    };
    const wchar_t* const groups[] = {L"A", L"B", L"C", L"D"};
    // Makes four lines on one layer with "QEN_G" from A to D and "QEN_V" from 1 to 4. "QEN_T" is
    // stored once, at the type object the four share.
    const auto lines = [&](const wchar_t* layer) {
        std::vector<AcDbObjectId> made;
        for (int i = 0; i < 4; ++i) {
            const AcDbObjectId id = lineOn(layer);
            const CString g = CString(L"QEN_G:") + groups[i] + L":1000001:::0::::0";
            CString v;
            v.Format(L"QEN_V:%d:1000001:::0::::0", i + 1);
            storeTree(id, L"FmAttribs", {g.GetString(), v.GetString()});
            made.push_back(id);
        }
        const AcDbObjectId type = qenCadAttMan::getTypeObjectIdFromEnt(made[0]);
        EXPECT_FALSE(type.isNull());
        storeTree(type, L"FmAttribs", {L"QEN_T:t1:1000001:::0:::1:0"});
        return made;
    };
    const std::vector<AcDbObjectId> imported = lines(L"LU_ZEIC_VL"), reference = lines(L"HZ_ZEIC_VL");
    // If both groups shared a type, the edits of the second would change the type-wide value of
    // the first and the comparison would be worthless.
    ASSERT_NE(qenCadAttMan::getTypeKeyFromEnt(imported[0]), qenCadAttMan::getTypeKeyFromEnt(reference[0]));

    // The workbook of the first group.
    AcArray<AcDbObjectId> all;
    for (const AcDbObjectId& id : imported)
        all.append(id);
    qenCadAttList list(qenCadAttList::eListMode);
    show(list, all);
    // Builds the Python list of lists by hand: the header with the id first, then one list for
    // each table row.
    std::string rows = "[['QEN_DATA_EXCHANGE_ID'";
    for (const std::wstring& key : keys)
        rows += ", '" + utf8(key.c_str()) + "'";
    rows += "]";
    for (const Row& row : table) {
        rows += ", ['" + utf8(dxId(imported[static_cast<std::size_t>(row.object)])) + "'";
        for (const auto& cell : row.cells)
            rows += ", '" + utf8(cell.second.c_str()) + "'";
        rows += "]";
    }
    rows += "]";
    const fs::path path = workbook(rows);
    qenwin::UiService::instance().pushAnswer(0);  // create "QEN_NEW"
    qenwin::UiService::instance().pushAnswer(1);  // and do not ask again
    ASSERT_TRUE(list.importFromExcel(CString(path.c_str())));

    // The second group, each row read against a map built anew.
    for (const Row& row : table) {
        const AcDbObjectId id = reference[static_cast<std::size_t>(row.object)];
        // Drops the cached definitions, so the lookups below see what earlier rows wrote,
        // including type-wide values written through another line.
        qenCadAttCache::erase(id);
        std::vector<qenCadAttDef> queue;
        for (const auto& [key, text] : row.cells) {
            const CString value(text.c_str());
            if (const qenCadAttDef* own = qenCadAttMan::getPointer2AttDef(id, key.c_str(), false, true)) {
                qenCadAttDef definition = *own;
                // Compares with the text as shown, the form an export writes. The call runs on a
                // temporary copy, so it cannot alter the definition that may be queued.
                if (qenCadAttDef(definition).getStrValue(true, true, id) == value)
                    continue;
                definition.setStrValue(value, false);
                queue.push_back(definition);
            } else if (!value.IsEmpty()) {
                queue.emplace_back(CString(key.c_str()), value, qenCadAttDef::kUnitText, false, false,
                                   eQenCadAttFmAttribs, 0, false, CString(), false);
            }
        }
        // Written at the end of each row and not after the loop, because the next row must be read
        // against these changes.
        if (!queue.empty())
            qenCadAttMan::setVectorOfCadAttDefs(id, queue);
    }

    for (std::size_t i = 0; i < imported.size(); ++i) {
        for (const std::wstring& key : keys) {
            // Both caches are emptied before either lookup, so the stored data is compared and not
            // what the import left in memory.
            qenCadAttCache::erase(imported[i]);
            qenCadAttCache::erase(reference[i]);
            const qenCadAttDef* mine = qenCadAttMan::getPointer2AttDef(imported[i], key.c_str(), false, true);
            const qenCadAttDef* theirs = qenCadAttMan::getPointer2AttDef(reference[i], key.c_str(), false, true);
            ASSERT_EQ(mine != nullptr, theirs != nullptr) << i << " " << key;
            if (mine == nullptr)
                continue;
            EXPECT_EQ(w(mine->m_value), w(theirs->m_value)) << i << " " << key;
            EXPECT_EQ(mine->m_typeWide, theirs->m_typeWide) << i << " " << key;
            EXPECT_EQ(mine->m_modified, theirs->m_modified) << i << " " << key;
        }
    }
    // The last row shows the type-wide value as it was before the row above changed it, and
    // writes it back.
    EXPECT_EQ(w(value(imported[0], L"QEN_T")), L"t1");
    // An ordinary edit from the first row, checked against a fixed text, so that two equally wrong
    // results would not pass.
    EXPECT_EQ(w(value(imported[0], L"QEN_V")), L"x2");
    EXPECT_EQ(w(value(imported[2], L"QEN_NEW")), L"m");
}

}  // namespace
