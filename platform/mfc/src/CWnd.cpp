#include <mfc/CWnd.h>

#include <mfc/AfxControls.h>
#include <mfc/AfxMessageBox.h>
#include <mfc/CDataExchange.h>
#include <mfc/CException.h>

#include "WindowState.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <mutex>

using qenmfc::ControlKind;
using qenmfc::detail::Control;
using qenmfc::detail::WindowData;

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace {

struct TemplateRegistry {
    std::mutex mutex;
    std::map<UINT, qenmfc::DialogTemplate> templates;
};

TemplateRegistry& templates()
{
    static TemplateRegistry* r = new TemplateRegistry;  // outlives the statics of every module
    return *r;
}

std::unique_ptr<CWnd> wrapperFor(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Static: return std::make_unique<CStatic>();
    case ControlKind::Edit: return std::make_unique<CEdit>();
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: return std::make_unique<CButton>();
    case ControlKind::ComboBox:
    case ControlKind::DropDownList: return std::make_unique<CComboBox>();
    case ControlKind::ListBox: return std::make_unique<CListBox>();
    case ControlKind::Generic: break;
    }
    return std::make_unique<CWnd>();
}

int copyText(const CString& text, LPTSTR buffer, int maxCount)
{
    if (!buffer || maxCount <= 0)
        return 0;
    const int n = std::min(text.GetLength(), maxCount - 1);
    std::wmemcpy(buffer, text.GetString(), static_cast<std::size_t>(n));
    buffer[n] = L'\0';
    return n;
}

// Live handles: a window's handle is its CWnd, a control's handle its state in the window.
struct HandleEntry {
    CWnd* window;
    int controlId;
    bool control;  // false: the window itself
};

struct HandleTable {
    std::mutex mutex;
    std::map<HWND, HandleEntry> handles;
};

HandleTable& handles()
{
    static HandleTable* t = new HandleTable;  // outlives the statics of every module
    return *t;
}

void addHandle(HWND h, CWnd* window, int controlId, bool control = true)
{
    HandleTable& t = handles();
    std::lock_guard lock(t.mutex);
    t.handles[h] = {window, controlId, control};
}

void removeHandle(HWND h) noexcept
{
    HandleTable& t = handles();
    std::lock_guard lock(t.mutex);
    t.handles.erase(h);
}

}  // namespace

namespace qenmfc {

void registerDialogTemplate(UINT templateId, DialogTemplate dialogTemplate)
{
    TemplateRegistry& r = templates();
    std::lock_guard lock(r.mutex);
    r.templates[templateId] = std::move(dialogTemplate);
}

void unregisterDialogTemplate(UINT templateId)
{
    TemplateRegistry& r = templates();
    std::lock_guard lock(r.mutex);
    r.templates.erase(templateId);
}

// A copy of the registered template, or nothing.
bool findDialogTemplate(UINT templateId, DialogTemplate& out)
{
    TemplateRegistry& r = templates();
    std::lock_guard lock(r.mutex);
    const auto it = r.templates.find(templateId);
    if (it == r.templates.end())
        return false;
    out = it->second;
    return true;
}

}  // namespace qenmfc

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    detach();
    destroyWindowData();
}

void CWnd::createWindow(const qenmfc::DialogTemplate* dialogTemplate)
{
    destroyWindowData();
    m_data = std::make_unique<WindowData>();
    if (dialogTemplate) {
        m_data->self.text = dialogTemplate->caption;
        for (const qenmfc::ControlSpec& ctl : dialogTemplate->controls) {
            auto c = std::make_unique<Control>();
            c->id = ctl.id;
            c->kind = ctl.kind;
            c->text = ctl.text;
            c->group = ctl.group;
            addHandle(reinterpret_cast<HWND>(c.get()), this, ctl.id);
            m_data->controls.push_back(std::move(c));
        }
    }
    m_hWnd = reinterpret_cast<HWND>(this);
    addHandle(m_hWnd, this, 0, false);
}

