/*
 * Finds a catalogue's companion programs by way of the registry key named in its catalogue
 * information. Both public lookups differ only in the registry value they read; each failure on
 * the way gives an empty path.
 */
#include "corvex/project/qenDtCatalogManager.h"

#include <halcore/RegistryUtils.h>
#include <mureno/qenCatalogInfo.h>
#include <win/FileApi.h>

qenDtCatalogManager* qenDtCatalogManager::getDtInstance()
{
    // Adds no state: the manager itself, seen through the lookups below.
    return static_cast<qenDtCatalogManager*>(qenCatalogManager::getInstance());
}

CString qenDtCatalogManager::findDtCatalogArxFile(const wchar_t* catalogName) const
{
    return findCompanion(catalogName, L"CATALOG_ARX");
}

CString qenDtCatalogManager::findTbExecutable(const wchar_t* catalogName) const
{
    return findCompanion(catalogName, L"BROWSER_EXECUTABLE");
}

CString qenDtCatalogManager::findCompanion(const wchar_t* catalogName, const wchar_t* valueName) const
{
    const qenCatalogInfo* info = findCatalogInfo(catalogName);
    if (info == nullptr)
        return CString();
    const CString key(static_cast<const wchar_t*>(info->getStrInstallInfoRegKey()));
    if (key.IsEmpty())
        return CString();
    CString path;
    if (!RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, key, valueName, path) || path.IsEmpty())
        return CString();
    // PathFileExistsW also accepts directories, so the second test is needed to let only files
    // through.
    if (!PathFileExistsW(path) || PathIsDirectoryW(path))
        return CString();
    return path;
}
