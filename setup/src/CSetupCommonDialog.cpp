/*
 * Gives wizard pages their common frame. DoModal and Create switch the framework to the
 * installer's resources for the length of the call. Once the base class has handled WM_INITDIALOG,
 * WindowProc sets the icons, publishes the page in g_currentPage, restores the window position and
 * loads the banner; WM_DESTROY or the destructor withdraws the page again. SetupMessageBox reads
 * that pointer to find the owner of its box.
 */
#include "CSetupCommonDialog.h"

#include "SetupProcess.h"
#include "SetupResources.h"
#include "tSetupInfo.h"

#include <halcore/CDllModule.h>
#include <halcore/FileUtils.h>
#include <halcore/IconLoader.h>
#include <mfc/AfxControls.h>
#include <mfc/AfxModule.h>
#include <mfc/CImage.h>
#include <mfc/CWinApp.h>

#include <atomic>
#include <mutex>

namespace {

// Written by the main thread only; the installation worker reads it for its message boxes.
std::atomic<CSetupCommonDialog*> g_currentPage{nullptr};

// One banner for the process; the bitmap handle is shared by every page.
CImage& banner()
{
    static CImage* image = nullptr;
    static std::once_flag once;
    std::call_once(once, [] { image = new CImage; });  // kept until the process ends
    return *image;
}

// Restores the framework's resource module when the page has run, also on an exception.
class ResourceSwitch {
public:
    // The previous handle is saved before the switch. Without an installer module nothing is
    // switched, and the destructor merely sets the same handle again.
    ResourceSwitch() : m_previous(AfxGetResourceHandle())
    {
        if (HINSTANCE module = SetupProcess::resourceModule())
            AfxSetResourceHandle(module);
    }
    ~ResourceSwitch() { AfxSetResourceHandle(m_previous); }
    ResourceSwitch(const ResourceSwitch&) = delete;
    ResourceSwitch& operator=(const ResourceSwitch&) = delete;

private:
    HINSTANCE m_previous;
};

// Large and small icon are loaded independently; a size that cannot be loaded leaves the page's
// present icon of that size in place.
void setIconsFrom(CWnd& page, const CString& file)
{
    if (HICON big = LoadIconImage(nullptr, nullptr, file, TRUE))
        page.SetIcon(big, TRUE);
    if (HICON small = LoadIconImage(nullptr, nullptr, file, FALSE))
        page.SetIcon(small, FALSE);
}

}  // namespace

CSetupCommonDialog::CSetupCommonDialog(UINT templateId) : CDialogExt(templateId, nullptr)
{
    SetupResources::Register();
}

CSetupCommonDialog::~CSetupCommonDialog()
{
    // Clears the pointer only while it still names this page, so a page that has registered since
    // is kept. The local copy is needed because a failed exchange writes the current value into
    // it.
    CSetupCommonDialog* self = this;
    g_currentPage.compare_exchange_strong(self, nullptr);
}

CSetupCommonDialog* CSetupCommonDialog::CurrentPage() noexcept
{
    return g_currentPage.load();
}

INT_PTR CSetupCommonDialog::DoModal()
{
    ResourceSwitch resources;
    return CDialogExt::DoModal();
}

BOOL CSetupCommonDialog::Create(UINT templateId, CWnd* parent)
{
    ResourceSwitch resources;
    return CDialogExt::Create(templateId, parent);
}

BOOL CSetupCommonDialog::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // Stored before the dispatch, so a handler that closes the page already finds its own command
    // in m_lastCommand.
    m_lastCommand = static_cast<int>(id);
    return CDialogExt::OnCmdMsg(id, code, extra, handlerInfo);
}

LRESULT CSetupCommonDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base class goes first: the controls must exist before the icons, position and banner are
    // applied.
    const LRESULT result = CDialogExt::WindowProc(message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        CDllModule module;
        if (HINSTANCE resources = SetupProcess::resourceModule())
            module.Init(resources);
        const CString setupFolder = SetupProcess::setupFolder();
        setIconsFrom(*this, setupFolder ^ (module.Get(DllModule::eShortName) + L".ico"));
        setIconsFrom(*this, setupFolder ^ L"Setup.ico");
        g_currentPage = this;
        KeepWindowPosition(SetupProcess::registryRoot(), L"WndPos");
        RestoreWindowPosition(1, -1, -1);
        LoadBanner();
    } else if (message == WM_DESTROY) {
        CSetupCommonDialog* self = this;
        g_currentPage.compare_exchange_strong(self, nullptr);
    }
    return result;
}

BOOL CSetupCommonDialog::LoadBanner()
{
    bool present = false;
    for (int id : GetControlIds())
        present = present || id == SetupResources::kBanner;
    if (!present)
        return TRUE;
    CImage& image = banner();
    // A failed load leaves the image empty, so the next page with a banner control tries again.
    if (image.IsNull() && FAILED(image.Load(GetSetupInfo().logoFile)))
        return TRUE;
    GetDlgItem(SetupResources::kBanner)->SendMessage(STM_SETIMAGE, IMAGE_BITMAP,
                                                     reinterpret_cast<LPARAM>(static_cast<HBITMAP>(image)));
    return TRUE;
}

int SetupMessageBox(const CString& text, UINT style)
{
    CSetupCommonDialog* page = CSetupCommonDialog::CurrentPage();
    const LPCTSTR appName = AfxGetAppName();
    return MessageBoxW(page ? page->GetSafeHwnd() : nullptr, text, appName ? appName : L"Setup", style);
}
