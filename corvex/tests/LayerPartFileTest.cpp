// The text files of the project-structure tables: their frame, Windows-1252 with CR LF, how rows
// are read back, refused rows, and the refresh of the table dialogs.
#include "LayerPartTestSupport.h"

#include <acad/acutPrint.h>
#include <mfc/CDialog.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this; decodesAsCp1252 passes it on so that the
// interpreter starts with the environment of the test process.
extern char** environ;

namespace {

using LayerPartFileTest = LayerPartTest;

// Managers take wide CString paths while the byte checks use testPath directly; going through
// testPath here keeps both on the same file.
CString pathOf(const char* name) { return CString(qentest::testPath(name).wstring().c_str()); }

// Whether Python's cp1252 codec decodes the file to exactly the expected text.
bool decodesAsCp1252(const std::string& path, const std::string& expectedUtf8)
{
    // With -c, argv[1] is the file and argv[2] the expected text. Reading as 'rb' keeps CR LF as
    // stored, and a byte that cp1252 cannot decode raises an exception, which also ends with a
    // non-zero status.
    const char* script = "import sys\n"
                         "data = open(sys.argv[1], 'rb').read()\n"
                         "sys.exit(0 if data.decode('cp1252') == sys.argv[2] else 1)\n";
    // The array borrows the buffers of path and expectedUtf8, so both must live until the spawn
    // returns. The closing nullptr marks the end of the arguments.
    std::vector<char*> argv{const_cast<char*>("/usr/bin/python3"), const_cast<char*>("-c"),
                            const_cast<char*>(script), const_cast<char*>(path.c_str()),
                            const_cast<char*>(expectedUtf8.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno, so any non-zero value is a
    // failure. An interpreter that cannot be started thus fails the calling expectation and does
    // not skip it.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    // The exit status has a meaning only after a normal exit, so WIFEXITED is asked first; a child
    // ended by a signal counts as no match.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST_F(LayerPartFileTest, EmptyPlantTableSavesTheFrameAndLoadsBackEmpty)
{
    qenAnlagenManager* plants = qenAnlagenManager::instance();
    const CString path = pathOf("plants.txt");
    ASSERT_TRUE(plants->saveToFile(path, db));
    // The frame is the header line, the prefix line "ANL:" and an end line made of "ENDE_" and
    // that prefix, with no row between them.
    EXPECT_EQ(qentest::readFile(qentest::testPath("plants.txt")), "Qentar Velmo Anlagen\r\nANL:\r\nENDE_ANL:\r\n");
    EXPECT_FALSE(std::filesystem::exists(qentest::testPath("plants.txt.~part"))) << "the part written is renamed";

    EXPECT_TRUE(plants->loadFromFile(path, db));
    EXPECT_EQ(plants->getCount(db), 0);

    // Without the prefix line nothing is read.
    qentest::writeFile("noprefix.txt", "Qentar Velmo Anlagen\r\nBüro:BÜ\r\nENDE_ANL:\r\n");
    EXPECT_FALSE(plants->loadFromFile(pathOf("noprefix.txt"), db));
    EXPECT_EQ(plants->getCount(db), 0);
    EXPECT_FALSE(plants->loadFromFile(pathOf("missing.txt"), db));
    // A file where a folder should be.
    EXPECT_FALSE(plants->saveToFile(CString((qentest::testDir() / "plants.txt" / "inner.txt").wstring().c_str()), db));
    // The path has just been saved to and loaded from, so the null database alone accounts for
    // these two refusals.
    EXPECT_FALSE(plants->saveToFile(path, nullptr));
    EXPECT_FALSE(plants->loadFromFile(path, nullptr));
}

TEST_F(LayerPartFileTest, RowsAreWindows1252AndLoadUnderTheirLayerKey)
{
    qenAnlagenManager* plants = qenAnlagenManager::instance();
    // Dictionary key X and layer key BÜ differ on purpose: the file holds just the layer key, and
    // the reload below shows which of them names the row.
    addRow<qenAnlageRecord>(plants, L"X", L"BÜ", [](auto& r) { r.setBezeichnung(L"Büro"); });
    const CString path = pathOf("plants.txt");
    ASSERT_TRUE(plants->saveToFile(path, db));
    const std::string bytes = qentest::readFile(qentest::testPath("plants.txt"));
    // In Windows-1252 ü is the single byte FC and Ü is DC. A hex escape runs on over following hex
    // digits; here the r and the backslash end it, which matters when the sample text is changed.
    EXPECT_EQ(bytes, "Qentar Velmo Anlagen\r\nANL:\r\nB\xFCro:B\xDC\r\nENDE_ANL:\r\n");
    EXPECT_TRUE(decodesAsCp1252(qentest::testPath("plants.txt").string(),
                                "Qentar Velmo Anlagen\r\nANL:\r\nBüro:BÜ\r\nENDE_ANL:\r\n"));

    // Read into a fresh table: the row comes under its layer key, a second row of that key
    // overwrites the first.
    ASSERT_TRUE(plants->removeRec(L"X", db));
    qentest::writeFile("two.txt", "Qentar Velmo Anlagen\r\nANL:\r\nB\xFCro:B\xDC\r\nLager:B\xDC\r\nENDE_ANL:\r\n");
    ASSERT_TRUE(plants->loadFromFile(pathOf("two.txt"), db));
    EXPECT_EQ(plants->getCount(db), 1);
    const AcDbObjectId row = plants->getAtDictkuerzel(L"BÜ", db);
    ASSERT_FALSE(row.isNull());
    EXPECT_STREQ(plants->getBezeichnung(row), L"Lager");
    EXPECT_STREQ(plants->getLayerkuerzel(row), L"BÜ");
}

TEST_F(LayerPartFileTest, UnreadableLinesAreSkippedAndLongLinesStayWhole)
{
    qenAnlagenManager* plants = qenAnlagenManager::instance();
    const std::string longName(1500, 'n');
    // Of the five lines after the prefix, one has a single field, one is empty and A:B:C has
    // three, so LANG and BA remain and the count is 2. The header "Kopf" is not the one the table
    // writes, yet the rows are read.
    qentest::writeFile("plants.txt", "Kopf\r\nANL:\r\nnur-ein-Feld\r\n\r\n" + longName + ":LANG\r\nA:B:C\r\nBad:BA\r\n");
    // No end line: false, the rows read so far stay.
    EXPECT_FALSE(plants->loadFromFile(pathOf("plants.txt"), db));
    EXPECT_EQ(plants->getCount(db), 2);
    const AcDbObjectId longRow = plants->getAtDictkuerzel(L"LANG", db);
    ASSERT_FALSE(longRow.isNull());
    EXPECT_EQ(plants->getBezeichnung(longRow).GetLength(), 1500);
    EXPECT_FALSE(plants->getAtDictkuerzel(L"BA", db).isNull());
    EXPECT_TRUE(plants->getAtDictkuerzel(L"nur-ein-Feld", db).isNull());
}

TEST_F(LayerPartFileTest, RowThatCannotStandInALineLeavesTheFileUntouched)
{
    qenAnlagenManager* plants = qenAnlagenManager::instance();
    qenGewerkeManager* trades = qenGewerkeManager::instance();
    qentest::writeFile("plants.txt", "old");
    qentest::writeFile("trades.txt", "old");
    // The text in named does two jobs: it must appear in the command line message, and it is the
    // dictionary key under which the row is removed again.
    struct Case {
        const char* file;
        std::function<void()> add;
        qenBaseLayerPartManager* manager;
        const wchar_t* named;
    };
    // Each row breaks the line in another way: a colon would split the name into two fields, a bar
    // would split one catalogue into two, and Ω has no code in Windows-1252.
    const std::vector<Case> cases{
        {"plants.txt",
         [&] { addRow<qenAnlageRecord>(plants, L"P1", L"P1", [](auto& r) { r.setBezeichnung(L"Halle: Nord"); }); },
         plants, L"P1"},
        {"trades.txt",
         [&] { addRow<qenGewerkRecord>(trades, L"T1", L"T1", [](auto& r) { r.setCatalogActive(L"a|b", false); }); },
         trades, L"T1"},
        {"plants.txt",
         [&] { addRow<qenAnlageRecord>(plants, L"P2", L"P2", [](auto& r) { r.setBezeichnung(L"Ωmega"); }); },
         plants, L"P2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        c.add();
        // Emptied for each case, so that the key found below comes from this save and not from an
        // earlier message.
        qenacad::commandLine().clear();
        EXPECT_FALSE(c.manager->saveToFile(pathOf(c.file), db));
        EXPECT_EQ(qentest::readFile(qentest::testPath(c.file)), "old");
        EXPECT_NE(qenacad::commandLine().text().find(c.named), std::wstring::npos) << qenacad::commandLine().text();
        EXPECT_TRUE(c.manager->removeRec(c.named, db));  // one refused row at a time
    }
}

TEST_F(LayerPartFileTest, DisciplineTableSavesNoRecordLines)
{
    qenDisciplinesManager* disciplines = qenDisciplinesManager::instance();
    // With a row in the table, the bare end line checked below cannot be put down to an empty
    // table.
    addRow<qenDisciplineRecord>(disciplines, L"D1", L"D1", [](auto& r) { r.addMedium(L"VL"); });
    ASSERT_TRUE(disciplines->saveToFile(pathOf("disciplines.txt"), db));
    // Empty header and prefix texts write nothing; the end line is "ENDE_" and the empty prefix.
    EXPECT_EQ(qentest::readFile(qentest::testPath("disciplines.txt")), "ENDE_");
}

TEST_F(LayerPartFileTest, UpdateReachesRegisteredDialogsWithWindowsUntilReset)
{
    qenMedienManager* media = qenMedienManager::instance();
    CDialog open;
    CDialog closed;
    ASSERT_TRUE(open.Create(4711));
    media->appendDialogPointer(&open);
    // This dialog is registered but never created, so it has no window and must receive no
    // message.
    media->appendDialogPointer(&closed);
    media->updateUI();
    const std::vector<qenmfc::PostedMessage> posted = open.postedMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, 2025u);
    EXPECT_EQ(posted[0].wParam, 0u);
    EXPECT_EQ(posted[0].lParam, 0);
    EXPECT_TRUE(closed.postedMessages().empty());
    // Another table's dialogs are its own.
    qenAnlagenManager::instance()->updateUI();
    EXPECT_EQ(open.postedMessages().size(), 1u);

    // The registered pointers lead to local dialogs, so they have to be dropped before the test
    // ends. The message count staying at 1 shows that the next update no longer reaches the open
    // dialog.
    media->resetUI();
    media->updateUI();
    EXPECT_EQ(open.postedMessages().size(), 1u);
    open.DestroyWindow();
}
