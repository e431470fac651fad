#pragma once
// The maker's registry entries that modules ask for: the manufacturer data folders and the
// temporary folder.
//
// Manufacturer folders come from the setting QEN_HERSTELLER_DIRS: folders separated by ';',
// highest precedence first (like a search path, the first entry wins). Blank entries are
// skipped, each folder is handed out ending with a separator ('\', or '/' for a folder given
// with '/' only), in the form it was given.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>
#include <mfc/CStringList.h>

class HALCORE_API CRegUtil {
public:
    // Lowest precedence first, so that a reader whose later entries replace earlier ones ends
    // with the folder of highest precedence. With bExistingOnly, missing folders are left out.
    // Both answer the number of folders appended to dirs (which is emptied first).
    static int getAllHerstellerDirs(CStringList& dirs, bool bExistingOnly = false);
    // Highest precedence first: the order in which the first folder found wins.
    static int getAllHerstellerDirsReversed(CStringList& dirs, bool bExistingOnly = false);
    // The maker's keys (below HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER): the company key
    // "Software\<manufacturer>\" ("qeNtar GmbH" until SetCompanyKey names another) and the
    // environment keys: variant 0 the company's "Software\<manufacturer>\Environment", variant 1
    // the product's "Software\<manufacturer>\<product>\Environment" (variant 0 without a product).
    static void SetCompanyKey(const CString& manufacturer, const CString& product);
    static CString GetCompanyKey();
    static CString GetEnvironmentKey(int variant);
    // The folder a product of the maker was installed into: the value "TargetDir" of
    // HKEY_LOCAL_MACHINE "Software\Wow6432Node\<manufacturer>\Installations\<product>"; false
    // (folder untouched) when it is missing or empty.
    static bool GetInstalledProgramFolder(const CString& product, CString& folder);
    // The maker's common data folder: the system's common application data folder joined with
    // the manufacturer, ending with '\'; empty when the system has none.
    static CString GetCommonDataFolder();
    // The user's temporary folder in Windows form, ending with '\'.
    static CString getWindowsTempPath();
    // The project-management program: the value "PROJEKTVERWALTUNG" of HKEY_CURRENT_USER
    // "Software\<manufacturer>\Env"; false (path untouched) when it is missing or empty.
    static bool GetProjectProgramPath(CString& path);
};
