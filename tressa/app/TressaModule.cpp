// Entry points of the cable-tray module file and its module-wide state.
#include "tressa/app/TressaModule.h"

#include "tressa/app/ElektroApp.h"

#include "corvex/framework/qenTradeModuleMain.h"
#include "halvik/QENTARVARS.h"

#include <acad/acrxEntryPoint.h>
#include <halcore/CTranslationModule.h>
#include <mfc/AfxExtension.h>

HINSTANCE hTressaInstance = nullptr;
CTranslationModule* pTressaTranslation = nullptr;

namespace {

AFX_EXTENSION_MODULE tressaExtension;
ElektroApp* theApp = nullptr;
QENTARVARS* theVars = nullptr;

}  // namespace

const wchar_t* tressaAppDescription() { return L"qeNtar Tressa cable trays"; }

QenAppDbx* tressaApp() { return theApp; }

QENTARVARS* tressaVars() { return theVars; }

CString tressaTranslate(const wchar_t* key) { return qenTradeModuleTranslate(pTressaTranslation, key); }

ACRX_DEFINE_API_VERSION

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    return qenTradeModuleMain(instance, reason, tressaExtension, hTressaInstance, theApp, theVars);
}

extern "C" QEN_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId)
{
    return qenTradeModuleEntry(theApp, msg, appId);
}
