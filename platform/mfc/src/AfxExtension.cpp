/*
 * Extension modules are registered here in one linked list of CDynLinkLibrary objects, newest
 * first, together with the process-wide resource handle. A module calls AfxInitExtensionModule to
 * fill its state, then creates a CDynLinkLibrary from that state, whose constructor links it in.
 * AfxTermExtensionModule deletes the objects of that module, and each destructor unlinks its own.
 * The list and the resource handle share one mutex, which is not recursive.
 */
#include <mfc/AfxExtension.h>

#include <win/Module.h>

#include <atomic>
#include <mutex>
#include <win/LibraryLifetime.h>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CCmdTarget)

namespace {

struct Chain {
    std::mutex mutex;
    CDynLinkLibrary* head = nullptr;
    HINSTANCE resource = nullptr;
    // Tells a handle that was set to null from one that was never set.
    bool resourceSet = false;
};

qenwin::LibraryLifetime<Chain> extensionChain;  // outlives the statics of every module

// Exit handlers run in reverse order of registration. Registering this one in an early constructor
// makes the chain's release run after handlers registered later.
[[gnu::constructor(101)]] void releaseExtensionChainLast()
{
    std::atexit([] { extensionChain.release(); });
}

Chain& chain()
{
    return extensionChain.get();
}

std::atomic<int> injectedInitFailures{0};

}  // namespace

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module)
{
    // Each injected failure is used up by one call. After failExtensionModuleInit(2) the next two
    // calls return FALSE and the third goes on.
    if (int n = injectedInitFailures.load(); n > 0 && injectedInitFailures.compare_exchange_strong(n, n - 1))
        return FALSE;
    if (!module)
        return FALSE;
    if (state.bInitialized && state.hModule == module)
        return TRUE;
    state.hModule = module;
    state.hResource = module;
    state.bInitialized = TRUE;
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL)
{
    if (!state.hModule)
        return;
    for (;;) {
        // The lock covers only the search. The destructor takes the same mutex, so deleting inside
        // this block would deadlock. Each round starts again at the head, because the list has
        // changed.
        CDynLinkLibrary* victim = nullptr;
        {
            Chain& c = chain();
            std::lock_guard lock(c.mutex);
            for (CDynLinkLibrary* d = c.head; d; d = d->m_pNextDLL)
                if (d->m_hModule == state.hModule) {
                    victim = d;
                    break;
                }
        }
        if (!victim)
            break;
        delete victim;  // leaves the chain in its destructor
    }
    state.bInitialized = FALSE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem)
{
    Chain& c = chain();
    std::lock_guard lock(c.mutex);
    m_pNextDLL = c.head;
    c.head = this;
}

CDynLinkLibrary::CDynLinkLibrary(HINSTANCE module, HINSTANCE resource)
    : m_hModule(module), m_hResource(resource), m_bSystem(FALSE)
{
    Chain& c = chain();
    std::lock_guard lock(c.mutex);
    m_pNextDLL = c.head;
    c.head = this;
}

CDynLinkLibrary::~CDynLinkLibrary()
{
    Chain& c = chain();
    std::lock_guard lock(c.mutex);
    // Walks the links rather than the nodes, so the head and a middle entry are removed in the
    // same way.
    for (CDynLinkLibrary** link = &c.head; *link; link = &(*link)->m_pNextDLL)
        if (*link == this) {
            *link = m_pNextDLL;
            break;
        }
}

namespace qenmfc {

CDynLinkLibrary* firstDynLinkLibrary() noexcept
{
    Chain& c = chain();
    std::lock_guard lock(c.mutex);
    return c.head;
}

// Returns a copy taken under the lock, so callers can walk it without holding the mutex.
std::vector<HMODULE> extensionModules()
{
    Chain& c = chain();
    std::lock_guard lock(c.mutex);
    std::vector<HMODULE> out;
    for (CDynLinkLibrary* d = c.head; d; d = d->m_pNextDLL)
        out.push_back(d->m_hModule);
    return out;
}

void failExtensionModuleInit(int count) noexcept
{
    injectedInitFailures.store(count > 0 ? count : 0);
}

}  // namespace qenmfc

HINSTANCE AfxGetResourceHandle() noexcept
{
    Chain& c = chain();
    std::lock_guard lock(c.mutex);
    // Until a handle has been set, the executable's own module is used.
    return c.resourceSet ? c.resource : GetModuleHandleW(nullptr);
}

void AfxSetResourceHandle(HINSTANCE resource) noexcept
{
    Chain& c = chain();
    std::lock_guard lock(c.mutex);
    c.resource = resource;
    c.resourceSet = true;
}
