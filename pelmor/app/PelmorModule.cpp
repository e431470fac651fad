// Entry points of the pipe module file and its module-wide state.
#include "pelmor/app/PelmorModule.h"

#include "pelmor/app/CqeNtarPipesApp.h"

#include "corvex/framework/qenTradeModuleMain.h"
#include "halvik/QENTARVARS.h"

#include <acad/acrxEntryPoint.h>
#include <halcore/CTranslationModule.h>
#include <mfc/AfxExtension.h>

// Null until DllMain has run; code that executes earlier, such as static initialisers, cannot rely
// on its value.
HINSTANCE hPelmorInstance = nullptr;
CTranslationModule* pPelmorTranslation = nullptr;

namespace {

AFX_EXTENSION_MODULE pelmorExtension;
// Kept with its concrete type for the shared entry functions; other code receives it through
// pelmorApp() as a QenAppDbx.
CqeNtarPipesApp* theApp = nullptr;
QENTARVARS* theVars = nullptr;

}  // namespace

const wchar_t* pelmorAppDescription() { return L"Pelmor"; }

QenAppDbx* pelmorApp() { return theApp; }

QENTARVARS* pelmorVars() { return theVars; }

CString pelmorTranslate(const wchar_t* key) { return qenTradeModuleTranslate(pPelmorTranslation, key); }

// Exports the version query by which the host checks on loading that the module fits its
// interface.
ACRX_DEFINE_API_VERSION

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    return qenTradeModuleMain(instance, reason, pelmorExtension, hPelmorInstance, theApp, theVars);
}

extern "C" QEN_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId)
{
    return qenTradeModuleEntry(theApp, msg, appId);
}
