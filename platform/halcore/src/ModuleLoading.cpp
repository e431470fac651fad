/*
 * Finds and loads libraries from a fixed set of folders around the calling module, and lists or
 * searches the modules already loaded in the process. Loading works with full paths that were
 * checked to be files. The search for a loaded module takes a fresh list on each call and returns
 * the first match in the loader's order.
 */
#include <halcore/ModuleLoading.h>

#include <halcore/CDirPath.h>
#include <halcore/CFilePath.h>
#include <halcore/CLogger.h>

#include "detail/Text.h"

#include <win/Module.h>
#include <win/Path.h>
#include <win/UiService.h>

#include <link.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

using halcore::detail::view;

namespace {

bool isFile(const CString& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(qenwin::toNativePath(view(path)), ec);
}

bool isFolder(const CString& path)
{
    std::error_code ec;
    return std::filesystem::is_directory(qenwin::toNativePath(view(path)), ec);
}

CDirPath moduleFolder(HMODULE instance)
{
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(instance, buffer, static_cast<DWORD>(std::size(buffer)));
    // A result that fills the buffer may have been cut off, so it is treated like a failure and
    // gives an empty folder.
    if (n == 0 || n >= std::size(buffer))
        return CDirPath();
    return CFilePath(CString(buffer, static_cast<int>(n))).GetDirPath();
}

}  // namespace

HMODULE LoadQentarLib(const wchar_t* fileName, HMODULE callerInstance)
{
    if (!fileName || !*fileName)
        return nullptr;
    const CFilePath file{CString(fileName)};
    // An absolute path is taken literally: no other folder and no other extension is tried.
    if (file.IsAbsolute())
        return isFile(file.GetPath()) ? LoadLibraryW(fileName) : nullptr;

    // The name as given comes first; for Foo.dll the second candidate is Foo.so.
    std::vector<CString> names{file.GetPath()};
    if (file.IsFileExt(L"dll")) {
        CFilePath so = file;
        so.SetFileExt(L"so");
        names.push_back(so.GetPath());
    }
    // A relative module folder would be resolved against the current folder: refuse it.
    const CDirPath home = moduleFolder(callerInstance);
    if (home.IsEmpty() || !CFilePath(home.GetPath()).IsAbsolute())
        return nullptr;
    // The caller's own folder is searched before the shared ones, and those are added only if they
    // exist.
    std::vector<CDirPath> folders{home};
    for (const wchar_t* common : {L"..\\Common Files\\Dll\\", L"..\\..\\Common Files\\Dll\\",
                                  L"..\\..\\..\\Common Files\\Dll\\", L"Tools\\"}) {
        const CDirPath folder(home.AppendFile(common).GetPath());
        if (isFolder(folder.GetPath()))
            folders.push_back(folder);
    }
    // Folder order outweighs name order: both names are tried in one folder before the next. The
    // first existing file decides, so if it fails to load the search does not go on.
    for (const CDirPath& folder : folders)
        for (const CString& name : names) {
            const CFilePath candidate = folder.AppendFile(name);
            if (isFile(candidate.GetPath()))
                return LoadLibraryW(candidate.GetPath());
        }
    return nullptr;
}

void ShowDliFailureMessage(const wchar_t* text)
{
    const CString message(text ? text : L"");
    // Logging comes before the message box, so the text is recorded while the box is still open.
    CLogger::GetInstance()->Write(L"ERROR", __FILE__, __LINE__, message);
    MessageBoxW(nullptr, message, L"Halcore", MB_OK | MB_ICONERROR);
}


HMODULE searchModule(const wchar_t* prefix, int prefixLength, const wchar_t* ext)
{
    std::wstring wanted = prefix ? prefix : L"";
    // A negative length, or one beyond the text, keeps the whole prefix. "Abcdef" with length 3
    // searches for "Abc", and length 0 matches any name.
    if (prefixLength >= 0 && static_cast<std::size_t>(prefixLength) < wanted.size())
        wanted.resize(static_cast<std::size_t>(prefixLength));
    std::vector<QenLoadedModule> modules;
    GetModuleList(modules);
    for (const QenLoadedModule& module : modules) {
        if (module.handle == GetModuleHandleW(nullptr))
            continue;  // libraries only
        const CFilePath path(module.fileName);
        const CString name = path.GetFileName();
        if (static_cast<std::size_t>(name.GetLength()) < wanted.size() ||
            !halcore::detail::equalsNoCase(view(name).substr(0, wanted.size()), wanted))
            continue;
        // A null or empty extension accepts every module.
        if (ext && *ext && !path.IsFileExt(CString(ext)))
            continue;
        return module.handle;
    }
    return nullptr;
}

// Fills the list with the handle and path of each module found and returns their number. The
// previous content of the list is dropped.
int GetModuleList(std::vector<QenLoadedModule>& modules)
{
    std::vector<HMODULE> handles;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) -> int {
            auto& found = *static_cast<std::vector<HMODULE>*>(data);
            // The first object reported is the program itself, usually with an empty name, so it
            // must bypass the path test below.
            const bool isProgram = found.empty();
            // Shared objects without a path are the kernel's (vDSO).
            if (!isProgram && (!info->dlpi_name || !std::strchr(info->dlpi_name, '/')))
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_LOAD) {
                    // Load base plus segment offset gives an address inside the module, from which
                    // its handle is found. The first loadable segment is enough.
                    const auto* address = reinterpret_cast<const void*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
                    if (HMODULE module = qenwin::moduleFromAddress(address))
                        found.push_back(module);
                    break;
                }
            // Zero tells dl_iterate_phdr to go on with the next object.
            return 0;
        },
        &handles);
    modules.clear();
    for (HMODULE handle : handles) {
        wchar_t path[4096] = {};
        const DWORD length = GetModuleFileNameW(handle, path, static_cast<DWORD>(std::size(path)));
        // Modules whose path is unavailable or too long are left out, so the count can be lower
        // than the number of handles.
        if (length == 0 || length >= std::size(path))
            continue;
        modules.push_back({handle, CString(path)});
    }
    return static_cast<int>(modules.size());
}
