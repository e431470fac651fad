#pragma once
// Base of the one application object of every CAD module (Corvex and each trade module). The
// module's DllMain creates it at process attach and deletes it at detach; the module's
// acrxEntryPoint answers what entryPoint answers. entryPoint hands the host's messages to the
// protected virtual handlers, which a module overrides where it needs to.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcRxService.h>
#include <halcore/CDllModule.h>
#include <mfc/CString.h>
#include <win/WinTypes.h>

class CTranslationModule;

class CORVEX_API QenAppDbx : public AcRxService {
public:
    // Registers the module with the translation manager and hands its translation module back
    // through translation, which must outlive the application (a module-wide variable).
    QenAppDbx(const wchar_t* moduleName, HINSTANCE instance, CTranslationModule*& translation);
    ~QenAppDbx() override;
    QenAppDbx(const QenAppDbx&) = delete;
    QenAppDbx& operator=(const QenAppDbx&) = delete;

    // The run-time class named "QenAppDbx" (no module registers one).
    AcRxClass* isA() const override;

    // 1: initApp, then initAppMsg unless initApp answered non-zero; its answer is returned.
    // 2: unloadAppMsg, then exitApp. 3, 4, 5, 9 to 13: their handler. 14 and 15: initDialog and
    // endDialog with the packet. Every message but 1 answers 0; other messages call nothing.
    AcRx::AppRetCode entryPoint(AcRx::AppMsgCode msg, void* packet);

    // Module information of that kind (file path, folder, file name, ...).
    CString Get(DllModule::EGetType kind) const;

    HINSTANCE moduleInstance() const noexcept { return m_hInstance; }
    const CString& moduleName() const noexcept { return m_strName; }
    // The id that came with the initialisation message (null before it).
    void* appId() const noexcept { return m_pAppId; }

protected:
    virtual AcRx::AppRetCode initAppMsg();
    virtual AcRx::AppRetCode unloadAppMsg();
    virtual AcRx::AppRetCode initDwg();
    virtual AcRx::AppRetCode saveDwg();
    virtual AcRx::AppRetCode exitDwg();
    virtual AcRx::AppRetCode initDialog(void* packet);
    virtual AcRx::AppRetCode endDialog(void* packet);
    virtual AcRx::AppRetCode invokeSubr();
    virtual AcRx::AppRetCode dependencyMsg();
    virtual AcRx::AppRetCode noDependencyMsg();
    virtual AcRx::AppRetCode oleUnloadAppMsg();
    virtual AcRx::AppRetCode preQuitMsg();
    virtual void registerViews();
    virtual void unRegisterViews();
    virtual void registerClasses();
    virtual void unRegisterClasses();
    virtual Acad::ErrorStatus registerServices();
    virtual void unRegisterServices();
    // Unlocks the module, declares it MDI-aware, registers the module's declared classes (parents
    // first), then registerClasses and registerViews, and rebuilds the class hierarchy.
    virtual AcRx::AppRetCode initApp();
    // unRegisterClasses, unRegisterViews, releases the declared classes, drops the module's
    // classification callbacks and its translation module.
    virtual AcRx::AppRetCode exitApp();

private:
    void addTranslationModule();
    void removeTranslationModule();

    HINSTANCE m_hInstance;
    CString m_strName;
    void* m_pAppId = nullptr;
    CDllModule m_dllModule;
    // The module's translation-module variable; null while the module holds none.
    CTranslationModule** m_ppTranslation;
};
