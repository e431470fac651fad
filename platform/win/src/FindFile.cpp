/*
 * Searches a folder by wildcard. FindFirstFileW reads the whole folder at once, keeps the names
 * that match, sorts them and stores their data in a FindState, whose address is the handle.
 * FindNextFileW then steps through that list and FindClose frees it, so changes to the folder
 * after the first call do not show up. The registry of live handles and its mutex are shared by
 * all three.
 */
#include <win/CRuntime.h>
#include <win/FileApi.h>
#include <win/Path.h>

#include "ErrnoMap.h"
#include "PathDetail.h"
#include "Utf8.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

using qenwin::detail::InvalidBytes;

// Result list of one search; next is the index of the entry FindNextFileW hands out next.
struct FindState {
  std::vector<WIN32_FIND_DATAW> entries;
  size_t next = 0;
};

// Live search handles; a handle not in the set is refused, never dereferenced.
struct FindRegistry {
  std::mutex mutex;
  std::set<FindState*> live;
};

FindRegistry& registry() {
  static auto* r = new FindRegistry;  // lives until the very end of the process
  return *r;
}

// '*' any run of characters, '?' any one; the name is already folded.
bool matchesPattern(std::wstring_view pattern, std::wstring_view name) {
  // starP is the position of the last '*' seen and starN the place in the name where the text
  // after it was last tried. Going back to the last star alone is enough, so no recursion is
  // needed.
  size_t p = 0, n = 0, starP = std::wstring_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      starP = p++, starN = n;
    } else if (starP != std::wstring_view::npos) {
      // Lets the star take one more character and tries again. For "*ab" on "aab", 'a' matches,
      // then 'b' fails against the second 'a'; the star takes the first 'a' and "ab" matches the
      // rest.
      p = starP + 1, n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

// Moves the Unix epoch to 1601 by adding the seconds between them, then splits the 64-bit count
// into two halves. A time of 1 s and 250 ns counts 10000002 ticks past 1970, the last 50 ns being
// dropped.
FILETIME fileTime(const struct timespec& t) {
  // 100-nanosecond intervals since 1601-01-01.
  const uint64_t ticks = (static_cast<uint64_t>(t.tv_sec) + 11644473600ULL) * 10000000ULL +
                         static_cast<uint64_t>(t.tv_nsec) / 100;
  return {static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

WIN32_FIND_DATAW findData(const std::string& folder, const std::string& name, const std::wstring& wideName) {
  WIN32_FIND_DATAW data{};
  const std::string path = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + name;
  struct stat st;
  // stat describes the target of a link; lstat is the fallback for a link whose target is missing.
  if (::stat(path.c_str(), &st) == 0 || ::lstat(path.c_str(), &st) == 0) {
    data.dwFileAttributes = qenwin::detail::attributesOf(path, st);
    // The modification time is reported as creation time too.
    data.ftCreationTime = fileTime(st.st_mtim);
    data.ftLastAccessTime = fileTime(st.st_atim);
    data.ftLastWriteTime = fileTime(st.st_mtim);
    if (!S_ISDIR(st.st_mode)) {
      const auto size = static_cast<uint64_t>(st.st_size);
      // A file of 5 GiB, 0x140000000 bytes, gives high 1 and low 0x40000000.
      data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
      data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    }
  } else {
    // The entry could not be examined, for instance because it was deleted after readdir; it is
    // still listed, with zero size and times.
    data.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
  }
  // Longer names are cut to leave room for the terminator.
  const size_t length = std::min(wideName.size(), static_cast<size_t>(MAX_PATH - 1));
  std::wmemcpy(data.cFileName, wideName.data(), length);
  data.cFileName[length] = L'\0';
  return data;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  if (!pattern || !*pattern || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::wstring text(pattern);
  // The separator stays with the folder: "C:\dir\*.txt" splits into "C:\dir\" and "*.txt".
  const size_t cut = text.find_last_of(L"\\/");
  std::wstring folderPart = cut == std::wstring::npos ? std::wstring() : text.substr(0, cut + 1);
  std::wstring namePattern = cut == std::wstring::npos ? text : text.substr(cut + 1);
  if (cut == std::wstring::npos && text.size() >= 2 && text[1] == L':') {  // "C:*.txt"
    folderPart = text.substr(0, 2);
    namePattern = text.substr(2);
  }
  // A pattern ending in a separator names no entry, so it fails rather than listing the folder.
  if (namePattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::wstring folded = qenwin::detail::foldName(namePattern);
  // As on Windows, "*.*" also has to find names without a dot, such as "Makefile".
  if (folded == L"*.*") folded = L"*";

  const std::string folder = folderPart.empty() ? "." : qenwin::toNativePath(folderPart);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  struct Candidate {
    std::wstring key;
    std::string name;
    std::wstring wideName;
  };
  std::vector<Candidate> found;
  while (const dirent* entry = ::readdir(dir)) {
    // The raw bytes are kept beside the wide form because findData needs them to reach the file.
    // "." and ".." are not filtered out, so "*" returns them as well.
    std::string name = entry->d_name;
    std::wstring wideName = qenwin::detail::utf8ToWide(name, InvalidBytes::Escape);
    std::wstring key = qenwin::detail::foldName(wideName);
    if (matchesPattern(folded, key)) found.push_back({std::move(key), std::move(name), std::move(wideName)});
  }
  ::closedir(dir);
  if (found.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // readdir gives no fixed order. Names that differ only in case can share a key, and the raw name
  // then settles their order.
  std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    return a.key != b.key ? a.key < b.key : a.name < b.name;
  });
  auto state = std::make_unique<FindState>();
  state->entries.reserve(found.size());
  for (const Candidate& c : found) state->entries.push_back(findData(folder, c.name, c.wideName));
  *data = state->entries[0];
  // Entry 0 is returned by this call, so FindNextFileW starts at 1.
  state->next = 1;
  FindRegistry& r = registry();
  std::lock_guard lock(r.mutex);
  // From here the registry entry stands for ownership, and FindClose deletes the state.
  FindState* handle = state.release();
  r.live.insert(handle);
  return handle;
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data) {
  FindRegistry& r = registry();
  std::lock_guard lock(r.mutex);
  auto* state = static_cast<FindState*>(find);
  // The set compares addresses only, so a stale or foreign handle is refused before state is read.
  // A null data gives the same error.
  if (!data || !r.live.count(state)) return qenwin::detail::fail(ERROR_INVALID_HANDLE);
  if (state->next >= state->entries.size()) return qenwin::detail::fail(ERROR_NO_MORE_FILES);
  *data = state->entries[state->next++];
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  FindRegistry& r = registry();
  std::lock_guard lock(r.mutex);
  auto* state = static_cast<FindState*>(find);
  // Erasing comes first and succeeds once per handle, so a second close fails instead of deleting
  // twice.
  if (!r.live.erase(state)) return qenwin::detail::fail(ERROR_INVALID_HANDLE);
  delete state;
  return TRUE;
}
