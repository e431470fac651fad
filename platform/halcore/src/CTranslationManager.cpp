/*
 * Keeps one reference-counted CTranslationModule per module handle and decides which language is
 * in force. AddModule creates the entry and loads the table file belonging to the binary,
 * GetModule looks the entry up, and the text getters accept a null module too. m_mutex guards both
 * the module map and the language override.
 */
#include <halcore/CTranslationManager.h>

#include <halcore/CFilePath.h>
#include <halcore/CLocalizer.h>

#include <win/Module.h>
#include <win/Path.h>

#include <filesystem>
#include <system_error>

namespace {

// The class library's prompts of dialog data exchange.
const wchar_t* frameworkPrompt(UINT id)
{
    switch (id) {
    case 61712: return L"Please enter an integer.";
    case 61713: return L"Please enter a number.";
    case 61714: return L"Please enter an integer between %1 and %2.";
    case 61715: return L"Please enter a number between %1 and %2.";
    case 61716: return L"Please enter no more than %1 characters.";
    default: return nullptr;
    }
}

CString tableFileOf(HMODULE instance)
{
    if (!instance)
        return CString();
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(instance, buffer, static_cast<DWORD>(std::size(buffer)));
    // A result equal to the buffer size means that the path was cut off, so it is dropped like a
    // failure.
    if (n == 0 || n >= std::size(buffer))
        return CString();
    CFilePath path(CString(buffer, static_cast<int>(n)));
    path.SetFileExt(L"trn");
    return path.GetPath();
}

}  // namespace

namespace {

CTranslationManager* gManager = nullptr;

// Destroyed when the library is unloaded (or the process ends), after the modules that use it
// have run their own unloading (they depend on the library, so the loader finishes them first;
// a module may remove itself in its DLL detach, which runs later than static destructors).
__attribute__((destructor)) void destroyTranslationManager()
{
    delete gManager;
    gManager = nullptr;
}

}  // namespace

CTranslationManager* CTranslationManager::GetInstance()
{
    static CTranslationManager* const manager = gManager = new CTranslationManager;
    return manager;
}

CTranslationModule* CTranslationManager::AddModule(HMODULE instance, const wchar_t* name)
{
    (void)name;
    std::lock_guard lock(m_mutex);
    Entry& entry = m_modules[instance];
    // Only the first registration of an instance looks for its table file; later ones just raise
    // the count and get the same pointer.
    if (!entry.module) {
        entry.module = std::make_unique<CTranslationModule>(instance);
        const CString table = tableFileOf(instance);
        std::error_code ec;
        if (!table.IsEmpty() && std::filesystem::exists(qenwin::toNativePath(table.GetString()), ec))
            entry.module->LoadTableFile(table);
    }
    ++entry.references;
    return entry.module.get();
}

void CTranslationManager::RemoveModule(HMODULE instance)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_modules.find(instance);
    // Each AddModule needs its own RemoveModule: after two adds the first removal leaves one
    // reference, and the second erases the module, which ends the life of the pointers AddModule
    // handed out. An unknown instance is ignored.
    if (it != m_modules.end() && --it->second.references <= 0)
        m_modules.erase(it);
}

CTranslationModule* CTranslationManager::GetModule(HMODULE instance) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_modules.find(instance);
    return it == m_modules.end() ? nullptr : it->second.module.get();
}

CString CTranslationManager::GetDataText(const CString& text, const CTranslationModule* module) const
{
    // Without a module there is nothing to look up, but the @context@ prefix still has to come off
    // the text.
    return module ? module->TranslateText(text) : CTranslationModule::StripContext(text);
}

CString CTranslationManager::GetStringTableText(UINT id, const CTranslationModule* module) const
{
    if (module) {
        CString text = module->GetStringTableText(id);
        // An empty text counts as not found, so the built-in prompts get their turn; their %1 and
        // %2 are returned unfilled.
        if (!text.IsEmpty())
            return text;
    }
    const wchar_t* prompt = frameworkPrompt(id);
    return prompt ? CString(prompt) : CString();
}

CString CTranslationManager::GetActualLanguage() const
{
    {
        std::lock_guard lock(m_mutex);
        // An empty m_language means no override. The inner block releases the lock before the
        // localizer is called.
        if (!m_language.IsEmpty())
            return m_language;
    }
    return CLocalizer::instance()->GetLanguage();
}

CString CTranslationManager::GetActualPrintLanguage() const
{
    return GetActualLanguage();
}

void CTranslationManager::SetLanguage(const CString& language)
{
    std::lock_guard lock(m_mutex);
    m_language = language;
}

void CTranslationManager::ResetLanguage()
{
    std::lock_guard lock(m_mutex);
    m_language.Empty();
}
