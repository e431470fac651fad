/*
 * Sets and clears the read-only attribute on a real file, then checks the errors for a missing
 * file and a null path.
 */
#include "WinTestUtil.h"

#include <win/FileApi.h>

#include <gtest/gtest.h>

TEST(FileAttributes, ReadOnlyFlagSetAndCleared) {
  qentest::writeFile("ro.txt", "x");
  const std::wstring file = wintest::testDirW() + L"\\ro.txt";
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY);
  // FILE_ATTRIBUTE_NORMAL stands for no other attribute, so setting it is what removes the
  // read-only flag.
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(file.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  EXPECT_FALSE(SetFileAttributesW((wintest::testDirW() + L"\\missing.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(SetFileAttributesW(nullptr, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}
