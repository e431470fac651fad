#pragma once
// The installer's application object: loads Halcore through the locator, then the installer's
// library, which settles folders, language and switches and runs the setup. The exit code is 0
// when Halcore (or the library) cannot be loaded, 1 once the run took place.
#include <mfc/CString.h>
#include <mfc/CStringArray.h>
#include <mfc/CWinApp.h>

class CApp : public CWinApp {
public:
    CApp();
    ~CApp() override;
    BOOL InitInstance() override;
    // The base's ExitInstance, then the exit code.
    int ExitInstance() override;

private:
    CStringArray m_languages;
    CString m_registryRoot;
    CString m_setupFolder;
    CString m_mediumFolder;
    int m_exitCode = 0;
};
