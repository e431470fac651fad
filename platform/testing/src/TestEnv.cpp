/*
 * Gives each test its own folder through a GoogleTest listener that installEnvironment registers.
 * At test start the listener makes the folder below one root per process, stores it in currentDir
 * and exports the settings; testPath and writeFile then build on it. Folders of passed tests go at
 * test end, the root after a passing run.
 */
#include "qentest/TestEnv.h"
#include <qentest/RunPath.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qentest {
namespace {

// Empty until the first test starts; testPath would then answer a path relative to the working
// directory.
fs::path& currentDir() {
  static fs::path dir;
  return dir;
}

fs::path runRoot() {
  static fs::path root = [] {
    // A dot and a space in the name, so that every run tries such paths.
    std::string tmpl = (fs::temp_directory_path() / "qen test.run-XXXXXX").string();
    // mkdtemp writes the final name into tmpl, which is then the root.
    if (!mkdtemp(tmpl.data())) std::abort();
    return fs::path(tmpl);
  }();
  return root;
}

class EnvListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& info) override {
    std::string name = std::string(info.test_suite_name()) + "." + info.name();
    // Parameterised tests have '/' in their names, which would nest folders: "Sizes/Zip.Reads/0"
    // becomes "Sizes_Zip.Reads_0".
    for (char& c : name)
      if (c == '/') c = '_';
    fs::path dir = runRoot() / name;
    // A repeated test has the same name and may find its kept folder.
    fs::remove_all(dir);
    fs::create_directories(dir / "drive");
    currentDir() = dir;
    setenv("QEN_TEST_DIR", dir.c_str(), 1);
    setenv("QEN_REGISTRY_FILE", (dir / "registry.dat").c_str(), 1);
    setenv("QEN_CONFIG_FILE", (dir / "config.cfg").c_str(), 1);
    setenv("QEN_SECURITY_FILE", (dir / "security.dat").c_str(), 1);
    setenv("QEN_DRIVE_ROOT", (dir / "drive").c_str(), 1);
  }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    const char* keep = std::getenv("QEN_KEEP_TEST_DIRS");
    if (info.result()->Passed() && !(keep && *keep == '1')) {
      std::error_code ec;
      fs::remove_all(currentDir(), ec);
    }
  }
  void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
    const char* keep = std::getenv("QEN_KEEP_TEST_DIRS");
    if (unit.Passed() && !(keep && *keep == '1')) {
      std::error_code ec;
      fs::remove_all(runRoot(), ec);
    }
  }
};

}  // namespace

// GoogleTest takes ownership of the listener and deletes it.
void installEnvironment() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new EnvListener);
}

fs::path testDir() { return currentDir(); }

fs::path testPath(const std::string& relative) {
  fs::path p = currentDir() / relative;
  fs::create_directories(p.parent_path());
  return p;
}

fs::path artefactDir() {
  fs::path dir = QEN_ARTEFACT_DIR;
  fs::create_directories(dir);
  return dir;
}

fs::path writeFile(const std::string& relative, const std::string& content) {
  fs::path p = testPath(relative);
  // The temporary stream closes at the end of this statement, so the content is written before the
  // path is returned.
  std::ofstream(p, std::ios::binary) << content;
  return p;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<fs::path> contents(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code ec;
  // The order of the entries is unspecified; sort them before comparing.
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
    found.push_back(it->path());
  return found;
}

}  // namespace qentest
