#pragma once
// The headless window model. A window exists between its creation (CDialog::DoModal or
// Create) and DestroyWindow; it keeps its text, enabled and visible state and, for a dialog,
// its controls by id. Controls come from the dialog template registered for the dialog's
// number (qenmfc::registerDialogTemplate) or into being on first use of their id.
// A CWnd object of a control (a dialog member bound by DDX_Control or SubclassDlgItem, or
// what GetDlgItem answers) reads and writes the control's state in its dialog.
// Controls keep their place (pixels; templates give dialog units), style bits, icons, font,
// tooltip text and, for tree and list views, their items. WM_NOTIFY is routed like WM_COMMAND
// through the message maps (<mfc/MessageMap.h>).
// Without a window, setters do nothing and getters answer empty values.
#include <mfc/CCmdTarget.h>
#include <mfc/CString.h>
#include <mfc/Gdi.h>
#include <mfc/WindowMessages.h>

#include <memory>
#include <vector>

class CDataExchange;

namespace qenmfc {

enum class ControlKind {
    Generic, Static, Edit, PushButton, CheckBox, RadioButton, ComboBox, DropDownList, ListBox,
    GroupBox, Bitmap, TreeView, ListView, LinkButton
};

struct ControlSpec {
    int id = 0;
    ControlKind kind = ControlKind::Generic;
    CString text;
    bool group = false;  // starts a group (radio buttons run up to the next group start)
    int x = 0, y = 0, cx = 0, cy = 0;  // place and size in dialog units
    DWORD style = 0;                   // WS_, BS_, SS_, ES_, CBS_, TVS_, LVS_ bits
    bool hidden = false;
    bool disabled = false;
};

struct DialogTemplate {
    CString caption;
    std::vector<ControlSpec> controls;  // in tab order
    int cx = 0, cy = 0;                 // size in dialog units
};

MFC_API void registerDialogTemplate(UINT templateId, DialogTemplate dialogTemplate);
MFC_API void unregisterDialogTemplate(UINT templateId);

// A message waiting in a window's queue.
struct PostedMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

namespace detail {
struct Control;
struct WindowData;
}  // namespace detail

}  // namespace qenmfc

class MFC_API CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const noexcept { return m_hWnd; }
    // The window or control of a live handle, or null.
    static CWnd* FromHandle(HWND handle);
    operator HWND() const noexcept { return m_hWnd; }

    void SetWindowText(LPCTSTR text);
    void GetWindowText(CString& text) const;
    int GetWindowText(LPTSTR buffer, int maxCount) const;
    int GetWindowTextLength() const;
    // Both answer the previous state (EnableWindow: nonzero when it was disabled).
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int showCommand);
    BOOL IsWindowVisible() const;

    int GetDlgCtrlID() const noexcept { return m_nID; }
    CWnd* GetParent() const noexcept { return m_pParentWnd; }
    // The control with that id (made on first use), or null when the window does not exist.
    CWnd* GetDlgItem(int id) const;
    void SetDlgItemText(int id, LPCTSTR text);
    int GetDlgItemText(int id, CString& text) const;
    int GetDlgItemText(int id, LPTSTR buffer, int maxCount) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    // Checks check and clears the other buttons of first..last.
    void CheckRadioButton(int firstId, int lastId, int checkId);
    // The checked button of first..last, or 0.
    int GetCheckedRadioButton(int firstId, int lastId) const;

    // Binds this object to the dialog's control id.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    void UnsubclassWindow() { detach(); }

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queues the message for the window (FALSE without a window); the queue goes with the window.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The queued messages in posting order (empty without a window).
    std::vector<qenmfc::PostedMessage> postedMessages() const;
    // Runs DoDataExchange: TRUE when every exchange succeeded.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual BOOL DestroyWindow();

    // The kind of control this class stands for.
    virtual qenmfc::ControlKind controlKind() const noexcept { return qenmfc::ControlKind::Generic; }
    // Lines the dialog text driver prints below the control's own line (items, rows, cells).
    virtual std::vector<CString> textLines() const { return {}; }
    // A user action given as words (after the control's id) for a control kind of its own;
    // false with the reason when the words do not fit.
    virtual bool textCommand(const std::vector<CString>& words, CString& error)
    {
        (void)words;
        error = L"this control takes no commands";
        return false;
    }
    // The kind of this window's control (Generic without a window).
    qenmfc::ControlKind GetControlKind() const;
    // The ids of this window's controls in tab order.
    std::vector<int> GetControlIds() const;

    // Creates a child control of this class in parent at rect (pixels), visible with WS_VISIBLE.
    BOOL CreateControl(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // A window of its own without controls: name, style and rectangle (screen), owned by parent;
    // visible with WS_VISIBLE. The class name is only recorded.
    BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, void* param = nullptr);

    // Timers: WM_TIMER with the timer's id every elapse milliseconds, sent while a dialog waits
    // (CDialog::WaitModal); they go with the window. SetTimer answers the id (0 without a
    // window); setting an id again restarts it.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void* timerProc = nullptr);
    BOOL KillTimer(UINT_PTR id);
    // Sends WM_TIMER for each timer that is due; answers the milliseconds until the next one
    // (INFINITE without timers).
    DWORD FireDueTimers();

    // Rectangles: a window's in screen coordinates, a control's in its dialog's client area
    // (the client area of a dialog starts at its window's top left corner).
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    // Centres the window on its parent (or the screen, 1920 x 1080).
    void CenterWindow(CWnd* alternateOwner = nullptr);
    void MapDialogRect(LPRECT rect) const;

    DWORD GetStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    void ShowScrollBar(UINT bar, BOOL show = TRUE);

    // Answers the previous icon.
    HICON SetIcon(HICON icon, BOOL bigIcon);
    HICON GetIcon(BOOL bigIcon) const;
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    // Keyboard focus: the control of its dialog that has it.
    CWnd* SetFocus();
    // The id of the control that has the focus in this dialog, or 0.
    int focusId() const;
    void Invalidate(BOOL erase = TRUE) { (void)erase; }
    void UpdateWindow() {}
    // The tooltip text set for this control (CToolTipCtrl::AddTool).
    CString toolTipText() const;
    void setToolTipText(const CString& text);

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // WM_COMMAND: routes the control id and notification code through OnCmdMsg.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // WM_NOTIFY: routes the NMHDR's id and MAKELONG(code, WM_NOTIFY) through OnCmdMsg.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void DoDataExchange(CDataExchange* dx);
    virtual void OnDestroy() {}
    virtual void OnClose();

    // Window life of the headless model.
    void createWindow(const qenmfc::DialogTemplate* dialogTemplate);
    void destroyWindowData() noexcept;
    // The state of this window or control; null without a window.
    qenmfc::detail::Control* state() const;
    // The control state with that id in this window, made when missing (null without a window).
    qenmfc::detail::Control* controlState(int id, qenmfc::ControlKind kindIfNew) const;
    // The controls of the group that starts with id (radio buttons), in tab order.
    std::vector<int> groupOf(int id) const;

    CWnd* m_pParentWnd = nullptr;
    int m_nID = 0;

private:
    friend class CDialog;
    friend class CDataExchange;
    friend class CTreeCtrl;
    friend class CListCtrl;
    void attach(CWnd* parent, int id, qenmfc::detail::Control* control) noexcept;
    void detach() noexcept;

    bool m_bControl = false;
    std::unique_ptr<qenmfc::detail::WindowData> m_data;
};
