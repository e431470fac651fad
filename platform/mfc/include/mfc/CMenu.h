#pragma once
// Menus of the headless model. Menu resources are registered by number; LoadMenu copies one.
// TrackPopupMenu shows nothing: it answers the next queued menu answer (<mfc/ScriptedAnswers.h>),
// else asks the prompt, else the menu is dismissed; the chosen command goes to the window as
// WM_COMMAND (or is answered with TPM_RETURNCMD). The last menu tracked is kept for tests.
#include <mfc/CString.h>
#include <mfc/Gdi.h>

#include <memory>
#include <vector>

class CWnd;

namespace qenmfc {

struct MenuItem {
    UINT command = 0;  // 0 with no popup: a separator
    CString text;
    std::vector<MenuItem> popup;
};

MFC_API void registerMenuResource(UINT id, std::vector<MenuItem> items);
// The items of the last menu TrackPopupMenu showed.
MFC_API std::vector<MenuItem> lastTrackedMenu();

}  // namespace qenmfc

#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_STRING 0x00000000L
#define MF_SEPARATOR 0x00000800L
#define MF_POPUP 0x00000010L
#define TPM_LEFTALIGN 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_RETURNCMD 0x0100L

class MFC_API CMenu {
public:
    CMenu() = default;
    ~CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL LoadMenu(UINT id);
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    // The popup at a position, owned by this menu; null when that item has none.
    CMenu* GetSubMenu(int position);
    UINT GetMenuItemCount() const;
    // The command at a position: -1 (as UINT) for a popup, 0 for a separator.
    UINT GetMenuItemID(int position) const;
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    BOOL ModifyMenu(UINT item, UINT flags, UINT_PTR newId, LPCTSTR text);
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr);
    BOOL RemoveMenu(UINT item, UINT flags);
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* window, LPCRECT rect = nullptr);

private:
    struct Entry {
        UINT command = 0;
        CString text;
        bool separator = false;
        std::unique_ptr<CMenu> popup;
    };
    int indexOf(UINT item, UINT flags) const;
    void fill(const std::vector<qenmfc::MenuItem>& items);
    std::vector<qenmfc::MenuItem> items() const;

    bool m_live = false;
    std::vector<Entry> m_entries;
};
