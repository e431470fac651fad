/*
 * Joins paths, compares modification times, cuts a base folder off a path, and creates or removes
 * whole folder trees. The two tree functions recurse in opposite directions: creation makes the
 * parent first, removal empties a folder before deleting it. Both report failure as FALSE, and the
 * checks made here set the last error.
 */
#include <halcore/CFilePath.h>
#include <halcore/FileUtils.h>

#include "detail/Text.h"

#include <win/FileApi.h>
#include <win/WinError.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

CString operator^(const CString& first, const CString& second)
{
    if (first.IsEmpty())
        return second;
    if (second.IsEmpty())
        return first;
    CString a = first, b = second;
    a.TrimRight(L"\\/");
    b.TrimLeft(L"\\/");
    return a + L"\\" + b;
}

int CompareFileTime(const CString& first, const CString& second)
{
    struct stat a, b;
    // Zero also stands for a file that cannot be examined, so it does not prove equal times.
    if (::stat(halcore::detail::nativePath(halcore::detail::view(first)).c_str(), &a) != 0 ||
        ::stat(halcore::detail::nativePath(halcore::detail::view(second)).c_str(), &b) != 0)
        return 0;
    if (a.st_mtim.tv_sec != b.st_mtim.tv_sec)
        return a.st_mtim.tv_sec > b.st_mtim.tv_sec ? 1 : -1;
    if (a.st_mtim.tv_nsec != b.st_mtim.tv_nsec)
        return a.st_mtim.tv_nsec > b.st_mtim.tv_nsec ? 1 : -1;
    return 0;
}

CString GetRelativePath(const CString& path, const CString& base)
{
    CString p = CFilePath::NormalizePath(path);
    CString b = CFilePath::NormalizePath(base);
    p.TrimRight(L"\\");
    b.TrimRight(L"\\");
    if (b.IsEmpty() || p.GetLength() < b.GetLength() || p.Left(b.GetLength()).CompareNoCase(b) != 0)
        return path;
    if (p.GetLength() == b.GetLength())
        return CString();
    // The prefix must end at a separator: C:\ab is not below C:\a, although the text matches.
    if (p[b.GetLength()] != L'\\')
        return path;
    return p.Mid(b.GetLength() + 1);
}

namespace {

// Removes the entry and, for a real folder, what lies below it; false when something stays.
bool removeTree(const std::string& path)
{
    struct stat st;
    // lstat looks at a link itself, so a link inside the tree is unlinked and its target stays. An
    // entry that has already vanished counts as removed.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    // The owner needs read, write and search rights to list a folder and delete its entries.
    if ((st.st_mode & S_IRWXU) != S_IRWXU)
        ::chmod(path.c_str(), (st.st_mode & 07777) | S_IRWXU);
    // Names are gathered first, so the folder does not change while readdir walks it and no handle
    // stays open during the recursion.
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    bool all = true;
    for (const std::string& name : names)
        all = removeTree(path + "/" + name) && all;
    return ::rmdir(path.c_str()) == 0 && all;
}

}  // namespace

BOOL RemoveDirectoryRecursive(const CString& path)
{
    if (path.IsEmpty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string native = halcore::detail::nativePath(halcore::detail::view(path));
    // With a trailing slash lstat would follow a link to its folder instead of reporting the link.
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    struct stat st;
    if (::lstat(native.c_str(), &st) != 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode)) {
        SetLastError(ERROR_DIRECTORY_INVALID);
        return FALSE;
    }
    // A link is accepted only when it leads to a folder; removeTree then deletes just the link.
    if (S_ISLNK(st.st_mode)) {
        struct stat target;
        if (::stat(native.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) {
            SetLastError(ERROR_DIRECTORY_INVALID);
            return FALSE;
        }
    }
    if (!removeTree(native)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectoryRecursive(const CString& path)
{
    CString folder = path;
    folder.Replace(L'/', L'\\');
    folder.TrimRight(L"\\");
    if (folder.IsEmpty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (PathIsDirectoryW(folder))
        return TRUE;
    const int cut = folder.ReverseFind(L'\\');
    if (cut > 0 && !(cut == 2 && folder[1] == L':' && folder.GetLength() == 3)) {
        const CString parent = folder.Left(cut);
        // A bare drive ends the recursion: for C:\a\b the parent C:\a is made first, and its own
        // parent C: is skipped.
        if (!(parent.GetLength() == 2 && parent[1] == L':') && !CreateDirectoryRecursive(parent))
            return FALSE;
    }
    // The second test accepts a folder that someone else created since the check above.
    if (CreateDirectoryW(folder, nullptr) || PathIsDirectoryW(folder))
        return TRUE;
    return FALSE;
}
