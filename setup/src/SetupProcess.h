#pragma once
// Process-wide state of the installer set at start-up: the resource module (the program's
// instance handle) and the program's translation module.
#include <halcore/CTranslationModule.h>
#include <mfc/CString.h>
#include <mfc/CStringArray.h>
#include <win/WinTypes.h>

namespace SetupProcess {

HINSTANCE resourceModule() noexcept;
void setResourceModule(HINSTANCE module) noexcept;

CTranslationModule* translationModule() noexcept;
void setTranslationModule(CTranslationModule* module) noexcept;

// The folders settled at start-up: the setup's own files and the medium's root.
CString setupFolder();
CString mediumFolder();
void setFolders(const CString& setup, const CString& medium);

// The user-interface languages the installer offers (codes), filled at start-up.
CStringArray& languages();

// The installer's key below HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, ending with '\'.
CString registryRoot();

// The German source text translated by the program's translation module (the source text
// without its context when there is none).
CString Translate(const wchar_t* text);

}  // namespace SetupProcess
