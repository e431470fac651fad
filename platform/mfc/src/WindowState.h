#pragma once
// Internal state of the headless windows (not for use outside the class library's sources).
#include <mfc/CWnd.h>

#include <chrono>
#include <memory>
#include <vector>

namespace qenmfc::detail {

struct ListItem {
    CString text;
    DWORD_PTR data = 0;
};

struct TreeData;
struct ListData;

struct Control {
    int id = 0;
    ControlKind kind = ControlKind::Generic;
    bool group = false;
    CString text;
    bool enabled = true;
    bool visible = true;
    int check = BST_UNCHECKED;
    std::vector<ListItem> items;  // combo and list boxes
    int curSel = -1;
    int limitText = 0;            // 0: no limit
    CWnd* bound = nullptr;        // the object bound by DDX_Control / SubclassDlgItem
    std::unique_ptr<CWnd> wrapper;  // what GetDlgItem answers when nothing is bound
    std::vector<PostedMessage> posted;  // PostMessage's queue
    RECT rect{0, 0, 0, 0};        // control: in the dialog's client area; window: on the screen
    DWORD style = 0;
    HICON icons[2] = {nullptr, nullptr};  // small, big
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;     // picture of a bitmap static
    CString tooltip;
    int selStart = 0, selEnd = 0;  // edit selection
    int rangeLow = 0, rangeHigh = 100;  // progress bar (its position in curSel)
    std::shared_ptr<TreeData> tree;
    std::shared_ptr<ListData> list;
};

struct Timer {
    UINT_PTR id = 0;
    UINT elapseMs = 0;
    std::chrono::steady_clock::time_point due;
};

struct WindowData {
    Control self;
    std::vector<Timer> timers;
    CString className;
    int focus = 0;     // control with the keyboard focus
    int defId = 0;     // default push button
    std::vector<std::unique_ptr<Control>> controls;  // in tab order

    Control* find(int id) const noexcept
    {
        for (const auto& c : controls)
            if (c->id == id)
                return c.get();
        return nullptr;
    }
};

// Selects an item (-1: none); the text of a combo box follows the selection.
inline void selectItem(Control& c, int index) noexcept
{
    c.curSel = (index >= 0 && index < static_cast<int>(c.items.size())) ? index : -1;
    const bool combo = c.kind == ControlKind::ComboBox || c.kind == ControlKind::DropDownList;
    if (!combo)
        return;
    if (c.curSel >= 0)
        c.text = c.items[static_cast<std::size_t>(c.curSel)].text;
    else if (c.kind == ControlKind::DropDownList)
        c.text.Empty();
}

}  // namespace qenmfc::detail
