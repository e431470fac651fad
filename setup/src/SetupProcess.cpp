/*
 * Keeps the values that start-up stores and later code reads: two module pointers as atomics, two
 * folder paths behind one mutex, and the language list. Translate goes through the stored
 * translation module and falls back to the source text while none is set.
 */
#include "SetupProcess.h"

#include <atomic>
#include <mutex>

namespace SetupProcess {

namespace {

std::atomic<HINSTANCE> g_resourceModule{nullptr};
std::atomic<CTranslationModule*> g_translation{nullptr};

// Covers both strings, so a reader never copies a CString that setFolders is just assigning.
std::mutex g_folderMutex;
CString g_setupFolder;
CString g_mediumFolder;

}  // namespace

// The reference is handed out without a lock, so the list should be filled before other threads
// read it.
CStringArray& languages()
{
    static CStringArray* list = new CStringArray;  // lives until the very end of the process
    return *list;
}

CString registryRoot()
{
    return L"Software\\qeNtar GmbH\\qenSetup\\";
}

CString setupFolder()
{
    std::lock_guard<std::mutex> lock(g_folderMutex);
    return g_setupFolder;
}

CString mediumFolder()
{
    std::lock_guard<std::mutex> lock(g_folderMutex);
    return g_mediumFolder;
}

void setFolders(const CString& setup, const CString& medium)
{
    std::lock_guard<std::mutex> lock(g_folderMutex);
    g_setupFolder = setup;
    g_mediumFolder = medium;
}

HINSTANCE resourceModule() noexcept
{
    return g_resourceModule.load();
}

void setResourceModule(HINSTANCE module) noexcept
{
    g_resourceModule.store(module);
}

CTranslationModule* translationModule() noexcept
{
    return g_translation.load();
}

void setTranslationModule(CTranslationModule* module) noexcept
{
    g_translation.store(module);
}

CString Translate(const wchar_t* text)
{
    if (CTranslationModule* module = translationModule())
        return module->TranslateText(text);
    // Without a module a null text counts as empty.
    return CTranslationModule::StripContext(CString(text ? text : L""));
}

}  // namespace SetupProcess
