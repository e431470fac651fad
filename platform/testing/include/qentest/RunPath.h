#pragma once
// Paths of the source and build trees that tests, benchmarks and tools need (fixtures, helper
// programs, modules built beside them), given at run time so that no object carries the folder
// it was built in. A name is looked up in the environment first (ctest sets every one for every
// test, see qen_run_paths in cmake/QenBuild.cmake), then in "run-paths.env" of the build folder,
// the parent of the folder that holds the running program ("NAME=value" lines). A name found in
// neither throws std::runtime_error saying so.
//
// The build defines each name as a macro that calls runPath or runPathW, so callers write
// QEN_SOURCE_DIR where they need the path; the answers live until the program ends.
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace qentest {

namespace runpath_detail {

inline std::string programFolder() {
  std::string exe(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
  if (n <= 0) {
    return {};
  }
  exe.resize(static_cast<std::size_t>(n));
  return exe.substr(0, exe.rfind('/'));
}

inline std::string buildFile() {
  const std::string bin = programFolder();
  return bin.substr(0, bin.rfind('/')) + "/run-paths.env";
}

inline std::string lookUp(const std::string& name) {
  if (const char* value = std::getenv(name.c_str())) {
    return value;
  }
  const std::string file = buildFile();
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 && line[name.size()] == '=') {
      return line.substr(name.size() + 1);
    }
  }
  throw std::runtime_error(name + " is neither in the environment nor in " + file +
                           ": run the program from its build folder or through ctest");
}

inline std::wstring widen(const std::string& utf8) {
  std::wstring out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t code = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    out.push_back(static_cast<wchar_t>(code));
    i += 1 + extra;
  }
  return out;
}

template <class Text>
const typename Text::value_type* remembered(const std::string& name, Text (*make)(const std::string&)) {
  static std::mutex guard;
  static std::map<std::string, Text> answers;
  const std::lock_guard<std::mutex> lock(guard);
  auto it = answers.find(name);
  if (it == answers.end()) {
    it = answers.emplace(name, make(lookUp(name))).first;
  }
  return it->second.c_str();
}

inline std::string same(const std::string& text) { return text; }

}  // namespace runpath_detail

// The path named name, as UTF-8.
inline const char* runPath(const char* name) { return runpath_detail::remembered<std::string>(name, runpath_detail::same); }

// The path named name, as a wide string.
inline const wchar_t* runPathW(const char* name) {
  return runpath_detail::remembered<std::wstring>(name, runpath_detail::widen);
}

}  // namespace qentest
