/*
 * Dialogs run here without a user: DoModal builds the window data, sends WM_INITDIALOG and hands
 * the dialog to a script that plays the user's part. Scripts wait in a queue guarded by a mutex,
 * with a fallback for when none fits. PressButton changes the control's state and sends
 * WM_COMMAND, which reaches the message map first and then OnOK or OnCancel. These end in
 * EndDialog, which only records the result; the window data is torn down when DoModal returns.
 * WaitModal lets a script wait while timers and end-session requests are served.
 */
#include <mfc/CDialog.h>

#include "WindowState.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <deque>
#include <mutex>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace qenmfc {

DialogScript fallbackScript();
bool findDialogTemplate(UINT templateId, DialogTemplate& out);

namespace {

struct ScriptQueue {
    std::mutex mutex;
    std::deque<std::pair<UINT, DialogScript>> scripts;
    DialogScript fallback;
};

ScriptQueue& scripts()
{
    static ScriptQueue* q = new ScriptQueue;  // outlives the statics of every module
    return *q;
}

// The first script for the dialog (or for any dialog), taken out of the queue.
bool takeScript(UINT templateId, DialogScript& out)
{
    ScriptQueue& q = scripts();
    std::lock_guard lock(q.mutex);
    // Id 0 fits any dialog, and queue order decides: a script with id 0 pushed earlier wins over a
    // later one for this very id. The script is moved out, so it runs once and after the lock is
    // released, and may push further scripts itself.
    for (auto it = q.scripts.begin(); it != q.scripts.end(); ++it)
        if (it->first == 0 || it->first == templateId) {
            out = std::move(it->second);
            q.scripts.erase(it);
            return true;
        }
    return false;
}

}  // namespace

void pushDialogScript(UINT templateId, DialogScript script)
{
    ScriptQueue& q = scripts();
    std::lock_guard lock(q.mutex);
    q.scripts.emplace_back(templateId, std::move(script));
}

void setFallbackDialogScript(DialogScript script)
{
    ScriptQueue& q = scripts();
    std::lock_guard lock(q.mutex);
    q.fallback = std::move(script);
}

// Returns a copy, so the fallback can be used again and runs without the lock held.
DialogScript fallbackScript()
{
    ScriptQueue& q = scripts();
    std::lock_guard lock(q.mutex);
    return q.fallback;
}

// Drops the queued scripts only; the fallback stays set.
void clearDialogScripts() noexcept
{
    ScriptQueue& q = scripts();
    std::lock_guard lock(q.mutex);
    q.scripts.clear();
}

std::size_t pendingDialogScripts() noexcept
{
    ScriptQueue& q = scripts();
    std::lock_guard lock(q.mutex);
    return q.scripts.size();
}

}  // namespace qenmfc

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDHelp(templateId)
{
    m_pParentWnd = parent;
}

CDialog::CDialog(LPCTSTR templateName, CWnd* parent) : m_templateName(templateName)
{
    m_pParentWnd = parent;
    // Points into m_templateName, so that string has to stay unchanged as long as this pointer is
    // used.
    m_lpszTemplateName = m_templateName.GetString();
}

CDialog::~CDialog()
{
    destroyWindowData();
}

INT_PTR CDialog::DoModal()
{
    qenmfc::DialogTemplate t;
    const bool haveTemplate = qenmfc::findDialogTemplate(m_nIDHelp, t);
    createWindow(haveTemplate ? &t : nullptr);
    m_nModalResult = -1;
    m_ended = false;
    // Set before WM_INITDIALOG, so that an EndDialog call during initialisation counts as modal
    // and doesn't hide the window.
    m_modalOpen = true;

    // Does the teardown on every way out, including an exception from a handler or script.
    // WM_DESTROY goes out while the window data still exists, and m_data is tested because the
    // window may be gone already.
    struct Closer {
        CDialog& dlg;
        ~Closer()
        {
            dlg.m_modalOpen = false;
            if (dlg.m_data) {
                dlg.SendMessage(WM_DESTROY);
                dlg.destroyWindowData();
            }
        }
    } closer{*this};

    SendMessage(WM_INITDIALOG);
    // A dialog that ended itself during initialisation uses up no script.
    if (!m_ended) {
        qenmfc::DialogScript script;
        if (qenmfc::takeScript(m_nIDHelp, script)) {
            script(*this);
        } else if (qenmfc::DialogScript fallback = qenmfc::fallbackScript()) {
            fallback(*this);
        } else {
            std::fprintf(stderr, "dialog %u: no script, pressing OK\n", m_nIDHelp);
            PressButton(IDOK);
        }
    }
    // A script may return with the dialog still open, for instance when OK failed validation.
    // Cancel is pressed then, and if a handler keeps the dialog open even so, it is ended by
    // force. The result is IDCANCEL unless a handler chose another.
    if (!m_ended)
        PressButton(IDCANCEL);
    if (!m_ended)
        EndDialog(IDCANCEL);
    return m_nModalResult;
}

