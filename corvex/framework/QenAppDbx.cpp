/*
 * Turns the host's messages into calls of virtual handlers and ties a module's classes,
 * classification callbacks and translation module to its load and unload. The constructor takes
 * the translation module, the initialisation message registers the classes, and the unload message
 * gives both back. The destructor repeats the clean-up of callbacks and translations for a module
 * that got no unload message. The message handlers defined here do nothing and answer success, so
 * a module overrides just those it needs.
 */
#include "corvex/framework/QenAppDbx.h"

#include "corvex/framework/QenClassManager.h"
#include "corvex/framework/qenBauteilKlassifizierung.h"

#include <acad/AcRxDynamicLinker.h>
#include <halcore/CTranslationManager.h>

namespace {

AcRxClass* gpAppDbxClass = nullptr;

}  // namespace

QenAppDbx::QenAppDbx(const wchar_t* moduleName, HINSTANCE instance, CTranslationModule*& translation)
    : m_hInstance(instance), m_strName(moduleName), m_ppTranslation(&translation)
{
    m_dllModule.Init(instance);
    // addTranslationModule registers only while the variable is null, so it is cleared first; a
    // leftover value would leave the module without a registration.
    translation = nullptr;
    addTranslationModule();
}

QenAppDbx::~QenAppDbx()
{
    // A module that goes without its unload message (its initialisation failed) leaves nothing
    // behind that points into its code.
    qenBauteilKlassifizierung::removeTypeFunctionsOf(m_hInstance);
    // After a normal unload exitApp has already set the variable to null, and this call returns at
    // once.
    removeTranslationModule();
}

AcRxClass* QenAppDbx::isA() const
{
    // While no class of that name is found the answer is null and the next call searches again;
    // once found, the class is answered from the cached pointer.
    if (gpAppDbxClass == nullptr) {
        gpAppDbxClass = acrxFindAcRxClass(L"QenAppDbx");
        if (gpAppDbxClass != nullptr)
            gpAppDbxClass->addDescSlot(&gpAppDbxClass);
    }
    return gpAppDbxClass;
}

AcRx::AppRetCode QenAppDbx::entryPoint(AcRx::AppMsgCode msg, void* packet)
{
    switch (msg) {
    case AcRx::kInitAppMsg: {
        // Stored before initApp runs, because initApp passes the id to the host to unlock the
        // module.
        m_pAppId = packet;
        if (AcRx::AppRetCode answer = initApp(); answer != AcRx::kRetOK)
            return answer;
        return initAppMsg();
    }
    case AcRx::kUnloadAppMsg:
        // The module's own handler goes first, while its classes and translations are still
        // registered.
        unloadAppMsg();
        exitApp();
        break;
    case AcRx::kLoadDwgMsg:
        initDwg();
        break;
    case AcRx::kUnloadDwgMsg:
        exitDwg();
        break;
    case AcRx::kInvkSubrMsg:
        invokeSubr();
        break;
    case AcRx::kSaveMsg:
        saveDwg();
        break;
    case AcRx::kDependencyMsg:
        dependencyMsg();
        break;
    case AcRx::kNoDependencyMsg:
        noDependencyMsg();
        break;
    case AcRx::kOleUnloadAppMsg:
        oleUnloadAppMsg();
        break;
    case AcRx::kPreQuitMsg:
        preQuitMsg();
        break;
    case AcRx::kInitDialogMsg:
        initDialog(packet);
        break;
    case AcRx::kEndDialogMsg:
        endDialog(packet);
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}

CString QenAppDbx::Get(DllModule::EGetType kind) const { return m_dllModule.Get(kind); }

AcRx::AppRetCode QenAppDbx::initAppMsg() { return AcRx::kRetOK; }
AcRx::AppRetCode QenAppDbx::unloadAppMsg() { return AcRx::kRetOK; }
AcRx::AppRetCode QenAppDbx::initDwg() { return AcRx::kRetOK; }
AcRx::AppRetCode QenAppDbx::saveDwg() { return AcRx::kRetOK; }
AcRx::AppRetCode QenAppDbx::exitDwg() { return AcRx::kRetOK; }
AcRx::AppRetCode QenAppDbx::initDialog(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode QenAppDbx::endDialog(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode QenAppDbx::invokeSubr() { return AcRx::kRetOK; }
AcRx::AppRetCode QenAppDbx::dependencyMsg() { return AcRx::kRetOK; }
AcRx::AppRetCode QenAppDbx::noDependencyMsg() { return AcRx::kRetOK; }
AcRx::AppRetCode QenAppDbx::oleUnloadAppMsg() { return AcRx::kRetOK; }
AcRx::AppRetCode QenAppDbx::preQuitMsg() { return AcRx::kRetOK; }
void QenAppDbx::registerViews() {}
void QenAppDbx::unRegisterViews() {}
void QenAppDbx::registerClasses() {}
void QenAppDbx::unRegisterClasses() {}
Acad::ErrorStatus QenAppDbx::registerServices() { return Acad::eOk; }
void QenAppDbx::unRegisterServices() {}

AcRx::AppRetCode QenAppDbx::initApp()
{
    // Initialised again after an unload that left the file loaded (another module links it).
    addTranslationModule();
    acrxUnlockApplication(m_pAppId);
    acrxRegisterAppMDIAware(m_pAppId);
    // The declared classes come before the module's own hooks, which can then use them as parents.
    QenClassManager::instance().registerClasses(m_hInstance);
    registerClasses();
    registerViews();
    // Links the new classes to their parents, so it has to follow the last registration.
    acrxBuildClassHierarchy();
    return AcRx::kRetOK;
}

AcRx::AppRetCode QenAppDbx::exitApp()
{
    unRegisterClasses();
    unRegisterViews();
    QenClassManager::instance().releaseClasses(m_hInstance);
    qenBauteilKlassifizierung::removeTypeFunctionsOf(m_hInstance);
    removeTranslationModule();
    return AcRx::kRetOK;
}

void QenAppDbx::addTranslationModule()
{
    // On the first load the constructor has already filled the variable and the call from initApp
    // changes nothing; after an unload it is null and the module is added again.
    if (*m_ppTranslation == nullptr)
        *m_ppTranslation = CTranslationManager::GetInstance()->AddModule(m_hInstance);
}

void QenAppDbx::removeTranslationModule()
{
    // The variable is cleared with it: a text translated later goes without the module's table
    // instead of through a deleted one.
    if (*m_ppTranslation == nullptr)
        return;
    CTranslationManager::GetInstance()->RemoveModule(m_hInstance);
    *m_ppTranslation = nullptr;
}
