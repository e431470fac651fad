/*
 * Keeps windows and their controls as in-memory state behind the CWnd interface. A window object
 * owns its WindowData, with its own state, controls, timers and focus; a control object finds its
 * state through its parent and id on each call. state() makes that choice, and the text, style,
 * geometry and icon methods build on it. Sent messages go straight through WindowProc to the
 * handlers, while timers wait for a call to FireDueTimers. The handle and template tables are
 * shared by the process and locked; the window state has no lock here.
 */
#include <mfc/CWnd.h>

#include <mfc/AfxControls.h>
#include <mfc/AfxMessageBox.h>
#include <mfc/CListCtrl.h>
#include <mfc/CMFCLinkCtrl.h>
#include <mfc/CTreeCtrl.h>
#include <mfc/MessageMap.h>
#include <mfc/CDataExchange.h>
#include <mfc/CException.h>

#include "WindowState.h"

#include <win/Process.h>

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

// Picks the class for a control that no caller has bound. Group boxes are buttons and bitmaps are
// statics, as in Win32; a generic control gets a plain CWnd.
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
    case ControlKind::GroupBox: return std::make_unique<CButton>();
    case ControlKind::Bitmap: return std::make_unique<CStatic>();
    case ControlKind::TreeView: return std::make_unique<CTreeCtrl>();
    case ControlKind::ListView: return std::make_unique<CListCtrl>();
    case ControlKind::LinkButton: return std::make_unique<CMFCLinkCtrl>();
    case ControlKind::Generic: break;
    }
    return std::make_unique<CWnd>();
}

int copyText(const CString& text, LPTSTR buffer, int maxCount)
{
    if (!buffer || maxCount <= 0)
        return 0;
    // maxCount includes the terminator: "hello" with maxCount 4 copies "hel", and 3 is returned.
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
    // An id registered twice keeps the later template; windows already built are unaffected, since
    // createWindow copies what it needs.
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

// A control object first unlinks itself, so the parent's state keeps no pointer to a dead object;
// a window object then drops its own data. Each call does nothing where it does not apply.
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
        m_data->self.rect = {0, 0, qenmfc::dialogUnitsX(dialogTemplate->cx), qenmfc::dialogUnitsY(dialogTemplate->cy)};
        for (const qenmfc::ControlSpec& ctl : dialogTemplate->controls) {
            auto c = std::make_unique<Control>();
            c->id = ctl.id;
            c->kind = ctl.kind;
            c->text = ctl.text;
            c->group = ctl.group;
            c->style = ctl.style;
            c->visible = !ctl.hidden;
            c->enabled = !ctl.disabled;
            // The far edges are converted from the sums x + cx and y + cy, so two controls that
            // touch in dialog units get the same pixel edge whatever the rounding.
            c->rect = {qenmfc::dialogUnitsX(ctl.x), qenmfc::dialogUnitsY(ctl.y), qenmfc::dialogUnitsX(ctl.x + ctl.cx),
                       qenmfc::dialogUnitsY(ctl.y + ctl.cy)};
            // The first default push button in template order wins.
            if ((ctl.kind == ControlKind::PushButton) && (ctl.style & BS_DEFPUSHBUTTON) && !m_data->defId)
                m_data->defId = ctl.id;
            // The handle is the heap address of the Control, which stays the same when the
            // unique_ptr moves into the list.
            addHandle(reinterpret_cast<HWND>(c.get()), this, ctl.id);
            m_data->controls.push_back(std::move(c));
        }
    }
    m_hWnd = reinterpret_cast<HWND>(this);
    addHandle(m_hWnd, this, 0, false);
}

// Removes the handles while their addresses are still known. Bound objects are not owned here and
// are just unlinked; wrappers are owned by their control and deleted, so a wrapper pointer
// obtained from GetDlgItem ends with the window.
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

// Makes this object stand for a control. It leaves control->bound alone: SubclassDlgItem sets
// that, while GetDlgItem stores the object as the wrapper.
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

// Looked up anew each time, so a control object yields null once its parent's data is gone, and
// callers must test for that. The parent object itself must still exist.
Control* CWnd::state() const
{
    if (m_bControl)
        return (m_pParentWnd && m_pParentWnd->m_data) ? m_pParentWnd->m_data->find(m_nID) : nullptr;
    return m_data ? &m_data->self : nullptr;
}

// Finds a control or, if the window has none with that id, adds one, so callers can use ids the
// template did not list. kindIfNew has no effect on an existing control. Null means the window has
// no data. Although const, it can grow the control list.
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

