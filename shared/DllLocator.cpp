/*
 * Finds libraries relative to a module's own file rather than through the current folder. The
 * module's handle leads to its file name, that to its folder, and the folder to the library, first
 * beside the module and then in the common-library folders. Each step answers an empty string when
 * it fails, and the next step refuses an empty or relative folder, so a failure passes through to
 * the caller. Folders are expected to end in a backslash, because names are simply appended.
 */
#include "shared/DllLocator.h"

#include <win/CRuntime.h>
#include <win/FileApi.h>
#include <win/Module.h>

#include <array>
#include <vector>

namespace DllLocator {

namespace {

// Only its address matters: it lies inside this module, which is how thisModule finds the handle.
const char anchor = 0;

// Room for the platform's longest paths: a cut name would give a wrong folder.
constexpr DWORD kPathSize = 4096;

constexpr std::wstring_view kCommonRuntimePrefix = L"Halcore_";

// Tried in this order below the module folder.
constexpr std::array<const wchar_t*, 4> kCommonFolders = {
    L"..\\Common Files\\Dll\\",
    L"..\\..\\Common Files\\Dll\\",
    L"..\\..\\..\\Common Files\\Dll\\",
    L"Tools\\",
};

// "C:\x", "\x" and "/x" pass; "C:x" does not, since it depends on the drive's current folder.
bool isAbsolute(std::wstring_view path) noexcept
{
    return (!path.empty() && (path[0] == L'\\' || path[0] == L'/')) ||
           (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/'));
}

// Without separators, colon and dot names, an appended name cannot lead out of the folder it is
// added to.
bool isPlainFileName(std::wstring_view name) noexcept
{
    return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"\\/:") == std::wstring_view::npos;
}

bool isFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Converts the existing path in the buffer to its short and back to its long form, in place;
// leaves it unchanged when a conversion fails.
void makeLongPath(std::wstring& path)
{
    // Works on a copy, so that the path stays as it was on each early return. A result of
    // kPathSize or more means that the buffer was too small.
    std::wstring buffer(path);
    buffer.resize(kPathSize);
    const DWORD shortLength = GetShortPathNameW(buffer.c_str(), buffer.data(), kPathSize);
    if (shortLength == 0 || shortLength >= kPathSize)
        return;
    const DWORD longLength = GetLongPathNameW(buffer.c_str(), buffer.data(), kPathSize);
    if (longLength == 0 || longLength >= kPathSize)
        return;
    buffer.resize(longLength);
    path = std::move(buffer);
}

}  // namespace

HINSTANCE thisModule() noexcept
{
    return qenwin::moduleFromAddress(&anchor);
}

std::wstring moduleFileName(HMODULE module)
{
    std::wstring name(kPathSize, L'\0');
    const DWORD length = GetModuleFileNameW(module, name.data(), kPathSize);
    // A length equal to the buffer size means the name was cut, which is treated like an unknown
    // name.
    if (length == 0 || length >= kPathSize)
        return {};
    name.resize(length);
    makeLongPath(name);
    return name;
}

std::wstring moduleFolder(HMODULE module)
{
    std::wstring folder = moduleFileName(module);
    if (!isAbsolute(folder))
        return {};
    // Keeps the backslash: "C:\App\a.dbx" gives "C:\App\".
    const size_t backslash = folder.find_last_of(L'\\');
    if (backslash != std::wstring::npos)
        folder.resize(backslash + 1);
    return folder;
}

std::wstring commonLibraryFolder(const std::wstring& moduleFolder)
{
    if (!isAbsolute(moduleFolder))
        return {};
    // The first existing folder wins even if the wanted file is only in a later one.
    for (const wchar_t* candidate : kCommonFolders) {
        std::wstring folder = moduleFolder + candidate;
        if (PathIsDirectoryW(folder.c_str()))
            return folder;
    }
    return {};
}

std::wstring libraryPath(const std::wstring& moduleFolder, std::wstring_view fileName)
{
    if (!isAbsolute(moduleFolder) || !isPlainFileName(fileName))
        return {};
    std::wstring path = moduleFolder;
    path += fileName;
    if (isFile(path))
        return path;
    // Without a common-library folder the bare file name would be tried against the current
    // folder, where anybody may have placed a file of that name: nothing is found instead.
    path = commonLibraryFolder(moduleFolder);
    if (path.empty())
        return {};
    path += fileName;
    return isFile(path) ? path : std::wstring();
}

std::wstring findMakerDll(const std::wstring& folder, std::wstring_view name)
{
    if (!isAbsolute(folder) || !isPlainFileName(name))
        return {};
    std::wstring native(name);
    // "Abc.dll" is also tried as "Abc.so"; a name that is nothing but ".dll" stays as it is.
    if (native.size() > 4 && _wcsicmp(native.c_str() + native.size() - 4, L".dll") == 0)
        native.replace(native.size() - 4, 4, L".so");
    std::vector<std::wstring> candidates{folder};
    for (const wchar_t* common : kCommonFolders)
        candidates.push_back(folder + common);
    candidates.push_back(folder + L"..\\lib\\");
    // The folder outranks the ending: both spellings are tried in one folder before the next one.
    for (const std::wstring& candidate : candidates) {
        for (const std::wstring& file : {std::wstring(name), native}) {
            if (isFile(candidate + file))
                return candidate + file;
        }
    }
    return folder + L"Tools\\" + std::wstring(name);
}

bool isCommonRuntimeLibrary(std::wstring_view fileName) noexcept
{
    // The length is tested first because a string_view need not end in a null that would stop the
    // comparison.
    return fileName.size() >= kCommonRuntimePrefix.size() &&
           _wcsnicmp(fileName.data(), kCommonRuntimePrefix.data(), kCommonRuntimePrefix.size()) == 0;
}

}  // namespace DllLocator
