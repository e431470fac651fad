/*
 * Searches a prepared folder with wildcards and checks names, order, entry data and handle errors.
 * The fixture creates the entries, and findAll runs a complete search from first entry to closed
 * handle. When nothing is found, findAll leaves the last error as the search set it, and the tests
 * read it right afterwards.
 */
#include "WinTestUtil.h"

#include <win/FileApi.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Every name the search yields, in order; empty when it finds nothing.
std::vector<std::wstring> findAll(const std::wstring& pattern) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileW has already filled in the first entry, so it is stored before the next one is
  // requested.
  do names.emplace_back(data.cFileName);
  while (FindNextFileW(find, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(find));
  return names;
}

class FindFile : public ::testing::Test {
protected:
  void SetUp() override {
    // Each file contains its own name, so its size is known: "readme" has 6 bytes.
    for (const char* name : {"b.txt", "A.txt", "c.TXT", "_x.txt", "readme"}) qentest::writeFile(std::string("Dir/") + name, name);
    std::filesystem::create_directories(qentest::testDir() / "Dir" / "Zeta");
  }
  // Spelled "dir" although the folder is "Dir", so each search also matches its folder ignoring
  // case.
  std::wstring dir = wintest::testDirW() + L"\\dir\\";
};

TEST_F(FindFile, EntriesComeSortedByUpperCasedName) {
  // Upper-cased, '_' (after 'Z') sorts after the letters.
  EXPECT_EQ(findAll(dir + L"*.txt"), (std::vector<std::wstring>{L"A.txt", L"b.txt", L"c.TXT", L"_x.txt"}));
  EXPECT_EQ(findAll(dir + L"*"), (std::vector<std::wstring>{L".", L"..", L"A.txt", L"b.txt", L"c.TXT", L"readme",
                                                             L"Zeta", L"_x.txt"}));
  // The pattern "*.*" also matches names without a dot, such as readme.
  EXPECT_EQ(findAll(dir + L"*.*"), findAll(dir + L"*"));
}

TEST_F(FindFile, WildcardsAndExactNames) {
  // A question mark takes exactly one character, so "_x.txt" is left out.
  EXPECT_EQ(findAll(dir + L"?.TXT"), (std::vector<std::wstring>{L"A.txt", L"b.txt", L"c.TXT"}));
  EXPECT_EQ(findAll(dir + L"*E*"), (std::vector<std::wstring>{L"readme", L"Zeta"}));
  EXPECT_EQ(findAll(dir + L"ZETA"), (std::vector<std::wstring>{L"Zeta"}));
  EXPECT_TRUE(findAll(dir + L"*.doc").empty());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(findAll(wintest::testDirW() + L"\\missing\\*").empty());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FindFile, DataDescribesTheEntry) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((dir + L"readme").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 6u);
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  FindClose(find);
  find = FindFirstFileW((dir + L"zeta").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  FindClose(find);
}

// A handle that no search has returned must be rejected.
TEST(FindFileHandles, ForeignHandlesAreRefused) {
  int notAHandle = 0;
  WIN32_FIND_DATAW data;
  EXPECT_FALSE(FindNextFileW(&notAHandle, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

}  // namespace
