#include "SetupProcess.h"

#include <atomic>

namespace SetupProcess {

namespace {

std::atomic<HINSTANCE> g_resourceModule{nullptr};
std::atomic<CTranslationModule*> g_translation{nullptr};

}  // namespace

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
    return CTranslationModule::StripContext(CString(text ? text : L""));
}

}  // namespace SetupProcess
