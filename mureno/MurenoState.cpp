/*
 * Builds the library's one LibraryState on first use and puts text translation and file access on
 * top of it. Each helper reads the state at the time of the call, so a change of translations or
 * onlineUsage takes effect at once.
 */
#include "mureno/MurenoState.h"

#include <halcore/CCabinetHandling.h>
#include <halcore/CTranslationManager.h>
#include <halcore/CTranslationModule.h>
#include <halcore/qenLibraryFilesManager.h>
#include <win/LibraryLifetime.h>
#include <cstdlib>

namespace mureno::detail {

namespace {

// Other modules may still release catalogues while the process ends.
qenwin::LibraryLifetime<LibraryState> libraryState;

// Exit handlers run in reverse order of registration, so registering this early makes the release
// run after the handlers that later static objects register.
[[gnu::constructor(101)]] void releaseLibraryStateLast()
{
    std::atexit([] { libraryState.release(); });
}

}  // namespace

LibraryState& state()
{
    return libraryState.get([] {
        auto* created = new LibraryState;
        created->loaderThread = std::this_thread::get_id();
        return created;
    });
}

namespace {

// The loader thread is the one that builds the library's static objects.
const struct LoaderThreadAnchor {
    // Without this early call, the first later caller of state() would be recorded as the loader
    // thread.
    LoaderThreadAnchor() { state(); }
} loaderThreadAnchor;

}  // namespace

CString translate(const CString& text)
{
    const CTranslationModule* module = state().translations;
    // Without a module the text stays untranslated, but its context part is still removed.
    return module ? module->TranslateText(text) : CTranslationModule::StripContext(text);
}

CString dataText(const CString& text)
{
    return CTranslationManager::GetInstance()->GetDataText(text, state().translations);
}

bool fileReachable(const CString& path)
{
    if (path.IsEmpty())
        return false;
    return state().onlineUsage ? qenLibraryFilesManager::accessFile(path) : CCabinetHandling::accessFile(path, 1);
}

CString fileToOpen(const CString& path)
{
    // Offline the path comes back unchanged and unchecked, so opening it can still fail.
    return state().onlineUsage ? qenLibraryFilesManager::getFile(path) : path;
}

}  // namespace mureno::detail