void CWnd::destroyWindowData() noexcept
{
    if (!m_data)
        return;
    for (auto& c : m_data->controls) {
        removeHandle(reinterpret_cast<HWND>(c.get()));
        if (c->bound) {
            c->bound->m_hWnd = nullptr;
            c->bound = nullptr;
        }
        if (c->wrapper) {
            c->wrapper->m_bControl = false;  // its state goes with this window
            c->wrapper->m_pParentWnd = nullptr;
            c->wrapper.reset();
        }
    }
    m_data.reset();
    removeHandle(reinterpret_cast<HWND>(this));
    m_hWnd = nullptr;
}

void CWnd::attach(CWnd* parent, int id, Control* control) noexcept
{
    m_bControl = true;
    m_pParentWnd = parent;
    m_nID = id;
    m_hWnd = reinterpret_cast<HWND>(control);
}

void CWnd::detach() noexcept
{
    if (!m_bControl)
        return;
    if (m_pParentWnd && m_pParentWnd->m_data)
        if (Control* c = m_pParentWnd->m_data->find(m_nID); c && c->bound == this)
            c->bound = nullptr;
    m_bControl = false;
    m_pParentWnd = nullptr;
    m_hWnd = nullptr;
}

Control* CWnd::state() const
{
    if (m_bControl)
        return (m_pParentWnd && m_pParentWnd->m_data) ? m_pParentWnd->m_data->find(m_nID) : nullptr;
    return m_data ? &m_data->self : nullptr;
}

Control* CWnd::controlState(int id, ControlKind kindIfNew) const
{
    if (!m_data)
        return nullptr;
    if (Control* c = m_data->find(id))
        return c;
    auto c = std::make_unique<Control>();
    c->id = id;
    c->kind = kindIfNew;
    // A radio button made after a control of another kind starts a new group.
    if (kindIfNew == ControlKind::RadioButton &&
        (m_data->controls.empty() || m_data->controls.back()->kind != ControlKind::RadioButton))
        c->group = true;
    addHandle(reinterpret_cast<HWND>(c.get()), const_cast<CWnd*>(this), id);
    m_data->controls.push_back(std::move(c));
    return m_data->controls.back().get();
}

std::vector<int> CWnd::groupOf(int id) const
{
    std::vector<int> out;
    if (!m_data)
        return out;
    const auto& cs = m_data->controls;
    auto it = std::find_if(cs.begin(), cs.end(), [id](const auto& c) { return c->id == id; });
    if (it == cs.end())
        return out;
    out.push_back(id);
    // Up to the window before the next group start; only radio buttons count, other windows
    // inside the group (labels) are passed over.
    for (++it; it != cs.end(); ++it) {
        const Control& c = **it;
        if (c.group)
            break;
        if (c.kind == ControlKind::RadioButton)
            out.push_back(c.id);
    }
    return out;
}

CWnd* CWnd::FromHandle(HWND handle)
{
    HandleEntry e{};
    {
        HandleTable& t = handles();
        std::lock_guard lock(t.mutex);
        const auto it = t.handles.find(handle);
        if (it == t.handles.end())
            return nullptr;
        e = it->second;
    }
    return e.control ? e.window->GetDlgItem(e.controlId) : e.window;
}

void CWnd::SetWindowText(LPCTSTR text)
{
    if (Control* c = state())
        c->text = text;
}

void CWnd::GetWindowText(CString& text) const
{
    const Control* c = state();
    text = c ? c->text : CString();
}

int CWnd::GetWindowText(LPTSTR buffer, int maxCount) const
{
    CString text;
    GetWindowText(text);
    return copyText(text, buffer, maxCount);
}

int CWnd::GetWindowTextLength() const
{
    const Control* c = state();
    return c ? c->text.GetLength() : 0;
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    Control* c = state();
    if (!c)
        return FALSE;
    const BOOL wasDisabled = c->enabled ? FALSE : TRUE;
    c->enabled = enable != FALSE;
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    const Control* c = state();
    return c && c->enabled ? TRUE : FALSE;
}

BOOL CWnd::ShowWindow(int showCommand)
{
    Control* c = state();
    if (!c)
        return FALSE;
    const BOOL wasVisible = c->visible ? TRUE : FALSE;
    c->visible = showCommand != SW_HIDE;
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    const Control* c = state();
    return c && c->visible ? TRUE : FALSE;
}

