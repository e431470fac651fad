#pragma once
// The catalogue manager seen with two lookups of a catalogue's companion programs, read from
// the catalogue's install-information key below the local machine.
#include "corvex/framework/CorvexExport.h"

#include <mureno/qenCatalogManager.h>

class CORVEX_API qenDtCatalogManager : public qenCatalogManager {
public:
    static qenDtCatalogManager* getDtInstance();

    // "CATALOG_ARX" / "BROWSER_EXECUTABLE" of the catalogue's key when that file exists; empty
    // otherwise (also for an unknown catalogue or an empty key).
    CString findDtCatalogArxFile(const wchar_t* catalogName) const;
    CString findTbExecutable(const wchar_t* catalogName) const;

private:
    qenDtCatalogManager() = delete;
    CString findCompanion(const wchar_t* catalogName, const wchar_t* valueName) const;
};
