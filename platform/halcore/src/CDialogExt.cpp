/*
 * Lets a dialog remember its window rectangle in the current user's registry and translates the
 * texts of dialogs and menus. KeepWindowPosition names the registry place, which both storing and
 * restoring use; storing happens by itself when the window is destroyed, restoring has to be
 * called. The translation helpers use the text currently shown as the source and write the result
 * back in its place.
 */
#include <halcore/CDialogExt.h>
#include <halcore/CTranslationModule.h>
#include <halcore/RegistryUtils.h>

#include <mfc/CMenu.h>

#include <cwchar>

CDialogExt::CDialogExt(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

void CDialogExt::KeepWindowPosition(const CString& key, const CString& entry)
{
    m_key = key;
    m_entry = entry;
}

BOOL CDialogExt::StoreWindowPosition()
{
    // Without a key and an entry the dialog has not asked for its position to be kept.
    if (m_key.IsEmpty() || m_entry.IsEmpty() || !GetSafeHwnd())
        return FALSE;
    RECT r;
    GetWindowRect(&r);
    CString value;
    value.Format(L"%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
    return RegistryUtils::WriteString(HKEY_CURRENT_USER, m_key, m_entry, value);
}

// Mode 1 only moves the window, other modes also set its size: "100,50,500,350" then gives 400 by
// 300 at 100,50. TRUE means a stored position was used; moving to the default still returns FALSE.
BOOL CDialogExt::RestoreWindowPosition(int mode, int defaultX, int defaultY)
{
    if (!GetSafeHwnd())
        return FALSE;
    RECT now;
    GetWindowRect(&now);
    CString value;
    int l = 0, t = 0, r = 0, b = 0;
    // Text that lacks four numbers or has its edges swapped is passed over in favour of the
    // default.
    if (!m_key.IsEmpty() && RegistryUtils::ReadString(HKEY_CURRENT_USER, m_key, m_entry, value) &&
        std::swscanf(value.GetString(), L"%d,%d,%d,%d", &l, &t, &r, &b) == 4 && r >= l && b >= t) {
        if (mode == 1)
            SetWindowPos(nullptr, l, t, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        else
            SetWindowPos(nullptr, l, t, r - l, b - t, SWP_NOZORDER);
        return TRUE;
    }
    // Only -1 for both leaves the window where it is; a single -1 is taken as a coordinate.
    if (defaultX != -1 || defaultY != -1)
        SetWindowPos(nullptr, defaultX, defaultY, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    (void)now;
    return FALSE;
}

LRESULT CDialogExt::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Done before the base class sees the message, while the window still has a rectangle to read.
    if (message == WM_DESTROY)
        StoreWindowPosition();
    return CDialog::WindowProc(message, wParam, lParam);
}

namespace DialogEx {

BOOL OnInitDialog(CWnd* dialog, DWORD, CTranslationModule* module)
{
    if (!dialog || !dialog->GetSafeHwnd())
        return FALSE;
    // Having no module is no failure: the texts just stay untranslated.
    if (!module)
        return TRUE;
    CString text;
    dialog->GetWindowText(text);
    if (!text.IsEmpty())
        dialog->SetWindowText(module->TranslateText(text));
    for (int id : dialog->GetControlIds()) {
        CWnd* control = dialog->GetDlgItem(id);
        control->GetWindowText(text);
        if (!text.IsEmpty())
            control->SetWindowText(module->TranslateText(text));
    }
    return TRUE;
}

void TranslateMenu(CMenu* menu, CTranslationModule* module)
{
    if (!menu || !module)
        return;
    // An invalid menu reports a count of -1, which as an unsigned number would keep the loop
    // running.
    for (UINT i = 0; i < menu->GetMenuItemCount() && menu->GetMenuItemCount() != static_cast<UINT>(-1); ++i) {
        CString text;
        menu->GetMenuString(i, text, MF_BYPOSITION);
        if (CMenu* popup = menu->GetSubMenu(static_cast<int>(i)))
            TranslateMenu(popup, module);
        if (!text.IsEmpty())
            menu->ModifyMenu(i, MF_BYPOSITION | MF_STRING, menu->GetMenuItemID(static_cast<int>(i)),
                             module->TranslateText(text));
    }
}

}  // namespace DialogEx
