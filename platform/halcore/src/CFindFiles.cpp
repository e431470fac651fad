/*
 * Reads the matching entries of a folder once, in the constructor, and afterwards answers from
 * that list, so later changes on disk do not show. A failed search leaves the list empty.
 */
#include <halcore/CFindFiles.h>
#include <halcore/FileUtils.h>

#include "detail/Text.h"

#include <win/FileApi.h>

#include <sys/stat.h>

CFindFiles::CFindFiles(const CString& folder, const CString& mask) : m_folder(folder)
{
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW(m_folder ^ mask, &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const CString name(data.cFileName);
        if (name == L"." || name == L"..")
            continue;
        struct stat st;
        const CString path = m_folder ^ name;
        // lstat examines the link itself rather than its target; if it fails, the entry counts as
        // no link.
        const bool link = ::lstat(halcore::detail::nativePath(halcore::detail::view(path)).c_str(), &st) == 0 &&
                          S_ISLNK(st.st_mode);
        m_entries.push_back(Entry{name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, link});
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

CString CFindFiles::GetFilePath(int index) const
{
    return m_folder ^ GetFileName(index);
}
