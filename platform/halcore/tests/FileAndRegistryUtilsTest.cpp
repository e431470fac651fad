/*
 * Checks path joining, file time comparison, folder listing, registry access and recursive
 * removal. The file tests create their files under host paths, hand them to the functions as
 * Windows paths made by qenwin::toWindowsPath and look at the result on the host side again. The
 * registry test runs as one chain: it writes a key, reads and lists it and then deletes it, so its
 * steps depend on their order.
 */
#include <halcore/CFilePath.h>
#include <halcore/CFindFiles.h>
#include <halcore/FileUtils.h>
#include <halcore/RegistryUtils.h>

#include <qentest/TestEnv.h>
#include <win/Path.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

TEST(PathJoin, ExactlyOneBackslashBetweenTheParts)
{
    // The join strips the separators where the parts meet, forward slashes included, and puts in
    // one backslash: C:/x/ and y give C:/x\y. An empty part adds no separator.
    const struct {
        const wchar_t *a, *b, *joined;
    } cases[] = {{L"Software\\Autodesk\\AutoCAD\\", L"R24.0", L"Software\\Autodesk\\AutoCAD\\R24.0"},
                 {L"A", L"B", L"A\\B"},
                 {L"A\\\\", L"\\\\B\\", L"A\\B\\"},
                 {L"C:/x/", L"y", L"C:/x\\y"},
                 {L"", L"B", L"B"},
                 {L"A\\", L"", L"A\\"}};
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.joined), CString(c.a) ^ c.b) << c.a << " ^ " << c.b;
}

TEST(CompareFileTime, PositiveWhenTheFirstIsNewer)
{
    const fs::path older = qentest::writeFile("older.txt", "o"), newer = qentest::writeFile("newer.txt", "n");
    // Two files written in quick succession could carry the same time, so the gap of ten seconds
    // is set by hand.
    fs::last_write_time(older, fs::last_write_time(newer) - std::chrono::seconds(10));
    const CString o = qenwin::toWindowsPath(older.string()).c_str(), n = qenwin::toWindowsPath(newer.string()).c_str();
    EXPECT_GT(CompareFileTime(n, o), 0);
    EXPECT_LT(CompareFileTime(o, n), 0);
    EXPECT_EQ(0, CompareFileTime(n, n));
    // A missing file also yields 0, so the result alone does not prove that both files are equally
    // old.
    EXPECT_EQ(0, CompareFileTime(n, L"C:\\missing.txt"));
}

TEST(CFindFiles, SortedEntriesWithoutDotsAndLinksMarked)
{
    qentest::writeFile("dir/b.txt", "b");
    qentest::writeFile("dir/A.dat", "a");
    fs::create_directory(qentest::testPath("dir/Sub"));
    fs::create_directory_symlink(qentest::testPath("dir/Sub"), qentest::testPath("dir/link"));
    const CFindFiles all(qenwin::toWindowsPath(qentest::testPath("dir").string()).c_str());
    ASSERT_EQ(4, all.GetCount());
    // The order ignores case: A.dat, b.txt, link, Sub. By character code Sub would come before
    // b.txt.
    EXPECT_EQ(CString(L"A.dat"), all.GetFileName(0));
    EXPECT_EQ(CString(L"b.txt"), all.GetFileName(1));
    EXPECT_EQ(CString(L"link"), all.GetFileName(2));
    // A link to a folder counts as both, so a caller that walks a tree has to ask IsLink as well.
    EXPECT_TRUE(all.IsDirectory(2) && all.IsLink(2));
    EXPECT_TRUE(all.IsDirectory(3) && !all.IsLink(3));
    EXPECT_EQ(all.GetFileName(3), CFilePath(all.GetFilePath(3)).GetFileName());
    const CFindFiles texts(qenwin::toWindowsPath(qentest::testPath("dir").string()).c_str(), L"*.TXT");
    ASSERT_EQ(1, texts.GetCount());
    EXPECT_EQ(0, CFindFiles(L"C:\\missing").GetCount());
}

