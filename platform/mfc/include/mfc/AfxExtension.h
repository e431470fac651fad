#pragma once
// Start-up of extension libraries: AFX_EXTENSION_MODULE, AfxInitExtensionModule,
// AfxTermExtensionModule and CDynLinkLibrary, whose objects form one process-wide chain of the
// extension libraries of the loaded modules (newest first).
#include <mfc/AfxModule.h>
#include <mfc/CCmdTarget.h>

#include <vector>

struct AFX_EXTENSION_MODULE {
    BOOL bInitialized = FALSE;
    HMODULE hModule = nullptr;
    HMODULE hResource = nullptr;
};

// FALSE for a null module (or an injected failure, see below); TRUE again for a module that is
// initialised already.
MFC_API BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module);
// Deletes the CDynLinkLibrary objects of the module (created with new, as their owner does) and
// marks the state uninitialised. bAll is accepted for the original's signature.
MFC_API void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

class MFC_API CDynLinkLibrary : public CCmdTarget {
    DECLARE_DYNAMIC(CDynLinkLibrary)
public:
    // Enters the library at the head of the chain.
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
    CDynLinkLibrary(HINSTANCE module, HINSTANCE resource);
    // Leaves the chain.
    ~CDynLinkLibrary() override;
    CDynLinkLibrary(const CDynLinkLibrary&) = delete;
    CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;

    HMODULE m_hModule;
    HMODULE m_hResource;
    BOOL m_bSystem;
    // The next (older) library of the chain; read it only while no module loads or unloads.
    CDynLinkLibrary* m_pNextDLL = nullptr;
};

namespace qenmfc {

// The newest library of the chain, or null.
MFC_API CDynLinkLibrary* firstDynLinkLibrary() noexcept;
// The modules of the chain, newest first (a copy: safe while modules load and unload).
MFC_API std::vector<HMODULE> extensionModules();
// Test hook: the next count calls of AfxInitExtensionModule fail.
MFC_API void failExtensionModuleInit(int count = 1) noexcept;

}  // namespace qenmfc
