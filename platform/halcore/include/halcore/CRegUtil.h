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
    // The user's temporary folder in Windows form, ending with '\'.
    static CString getWindowsTempPath();
};
