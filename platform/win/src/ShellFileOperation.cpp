/*
 * Carries out shell copy, move, rename and delete requests on the host file system through
 * std::filesystem. SHFileOperationW wraps the caller's structure in an Operation, whose run()
 * splits the source list, expands wildcards, checks that plainly named sources exist and then
 * branches on wFunc. Copies and moves go one source at a time through transfer(), which settles
 * replacement before it renames or calls copy(). Errors pass through fail(), whose nonzero result
 * ends the loop, so items handled earlier stay done. The operation keeps a reference to the
 * caller's structure and reports a cancel through fAnyOperationsAborted.
 */
#include <win/FileApi.h>
#include <win/Path.h>
#include <win/ShellApi.h>
#include <win/UiService.h>
#include <win/WinError.h>

#include "ErrnoMap.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Both forms of a source are kept: the Windows spelling serves messages and target names, the
// native one the file system calls.
struct Item {
  std::wstring windowsPath;  // as the caller wrote it (wildcards expanded)
  fs::path native;
};

// The list is a run of zero-ended texts closed by an empty one: "a\0b\0\0" gives {a, b}. Without
// the second zero the loop would read past the end.
std::vector<std::wstring> splitList(LPCWSTR list) {
  std::vector<std::wstring> out;
  if (!list) return out;
  for (const wchar_t* p = list; *p; p += std::wcslen(p) + 1) out.emplace_back(p);
  return out;
}

// Looks at the last path component alone, so a * or ? in a folder name does not count.
bool hasWildcard(const std::wstring& path) {
  const size_t cut = path.find_last_of(L"\\/");
  const std::wstring leaf = cut == std::wstring::npos ? path : path.substr(cut + 1);
  return leaf.find_first_of(L"*?") != std::wstring::npos;
}

// Keeps the trailing separator, so callers can append a name directly: "C:\a\*.txt" gives "C:\a\".
std::wstring folderOf(const std::wstring& path) {
  const size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

// Trailing separators go first, otherwise "C:\a\b\" would give an empty name instead of "b".
std::wstring leafOf(const std::wstring& path) {
  std::wstring p = path;
  while (!p.empty() && (p.back() == L'\\' || p.back() == L'/')) p.pop_back();
  const size_t cut = p.find_last_of(L"\\/");
  return cut == std::wstring::npos ? p : p.substr(cut + 1);
}

std::wstring joinPath(const std::wstring& folder, const std::wstring& leaf) {
  if (folder.empty()) return leaf;
  const wchar_t last = folder.back();
  return (last == L'\\' || last == L'/') ? folder + leaf : folder + L"\\" + leaf;
}

// Does not follow links, so a dangling link still counts as an entry. A lookup that fails for
// another reason counts as absent.
bool entryExists(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// A link to a folder is not a folder here; copy() therefore recreates the link instead of
// descending into it.
bool isFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(p, ec));
}

class Operation {
public:
  explicit Operation(SHFILEOPSTRUCTW& op) : op_(op) {}

  int run() {
    op_.fAnyOperationsAborted = FALSE;
    const std::vector<std::wstring> from = splitList(op_.pFrom);
    if (from.empty()) return fail(ERROR_INVALID_PARAMETER, L"");
    std::vector<Item> sources;
    bool expanded = false;
    // Every source is resolved before anything is touched, so one missing name fails the whole
    // request with no changes made.
    for (const std::wstring& f : from) {
      if (hasWildcard(f)) {
        expanded = true;
        expand(f, sources);
      } else {
        Item item{f, qenwin::toNativePath(f)};
        if (!entryExists(item.native)) return fail(ERROR_FILE_NOT_FOUND, f);
        sources.push_back(item);
      }
    }
    if (op_.wFunc == FO_DELETE) {
      for (const Item& s : sources)
        if (int rc = removeAll(s)) return rc;
      return 0;
    }
    const std::vector<std::wstring> to = splitList(op_.pTo);
    if (to.empty()) return fail(ERROR_INVALID_PARAMETER, L"");
    if (op_.wFunc == FO_RENAME) return rename(sources, to.front(), expanded);
    if (op_.wFunc != FO_COPY && op_.wFunc != FO_MOVE) return fail(ERROR_INVALID_PARAMETER, L"");
    const bool multi = (op_.fFlags & FOF_MULTIDESTFILES) != 0;
    // Destinations pair with sources by index, counted after wildcard expansion.
    if (multi && to.size() != sources.size()) return fail(ERROR_INVALID_PARAMETER, L"");
    for (size_t k = 0; k < sources.size(); ++k) {
      const std::wstring& dest = multi ? to[k] : to.front();
      const fs::path destNative = qenwin::toNativePath(dest);
      // Two sources, a.txt and b.txt, sent to C:\out land in C:\out\a.txt and C:\out\b.txt. A
      // single plain source sent to a C:\new that does not exist becomes C:\new itself, while a
      // wildcard treats the destination as a folder even with one match.
      const bool intoFolder = !multi && (sources.size() > 1 || expanded || isFolder(destNative));
      std::wstring targetWin = intoFolder ? joinPath(dest, leafOf(sources[k].windowsPath)) : dest;
      if (int rc = transfer(sources[k], targetWin)) return rc;
      // A skipped item also returns 0 from transfer(), so only this flag tells a cancel from a
      // refusal to replace.
      if (op_.fAnyOperationsAborted) return ERROR_CANCELLED;
    }
    return 0;
  }

private:
  void expand(const std::wstring& pattern, std::vector<Item>& out) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    // A pattern without matches adds no sources and raises no error here.
    if (find == INVALID_HANDLE_VALUE) return;
    const std::wstring folder = folderOf(pattern);
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      // FOF_FILESONLY filters wildcard matches; a folder named outright is still taken.
      if ((op_.fFlags & FOF_FILESONLY) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
      const std::wstring path = folder + name;
      out.push_back({path, qenwin::toNativePath(path)});
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }

