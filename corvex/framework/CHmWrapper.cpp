/*
 * Reaches the main module's functions by name at run time and answers questions about the edition.
 * The handle found by getHmModuleHandle is shared by all calls until the unload watch has it
 * forgotten. The edition needs no such module: it comes from the localizer and is compared with a
 * name table.
 */
#include "corvex/framework/CHmWrapper.h"
#include "corvex/framework/QenModuleUnloadWatch.h"

#include <halcore/CLocalizer.h>
#include <mfc/AfxExtension.h>
#include <win/Module.h>

#include <array>

HMODULE CHmWrapper::s_hHmModule = nullptr;

namespace {

// The position is the HmVersion value, so entries must keep their places.
constexpr std::array<const wchar_t*, 9> kEditionNames = {
    L"QENTAR",            // 0
    L"",                  // 1
    L"QENTAR Compact",    // 2
    L"QENTAR Partner 1",  // 3
    L"",                  // 4
    L"QENTAR Partner 2",  // 5
    L"QENTAR Partner 3",  // 6
    L"QENTAR Partner 4",  // 7
    L"QENTAR Partner 5",  // 8
};

// Function must match the export's real signature, as the cast can't check it. The address is
// looked up per call and not kept.
template <class Function>
Function* hmFunction(const char* name)
{
    const HMODULE module = CHmWrapper::getHmModuleHandle();
    return module != nullptr ? reinterpret_cast<Function*>(GetProcAddress(module, name)) : nullptr;
}

}  // namespace

const wchar_t* HmVersion::editionName(EHmVersion version) noexcept
{
    // A negative value turns into a huge index and so fails the range check too.
    const auto index = static_cast<std::size_t>(version);
    return index < kEditionNames.size() ? kEditionNames[index] : L"";
}

void CHmWrapper::forgetModule(HMODULE module)
{
    // Other modules unload as well; only the kept handle may be cleared.
    if (module != nullptr && module == s_hHmModule)
        s_hHmModule = nullptr;
}

HMODULE CHmWrapper::getHmModuleHandle()
{
    // From the first search on, the loader tells when a module goes.
    static QenModuleUnloadWatch watch(&CHmWrapper::forgetModule);
    if (s_hHmModule != nullptr)
        return s_hHmModule;
    for (HMODULE module : qenmfc::extensionModules()) {
        if (module != nullptr && GetProcAddress(module, "hmInformationen") != nullptr) {
            s_hHmModule = module;
            break;
        }
    }
    return s_hHmModule;
}

int CHmWrapper::doneAutoLoading()
{
    auto* f = hmFunction<int()>("hmDoneAutoLoading");
    return f ? f() : 0;
}

const wchar_t* CHmWrapper::getOnlineUpdateParam()
{
    auto* f = hmFunction<const wchar_t*()>("hmOnlineUpdateParam");
    return f ? f() : nullptr;
}

CString CHmWrapper::getHmVersion()
{
    const CLocalizer* localizer = CLocalizer::instance();
    return localizer != nullptr ? localizer->GetVersionName() : CString();
}

bool HmVersionIs(HmVersion::EHmVersion version)
{
    return CHmWrapper::getHmVersion().Compare(HmVersion::editionName(version)) == 0;
}
