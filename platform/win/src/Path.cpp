/*
 * Translates between Windows and native paths. toNativePath turns backslashes into slashes,
 * replaces a drive prefix by the drive root and then corrects the letter case against what exists
 * on disk. realNativePath builds on it, making the path absolute and following links one component
 * at a time. toWindowsPath only swaps the slashes, so it brings no drive letter back. Nothing is
 * cached: results depend on the disk at the time of the call.
 */
#include <win/CRuntime.h>
#include <win/Path.h>

#include "PathDetail.h"
#include "Utf8.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <optional>
#include <vector>

namespace qenwin {

namespace detail {

std::wstring foldName(std::wstring_view name) {
  std::wstring out(name);
  for (wchar_t& c : out) c = upperChar(c);
  return out;
}

bool entryExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace detail

namespace {

using detail::InvalidBytes;

// The entry of `folder` whose name equals `name` ignoring case (the first in name order).
std::optional<std::string> findIgnoringCase(const std::string& folder, const std::string& name) {
  // An empty folder stands for the start of a relative path, hence the current folder.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return std::nullopt;
  const std::wstring wanted = detail::foldName(detail::utf8ToWide(name, InvalidBytes::Escape));
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string candidate = entry->d_name;
    // Keeping the smallest name makes the result independent of the order in which the folder is
    // read: for "readme", "README" wins over "Readme".
    if (detail::foldName(detail::utf8ToWide(candidate, InvalidBytes::Escape)) == wanted && (!best || candidate < *best))
      best = candidate;
  }
  ::closedir(dir);
  return best;
}

// Replaces each missing component by an existing one that differs only in case.
std::string matchCase(const std::string& path) {
  // A path that exists as written is kept, so an exact match goes before one that differs in case.
  if (path.empty() || detail::entryExists(path)) return path;
  std::string resolved = path.front() == '/' ? "/" : "";
  size_t pos = resolved.size();
  while (pos < path.size()) {
    const size_t slash = path.find('/', pos);
    const size_t end = slash == std::string::npos ? path.size() : slash;
    const std::string component = path.substr(pos, end - pos);
    if (!component.empty()) {
      std::string candidate = resolved + component;
      if (!detail::entryExists(candidate) && component != "." && component != "..") {
        const auto match = findIgnoringCase(resolved, component);
        // Lets a file that is still to be created land in an existing folder: with "/data" on
        // disk, "/Data/New.txt" becomes "/data/New.txt".
        if (!match) return resolved + path.substr(pos);  // missing: the rest stays as given
        candidate = resolved + *match;
      }
      resolved = candidate;
    }
    if (slash == std::string::npos) break;
    // Added only when absent, so doubled slashes shrink to one.
    if (!resolved.empty() && resolved.back() != '/') resolved += '/';
    pos = slash + 1;
  }
  return resolved;
}

}  // namespace

std::string driveRoot() {
  const char* root = std::getenv("QEN_DRIVE_ROOT");
  return root && *root ? root : "/";
}

std::string toNativePath(std::wstring_view windowsOrPosixPath) {
  std::string path = detail::wideToUtf8(windowsOrPosixPath, InvalidBytes::Escape);
  std::replace(path.begin(), path.end(), '\\', '/');
  const bool hasDrive = path.size() >= 2 && path[1] == ':' &&
                        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  // The letter itself is dropped, so all drives share one root. With the root "/", "C:\Data\x.txt"
  // leaves the rest "Data/x.txt" and gives "/Data/x.txt", while "C:" alone gives the root.
  if (hasDrive) {
    std::string rest = path.substr(2);
    rest.erase(0, rest.find_first_not_of('/') == std::string::npos ? rest.size() : rest.find_first_not_of('/'));
    std::string root = driveRoot();
    if (!rest.empty() && root.back() != '/') root += '/';
    path = root + rest;
  }
  return matchCase(path);
}

namespace {

// Empty parts are dropped, so "/a//b/" yields "a" and "b". With `front` set, the parts go ahead of
// those still waiting, in their own order.
void appendComponents(const std::string& path, std::deque<std::string>& out, bool front) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= path.size()) {
    const size_t slash = std::min(path.find('/', pos), path.size());
    if (slash > pos) parts.push_back(path.substr(pos, slash - pos));
    pos = slash + 1;
  }
  if (front)
    out.insert(out.begin(), parts.begin(), parts.end());
  else
    out.insert(out.end(), parts.begin(), parts.end());
}

std::string joinComponents(const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& part : parts) path += "/" + part;
  return path.empty() ? "/" : path;
}

}  // namespace

// Works through a list of pending components, and a link puts its target's components back at the
// front. Components that do not exist are kept as written. An empty result means that the path was
// empty or could not be resolved.
std::string realNativePath(std::wstring_view windowsOrPosixPath) {
  std::string native = toNativePath(windowsOrPosixPath);
  if (native.empty()) return native;
  if (native.front() != '/') {
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return std::string();
    native = std::string(cwd) + "/" + native;
  }
  std::deque<std::string> pending;
  appendComponents(native, pending, false);
  std::vector<std::string> done;
  int links = 0;
  while (!pending.empty()) {
    const std::string part = pending.front();
    pending.pop_front();
    if (part == ".") continue;
    if (part == "..") {
      // Links before this point are already replaced, so ".." leads to the parent of the target:
      // if "/a/link" points to "/x/y", "/a/link/.." gives "/x". At the root it changes nothing.
      if (!done.empty()) done.pop_back();
      continue;
    }
    done.push_back(part);
    const std::string current = joinComponents(done);
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
    // Links that point at each other would otherwise keep the loop going for ever.
    if (++links > 40) return std::string();
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
    if (length < 0) return std::string();
    // readlink writes no terminator, so the length it returns marks the end.
    target.resize(static_cast<size_t>(length));
    done.pop_back();
    // An absolute target starts again from the root; a relative one continues from the folder that
    // holds the link.
    if (!target.empty() && target.front() == '/') done.clear();
    appendComponents(target, pending, true);
  }
  return joinComponents(done);
}

std::wstring toWindowsPath(std::string_view nativePath) {
  std::wstring path = detail::utf8ToWide(nativePath, InvalidBytes::Escape);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

}  // namespace qenwin