  int fail(DWORD error, const std::wstring& path) {
    if (!(op_.fFlags & (FOF_NOERRORUI | FOF_SILENT))) {
      std::wstring text = L"The operation could not be completed";
      if (!path.empty()) text += L": " + path;
      text += L" (error " + std::to_wstring(error) + L")";
      qenwin::UiService::instance().messageBox(text.c_str(), L"Error", MB_OK | MB_ICONERROR);
    }
    // Set after the message box, so nothing the box does can overwrite the caller's last error.
    SetLastError(error);
    return static_cast<int>(error);
  }

  int failFrom(const std::error_code& ec, const std::wstring& path) {
    return fail(qenwin::detail::winErrorFromErrno(ec.value()), path);
  }

  // Whether an existing target may be replaced; false skips it (Cancel also aborts).
  bool mayReplace(const std::wstring& target) {
    if (op_.fFlags & FOF_NOCONFIRMATION) return true;
    const std::wstring text = L"Replace the existing " + target + L"?";
    const int answer = qenwin::UiService::instance().messageBox(text.c_str(), L"Confirm", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) op_.fAnyOperationsAborted = TRUE;
    return answer == IDYES;
  }

  int transfer(const Item& source, const std::wstring& targetWin) {
    const fs::path target = qenwin::toNativePath(targetWin);
    std::error_code ec;
    // Source and target are the same file: stop here, because the move below removes an existing
    // target first and would delete the source.
    if (fs::equivalent(source.native, target, ec)) return 0;
    if (entryExists(target) && !isFolder(source.native)) {
      if (!mayReplace(targetWin)) return 0;
    }
    // The error is dropped because a parent that could not be made causes the rename or copy below
    // to fail, and that is reported.
    fs::create_directories(target.parent_path(), ec);
    ec.clear();
    if (op_.wFunc == FO_MOVE) {
      // A folder moved onto an existing entry skips the rename and is merged by copying.
      if (!entryExists(target) || !isFolder(source.native)) {
        if (entryExists(target) && !isFolder(target)) fs::remove(target, ec);
        ec.clear();
        fs::rename(source.native, target, ec);
        if (!ec) return 0;
        // EXDEV means the two paths lie on different file systems, the one rename failure that
        // copying can get round.
        if (ec.value() != EXDEV) return failFrom(ec, source.windowsPath);
        ec.clear();
      }
      // Across file systems, or into an existing folder: copy, then remove the source.
      if (int rc = copy(source, target)) return rc;
      // Reached only after copy() succeeded, so a failed copy leaves the source in place.
      fs::remove_all(source.native, ec);
      return ec ? failFrom(ec, source.windowsPath) : 0;
    }
    return copy(source, target);
  }

  int copy(const Item& source, const fs::path& target) {
    std::error_code ec;
    if (isFolder(source.native)) {
      fs::copy(source.native, target,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks, ec);
    } else if (fs::is_symlink(source.native, ec)) {
      // copy_symlink does not overwrite, so an existing target has to go first.
      fs::remove(target, ec);
      fs::copy_symlink(source.native, target, ec);
    } else {
      fs::copy_file(source.native, target, fs::copy_options::overwrite_existing, ec);
    }
    return ec ? failFrom(ec, source.windowsPath) : 0;
  }

  int removeAll(const Item& source) {
    std::error_code ec;
    fs::remove_all(source.native, ec);
    return ec ? failFrom(ec, source.windowsPath) : 0;
  }

  int rename(const std::vector<Item>& sources, const std::wstring& to, bool expanded) {
    if (sources.size() != 1 || expanded) return fail(ERROR_INVALID_PARAMETER, L"");
    const Item& source = sources.front();
    // A bare name stays in the source's folder: "C:\a\x.txt" renamed to "y.txt" becomes
    // "C:\a\y.txt".
    const std::wstring targetWin =
        to.find_first_of(L"\\/") == std::wstring::npos ? folderOf(source.windowsPath) + to : to;
    const fs::path target = qenwin::toNativePath(targetWin);
    std::error_code ec;
    // Unlike a copy, a rename does not offer to replace; an existing target passes only if it is
    // the source itself.
    if (entryExists(target) && !fs::equivalent(source.native, target, ec)) return fail(ERROR_ALREADY_EXISTS, targetWin);
    fs::rename(source.native, target, ec);
    return ec ? failFrom(ec, source.windowsPath) : 0;
  }

  SHFILEOPSTRUCTW& op_;
};

}  // namespace

int SHFileOperationW(LPSHFILEOPSTRUCTW operation) {
  if (!operation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR_INVALID_PARAMETER;
  }
  return Operation(*operation).run();
}
