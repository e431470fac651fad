/*
 * Compares paths by their resolved native form and tells which folders are guarded. The private
 * helpers turn a path or a system folder id into a native string, with an empty string for
 * failure, and the public checks compare those strings.
 */
#include <halcore/CRealPath.h>

#include <win/Path.h>
#include <win/ShellApi.h>

#include <string>

namespace {

std::string real(const CString& path)
{
    return path.IsEmpty() ? std::string() : qenwin::realNativePath(path.GetString());
}

// The character after the prefix must be a slash, so "/data/ab" is not within "/data/a". The root
// needs its own case because it already ends in the slash. An empty path is within nothing.
bool within(const std::string& path, const std::string& folder)
{
    if (path.empty() || folder.empty())
        return false;
    if (path == folder || folder == "/")
        return true;
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

std::string systemFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_DEFAULT, path)) || !path[0])
        return std::string();
    return qenwin::realNativePath(path);
}

}  // namespace

bool CRealPath::IsWithin(const CString& path, const CString& folder)
{
    return within(real(path), real(folder));
}

bool CRealPath::IsSame(const CString& a, const CString& b)
{
    // Two paths that both fail to resolve are not the same.
    const std::string ra = real(a);
    return !ra.empty() && ra == real(b);
}

bool CRealPath::IsShare(const CString& path)
{
    return path.GetLength() >= 2 && (path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/');
}

bool CRealPath::IsGuardedFolder(const CString& folder)
{
    if (IsShare(folder))
        return true;
    const std::string path = real(folder);
    // A path that cannot be resolved counts as guarded, as does one that is or contains the C:
    // root.
    if (path.empty() || within(qenwin::realNativePath(L"C:\\"), path))
        return true;
    // The Windows folder guards everything below it as well.
    if (within(path, systemFolder(CSIDL_WINDOWS)))
        return true;
    for (int csidl : {CSIDL_SYSTEM, CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON,
                      CSIDL_COMMON_APPDATA, CSIDL_COMMON_DOCUMENTS, CSIDL_PERSONAL, CSIDL_APPDATA,
                      CSIDL_LOCAL_APPDATA, CSIDL_DESKTOPDIRECTORY}) {
        const std::string guarded = systemFolder(csidl);
        // Here the test runs the other way: the folder is guarded if it is, or contains, the
        // system folder. A subfolder of Program Files does not match here, and a system folder
        // that has no path is passed over.
        if (within(guarded, path))
            return true;
    }
    return false;
}