TEST(RegistryUtils, KeysAndValuesByPath)
{
    const CString key = L"Software\\qeNtar GmbH\\Env";
    EXPECT_FALSE(RegistryUtils::KeyExists(HKEY_CURRENT_USER, key));
    ASSERT_TRUE(RegistryUtils::WriteString(HKEY_CURRENT_USER, key, L"AKT_PROJECT", L"C:\\P\\"));
    ASSERT_TRUE(RegistryUtils::WriteDword(HKEY_CURRENT_USER, key, L"Count", 4));
    CString text;
    DWORD number = 0;
    // Key and value names are found regardless of case.
    EXPECT_TRUE(RegistryUtils::ReadString(HKEY_CURRENT_USER, L"SOFTWARE\\QENTAR GMBH\\ENV", L"akt_project", text));
    EXPECT_EQ(CString(L"C:\\P\\"), text);
    EXPECT_FALSE(RegistryUtils::ReadString(HKEY_CURRENT_USER, key, L"Count", text));  // another type
    EXPECT_FALSE(RegistryUtils::ReadDword(HKEY_CURRENT_USER, key, L"AKT_PROJECT", number));
    EXPECT_TRUE(RegistryUtils::ReadDword(HKEY_CURRENT_USER, key, L"Count", number));
    EXPECT_EQ(4u, number);
    CStringArray names;
    ASSERT_TRUE(RegistryUtils::GetValueNames(HKEY_CURRENT_USER, key, names));
    ASSERT_EQ(2, names.GetSize());
    EXPECT_EQ(CString(L"AKT_PROJECT"), names[0]);
    // The array still holds two names from the call above, and a count of 1 shows that they are
    // replaced.
    ASSERT_TRUE(RegistryUtils::GetSubKeyNames(HKEY_CURRENT_USER, L"Software\\qeNtar GmbH", names));
    ASSERT_EQ(1, names.GetSize());
    EXPECT_TRUE(RegistryUtils::DeleteValue(HKEY_CURRENT_USER, key, L"Count"));
    EXPECT_FALSE(RegistryUtils::ValueExists(HKEY_CURRENT_USER, key, L"Count"));
    // Deleting the parent takes the Env key below it along.
    EXPECT_TRUE(RegistryUtils::DeleteKey(HKEY_CURRENT_USER, L"Software\\qeNtar GmbH"));
    EXPECT_FALSE(RegistryUtils::KeyExists(HKEY_CURRENT_USER, key));
    // An empty path would mean the root key itself, so it is refused.
    EXPECT_FALSE(RegistryUtils::DeleteKey(HKEY_CURRENT_USER, L""));
}

TEST(RemoveDirectoryRecursive, RemovesTheTreeButNeverFollowsLinks)
{
    qentest::writeFile("tree/a.txt", "a");
    qentest::writeFile("tree/Sub/Deeper/b.txt", "b");
    qentest::writeFile("outside/keep.txt", "k");
    fs::create_directory_symlink(qentest::testPath("outside"), qentest::testPath("tree/Sub/link"));
    // Without write permission on Deeper, an ordinary user cannot remove b.txt, so the function
    // has to restore that permission first.
    fs::permissions(qentest::testPath("tree/Sub/Deeper"), fs::perms::owner_read | fs::perms::owner_exec);
    const CString tree = qenwin::toWindowsPath(qentest::testPath("tree").string()).c_str();
    EXPECT_TRUE(RemoveDirectoryRecursive(tree + L"\\"));
    EXPECT_FALSE(fs::exists(qentest::testPath("tree")));
    EXPECT_TRUE(fs::exists(qentest::testPath("outside/keep.txt")));

    // A folder given as a link loses the link only.
    fs::create_directory_symlink(qentest::testPath("outside"), qentest::testPath("alias"));
    EXPECT_TRUE(RemoveDirectoryRecursive(qenwin::toWindowsPath(qentest::testPath("alias").string()).c_str()));
    // symlink_status looks at the link itself, where a plain exists would look at its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(qentest::testPath("alias"))));
    EXPECT_TRUE(fs::exists(qentest::testPath("outside/keep.txt")));
}

TEST(RemoveDirectoryRecursive, RefusesWhatIsNoFolder)
{
    const fs::path file = qentest::writeFile("file.txt", "f");
    const struct {
        CString path;
        DWORD error;
    } cases[] = {{L"", ERROR_INVALID_PARAMETER},
                 {qenwin::toWindowsPath(qentest::testPath("missing").string()).c_str(), ERROR_PATH_NOT_FOUND},
                 {qenwin::toWindowsPath(file.string()).c_str(), ERROR_DIRECTORY_INVALID}};
    for (const auto& c : cases) {
        EXPECT_FALSE(RemoveDirectoryRecursive(c.path)) << c.path.GetString();
        // Read directly after the call, as a later API call may change the last error.
        EXPECT_EQ(c.error, GetLastError()) << c.path.GetString();
    }
    EXPECT_TRUE(fs::exists(file));
}
