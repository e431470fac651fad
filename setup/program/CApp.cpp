/*
 * Starts the installer in a fixed order: Halcore, the setup library, its start function, the title
 * for message boxes, then the run itself. The library fills this object's members through the
 * pointers in tStartUp. A failed load or lookup leaves InitInstance with FALSE, so ExitInstance
 * hands back the initial exit code 0.
 */
#include "CApp.h"

#include "MakerDll.h"

#include <setup/SetupStart.h>

#include <mfc/AfxMessageBox.h>
#include <mfc/Format.h>
#include <win/Module.h>
#include <win/UiService.h>

#include <cstdlib>
#include <cwchar>

CApp::CApp() : CWinApp(nullptr)
{
    m_languages.SetSize(0, 8);
}

CApp::~CApp() = default;

BOOL CApp::InitInstance()
{
    // LoadMakerDll reports its own failure here because quiet is FALSE.
    if (!LoadMakerDll(L"Halcore_140x64.dll", m_hInstance, L"", FALSE))
        return FALSE;
    HMODULE library = LoadMakerDll(kSetupLibrary, m_hInstance, L"", FALSE);
    if (!library)
        return FALSE;
    const auto start = reinterpret_cast<PFN_qenSetupStart>(GetProcAddress(library, kSetupStartExport));
    if (!start) {
        const std::wstring text =
            qenmfc::format(L"\nError loading module: %s\n%i", kSetupLibrary, static_cast<int>(GetLastError()));
        AfxMessageBox(text.c_str(), MB_ICONERROR);
        return FALSE;
    }
    // The message boxes of the installer carry "Setup" as their title.
    const wchar_t setupName[] = L"Setup";
    // The copy comes from malloc because m_pszAppName is released with free; its six characters
    // include the terminator.
    auto* name = static_cast<wchar_t*>(std::malloc(sizeof(setupName)));
    if (name) {
        std::wmemcpy(name, setupName, sizeof(setupName) / sizeof(wchar_t));
        std::free(const_cast<wchar_t*>(m_pszAppName));
        m_pszAppName = name;
    }
    tStartUp fields{&m_languages, &m_registryRoot, &m_setupFolder, &m_mediumFolder};
    // Answer 2 gives exit code 0; every other answer gives 1.
    m_exitCode = start(m_hInstance, &fields) == 2 ? 0 : 1;
    return TRUE;
}

int CApp::ExitInstance()
{
    CWinApp::ExitInstance();
    return m_exitCode;
}
