/*
 * Finds out where a module's file lies and derives its name, folder, install folder and data
 * folder from that path. Init has to come first; with no path stored, Get returns an empty string
 * for every kind.
 */
#include <halcore/CDllModule.h>

#include <halcore/CDirPath.h>
#include <halcore/CFilePath.h>

#include <win/Module.h>

#include <cstdlib>
#include <iterator>

void CDllModule::Init(HMODULE instance)
{
    m_instance = instance;
    m_path.Empty();
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(instance, buffer, static_cast<DWORD>(std::size(buffer)));
    // A full buffer means the path was cut off, so it is dropped rather than kept incomplete.
    if (n > 0 && n < std::size(buffer))
        m_path = CString(buffer, static_cast<int>(n));
}

CString CDllModule::Get(DllModule::EGetType kind) const
{
    if (m_path.IsEmpty())
        return CString();
    const CFilePath file(m_path);
    switch (kind) {
    case DllModule::eFilePath: return m_path;
    case DllModule::eFolder:
    case DllModule::eBlockFolder:
        return file.GetDirPath().GetPath();
    case DllModule::eFileName: return file.GetFileName();
    case DllModule::eShortName: return file.GetShortFileName();
    case DllModule::eInstallFolder:
        // A non-empty environment variable overrides the default, which is one level above the
        // module: "C:\App\bin\x.dll" gives "C:\App\".
        if (const char* folder = std::getenv("QEN_INSTALL_FOLDER"); folder && *folder)
            return CDirPath(CString(folder)).GetPath();
        return file.GetDirPath().GetParentDirPath().GetPath();
    case DllModule::eDataFolder:
    case DllModule::eModuleDataFolder:
        return CDirPath(CDirPath(Get(DllModule::eInstallFolder)).AppendFile(L"Data").GetPath()).GetPath();
    }
    return CString();
}
