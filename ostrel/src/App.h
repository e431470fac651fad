#pragma once
// The library's application object: the process-wide state of the installation utilities,
// built when the library loads and destroyed when it unloads (a description still loaded is
// freed then). Reached through theApp(); the library is used from one thread at a time.
#include "AliasTable.h"
#include "InstallDescription.h"
#include "RegRollbackMngr.h"

#include <mfc/CWinApp.h>

#include <map>

class CTranslationModule;

class CApp : public CWinApp {
public:
    CApp();
    ~CApp() override;

    // Remembers the library's handle and registers it with the translation manager. The
    // destructor (at unload) frees the description and removes the translation module, so that
    // a library loaded later at the same address starts afresh.
    BOOL InitInstance() override;

    HINSTANCE GetModuleInstance() const noexcept { return m_instance; }
    // Translates the texts of install descriptions; null before InitInstance.
    CTranslationModule* GetTranslation() const noexcept { return m_translation; }

    CInstallDescription& Description() noexcept { return m_description; }
    CAliasTable& Aliases() noexcept { return m_aliases; }
    std::map<int, int>& Switches() noexcept { return m_switches; }
    CRegRollbackMngr& RegRollback() noexcept { return m_regRollback; }

private:
    HINSTANCE m_instance = nullptr;
    CTranslationModule* m_translation = nullptr;
    CAliasTable m_aliases;
    CInstallDescription m_description;
    std::map<int, int> m_switches;
    CRegRollbackMngr m_regRollback;
};

CApp& theApp();

// Makes the library's module state current for the span of a call (resource handle).
class CModuleStateScope {
public:
    CModuleStateScope();
    ~CModuleStateScope();
    CModuleStateScope(const CModuleStateScope&) = delete;
    CModuleStateScope& operator=(const CModuleStateScope&) = delete;

private:
    HINSTANCE m_previous;
};
