#pragma once
// The module loader: loads module files, sends them the application messages, unloads them.
#include <acad/AcRxClass.h>
#include <acad/acrxEntryPoint.h>

#include <memory>
#include <string>
#include <vector>

class AcRxModuleTable;

// Notifications of the module loader; the defaults do nothing.
class ACAD_API AcRxDLinkerReactor : public AcRxObject {
public:
    ~AcRxDLinkerReactor() override;

    // The module's file is about to be closed, its code and data still there: it accepted
    // kUnloadAppMsg, or its kInitAppMsg failed. moduleName as the module was named when loaded.
    virtual void rxAppWillBeUnloaded(const ACHAR* moduleName);

protected:
    AcRxDLinkerReactor() = default;
};

class ACAD_API AcRxDynamicLinker : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcRxDynamicLinker);

    ~AcRxDynamicLinker() override;

    // The loader of the process.
    static AcRxDynamicLinker* instance();

    // Opens the module file (Windows or native path), checks its DllMain answer, entry point and
    // API version, and sends kInitAppMsg with the module's application id. A non-zero answer
    // fails the load and closes the file again. A module already loaded answers true.
    // printit reports the outcome on the standard output.
    bool loadModule(const ACHAR* fileName, bool printit, bool asCmd = false);
    // Sends kUnloadAppMsg and closes the file. Refused (false) for a module that is not loaded,
    // that is locked, whose classes still have live objects, or that answers the message non-zero.
    bool unloadModule(const ACHAR* fileName, bool printit, bool asCmd = false);
    // By path, or by file name alone (ignoring case).
    bool isModuleLoaded(const ACHAR* fileName) const;
    // The loaded modules, in load order, as their paths were given.
    std::vector<std::wstring> loadedModules() const;
    // Why the last load or unload failed; empty after a success.
    const ACHAR* lastErrorText() const;

    // Sends a message to every loaded module, in load order (e.g. kLoadDwgMsg for a new drawing).
    void sendMessageToAll(AcRx::AppMsgCode msg, void* packet);

    // Application ids arrive with kInitAppMsg; an unknown id is refused (false).
    bool lockApplication(void* appId);
    bool unlockApplication(void* appId);
    bool isApplicationLocked(const ACHAR* fileName) const;
    bool registerAppMDIAware(void* appId, bool aware);
    bool isAppMDIAware(const ACHAR* fileName) const;
    // The file of a loaded module's application id (empty when unknown).
    std::wstring moduleFileName(void* appId) const;

    // The loader does not own reactors. Adding one twice keeps one entry; removing one that is
    // not there does nothing. A reactor removed during a notification gets no further calls.
    void addReactor(AcRxDLinkerReactor* reactor);
    void removeReactor(AcRxDLinkerReactor* reactor);

private:
    AcRxDynamicLinker();
    std::unique_ptr<AcRxModuleTable> m_modules;
};

#define acrxDynamicLinker (AcRxDynamicLinker::instance())

// Modules start locked (not unloadable); a module unlocks itself, usually at kInitAppMsg.
ACAD_API bool acrxLockApplication(void* appId);
ACAD_API bool acrxUnlockApplication(void* appId);
ACAD_API bool acrxApplicationIsLocked(const ACHAR* moduleName);
ACAD_API bool acrxRegisterAppMDIAware(void* appId);
ACAD_API bool acrxRegisterAppNotMDIAware(void* appId);
ACAD_API bool acrxIsAppMDIAware(const ACHAR* moduleName);
ACAD_API bool acrxLoadModule(const ACHAR* moduleName, bool printit, bool asCmd = false);
ACAD_API bool acrxUnloadModule(const ACHAR* moduleName, bool asCmd = false);
