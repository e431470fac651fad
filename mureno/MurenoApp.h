#pragma once
// The catalogue library's application object (not exported): registers the library's
// translations, describes its module and starts Windows Sockets.
#include <halcore/CDllModule.h>

#include <mfc/CWinApp.h>

class CApp : public CWinApp {
public:
    CApp() = default;

    BOOL InitInstance() override;
    int ExitInstance() override;

    const CDllModule& module() const noexcept { return m_module; }

private:
    CDllModule m_module;
};
