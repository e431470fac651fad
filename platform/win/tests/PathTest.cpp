/*
 * Converts Windows spellings of paths to native ones and compares the resulting strings, in part
 * against files created below the test folder. Case matching looks at the disk, so a test writes
 * its files before it converts a path to them. Drive letters depend on the environment variable
 * QEN_DRIVE_ROOT, which one test changes as it runs.
 */
#include "WinTestUtil.h"

#include <win/Path.h>

#include <gtest/gtest.h>

#include <cstdlib>

using qenwin::toNativePath;
using qenwin::toWindowsPath;

TEST(Path, BackslashPathOpensTheFile) {
  const auto file = qentest::writeFile("Sub Dir/Data.txt", "content");
  const std::string native = toNativePath(wintest::testDirW() + L"\\Sub Dir\\Data.txt");
  EXPECT_EQ(native, file.string());
  EXPECT_EQ(qentest::readFile(native), "content");
  // Mixed separators
  EXPECT_EQ(toNativePath(wintest::testDirW() + L"/Sub Dir\\Data.txt"), file.string());
}

TEST(Path, ComponentsMatchIgnoringCaseWhenTheExactNameIsMissing) {
  const auto file = qentest::writeFile("Sub Dir/Größe.TXT", "x");
  const std::string dir = qentest::testDir().string();
  EXPECT_EQ(toNativePath(wintest::testDirW() + L"\\SUB DIR\\grösse.txt"), dir + "/Sub Dir/grösse.txt")
      << "ß has no single upper case: no match";
  // Ö folds to ö while ß stays as it is, so the file on disk is found and its own spelling comes
  // back.
  EXPECT_EQ(toNativePath(wintest::testDirW() + L"\\sub dir\\GRÖßE.txt"), file.string());
  // A missing leaf keeps its spelling below the matched folder; a trailing separator stays.
  EXPECT_EQ(toNativePath(wintest::testDirW() + L"\\SUB dir\\New.txt"), dir + "/Sub Dir/New.txt");
  EXPECT_EQ(toNativePath(wintest::testDirW() + L"\\sub DIR\\"), dir + "/Sub Dir/");
  // Beyond a missing folder nothing is matched.
  EXPECT_EQ(toNativePath(wintest::testDirW() + L"\\Missing\\sub dir"), dir + "/Missing/sub dir");
}

TEST(Path, ExactNameWinsOverCaseVariants) {
  qentest::writeFile("a/file.txt", "lower");
  qentest::writeFile("a/FILE.txt", "upper");
  const std::string dir = qentest::testDir().string();
  // Both spellings exist, so each request must get its own file. File.TXT fits neither, and
  // FILE.txt is taken because F (0x46) sorts before f (0x66).
  EXPECT_EQ(toNativePath(wintest::testDirW() + L"\\a\\file.txt"), dir + "/a/file.txt");
  EXPECT_EQ(toNativePath(wintest::testDirW() + L"\\a\\FILE.txt"), dir + "/a/FILE.txt");
  // No exact name: the first in name order.
  EXPECT_EQ(toNativePath(wintest::testDirW() + L"\\a\\File.TXT"), dir + "/a/FILE.txt");
}

TEST(Path, DriveLetterMapsToTheDriveRoot) {
  // The variable must already name the drive directory of the test folder, or the results could
  // not equal the file written next. C: and d: lead to the same root.
  const std::string root = std::getenv("QEN_DRIVE_ROOT");
  const auto file = qentest::writeFile("drive/A/B/f.txt", "on drive");
  EXPECT_EQ(toNativePath(L"C:\\A\\B\\f.txt"), file.string());
  EXPECT_EQ(toNativePath(L"d:/a/b/F.TXT"), file.string());
  EXPECT_EQ(toNativePath(L"C:\\"), root);
  EXPECT_EQ(toNativePath(L"C:"), root);
  EXPECT_EQ(toNativePath(L"C:\\Common Files\\Dll\\"), root + "/Common Files/Dll/");

  // The setting is read at each call.
  const auto other = qentest::testPath("other");
  std::filesystem::create_directories(other);
  setenv("QEN_DRIVE_ROOT", other.c_str(), 1);
  EXPECT_EQ(toNativePath(L"C:\\x"), other.string() + "/x");
  unsetenv("QEN_DRIVE_ROOT");
  // Without the setting the root is "/", and joining a path to it must not double the slash.
  EXPECT_EQ(qenwin::driveRoot(), "/");
  EXPECT_EQ(toNativePath(L"C:\\qen-no-such-folder\\B"), "/qen-no-such-folder/B");
}

TEST(Path, RelativeAndPosixPathsPassThrough) {
  EXPECT_EQ(toNativePath(L""), "");
  // The folder does not exist, so case matching cannot alter the names and just the separators
  // change.
  EXPECT_EQ(toNativePath(L"qen-no-such\\x.txt"), "qen-no-such/x.txt");
  EXPECT_EQ(toNativePath(L"/qen-no-such/x"), "/qen-no-such/x");
  EXPECT_EQ(toNativePath(L"..\\..\\qen-no-such"), "../../qen-no-such");
}

TEST(Path, WindowsFormRoundTrip) {
  EXPECT_EQ(toWindowsPath("/a/b c/d.txt"), L"\\a\\b c\\d.txt");
  EXPECT_EQ(toNativePath(toWindowsPath("/qen-no-such/ä/d.txt")), "/qen-no-such/ä/d.txt");
  // A file name that is not UTF-8 survives the round trip.
  const std::string odd = "/qen-no-such/\xff\xfe.txt";
  // The bytes 0xFF and 0xFE cannot occur in UTF-8, so the wide form has to carry them in a way
  // that can be undone.
  EXPECT_EQ(toNativePath(toWindowsPath(odd)), odd);
}
