// Entry points of the duct module file and its module-wide state.
#include "dravik/duct/DravikModule.h"

#include "dravik/duct/LuftkanalApp.h"

#include "corvex/framework/qenTradeModuleMain.h"
#include "halvik/QENTARVARS.h"

#include <acad/acrxEntryPoint.h>
#include <halcore/CTranslationModule.h>
#include <mfc/AfxExtension.h>

#include <string>

HINSTANCE hDravikInstance = nullptr;
CTranslationModule* pDravikTranslation = nullptr;

namespace {

// MFC's record of this extension DLL; it has to live as long as the DLL is loaded, hence static
// storage.
AFX_EXTENSION_MODULE dravikExtension;
LuftkanalApp* theApp = nullptr;
QENTARVARS* theVars = nullptr;

// The conversions of a printf format, in order (flags, width and precision left out).
std::wstring conversions(const CString& format)
{
    // For example, "%-5.2f of %ld" gives "f|ld|": the length modifier is kept because it changes
    // the argument's size, and the bar closes each conversion.
    std::wstring result;
    const wchar_t* p = format.GetString();
    while (*p != L'\0') {
        if (*p++ != L'%')
            continue;
        // "%%" prints a percent sign and takes no argument, so it must not count.
        if (*p == L'%') {
            ++p;
            continue;
        }
        while (*p != L'\0' && std::wstring_view(L"-+ #0123456789.*").find(*p) != std::wstring_view::npos)
            ++p;
        while (*p != L'\0' && std::wstring_view(L"hlLqjztI").find(*p) != std::wstring_view::npos)
            result += *p++;
        // A format that ends inside a conversion adds only what was read and the bar; the pointer
        // stays on the terminator and the loop ends.
        if (*p != L'\0')
            result += *p++;
        result += L'|';
    }
    return result;
}

}  // namespace

CTranslationModule* dravikTranslationModule() { return pDravikTranslation; }

const wchar_t* dravikAppDescription() { return L"Dravik"; }

QENTARVARS* dravikVars() { return theVars; }

CString dravikTranslate(const wchar_t* key) { return qenTradeModuleTranslate(pDravikTranslation, key); }

CString dravikTranslateFormat(const wchar_t* key)
{
    // The format decides how printf reads its arguments, so a mismatch would read them wrongly.
    // With "%d of %s" as source ("d|s|"), a translation using "%s" before "%d" ("s|d|") is
    // dropped.
    const CString source = CTranslationModule::StripContext(CString(key));
    const CString translated = dravikTranslate(key);
    return conversions(translated) == conversions(source) ? translated : source;
}

ACRX_DEFINE_API_VERSION

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    return qenTradeModuleMain(instance, reason, dravikExtension, hDravikInstance, theApp, theVars);
}

// C linkage keeps the name undecorated, since the host looks the entry point up by name.
extern "C" QEN_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId)
{
    return qenTradeModuleEntry(theApp, msg, appId);
}
