#pragma once
// The process-wide register of the modules' translations.
#include <halcore/CTranslationModule.h>
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>
#include <win/WinTypes.h>

#include <map>
#include <memory>
#include <mutex>

class HALCORE_API CTranslationManager {
public:
    static CTranslationManager* GetInstance();

    // The module's translations, created at the first call (loading the table file beside the
    // module) and counted: each AddModule needs one RemoveModule. name is not used.
    CTranslationModule* AddModule(HMODULE instance, const wchar_t* name = nullptr);
    void RemoveModule(HMODULE instance);
    CTranslationModule* GetModule(HMODULE instance) const;

    // A data text through the module (any module may be null: the text without its context).
    CString GetDataText(const CString& text, const CTranslationModule* module) const;
    // The module's string-table text of id, else the class library's own prompt of that id
    // (61712 to 61716, the number and text checks of dialog data exchange); empty otherwise.
    CString GetStringTableText(UINT id, const CTranslationModule* module) const;

    // The current language: the one set by SetLanguage, else the user's (CLocalizer), e.g. "DE".
    CString GetActualLanguage() const;
    // The language of printed texts: the same as GetActualLanguage here.
    CString GetActualPrintLanguage() const;
    // Sets the current language (as given); ResetLanguage returns to the user's language.
    void SetLanguage(const CString& language);
    void ResetLanguage();

private:
    CTranslationManager() = default;

    struct Entry {
        std::unique_ptr<CTranslationModule> module;
        int references = 0;
    };
    mutable std::mutex m_mutex;
    std::map<HMODULE, Entry> m_modules;
    CString m_language;
};