// Returns the given id and the radio buttons after it in its group. With radio 10 starting a
// group, label 11, radio 12, and radio 13 starting the next, groupOf(10) gives 10 and 12. The
// given id is included whatever its kind, and nothing before it is searched.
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
    // Copy the entry and drop the lock before GetDlgItem: that can add a control and so reach
    // addHandle, which takes the same non-recursive mutex and would deadlock.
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

// A bound object takes precedence. Otherwise a wrapper is made once and kept, so repeated calls
// return the same pointer, owned by the window's data. An unknown id creates a generic control, so
// null means the window has no data.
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

// The flag picks how the same 32 bits print: 4294967295 becomes "-1" when signed.
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    SetDlgItemText(id, isSigned ? qenmfc::format(L"%d", static_cast<int>(value)).c_str()
                                : qenmfc::format(L"%u", value).c_str());
}

// Accepts one optional sign and decimal digits after trimming. Other text, empty text or a value
// out of range gives 0 with *translated FALSE, which is how a caller tells failure from a real 0.
// "-5" gives 4294967291 when signed and fails when unsigned.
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
        // Testing v before the multiplication prevents overflow: v is at most 4294967295 when
        // multiplied, far inside long long. The exact range is checked after the loop.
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

// Ids in the range that do not exist yet are made as radio buttons. A checkId outside the range
// leaves the whole range unchecked.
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
    // Uses find, not controlState, so asking adds no controls.
    for (int id = firstId; id <= lastId; ++id)
        if (const Control* c = m_data->find(id); c && c->check == BST_CHECKED)
            return id;
    return 0;
}

// Binds this object to a control of parent, creating the control if needed. The refusals come
// before detach, so a failed call leaves an earlier binding alone. Binding to the same control
// again succeeds without a change.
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
    // A kind already known is kept; a generic control takes the kind of the class now bound to it.
    if (c->kind == ControlKind::Generic)
        c->kind = controlKind();
    attach(parent, static_cast<int>(id), c);
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(message, wParam, lParam);
}

// Queues on the window's or control's state without calling a handler; postedMessages hands out a
// copy and leaves the queue as it is.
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

// Calls the handler for the messages listed; a WM_COMMAND or WM_NOTIFY that no handler takes goes
// on to DefWindowProc.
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
    case WM_NOTIFY: {
        LRESULT result = 0;
        if (OnNotify(wParam, lParam, &result))
            return result;
        break;
    }
    case WM_SETICON:
        return reinterpret_cast<LRESULT>(SetIcon(reinterpret_cast<HICON>(lParam), wParam == ICON_BIG));
    default:
        break;
    }
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM, LPARAM)
{
    // TRUE agrees to the session ending.
    return message == WM_QUERYENDSESSION ? TRUE : 0;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM)
{
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header)
        return FALSE;
    AFX_NOTIFY notify{result, header};
    // WM_NOTIFY in the high word marks this as a notification, with the code in the low word; a
    // handler answers through the result pointer in notify.
    return OnCmdMsg(static_cast<UINT>(header->idFrom), MAKELONG(header->code, WM_NOTIFY), &notify, nullptr);
}

void CWnd::DoDataExchange(CDataExchange*) {}

void CWnd::OnClose()
{
    DestroyWindow();
}

// Failure arrives as a thrown pointer, which must be deleted here. CUserException derives from
// CException, so its handler has to stand first, or the user would get a second message.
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

// For a control object this cuts the link alone; the control's state stays in the parent. A window
// gets WM_DESTROY while its data still exists, so OnDestroy can read its controls, and the data
// goes afterwards.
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

qenmfc::ControlKind CWnd::GetControlKind() const
{
    const Control* c = state();
    return c ? c->kind : ControlKind::Generic;
}

std::vector<int> CWnd::GetControlIds() const
{
    std::vector<int> ids;
    if (m_data)
        for (const auto& c : m_data->controls)
            ids.push_back(c->id);
    return ids;
}

// Creates by binding, so it fails if another object is bound to the id. An existing unbound
// control with this id is overwritten, kind included.
BOOL CWnd::CreateControl(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!parent || !parent->m_data || !SubclassDlgItem(id, parent))
        return FALSE;
    Control* c = state();
    c->kind = controlKind();
    c->text = text ? text : L"";
    c->style = style;
    // Visibility and enabling live in flags of their own, which ShowWindow and EnableWindow
    // change, so they are set from the style bits here.
    c->visible = (style & WS_VISIBLE) != 0;
    c->enabled = (style & WS_DISABLED) == 0;
    c->rect = rect;
    return TRUE;
}

