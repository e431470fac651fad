#include <halcore/ModuleLoading.h>

#include <halcore/CDirPath.h>
#include <halcore/CFilePath.h>
#include <halcore/CLogger.h>

#include "detail/Text.h"

#include <win/Module.h>
#include <win/Path.h>
#include <win/UiService.h>

#include <link.h>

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
    if (file.IsAbsolute())
        return isFile(file.GetPath()) ? LoadLibraryW(fileName) : nullptr;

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
    std::vector<CDirPath> folders{home};
    for (const wchar_t* common : {L"..\\Common Files\\Dll\\", L"..\\..\\Common Files\\Dll\\",
                                  L"..\\..\\..\\Common Files\\Dll\\", L"Tools\\"}) {
        const CDirPath folder(home.AppendFile(common).GetPath());
        if (isFolder(folder.GetPath()))
            folders.push_back(folder);
    }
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
    CLogger::GetInstance()->Write(L"ERROR", __FILE__, __LINE__, message);
    MessageBoxW(nullptr, message, L"Halcore", MB_OK | MB_ICONERROR);
}

namespace {

struct ModuleSearch {
    std::wstring prefix;
    std::wstring ext;
    HMODULE found = nullptr;
};

int visitModule(dl_phdr_info* info, std::size_t, void* data)
{
    auto* search = static_cast<ModuleSearch*>(data);
    if (!info->dlpi_name || !*info->dlpi_name)
        return 0;
    const CFilePath path(CString(halcore::detail::fromUtf8(info->dlpi_name)));
    const CString name = path.GetFileName();
    if (static_cast<std::size_t>(name.GetLength()) < search->prefix.size() ||
        !halcore::detail::equalsNoCase(view(name).substr(0, search->prefix.size()), search->prefix))
        return 0;
    if (!search->ext.empty() && !path.IsFileExt(CString(search->ext)))
        return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_LOAD) {
            const auto* address = reinterpret_cast<const void*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
            search->found = qenwin::moduleFromAddress(address);
            return search->found ? 1 : 0;
        }
    return 0;
}

}  // namespace

HMODULE searchModule(const wchar_t* prefix, int prefixLength, const wchar_t* ext)
{
    ModuleSearch search;
    if (prefix) {
        search.prefix = prefix;
        if (prefixLength >= 0 && static_cast<std::size_t>(prefixLength) < search.prefix.size())
            search.prefix.resize(static_cast<std::size_t>(prefixLength));
    }
    if (ext)
        search.ext = ext;
    dl_iterate_phdr(visitModule, &search);
    return search.found;
}
