#pragma once
// The maker's dialog base: keeps the window's place in the registry. Once told where
// (KeepWindowPosition), the position is stored when the window is destroyed and on
// StoreWindowPosition, as the string value "<left>,<top>,<right>,<bottom>" (screen pixels) of
// HKEY_CURRENT_USER\<key>, value <entry>; RestoreWindowPosition moves the window back there.
#include <halcore/HalcoreExport.h>
#include <mfc/CDialog.h>

class HALCORE_API CDialogExt : public CDialog {
public:
    explicit CDialogExt(UINT templateId, CWnd* parent = nullptr);

    void KeepWindowPosition(const CString& key, const CString& entry);
    // Mode 0: place and size, 1: place only. Without a stored value the window goes to the
    // default position, unless that is -1, -1 (it stays). TRUE when a stored value was used.
    BOOL RestoreWindowPosition(int mode, int defaultX = -1, int defaultY = -1);
    BOOL StoreWindowPosition();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CString m_key;
    CString m_entry;
};

// The dialog initialiser: translates the caption and the control texts of a dialog with the
// module (options: the template number in the high 16 bits). Menus are translated item by item.
class CMenu;
class CTranslationModule;
namespace DialogEx {
HALCORE_API BOOL OnInitDialog(CWnd* dialog, DWORD options, CTranslationModule* module);
HALCORE_API void TranslateMenu(CMenu* menu, CTranslationModule* module);
}  // namespace DialogEx
