// Entry points of the building-structure module file and its module-wide state.
#include "wexlo/app/WexloModule.h"

#include "wexlo/app/CApp.h"

#include "corvex/framework/qenTradeModuleMain.h"
#include "halvik/QENTARVARS.h"

#include <acad/acrxEntryPoint.h>
#include <halcore/CTranslationModule.h>
#include <mfc/AfxExtension.h>

// Null until DllMain has passed it through qenTradeModuleMain.
HINSTANCE hWexloInstance = nullptr;
CTranslationModule* pWexloTranslation = nullptr;

namespace {

AFX_EXTENSION_MODULE wexloExtension;
// DllMain and acrxEntryPoint work on this same pointer, so messages reach the object that
// qenTradeModuleMain was given.
CApp* theApp = nullptr;
QENTARVARS* theVars = nullptr;

}  // namespace

const wchar_t* wexloRecordAppDescription() { return L"qeNtar Wexlo building structure"; }

const wchar_t* wexloMarkerAppDescription() { return L"Wexlo"; }

// Can be null, so callers test it before use, as CApp does.
QENTARVARS* wexloVars() { return theVars; }

CString wexloTranslate(const wchar_t* key) { return qenTradeModuleTranslate(pWexloTranslation, key); }

// Defines the exported function by which AutoCAD asks for the module's API version on loading.
ACRX_DEFINE_API_VERSION

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    return qenTradeModuleMain(instance, reason, wexloExtension, hWexloInstance, theApp, theVars);
}

extern "C" QEN_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId)
{
    return qenTradeModuleEntry(theApp, msg, appId);
}
