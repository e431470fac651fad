/*
 * Tests the creation of a junction in the user's documents folder that points to a project folder
 * and bears its last name. The fixture finds the documents folder through the shell, and the tests
 * look at the link on disk as well as at the raw reparse buffer last handed to the system. The
 * failure tests check that zero is answered and that no half-made folder stays behind.
 */
#include "OstrelTestUtil.h"

#include <win/Heap.h>
#include <win/IoControl.h>
#include <win/ShellApi.h>

#include <cstring>
#include <filesystem>

using namespace ostreltest;
namespace fs = std::filesystem;

namespace {

class ProjectLink : public OstrelTest {
protected:
    void SetUp() override
    {
        OstrelTest::SetUp();
        wchar_t path[MAX_PATH];
        // The create flag makes the folder exist, so tests can count its entries or remove it on
        // purpose.
        ASSERT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path));
        documents = path;
    }
    fs::path native(const std::wstring& windows) const { return qenwin::toNativePath(windows); }
    std::wstring documents;
};

// Offset and length are in bytes, and the length must be even. Building each unit from two bytes,
// low one first, keeps this independent of the width of wchar_t.
std::wstring utf16At(const std::vector<BYTE>& b, size_t offset, size_t bytes)
{
    std::wstring out;
    for (size_t i = 0; i < bytes; i += 2)
        out += static_cast<wchar_t>(b[offset + i] | (b[offset + i + 1] << 8));
    return out;
}

WORD word(const std::vector<BYTE>& b, size_t offset)
{
    return static_cast<WORD>(b[offset] | (b[offset + 1] << 8));
}

}  // namespace

TEST_F(ProjectLink, AJunctionInTheDocumentsFolderWithTheMountPointBuffer)
{
    EXPECT_EQ(L"C:\\Users\\", documents.substr(0, 9));
    fs::create_directories(native(L"D:\\Projects\\Hospital"));
    qentest::writeFile("drive/Projects/Hospital/plan.dwg", "x");
    // The trailing blank must be dropped, or both the link's name and its target would carry it.
    ASSERT_EQ(1, IUCreateProjectLink(L"D:\\Projects\\Hospital "));
    EXPECT_EQ(0u, GetLastError());

    const fs::path link = native(documents + L"\\Hospital");
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(native(L"D:\\Projects\\Hospital"), fs::read_symlink(link));
    EXPECT_TRUE(fs::exists(link / "plan.dwg"));

    const std::vector<BYTE> b = qenwin::lastReparseBuffer();
    // 8 bytes of header plus 100 of data. The data is four 2-byte fields, 48 bytes of substitute
    // name, 40 of print name and a 2-byte terminator after each.
    ASSERT_EQ(108u, b.size());
    EXPECT_EQ(std::vector<BYTE>({0x03, 0x00, 0x00, 0xA0}), std::vector<BYTE>(b.begin(), b.begin() + 4));
    EXPECT_EQ(100, word(b, 4));
    EXPECT_EQ(0, word(b, 6));
    EXPECT_EQ(0, word(b, 8));
    EXPECT_EQ(48, word(b, 10));
    // The print name starts behind the 48 bytes and their terminator, at 50, counted from byte 16
    // where the names begin.
    EXPECT_EQ(50, word(b, 12));
    EXPECT_EQ(40, word(b, 14));
    EXPECT_EQ(L"\\??\\D:\\Projects\\Hospital", utf16At(b, 16, 48));
    EXPECT_EQ(0, word(b, 16 + 48));
    EXPECT_EQ(L"D:\\Projects\\Hospital", utf16At(b, 16 + 50, 40));
    EXPECT_EQ(0, word(b, 106));

    // Again: the existing junction is set once more.
    ASSERT_EQ(1, IUCreateProjectLink(L"D:\\Projects\\Hospital"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(108u, qenwin::lastReparseBuffer().size());
}

TEST_F(ProjectLink, UncTargetsTakeTheUncForm)
{
    ASSERT_EQ(1, IUCreateProjectLink(L"\\\\server\\share\\x"));
    const std::vector<BYTE> b = qenwin::lastReparseBuffer();
    ASSERT_GE(b.size(), 16u);
    // For a share, "UNC" takes the place of the first of the two leading backslashes, in the print
    // name as well.
    EXPECT_EQ(L"\\??\\UNC\\server\\share\\x", utf16At(b, 16 + word(b, 8), word(b, 10)));
    EXPECT_EQ(L"UNC\\server\\share\\x", utf16At(b, 16 + word(b, 12), word(b, 14)));
    EXPECT_TRUE(fs::is_symlink(native(documents + L"\\x")));  // a missing target all the same
}

TEST_F(ProjectLink, ANonEmptyFolderIsLeftAlone)
{
    // The helper wants a path relative to the test's folder, so the drive root is cut off and
    // "drive" put in its place. The next line confirms that the file landed there.
    qentest::writeFile("drive" + native(documents + L"\\Busy\\keep.txt").string().substr(qenwin::driveRoot().size()), "k");
    ASSERT_TRUE(fs::exists(native(documents + L"\\Busy\\keep.txt")));
    EXPECT_EQ(0, IUCreateProjectLink(L"D:\\Projects\\Busy"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DIR_NOT_EMPTY), GetLastError());
    EXPECT_FALSE(fs::is_symlink(native(documents + L"\\Busy")));
    EXPECT_EQ("k", qentest::readFile(native(documents + L"\\Busy\\keep.txt")));
}

TEST_F(ProjectLink, AFailedLinkRemovesTheFolderItCreated)
{
    // 4098 characters. Two copies at two bytes each already exceed the 16384 bytes a reparse
    // buffer may have.
    const std::wstring longTarget = L"D:\\" + std::wstring(4090, L'a') + L"\\Long";
    EXPECT_EQ(0, IUCreateProjectLink(longTarget.c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_BAD_PATHNAME), GetLastError());
    EXPECT_FALSE(fs::exists(native(documents + L"\\Long")));
    // Names that would leave the documents folder are refused.
    for (const wchar_t* bad : {L"D:\\Projects\\..", L"D:\\Projects\\", L"", L"   "})
        EXPECT_EQ(0, IUCreateProjectLink(bad)) << bad;
    EXPECT_EQ(0u, static_cast<size_t>(std::distance(fs::directory_iterator(native(documents)), {})));
}

TEST_F(ProjectLink, AFailedHeapReleaseAnswersZeroAndTheProcessGoesOn)
{
    qenwin::failHeapFree(1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, IUCreateProjectLink(L"D:\\Projects\\Heap"));
    const std::string err = testing::internal::GetCapturedStderr();
    // Switched off before the remaining checks, so that later releases work normally.
    qenwin::failHeapFree(0);
    // Searching backwards from position 0 can only match at the start, so this tests the beginning
    // of the output.
    EXPECT_EQ(0u, err.rfind("Error 6: The handle is invalid.", 0)) << err;
    EXPECT_FALSE(fs::exists(native(documents + L"\\Heap")));
}

TEST_F(ProjectLink, AMissingDocumentsFolderGivesZero)
{
    fs::remove_all(native(documents));
    EXPECT_EQ(0, IUCreateProjectLink(L"D:\\Projects\\Hospital"));
}
