#pragma once
// Per-test environment. Before each test case the test main creates a fresh folder and points
// the settings at it:
//   QEN_TEST_DIR       the folder itself
//   QEN_REGISTRY_FILE  <folder>/registry.dat   (registry hives of the Windows stand-in)
//   QEN_CONFIG_FILE    <folder>/config.cfg     (configuration variables of Halcore)
//   QEN_SECURITY_FILE  <folder>/security.dat   (security descriptors of the Windows stand-in)
//   QEN_DRIVE_ROOT     <folder>/drive          ("C:\..." paths land below it)
// The folder is removed after a passing test; QEN_KEEP_TEST_DIRS=1 keeps every folder.
#include <filesystem>
#include <string>
#include <vector>

namespace qentest {

// The current test's folder.
std::filesystem::path testDir();

// A path below the current test's folder (folders are created as needed).
std::filesystem::path testPath(const std::string& relative);

// Folder for files a test keeps for people to look at (SVG renderings, ...): build/test-artefacts.
std::filesystem::path artefactDir();

// Writes text to a file below the test folder and answers its path.
std::filesystem::path writeFile(const std::string& relative, const std::string& content);

// Reads a whole file; empty when it is missing.
std::string readFile(const std::filesystem::path& path);

// Every file and folder below the folder (none when it is missing).
std::vector<std::filesystem::path> contents(const std::filesystem::path& folder);

}  // namespace qentest
