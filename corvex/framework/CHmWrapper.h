#pragma once
// Late binding of the maker's main module, found among the loaded extension modules by its
// export "hmInformationen", and the host product's edition. Every answer has a default for a
// missing module or function. Host main thread only.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>
#include <win/WinTypes.h>

namespace HmVersion {

// Editions of the host product: two of the maker's own and five made for partner firms. The
// values without an edition (any other int, hence the fixed type) have the empty name.
enum EHmVersion : int {
    eHmQentar = 0,
    eHmNone1 = 1,
    eHmQentarCompact = 2,
    eHmPartner1 = 3,
    eHmNone4 = 4,
    eHmPartner2 = 5,
    eHmPartner3 = 6,
    eHmPartner4 = 7,
    eHmPartner5 = 8,
};

// The edition name of the value; "" for a value without an edition.
CORVEX_API const wchar_t* editionName(EHmVersion version) noexcept;

}  // namespace HmVersion

class CORVEX_API CHmWrapper {
public:
    CHmWrapper() = delete;

    // The first extension module (newest first) that exports "hmInformationen"; kept once found,
    // searched again on the next call while none is found.
    static HMODULE getHmModuleHandle();
    // The module goes: a kept main module of that handle is forgotten. Told by the host's
    // module loader.
    static void forgetModule(HMODULE module);
    // The main module's "hmDoneAutoLoading"; 0 when the module or the function is missing.
    static int doneAutoLoading();
    // The main module's "hmOnlineUpdateParam"; null when the module or the function is missing.
    static const wchar_t* getOnlineUpdateParam();
    // The host product's edition name.
    static CString getHmVersion();

private:
    static HMODULE s_hHmModule;
};

// Whether the host product's edition name is, case-sensitively and whole, that of the value.
CORVEX_API bool HmVersionIs(HmVersion::EHmVersion version);