CWnd* CWnd::GetDlgItem(int id) const
{
    Control* c = controlState(id, ControlKind::Generic);
    if (!c)
        return nullptr;
    if (c->bound)
        return c->bound;
    if (!c->wrapper) {
        c->wrapper = wrapperFor(c->kind);
        c->wrapper->attach(const_cast<CWnd*>(this), id, c);
    }
    return c->wrapper.get();
}

void CWnd::SetDlgItemText(int id, LPCTSTR text)
{
    if (Control* c = controlState(id, ControlKind::Generic))
        c->text = text;
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    const Control* c = controlState(id, ControlKind::Generic);
    text = c ? c->text : CString();
    return text.GetLength();
}

int CWnd::GetDlgItemText(int id, LPTSTR buffer, int maxCount) const
{
    CString text;
    GetDlgItemText(id, text);
    return copyText(text, buffer, maxCount);
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    SetDlgItemText(id, isSigned ? qenmfc::format(L"%d", static_cast<int>(value)).c_str()
                                : qenmfc::format(L"%u", value).c_str());
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    CString text;
    GetDlgItemText(id, text);
    text.Trim();
    const wchar_t* p = text.GetString();
    bool negative = false;
    if (*p == L'-' || *p == L'+') {
        negative = *p == L'-';
        ++p;
    }
    bool ok = *p != 0 && (!negative || isSigned);
    long long v = 0;
    for (; ok && *p; ++p) {
        if (*p < L'0' || *p > L'9' || v > 0xFFFFFFFFLL) {
            ok = false;
            break;
        }
        v = v * 10 + (*p - L'0');
    }
    if (negative)
        v = -v;
    if (ok)
        ok = isSigned ? (v >= INT32_MIN && v <= INT32_MAX) : (v <= 0xFFFFFFFFLL);
    if (translated)
        *translated = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(v) : 0;
}

void CWnd::CheckDlgButton(int id, UINT check)
{
    if (Control* c = controlState(id, ControlKind::CheckBox))
        c->check = static_cast<int>(check);
}

UINT CWnd::IsDlgButtonChecked(int id) const
{
    const Control* c = controlState(id, ControlKind::CheckBox);
    return c ? static_cast<UINT>(c->check) : 0;
}

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId)
{
    for (int id = firstId; id <= lastId; ++id)
        if (Control* c = controlState(id, ControlKind::RadioButton))
            c->check = id == checkId ? BST_CHECKED : BST_UNCHECKED;
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const
{
    if (!m_data)
        return 0;
    for (int id = firstId; id <= lastId; ++id)
        if (const Control* c = m_data->find(id); c && c->check == BST_CHECKED)
            return id;
    return 0;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (!parent)
        return FALSE;
    Control* c = parent->controlState(static_cast<int>(id), controlKind());
    if (!c)
        return FALSE;
    if (c->bound == this)
        return TRUE;
    if (c->bound)
        return FALSE;  // one object per control
    detach();
    c->bound = this;
    if (c->kind == ControlKind::Generic)
        c->kind = controlKind();
    attach(parent, static_cast<int>(id), c);
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    Control* c = state();
    if (c == nullptr)
        return FALSE;
    c->posted.push_back({message, wParam, lParam});
    return TRUE;
}

std::vector<qenmfc::PostedMessage> CWnd::postedMessages() const
{
    const Control* c = state();
    return c != nullptr ? c->posted : std::vector<qenmfc::PostedMessage>();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (OnCommand(wParam, lParam))
            return 0;
        break;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_SETTEXT:
        SetWindowText(reinterpret_cast<LPCTSTR>(lParam));
        return TRUE;
    default:
        break;
    }
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM)
{
    return 0;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM)
{
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr, nullptr);
}

void CWnd::DoDataExchange(CDataExchange*) {}

void CWnd::OnClose()
{
    DestroyWindow();
}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    if (!m_data)
        return FALSE;
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
        return TRUE;
    } catch (CUserException* e) {
        e->Delete();  // the user has been told already
    } catch (CException* e) {
        AfxMessageBox(AFX_IDP_INTERNAL_FAILURE, MB_ICONSTOP);
        e->Delete();
    }
    return FALSE;
}

BOOL CWnd::DestroyWindow()
{
    if (m_bControl) {
        detach();
        return TRUE;
    }
    if (!m_data)
        return FALSE;
    SendMessage(WM_DESTROY);
    destroyWindowData();
    return TRUE;
}