// A control's rectangle is stored relative to its parent and shifted by the parent's
// ClientToScreen: (10,20)-(60,40) in a window at (100,200) gives (110,220)-(160,240). A window's
// rectangle is returned as stored, and a missing state gives zeros.
void CWnd::GetWindowRect(LPRECT rect) const
{
    if (!rect)
        return;
    const Control* c = state();
    *rect = c ? c->rect : RECT{0, 0, 0, 0};
    if (c && m_bControl && m_pParentWnd)
        m_pParentWnd->ClientToScreen(rect);
}

void CWnd::GetClientRect(LPRECT rect) const
{
    if (!rect)
        return;
    const Control* c = state();
    *rect = c ? RECT{0, 0, c->rect.right - c->rect.left, c->rect.bottom - c->rect.top} : RECT{0, 0, 0, 0};
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL)
{
    if (Control* c = state())
        c->rect = {x, y, x + width, y + height};
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    if (rect)
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

// The ordering argument is ignored, and SWP_NOMOVE and SWP_NOSIZE are the flags read; what they
// keep comes from the old rectangle.
BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags)
{
    Control* c = state();
    if (!c)
        return FALSE;
    const RECT r = c->rect;
    if (flags & SWP_NOMOVE) {
        x = r.left;
        y = r.top;
    }
    if (flags & SWP_NOSIZE) {
        cx = r.right - r.left;
        cy = r.bottom - r.top;
    }
    c->rect = {x, y, x + cx, y + cy};
    return TRUE;
}

void CWnd::ClientToScreen(LPPOINT point) const
{
    if (!point)
        return;
    RECT origin{0, 0, 0, 0};
    if (m_bControl) {
        // This goes through the parent, so a control's origin already includes the window's.
        GetWindowRect(&origin);
    } else if (const Control* c = state()) {
        origin = c->rect;
    }
    point->x += origin.left;
    point->y += origin.top;
}

void CWnd::ClientToScreen(LPRECT rect) const
{
    if (!rect)
        return;
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *rect = {a.x, a.y, b.x, b.y};
}

// Maps client (0,0) to the screen to learn the origin, then subtracts it: with the origin at
// (100,200), (110,220) becomes (10,20).
void CWnd::ScreenToClient(LPPOINT point) const
{
    if (!point)
        return;
    POINT origin{0, 0};
    ClientToScreen(&origin);
    point->x -= origin.x;
    point->y -= origin.y;
}

void CWnd::ScreenToClient(LPRECT rect) const
{
    if (!rect)
        return;
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ScreenToClient(&a);
    ScreenToClient(&b);
    *rect = {a.x, a.y, b.x, b.y};
}

// Centres over the given owner, else the parent, else a 1920 by 1080 area, where a 400 by 300
// window lands at (760,390). Control objects are left where they are.
void CWnd::CenterWindow(CWnd* alternateOwner)
{
    Control* c = state();
    if (!c || m_bControl)
        return;
    CWnd* owner = alternateOwner ? alternateOwner : m_pParentWnd;
    RECT area{0, 0, 1920, 1080};
    if (owner && owner->state())
        owner->GetWindowRect(&area);
    const int w = c->rect.right - c->rect.left, h = c->rect.bottom - c->rect.top;
    const int x = area.left + ((area.right - area.left) - w) / 2, y = area.top + ((area.bottom - area.top) - h) / 2;
    c->rect = {x, y, x + w, y + h};
}

void CWnd::MapDialogRect(LPRECT rect) const
{
    if (rect)
        *rect = {qenmfc::dialogUnitsX(rect->left), qenmfc::dialogUnitsY(rect->top), qenmfc::dialogUnitsX(rect->right),
                 qenmfc::dialogUnitsY(rect->bottom)};
}

DWORD CWnd::GetStyle() const
{
    const Control* c = state();
    if (!c)
        return 0;
    return c->style | (c->visible ? WS_VISIBLE : 0) | (c->enabled ? 0 : WS_DISABLED);
}

// remove is applied before add, so a bit in both ends up set. TRUE means the stored style changed.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT)
{
    Control* c = state();
    if (!c)
        return FALSE;
    const DWORD before = c->style;
    c->style = (c->style & ~remove) | add;
    return before != c->style;
}

void CWnd::ShowScrollBar(UINT bar, BOOL show)
{
    // A value other than SB_HORZ and SB_VERT selects both bars.
    const DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : (WS_HSCROLL | WS_VSCROLL);
    if (show)
        ModifyStyle(0, bits);
    else
        ModifyStyle(bits, 0);
}

