/*
 * Supplies folders and registry key paths that depend on the environment, the system and the
 * configured manufacturer and product. SetCompanyKey changes one process-wide record behind a
 * mutex, and the key and folder methods build their results from it, so it should be called before
 * them. The vendor folder lists come from the QEN_HERSTELLER_DIRS environment variable instead and
 * are read afresh on each call.
 */
#include <halcore/CRegUtil.h>
#include <halcore/RegistryUtils.h>

#include "detail/Text.h"

#include <win/FileApi.h>
#include <win/ShellApi.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace {

// Highest precedence first.
std::vector<CString> herstellerDirs(bool existingOnly)
{
    std::vector<CString> dirs;
    const char* setting = std::getenv("QEN_HERSTELLER_DIRS");
    if (!setting)
        return dirs;
    const std::wstring text = halcore::detail::fromUtf8(setting);
    std::size_t start = 0;
    // The last piece sets start to one past the size, which ends the loop. Blank pieces are
    // dropped, so "a;;b" gives two folders.
    while (start <= text.size()) {
        std::size_t end = text.find(L';', start);
        if (end == std::wstring::npos)
            end = text.size();
        CString dir(text.substr(start, end - start));
        dir.Trim();
        start = end + 1;
        if (dir.IsEmpty())
            continue;
        const wchar_t last = dir[dir.GetLength() - 1];
        // Each folder ends in a separator, so callers can append a name. A slash is added only if
        // the text has slashes and no backslash: "/opt/a" becomes "/opt/a/", while a bare "data"
        // becomes "data\".
        if (last != L'\\' && last != L'/')
            dir += (dir.Find(L'\\') < 0 && dir.Find(L'/') >= 0) ? L'/' : L'\\';
        std::error_code ec;
        if (existingOnly && !std::filesystem::is_directory(halcore::detail::nativePath(halcore::detail::view(dir)), ec))
            continue;
        dirs.push_back(dir);
    }
    return dirs;
}

}  // namespace

int CRegUtil::getAllHerstellerDirs(CStringList& dirs, bool bExistingOnly)
{
    dirs.RemoveAll();
    const std::vector<CString> found = herstellerDirs(bExistingOnly);
    // Walks backwards, so the folder of lowest precedence comes first and a later entry outranks
    // an earlier one. The method with Reversed in its name gives the highest first.
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        dirs.AddTail(*it);
    return static_cast<int>(found.size());
}

int CRegUtil::getAllHerstellerDirsReversed(CStringList& dirs, bool bExistingOnly)
{
    dirs.RemoveAll();
    const std::vector<CString> found = herstellerDirs(bExistingOnly);
    for (const CString& dir : found)
        dirs.AddTail(dir);
    return static_cast<int>(found.size());
}

CString CRegUtil::getWindowsTempPath()
{
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetTempPathW(static_cast<DWORD>(std::size(buffer)), buffer);
    // GetTempPathW returns 0 on failure and the size it needs if the buffer is too small; in both
    // cases the buffer must not be used.
    if (n == 0 || n >= std::size(buffer))
        return CString();
    return CString(buffer, static_cast<int>(n));
}

namespace {

struct CompanyKey {
    std::mutex mutex;
    CString manufacturer = L"qeNtar GmbH";
    CString product;
};

CompanyKey& companyKey()
{
    static CompanyKey key;
    return key;
}

}  // namespace

void CRegUtil::SetCompanyKey(const CString& manufacturer, const CString& product)
{
    CompanyKey& key = companyKey();
    std::lock_guard<std::mutex> lock(key.mutex);
    key.manufacturer = manufacturer;
    key.product = product;
}

// The result ends in a backslash, so callers append the subkey directly.
CString CRegUtil::GetCompanyKey()
{
    CompanyKey& key = companyKey();
    std::lock_guard<std::mutex> lock(key.mutex);
    return L"Software\\" + key.manufacturer + L"\\";
}

CString CRegUtil::GetEnvironmentKey(int variant)
{
    CompanyKey& key = companyKey();
    std::lock_guard<std::mutex> lock(key.mutex);
    // The prefix is built here because GetCompanyKey would lock the same non-recursive mutex
    // again.
    const CString company = L"Software\\" + key.manufacturer + L"\\";
    // With manufacturer M and product P, variant 1 gives Software\M\P\Environment. Other variants,
    // or an empty product, give Software\M\Environment.
    if (variant == 1 && !key.product.IsEmpty())
        return company + key.product + L"\\Environment";
    return company + L"Environment";
}

CString CRegUtil::GetCommonDataFolder()
{
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, folder)) || folder[0] == L'\0')
        return CString();
    CString manufacturer;
    {
        CompanyKey& key = companyKey();
        std::lock_guard<std::mutex> lock(key.mutex);
        // Copying the name keeps the lock short; it is released before the path is put together.
        manufacturer = key.manufacturer;
    }
    CString path(folder);
    path.TrimRight(L"\\");
    return path + L"\\" + manufacturer + L"\\";
}

// Leaves folder unchanged and returns false if the value is absent or empty.
bool CRegUtil::GetInstalledProgramFolder(const CString& product, CString& folder)
{
    CString manufacturer;
    {
        CompanyKey& key = companyKey();
        std::lock_guard<std::mutex> lock(key.mutex);
        manufacturer = key.manufacturer;
    }
    CString value;
    const CString key = L"Software\\Wow6432Node\\" + manufacturer + L"\\Installations\\" + product;
    if (!RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, key, L"TargetDir", value) || value.IsEmpty())
        return false;
    folder = value;
    return true;
}

bool CRegUtil::GetProjectProgramPath(CString& path)
{
    CString value;
    if (!RegistryUtils::ReadString(HKEY_CURRENT_USER, GetCompanyKey() + L"Env", L"PROJEKTVERWALTUNG", value) ||
        value.IsEmpty())
        return false;
    path = value;
    return true;
}
