/*
 * Exercises material databases from file to answer: a text is written to the test drive, loaded
 * through CMatManager, and queried by key and handle. The fixture's load helper returns the code
 * of the database, or an empty string when the file is refused. Later tests put handles into
 * article sets and expand them, either by the parts listed with the articles or by a separate set
 * table. Loaded data is shared between calls, so every test ends by unloading it.
 */
#include <vorimo/CMatManager.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

namespace {

// ART fields are number, short text, complete text, bitmap and parts, with an optional unit after
// them. The doubled backslashes put a literal '\n' and '\t' into the file for the parser to
// unescape, whereas the single '\t' is the field separator. S2 contains S1 to give nested sets,
// LOOP contains itself, and GAP names a part that is not there.
const char* const database =
    "# Maker AB\r\n"
    "QENMMD\t1\r\n"
    "CODE\tAB\r\n"
    "BITMAPS\tBmp\r\n"
    "ART\t4711\tPumpe\tPumpe DN 25\\nmit Motor\\tTab\tpump.bmp\r\n"
    "ART\t4712\tVentil\r\n"
    "ART\tS1\t\t\t\t4712*2;4711\r\n"
    "ART\tS2\t\t\t\tS1*3;4712\r\n"
    "ART\tLOOP\t\t\t\tLOOP\r\n"
    "ART\tGAP\t\t\t\t4711;NOPE\r\n";

class MatManagerTest : public ::testing::Test {
protected:
    // Without this, articles and codes of one test would still be found by the next.
    void TearDown() override { CMatManager::UnloadAll(); }
    // The folder is written as Mmd but asked for as MMD, so each load also relies on paths
    // ignoring case. Passing false keeps a file that is already loaded; true reads it again.
    static CString load(const std::string& name, const std::string& text)
    {
        qentest::writeFile("drive/Mmd/" + name, text);
        return CMatManager::loadMMDFileAndGetKuerzel(CString(L"C:\\MMD\\") + CString(name.c_str()), false);
    }
};

}  // namespace

TEST_F(MatManagerTest, ArticlesByKey)
{
    EXPECT_EQ(load("ab.mmd", database), L"AB");
    EXPECT_EQ(CMatManager::FindKatalog(L"ab"), 0);
    EXPECT_EQ(CMatManager::FindKatalog(L"XY"), -1);
    const long pump = CMatManager::KeyToHdl(L"AB\\4711");
    ASSERT_NE(pump, 0);
    EXPECT_EQ(CMatManager::KeyToHdl(L"ab\\4711"), pump) << "codes ignore case";
    EXPECT_EQ(CMatManager::KeyToHdl(L"AB\\4711 "), 0) << "article numbers are exact";
    EXPECT_EQ(CMatManager::KeyToHdl(L"AB4711"), 0);

    CString text;
    EXPECT_TRUE(CMatManager::GetKurzText(text, pump));
    EXPECT_EQ(text, L"Pumpe");
    EXPECT_TRUE(CMatManager::GetGesamtText(text, pump));
    EXPECT_EQ(text, L"Pumpe DN 25\nmit Motor\tTab");
    // The variable still holds the complete text from above, so this shows that a failing call
    // empties it.
    EXPECT_FALSE(CMatManager::GetKurzText(text, 0));
    EXPECT_TRUE(text.IsEmpty());

    CString bitmap;
    EXPECT_TRUE(CMatManager::GetBmpFullName(bitmap, L"AB\\4711", 0));
    // The relative folder from the BITMAPS line is resolved against the folder of the database
    // file.
    EXPECT_EQ(bitmap, L"C:\\MMD\\Bmp\\pump.bmp");
    EXPECT_TRUE(CMatManager::GetBmpFullName(bitmap, CString(), CMatManager::KeyToHdl(L"AB\\4712")));
    // Article 4712 has no bitmap field, so the default name in the same folder is answered.
    EXPECT_EQ(bitmap, L"C:\\MMD\\Bmp\\default.bmp");
    EXPECT_FALSE(CMatManager::GetBmpFullName(bitmap, L"AB\\none", 0));

    // Loaded once; a reload replaces the articles.
    EXPECT_EQ(load("ab.mmd", "QENMMD\t1\nCODE\tAB\nART\t4711\tNeu\n"), L"AB");
    // The file on disk has changed, yet the old handle comes back because the load above did not
    // ask for a reload.
    EXPECT_EQ(CMatManager::KeyToHdl(L"AB\\4711"), pump);
    // The path differs from the first one only in case and still has to count as the same file.
    EXPECT_EQ(CMatManager::loadMMDFileAndGetKuerzel(L"C:\\Mmd\\ab.mmd", true), L"AB");
    EXPECT_EQ(CMatManager::KeyToHdl(L"AB\\4712"), 0);
    CMatManager::GetKurzText(text, CMatManager::KeyToHdl(L"AB\\4711"));
    EXPECT_EQ(text, L"Neu");
    EXPECT_FALSE(CMatManager::GetKurzText(text, pump)) << "the old handle is gone";
}

