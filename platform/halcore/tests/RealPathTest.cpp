/*
 * Checks path tests that look at the place a path really leads to, not at its spelling. The tests
 * build folders and links natively and hand them over in Windows form. Paths are compared after
 * their links are followed, and the part that does not exist yet is still judged. A path that
 * cannot be resolved is neither within a folder nor the same as another.
 */
#include <halcore/CRealPath.h>

#include <qentest/TestEnv.h>
#include <win/Path.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

CString win(const fs::path& p)
{
    return CString(qenwin::toWindowsPath(p.string()).c_str());
}

}  // namespace

TEST(RealPath, EveryLinkIsFollowedBeforeTheBelowTest)
{
    const fs::path medium = qentest::testPath("medium");
    const fs::path outside = qentest::testPath("outside");
    fs::create_directories(medium / "sub");
    fs::create_directories(outside);
    qentest::writeFile("outside/file.txt", "x");
    fs::create_directory_symlink(outside, medium / "link");
    // The target counts from the folder that holds the link, so this leads to medium/link and from
    // there to outside: two links in a row.
    fs::create_directory_symlink("../link", medium / "sub/relative");
    fs::create_symlink(outside / "file.txt", medium / "file.txt");
    fs::create_symlink(outside / "none.txt", medium / "dangling.txt");
    fs::create_symlink("loop", medium / "loop");
    // The opposite direction: a path that starts outside but ends in medium/sub, and so counts as
    // within.
    fs::create_directory_symlink(medium / "sub", outside / "back");

    const struct {
        fs::path path;
        bool within;
    } cases[] = {
        {medium / "sub/new.txt", true},
        {medium / "missing/deeper/x.txt", true},
        {medium, true},
        {medium / "link", false},                   // a link as the last component
        {medium / "link/file.txt", false},
        {medium / "link/missing.txt", false},
        {medium / "sub/relative/file.txt", false},  // a relative link within a link
        {medium / "file.txt", false},               // a link to a file
        {medium / "dangling.txt", false},           // a link to nothing yet
        {medium / "loop", false},                   // a chain that never ends
        {medium / "sub/../../outside/file.txt", false},
        {medium / "missing/../../outside", false},
        {outside / "back/x.txt", true},             // a link from outside into the folder
        {qentest::testPath("medium2/x.txt"), false},  // a sibling whose name only begins alike
    };
    // The sibling folder really exists, so it can only be refused because whole folder names are
    // compared: "medium2" is not below "medium".
    fs::create_directories(qentest::testPath("medium2"));
    for (const auto& c : cases)
        EXPECT_EQ(c.within, CRealPath::IsWithin(win(c.path), win(medium))) << c.path;
    // The Windows forms and a drive path reach the same place.
    EXPECT_TRUE(CRealPath::IsWithin(L"C:\\Medium\\Sub", win(qentest::testPath("drive/Medium"))));
    EXPECT_TRUE(CRealPath::IsSame(win(medium / "link/file.txt"), win(outside / "file.txt")));
    // Even equal spellings are not the same place when the chain of links never ends.
    EXPECT_FALSE(CRealPath::IsSame(win(medium / "loop"), win(medium / "loop")));
    EXPECT_FALSE(CRealPath::IsWithin(L"", win(medium)));
}

TEST(RealPath, GuardedFolders)
{
    fs::create_directories(qentest::testPath("drive/Windows"));
    fs::create_directories(qentest::testPath("drive/Ziel"));
    // These two links look like harmless subfolders of Ziel but lead to C:\Windows and to the
    // drive's root, so both must be guarded.
    fs::create_directory_symlink(qentest::testPath("drive/Windows"), qentest::testPath("drive/Ziel/win"));
    fs::create_directory_symlink(qentest::testPath("drive"), qentest::testPath("drive/Ziel/root"));
    // Roots of drives and shares are guarded, and Windows with all that lies in it. Program Files
    // and ProgramData are guarded themselves, while a product's folder below them is free. The
    // ".." is folded before the comparison. The test makes only Windows and Ziel, so the other
    // names are judged without a folder on disk.
    const struct {
        const wchar_t* folder;
        bool guarded;
    } cases[] = {
        {L"C:\\", true},
        {L"D:\\", true},
        {L"\\\\server\\share", true},
        {L"//server/share/Programme", true},
        {L"C:\\Windows", true},
        {L"C:\\Windows\\Apps", true},
        {L"C:\\Program Files", true},
        {L"C:\\PROGRAM FILES\\..\\Program Files (x86)", true},
        {L"C:\\ProgramData", true},
        {L"C:\\Users", true},  // above the profile folders
        {L"C:\\Ziel\\win", true},
        {L"C:\\Ziel\\root", true},
        {L"C:\\Program Files\\qeNtar", false},
        {L"C:\\ProgramData\\qeNtar GmbH", false},
        {L"C:\\Ziel", false},
        {L"C:\\Programme", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.guarded, CRealPath::IsGuardedFolder(c.folder)) << std::wstring(c.folder);
}