// Slot 1 holds the big icon and slot 0 the small one. The earlier handle goes back to the caller;
// nothing is destroyed here.
HICON CWnd::SetIcon(HICON icon, BOOL bigIcon)
{
    Control* c = state();
    if (!c)
        return nullptr;
    HICON& slot = c->icons[bigIcon ? 1 : 0];
    HICON previous = slot;
    slot = icon;
    return previous;
}

HICON CWnd::GetIcon(BOOL bigIcon) const
{
    const Control* c = state();
    return c ? c->icons[bigIcon ? 1 : 0] : nullptr;
}

void CWnd::SetFont(CFont* font, BOOL)
{
    // Keeps the font's handle, not the CFont object, so GetFont goes through CFont::FromHandle; a
    // null font clears it.
    if (Control* c = state())
        c->font = font ? font->m_hObject : nullptr;
}

CFont* CWnd::GetFont() const
{
    const Control* c = state();
    return c && c->font ? CFont::FromHandle(c->font) : nullptr;
}

CWnd* CWnd::SetFocus()
{
    // Focus is recorded as an id in the parent's data, where focusId reads it.
    if (m_bControl && m_pParentWnd && m_pParentWnd->m_data)
        m_pParentWnd->m_data->focus = m_nID;
    return nullptr;
}

int CWnd::focusId() const
{
    return m_data ? m_data->focus : 0;
}

CString CWnd::toolTipText() const
{
    const Control* c = state();
    return c ? c->tooltip : CString();
}

void CWnd::setToolTipText(const CString& text)
{
    if (Control* c = state())
        c->tooltip = text;
}

// Makes an empty window in place of an earlier one. m_bControl is not set here, so the parent acts
// as an owner, as in CenterWindow, and rect is not shifted by it.
BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, void*)
{
    (void)exStyle;
    createWindow(nullptr);
    m_data->className = className ? className : L"";
    m_data->self.text = windowName ? windowName : L"";
    m_data->self.style = style;
    m_data->self.visible = (style & WS_VISIBLE) != 0;
    m_data->self.rect = rect;
    m_pParentWnd = parent;
    m_nID = static_cast<int>(id);
    return TRUE;
}

// Setting an id again restarts that timer with the new interval instead of adding a second one. A
// return of 0 for an object without window data means no timer was set.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void*)
{
    if (!m_data || m_bControl)
        return 0;
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(elapseMs);
    for (qenmfc::detail::Timer& t : m_data->timers) {
        if (t.id == id) {
            t.elapseMs = elapseMs;
            t.due = due;
            return id;
        }
    }
    m_data->timers.push_back({id, elapseMs, due});
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    if (!m_data)
        return FALSE;
    auto& timers = m_data->timers;
    const auto it = std::find_if(timers.begin(), timers.end(), [id](const auto& t) { return t.id == id; });
    if (it == timers.end())
        return FALSE;
    timers.erase(it);
    return TRUE;
}

// Sends WM_TIMER for the timers that are due and returns the milliseconds until the next one, or
// INFINITE if there is none, so a loop can use the result as its wait time.
DWORD CWnd::FireDueTimers()
{
    if (!m_data)
        return INFINITE;
    // A handler may kill or set timers, or destroy the window: take the due ids first.
    const auto now = std::chrono::steady_clock::now();
    std::vector<UINT_PTR> due;
    for (qenmfc::detail::Timer& t : m_data->timers) {
        if (t.due <= now) {
            due.push_back(t.id);
            // Counted from now, not from the old due time, so missed periods are not made up: a
            // 100 ms timer polled after 350 ms fires once and is next due 100 ms later.
            t.due = now + std::chrono::milliseconds(t.elapseMs);
        }
    }
    for (UINT_PTR id : due) {
        if (!m_data)
            return INFINITE;
        const auto& timers = m_data->timers;
        // An earlier handler in this loop may have killed this timer, so look for its id again.
        if (std::any_of(timers.begin(), timers.end(), [id](const auto& t) { return t.id == id; }))
            SendMessage(WM_TIMER, id, 0);
    }
    if (!m_data || m_data->timers.empty())
        return INFINITE;
    auto next = m_data->timers.front().due;
    for (const auto& t : m_data->timers)
        next = std::min(next, t.due);
    // Rounds down, so 2.7 ms gives 2; a time already past gives 0.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
    return wait.count() > 0 ? static_cast<DWORD>(wait.count()) : 0;
}