TEST_F(MatManagerTest, FilesThatAreNoDatabase)
{
    // In order: an empty file, a missing header, another format number, no code, an unknown
    // record, and a part quantity that is no number.
    const char* const bad[] = {"", "CODE\tAB\n", "QENMMD\t2\nCODE\tAB\n", "QENMMD\t1\n",
                               "QENMMD\t1\nCODE\tAB\nWHAT\tx\n", "QENMMD\t1\nCODE\tAB\nART\tS\t\t\t\tA*x\n"};
    int n = 0;
    for (const char* text : bad)
        EXPECT_TRUE(load("bad" + std::to_string(n++) + ".mmd", text).IsEmpty()) << text;
    EXPECT_TRUE(CMatManager::loadMMDFileAndGetKuerzel(L"C:\\Mmd\\missing.mmd", false).IsEmpty());
    // Several of the files name the code AB before their bad line, so a partly read file must not
    // be registered.
    EXPECT_EQ(CMatManager::FindKatalog(L"AB"), -1);
}

TEST_F(MatManagerTest, ExplodingSets)
{
    load("ab.mmd", database);
    auto handle = [](const wchar_t* number) { return CMatManager::KeyToHdl(CString(L"AB\\") + number); };
    CArtikelSet set;
    set.Add(1.0, handle(L"S2"), 0);
    set.Add(2.0, handle(L"4711"), 5);
    // S2 is S1*3 and 4712, and S1 is 4712*2 and 4711. That gives 3*2 = 6 of 4712, 3 of 4711 and 1
    // of 4712, then the separate entry of 2. Equal articles are not merged, and each result
    // carries the flag of the entry it came from.
    EXPECT_EQ(CMatManager::ExplodeSet(set), 4);
    const struct {
        double quantity;
        const wchar_t* number;
        int flag;
    } expected[] = {{6, L"4712", 0}, {3, L"4711", 0}, {1, L"4712", 0}, {2, L"4711", 5}};
    ASSERT_EQ(set.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(set.GetAt(i).quantity, expected[i].quantity) << i;
        EXPECT_EQ(set.GetAt(i).handle, handle(expected[i].number)) << i;
        EXPECT_EQ(set.GetAt(i).flag, expected[i].flag) << i;
    }

    CArtikelSet gap;
    gap.Add(1.0, handle(L"GAP"), 0);
    EXPECT_EQ(CMatManager::ExplodeSet(gap), 1) << "a set with an unknown part stays whole";
    EXPECT_EQ(gap.GetAt(0).handle, handle(L"GAP"));
}

// An article that consists of itself, directly or further down, or an expansion beyond the
// limit, answers -1 at once and leaves the set as it was.
TEST_F(MatManagerTest, ExplodingSetsThatNeverEnd)
{
    load("ab.mmd", database);
    load("cd.mmd", "QENMMD\t1\nCODE\tCD\nART\tA\t\t\t\tA;A;A\n");
    // Six articles of 12 parts each: a finite bill of 12^6 entries, beyond the limit.
    std::string wide = "QENMMD\t1\nCODE\tEF\nART\tL0\n";
    for (int level = 1; level <= 6; ++level) {
        wide += "ART\tL" + std::to_string(level) + "\t\t\t\t";
        // The semicolon goes before each part but the first, giving twelve references to the
        // article one level below.
        for (int i = 0; i < 12; ++i)
            wide += (i ? ";L" : "L") + std::to_string(level - 1);
        wide += "\n";
    }
    load("ef.mmd", wide);
    const struct {
        const wchar_t* key;
        const char* why;
    } cases[] = {{L"AB\\LOOP", "lists itself"},
                 {L"CD\\A", "lists itself three times"},
                 {L"EF\\L6", "grows beyond the limit"}};
    for (const auto& c : cases) {
        const long article = CMatManager::KeyToHdl(c.key);
        ASSERT_NE(article, 0) << c.why;
        CArtikelSet set;
        // An ordinary entry comes first, so a set changed before the failure was noticed would
        // show up in the checks below.
        set.Add(2.0, CMatManager::KeyToHdl(L"AB\\4711"), 0);
        set.Add(1.0, article, 3);
        EXPECT_EQ(CMatManager::ExplodeSet(set), -1) << c.why;
        ASSERT_EQ(set.GetCount(), 2) << c.why;
        EXPECT_EQ(set.GetAt(1).handle, article) << c.why;
    }
    CArtikelSet small;
    // L3 expands to 1728 entries, which shows that repeated parts and nesting are accepted as long
    // as they end within the limit.
    small.Add(1.0, CMatManager::KeyToHdl(L"EF\\L3"), 0);
    EXPECT_EQ(CMatManager::ExplodeSet(small), 12 * 12 * 12);
}

