// Entry points of the surface-heating module file and its module-wide state.
#include "zandor/app/ZandorModule.h"

#include "zandor/app/CApp.h"

#include "corvex/framework/qenTradeModuleMain.h"
#include "halvik/QENTARVARS.h"

#include <acad/acrxEntryPoint.h>
#include <halcore/CTranslationModule.h>
#include <mfc/AfxExtension.h>

// Null at first; DllMain passes it to qenTradeModuleMain together with the rest of the module's
// state.
HINSTANCE hZandorInstance = nullptr;
CTranslationModule* pZandorTranslation = nullptr;

namespace {

AFX_EXTENSION_MODULE zandorExtension;
// Shared by both entry points: DllMain passes it on at load and unload, and acrxEntryPoint
// forwards the host's messages with it.
CApp* theApp = nullptr;
QENTARVARS* theVars = nullptr;

}  // namespace

const wchar_t* zandorAppDescription() { return L"qeNtar Zandor surface heating"; }

// Callers have to test the result, because the pointer starts as null.
QENTARVARS* zandorVars() { return theVars; }

CString zandorTranslate(const wchar_t* key) { return qenTradeModuleTranslate(pZandorTranslation, key); }

ACRX_DEFINE_API_VERSION

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    return qenTradeModuleMain(instance, reason, zandorExtension, hZandorInstance, theApp, theVars);
}

extern "C" QEN_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId)
{
    return qenTradeModuleEntry(theApp, msg, appId);
}
