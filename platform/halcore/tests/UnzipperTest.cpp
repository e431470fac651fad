/*
 * Checks CUnzipper against archives that makeZip builds from short item texts. An archive is
 * opened first, which lists its entries or refuses it whole for a bad name or declared size, and
 * is then unpacked entry by entry or at once. The fixture clears the shared logger and points
 * TMPDIR into the test's own folder, so messages and temporary folders can be checked per test.
 * The tests look at the answers and at the disk, since a refused or failed entry must leave
 * nothing behind.
 */
#include <halcore/CLogger.h>
#include <halcore/CUnzipper.h>

#include <qentest/TestEnv.h>
#include <qentest/ZipMaker.h>

#include <gtest/gtest.h>

#include <win/Path.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

CString wide(const fs::path& p) { return CString(p.c_str()); }
// The unzipper hands out paths with backslashes, so they pass through here before a
// std::filesystem call sees them.
fs::path native(const CString& p) { return qenwin::toNativePath(p.GetString()); }

// Whether the logger holds an "ERROR" whose message contains the text.
bool logged(const wchar_t* text)
{
    for (const CLogger::Entry& e : CLogger::GetInstance()->GetEntries())
        if (e.level == L"ERROR" && e.message.Find(text) >= 0)
            return true;
    return false;
}

using qentest::contents;

class Unzipper : public ::testing::Test {
protected:
    void SetUp() override
    {
        tmp = qentest::testDir() / "tmp";
        fs::create_directories(tmp);
        setenv("TMPDIR", tmp.c_str(), 1);
        CLogger::GetInstance()->ClearEntries();
    }
    void TearDown() override { unsetenv("TMPDIR"); }

    // An item is a kind and its data: "text:name=content" adds a file, "link:name=target" a link,
    // "many:n" adds n entries, and "size:name=bytes" changes the size declared for an entry but
    // not its data.
    fs::path zip(const std::string& name, const std::vector<std::string>& items)
    {
        const fs::path path = qentest::testPath(name);
        // EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(qentest::makeZip(path, items)) << name;
        return path;
    }

    fs::path tmp;
};

TEST_F(Unzipper, ListsEntriesAndUnpacksThemIntoTheGivenFolder)
{
    const fs::path archive = zip("p.zip", {"text:a.txt=hello", "text:dir/=", "text:sub/b.txt=wörld"});
    const fs::path target = qentest::testDir() / "out";
    CUnzipper unzipper(wide(target));
    ASSERT_TRUE(unzipper.OpenZip(wide(archive)));
    ASSERT_EQ(unzipper.GetEntryCount(), 3);
    EXPECT_EQ(unzipper.GetEntryName(0), L"a.txt");
    EXPECT_EQ(unzipper.GetEntryName(2), L"sub/b.txt");
    EXPECT_EQ(unzipper.GetEntrySize(0), 5u);
    EXPECT_EQ(unzipper.GetEntrySize(2), 6u) << "UTF-8 bytes";
    EXPECT_TRUE(unzipper.IsFolderEntry(1));
    EXPECT_FALSE(unzipper.IsFolderEntry(2));
    EXPECT_EQ(unzipper.GetEntryName(3), L"");
    EXPECT_EQ(unzipper.GetEntryPath(2), unzipper.GetTargetFolder() + L"sub\\b.txt");

    ASSERT_TRUE(unzipper.UnzipAll());
    EXPECT_EQ(qentest::readFile(target / "a.txt"), "hello");
    EXPECT_EQ(qentest::readFile(target / "sub" / "b.txt"), "wörld");
    EXPECT_TRUE(fs::is_directory(target / "dir"));
    EXPECT_EQ(qentest::readFile(native(unzipper.GetEntryPath(2))), "wörld");

    // A failed open also drops the entries of the archive opened before.
    EXPECT_FALSE(unzipper.OpenZip(wide(qentest::writeFile("plain.zip", "no archive"))));
    EXPECT_EQ(unzipper.GetEntryCount(), 0);
    EXPECT_TRUE(logged(L"no readable ZIP"));
}