// The unit field of articles and the file's article-set table, found by code and name.
TEST_F(MatManagerTest, ArticleSetTableUnitsAndKeys)
{
    // The line stops after the sixth field, so the unit is absent and reads as empty while the
    // call still succeeds.
    EXPECT_EQ(load("old.mmd", "QENMMD\t1\nCODE\tOLD\nART\t1\tAlt\t\t\t\n"), L"OLD") << "a file without units reads as before";
    CString unit = L"x";
    EXPECT_TRUE(CMatManager::GetEinheit(unit, CMatManager::KeyToHdl(L"OLD\\1")));
    EXPECT_TRUE(unit.IsEmpty());

    // SET1 has an empty parts field; its contents come only from the ROW line of the set table.
    ASSERT_EQ(load("sets.mmd", "QENMMD\t1\n"
                               "CODE\tAB\n"
                               "ART\tSET1\tSatz\t\t\t\tSatz\n"
                               "ART\tM1\tRohr\tRohr lang\t\t\tm\n"
                               "ART\tM2\tDichtung\t\t\t\tSt.\n"
                               "ART\tM3\tSchraube\n"
                               "ART\tBAD\n"
                               "SETS\tArtikelSetGruppen\n"
                               "ROW\tSET1;M1*2;M2;M3*4\n"
                               "ROW\tBAD;M1;NOPE\n"),
              L"AB");
    EXPECT_EQ(load("late.mmd", "QENMMD\t1\nSETS\tArtikelSetGruppen\nCODE\tCD\n"), L"") << "the set table needs the code";

    CMatTable* table = nullptr;
    ASSERT_EQ(CMatManager::FindTable(table, nullptr, L"AB\\ArtikelSetGruppen"), 0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(CMatManager::FindTable(table, nullptr, L"OLD\\ArtikelSetGruppen"), 1);
    // The lookup before this one failed using the same variable, so the table is fetched again
    // before it is used.
    CMatManager::FindTable(table, nullptr, L"AB\\ArtikelSetGruppen");

    const long set = CMatManager::KeyToHdl(L"AB\\SET1");
    const long m1 = CMatManager::KeyToHdl(L"AB\\M1");
    // The answer is the number alone, without the code that KeyToHdl needs.
    EXPECT_EQ(CMatManager::HdlToKey(m1), L"M1");
    EXPECT_EQ(CMatManager::HdlToKey(0), L"");
    EXPECT_TRUE(CMatManager::GetEinheit(unit, m1));
    EXPECT_EQ(unit, L"m");
    EXPECT_FALSE(CMatManager::GetEinheit(unit, 0));

    CArtikelSet items;
    items.Add(1.5, set, 7);
    items.Add(1.0, CMatManager::KeyToHdl(L"AB\\BAD"), 0);
    // SET1 at 1.5 becomes 1.5*2 = 3, 1.5*1 = 1.5 and 1.5*4 = 6. The row of BAD names an unknown
    // part, so BAD stays as one entry, which makes four.
    ASSERT_EQ(CMatManager::ExplodeSet(items, table), 4);
    const wchar_t* numbers[] = {L"M1", L"M2", L"M3", L"BAD"};
    const double quantities[] = {3.0, 1.5, 6.0, 1.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(CMatManager::HdlToKey(items.GetAt(i).handle), numbers[i]) << i;
        // The text handle equals the article handle for expanded entries and for the one left
        // whole.
        EXPECT_EQ(items.GetAt(i).textHandle, items.GetAt(i).handle) << i;
        EXPECT_DOUBLE_EQ(items.GetAt(i).quantity, quantities[i]) << i;
    }
    EXPECT_EQ(items.GetAt(0).flag, 7);

    CArtikelSet single;
    single.Add(1.0, m1, 0);
    EXPECT_EQ(CMatManager::ExplodeSet(single, table), 1) << "an article that is no set stays";
    EXPECT_EQ(CMatManager::ExplodeSet(single, nullptr), 1);
    EXPECT_EQ(single.GetAt(0).handle, m1);
}
