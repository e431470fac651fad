#include <halcore/CFindFiles.h>
#include <halcore/FileUtils.h>

#include <win/FileApi.h>

CFindFiles::CFindFiles(const CString& folder, const CString& mask) : m_folder(folder)
{
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW(m_folder ^ mask, &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const CString name(data.cFileName);
        if (name != L"." && name != L"..")
            m_entries.push_back(Entry{name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

CString CFindFiles::GetFilePath(int index) const
{
    return m_folder ^ GetFileName(index);
}