TEST_F(Unzipper, WithoutTargetEachUnpackingGetsAFreshPrivateFolderBelowTheTemporaryFolder)
{
    const fs::path archive = zip("pkg.zip", {"text:a.txt=1"});
    CUnzipper first, second;
    ASSERT_TRUE(first.OpenZip(wide(archive)));
    // Until the first unpacking there is no folder, so an entry has no path yet either.
    EXPECT_EQ(first.GetTargetFolder(), L"") << "made by the first unpacking";
    EXPECT_EQ(first.GetEntryPath(0), L"");
    ASSERT_TRUE(first.UnzipAll());
    ASSERT_TRUE(second.OpenZip(wide(archive)));
    ASSERT_TRUE(second.UnzipAll());

    const fs::path a = native(first.GetTargetFolder()), b = native(second.GetTargetFolder());
    EXPECT_NE(a, b);
    // Both sides are resolved, so a link in the path to the temporary folder cannot make equal
    // folders differ.
    EXPECT_EQ(fs::canonical(a).parent_path(), fs::canonical(tmp));
    EXPECT_EQ(fs::status(a).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(qentest::readFile(native(first.GetEntryPath(0))), "1");
    EXPECT_FALSE(fs::exists(qentest::testDir() / "pkg")) << "nothing beside the package";
}

TEST_F(Unzipper, ArchivesThatCouldEscapeOrFillTheDiskAreRefusedWhole)
{
    struct Case {
        const char* label;
        std::vector<std::string> items;
        const wchar_t* reason;
    };
    // Where ok.txt comes first, its absence afterwards shows that one bad name refuses the whole
    // archive. The steps ".. " and "..." count like "..", as Windows drops trailing dots and
    // blanks from names. The three entries of 768 MiB each stay below the entry limit of 1 GiB, so
    // only their sum of 2304 MiB can be the reason.
    const std::vector<Case> cases = {
        {"absolute", {"text:ok.txt=1", "text:/abs.txt=x"}, L"named absolute"},
        {"backslash", {"text:ok.txt=1", "text:\\abs.txt=x"}, L"named absolute"},
        {"drive", {"text:C:abs.txt=x"}, L"named absolute"},
        {"dotdot", {"text:ok.txt=1", "text:a/../../escape.txt=x"}, L"\"..\" step"},
        {"dotdot backslash", {"text:..\\escape.txt=x"}, L"\"..\" step"},
        {"dots and blank", {"text:ok.txt=1", "text:.. /escape.txt=x"}, L"\"..\" step"},
        {"dots and blanks backslash", {"text:a\\. .\\..\\escape.txt=x"}, L"\"..\" step"},
        {"three dots", {"text:.../escape.txt=x"}, L"\"..\" step"},
        {"link", {"link:ln=/etc", "text:ln/escape.txt=x"}, L"stored as a link"},
        {"entries", {"many:10001"}, L"too many entries"},
        {"entry size", {"text:big=x", "size:big=1073741825"}, L"entry declares too large a size"},
        {"total size",
         {"text:a=x", "text:b=x", "text:c=x", "size:a=805306368", "size:b=805306368", "size:c=805306368"},
         L"archive declares too large a size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CLogger::GetInstance()->ClearEntries();
        const fs::path archive = zip(std::string(c.label) + ".zip", c.items);
        const fs::path target = qentest::testDir() / "out" / c.label;
        CUnzipper unzipper(wide(target));
        EXPECT_FALSE(unzipper.OpenZip(wide(archive)));
        EXPECT_EQ(unzipper.GetEntryCount(), 0);
        // Unpacking after a refused open must fail too, not succeed for having no entries.
        EXPECT_FALSE(unzipper.UnzipAll());
        EXPECT_TRUE(logged(c.reason));
        EXPECT_TRUE(contents(target).empty());
    }
    // Seen from a case's folder below out, "..\escape.txt" would land in out, and one step more in
    // the test folder.
    EXPECT_FALSE(fs::exists(qentest::testDir() / "escape.txt"));
    EXPECT_FALSE(fs::exists(qentest::testDir() / "out" / "escape.txt"));

    // The limits themselves are allowed.
    CUnzipper unzipper;
    // Opening goes by the declared sizes, so the entry of 1 GiB takes no such room on disk.
    EXPECT_TRUE(unzipper.OpenZip(wide(zip("limit.zip", {"many:10000"}))));
    EXPECT_TRUE(unzipper.OpenZip(wide(zip("gib.zip", {"text:big=x", "size:big=1073741824"}))));
    EXPECT_TRUE(unzipper.OpenZip(wide(zip("names.zip", {"text:a.b/x..y/.hidden= ", "text:c./d=x"}))));

    // Lower limits of a caller: an entry and the whole, each up to the limit and no further; a
    // limit above the general one keeps the general one.
    CUnzipper lower;
    lower.SetLimits(1000, 1500);
    // 1000 + 500 meets the whole limit of 1500 exactly; below, 1001 breaks the entry limit and
    // 1000 + 501 the whole.
    EXPECT_TRUE(lower.OpenZip(wide(zip("at.zip", {"text:a=x", "text:b=x", "size:a=1000", "size:b=500"}))));
    EXPECT_FALSE(lower.OpenZip(wide(zip("entry.zip", {"text:a=x", "size:a=1001"}))));
    EXPECT_FALSE(lower.OpenZip(wide(zip("whole.zip", {"text:a=x", "text:b=x", "size:a=1000", "size:b=501"}))));
    lower.SetLimits(std::uint64_t(1) << 40, std::uint64_t(1) << 40);
    EXPECT_FALSE(lower.OpenZip(wide(zip("entry2.zip", {"text:big=x", "size:big=1073741825"}))));
}

TEST_F(Unzipper, AnEntryInflatingPastItsDeclaredSizeStopsTheUnpacking)
{
    const fs::path archive = zip("bomb.zip", {"text:bomb=" + std::string(100000, 'a'), "text:after=1", "size:bomb=1000"});
    const fs::path target = qentest::testDir() / "out";
    CUnzipper unzipper(wide(target));
    // Opening succeeds because the declared 1000 bytes are within the limits; that the data has
    // 100000 shows only while inflating.
    ASSERT_TRUE(unzipper.OpenZip(wide(archive)));
    EXPECT_EQ(unzipper.GetEntrySize(0), 1000u);
    EXPECT_FALSE(unzipper.UnzipAll());
    EXPECT_TRUE(logged(L"inflates past its declared size"));
    EXPECT_FALSE(fs::exists(target / "bomb")) << "a failed entry leaves no file";
    EXPECT_FALSE(fs::exists(target / "after")) << "unpacking stops at the failed entry";
    EXPECT_EQ(contents(target).size(), 0u);
}

TEST_F(Unzipper, AFailedEntryLeavesTheFileItWouldReplace)
{
    const fs::path target = qentest::testDir() / "out";
    qentest::writeFile("out/bomb", "mine");
    qentest::writeFile("out/short", "mine too");
    // Wrong sizes fail in both directions: bomb holds more than it declares, short holds 3 bytes
    // but declares 10.
    const fs::path archive = zip("bomb.zip", {"text:bomb=" + std::string(100000, 'a'), "size:bomb=1000",
                                              "text:short=abc", "size:short=10", "text:good=new"});
    CUnzipper unzipper(wide(target));
    ASSERT_TRUE(unzipper.OpenZip(wide(archive)));
    EXPECT_FALSE(unzipper.UnzipEntry(0));
    EXPECT_FALSE(unzipper.UnzipEntry(1));
    EXPECT_EQ(qentest::readFile(target / "bomb"), "mine");
    EXPECT_EQ(qentest::readFile(target / "short"), "mine too");
    qentest::writeFile("out/good", "old");
    EXPECT_TRUE(unzipper.UnzipEntry(2));
    EXPECT_EQ(qentest::readFile(target / "good"), "new") << "an entry that unpacks replaces the file";
    // The three files are bomb, short and good; a leftover temporary file would be a fourth.
    EXPECT_EQ(contents(target).size(), 3u) << "no half-written file is left";
}

TEST_F(Unzipper, ALinkInTheTargetFolderIsNeverFollowed)
{
    const fs::path elsewhere = qentest::testDir() / "elsewhere";
    const fs::path target = qentest::testDir() / "out";
    fs::create_directories(elsewhere);
    fs::create_directories(target);
    // One link stands for a folder on the entry's path, the other for the file itself. The second
    // points to a file that does not exist, so following it would create elsewhere/file.txt, which
    // the final check would find.
    fs::create_directory_symlink(elsewhere, target / "sub");
    fs::create_symlink(elsewhere / "file.txt", target / "file.txt");

    CUnzipper unzipper(wide(target));
    ASSERT_TRUE(unzipper.OpenZip(wide(zip("p.zip", {"text:sub/x.txt=x"}))));
    EXPECT_FALSE(unzipper.UnzipEntry(0));
    ASSERT_TRUE(unzipper.OpenZip(wide(zip("q.zip", {"text:file.txt=x"}))));
    EXPECT_FALSE(unzipper.UnzipEntry(0));
    EXPECT_TRUE(contents(elsewhere).empty());
}

}  // namespace