// Returns right after initialisation, without running a script. m_modalOpen is not set, so
// EndDialog will only hide this dialog. A zero id or a null parent keeps what the constructor set.
BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    if (templateId)
        m_nIDHelp = templateId;
    if (parent)
        m_pParentWnd = parent;
    qenmfc::DialogTemplate t;
    const bool haveTemplate = qenmfc::findDialogTemplate(m_nIDHelp, t);
    createWindow(haveTemplate ? &t : nullptr);
    m_ended = false;
    SendMessage(WM_INITDIALOG);
    return TRUE;
}

void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    m_ended = true;
    if (!m_modalOpen)
        ShowWindow(SW_HIDE);  // a modeless dialog only hides
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // When validation fails, the dialog stays open and no result is set.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

// Returns FALSE without a window or if the control is disabled. TRUE means only that the click was
// sent, not that anything handled it.
BOOL CDialog::PressButton(int id)
{
    if (!m_data)
        return FALSE;
    qenmfc::detail::Control* c = controlState(id, qenmfc::ControlKind::PushButton);
    if (!c->enabled)
        return FALSE;
    if (c->kind == qenmfc::ControlKind::CheckBox) {
        // Anything but checked becomes checked, the indeterminate state included.
        c->check = c->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    } else if (c->kind == qenmfc::ControlKind::RadioButton) {
        // The group around the button: back to its start, then forward.
        const auto& cs = m_data->controls;
        std::size_t i = 0;
        while (cs[i].get() != c)
            ++i;
        // Stops at the nearest control with the group flag, or at the first control. If A starts
        // the group A, B, C, pressing C walks back to A, then checks C and clears A and B.
        while (i > 0 && !cs[i]->group)
            --i;
        for (int member : groupOf(cs[i]->id))
            if (qenmfc::detail::Control* m = m_data->find(member); m->kind == qenmfc::ControlKind::RadioButton)
                m->check = member == id ? BST_CHECKED : BST_UNCHECKED;
    }
    // Sent after the state change, so a handler already sees the new check marks.
    SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    return TRUE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return OnInitDialog();
    if (message == DM_SETDEFID) {
        SetDefID(static_cast<UINT>(wParam));
        return TRUE;
    }
    if (message == DM_GETDEFID)
        return GetDefID();
    return CWnd::WindowProc(message, wParam, lParam);
}

void CDialog::SetDefID(UINT id)
{
    if (m_data)
        m_data->defId = static_cast<int>(id);
}

DWORD CDialog::GetDefID() const
{
    // The low word is the button id and the high word is DC_HASDEFID; 0 means there is no default
    // button.
    return m_data && m_data->defId ? static_cast<DWORD>(MAKELONG(m_data->defId, DC_HASDEFID)) : 0;
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (control)
        control->SetFocus();
}

BOOL CDialog::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // The message map goes first, so a mapped handler for IDOK or IDCANCEL replaces OnOK or
    // OnCancel.
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    if (code == BN_CLICKED && !extra && !handlerInfo) {
        if (id == IDOK) {
            OnOK();
            return TRUE;
        }
        if (id == IDCANCEL) {
            OnCancel();
            return TRUE;
        }
    }
    return FALSE;
}

namespace {

std::atomic<bool> g_endSession{false};

}  // namespace

void qenmfc::requestEndSession() noexcept
{
    g_endSession.store(true);
}

// Returns TRUE once done() holds, and FALSE if the dialog closes or the limit passes first. A
// limit of 0xFFFFFFFF waits without end.
BOOL CDialog::WaitModal(const std::function<bool()>& done, DWORD limitMs)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (done && done())
            return TRUE;
        if (!IsModalOpen() || !m_data)
            return FALSE;
        // The exchange clears the request as it reads it, so only one waiting dialog acts on it.
        // WM_CLOSE follows only if the dialog agreed to end and is still open.
        if (g_endSession.exchange(false)) {
            if (SendMessage(WM_QUERYENDSESSION, 0, 0)) {
                SendMessage(WM_ENDSESSION, TRUE, 0);
                if (IsModalOpen())
                    SendMessage(WM_CLOSE);
            }
            // Handlers may have closed the dialog or met the condition, so both are tested again
            // before any sleep.
            continue;
        }
        DWORD wait = FireDueTimers();
        const auto passed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        // done() gets a last chance here, as the timers just fired may have fulfilled it.
        if (limitMs != 0xFFFFFFFF && passed >= static_cast<long long>(limitMs))
            return done && done() ? TRUE : FALSE;
        if (limitMs != 0xFFFFFFFF)
            wait = std::min<DWORD>(wait, static_cast<DWORD>(limitMs - passed));
        // Sleeps 10 ms at most, so that done() and end-session requests are noticed soon even when
        // no timer is near.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<DWORD>(wait, 10)));
    }
}
