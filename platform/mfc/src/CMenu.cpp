/*
 * Models menus as in-memory trees and answers popup tracking without drawing anything. Modules
 * register item lists by id, LoadMenu() copies one into a tree of entries, and the other methods
 * query or edit that tree. TrackPopupMenu() records what was offered, obtains a choice from a
 * script or a prompt, and returns it or sends it as WM_COMMAND. The registry and the last tracked
 * menu are shared and guarded by one mutex.
 */
#include <mfc/CMenu.h>

#include <mfc/CWnd.h>
#include <mfc/ScriptedAnswers.h>

#include <map>
#include <mutex>

namespace qenmfc {

namespace {

struct MenuRegistry {
    std::mutex mutex;
    std::map<UINT, std::vector<MenuItem>> menus;
    std::vector<MenuItem> lastTracked;
};

MenuRegistry& menus()
{
    static auto* r = new MenuRegistry;  // outlives the statics of every module
    return *r;
}

}  // namespace

void registerMenuResource(UINT id, std::vector<MenuItem> items)
{
    std::lock_guard lock(menus().mutex);
    // Registering an id again replaces its items; menus already loaded keep their own copy.
    menus().menus[id] = std::move(items);
}

std::vector<MenuItem> lastTrackedMenu()
{
    std::lock_guard lock(menus().mutex);
    return menus().lastTracked;
}

}  // namespace qenmfc

void CMenu::fill(const std::vector<qenmfc::MenuItem>& items)
{
    m_entries.clear();
    for (const qenmfc::MenuItem& item : items) {
        Entry e;
        e.command = item.command;
        e.text = item.text;
        // The item list has no separator flag, so command 0 without a popup stands for one.
        e.separator = item.command == 0 && item.popup.empty();
        if (!item.popup.empty()) {
            e.popup = std::make_unique<CMenu>();
            // A submenu is filled directly rather than through LoadMenu(), so it must be marked
            // live here for GetMenuItemCount() and AppendMenu() to work on it.
            e.popup->m_live = true;
            e.popup->fill(item.popup);
        }
        m_entries.push_back(std::move(e));
    }
}

std::vector<qenmfc::MenuItem> CMenu::items() const
{
    std::vector<qenmfc::MenuItem> out;
    // Copies the tree back into plain items. Separators survive the round trip because their
    // command is kept at 0.
    for (const Entry& e : m_entries)
        out.push_back({e.command, e.text, e.popup ? e.popup->items() : std::vector<qenmfc::MenuItem>()});
    return out;
}

BOOL CMenu::LoadMenu(UINT id)
{
    std::vector<qenmfc::MenuItem> items;
    {
        auto& r = qenmfc::menus();
        // The lock covers only the lookup and copy, and fill() then works on private data. An
        // unknown id leaves the present menu untouched.
        std::lock_guard lock(r.mutex);
        const auto it = r.menus.find(id);
        if (it == r.menus.end())
            return FALSE;
        items = it->second;
    }
    m_live = true;
    fill(items);
    return TRUE;
}

BOOL CMenu::CreatePopupMenu()
{
    m_live = true;
    m_entries.clear();
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    const BOOL was = m_live ? TRUE : FALSE;
    m_live = false;
    m_entries.clear();
    return was;
}

CMenu* CMenu::GetSubMenu(int position)
{
    if (position < 0 || position >= static_cast<int>(m_entries.size()))
        return nullptr;
    // The submenu stays owned by its entry, so the pointer dies when that entry is removed or the
    // menu is refilled or destroyed.
    return m_entries[static_cast<std::size_t>(position)].popup.get();
}

UINT CMenu::GetMenuItemCount() const
{
    // A menu that is not live reports -1, which keeps it distinct from a live but empty one.
    return m_live ? static_cast<UINT>(m_entries.size()) : static_cast<UINT>(-1);
}

UINT CMenu::GetMenuItemID(int position) const
{
    if (position < 0 || position >= static_cast<int>(m_entries.size()))
        return static_cast<UINT>(-1);
    const Entry& e = m_entries[static_cast<std::size_t>(position)];
    return e.popup ? static_cast<UINT>(-1) : e.command;
}

int CMenu::indexOf(UINT item, UINT flags) const
{
    // Positions count separators and submenus too, whereas the command search below skips them and
    // looks only at this level. In a menu of Open (101), a separator and Exit (102), command 102
    // is found at position 2.
    if (flags & MF_BYPOSITION)
        return item < m_entries.size() ? static_cast<int>(item) : -1;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (!m_entries[i].separator && !m_entries[i].popup && m_entries[i].command == item)
            return static_cast<int>(i);
    return -1;
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const
{
    const int i = indexOf(item, flags);
    text = i < 0 ? CString() : m_entries[static_cast<std::size_t>(i)].text;
    return text.GetLength();
}

BOOL CMenu::ModifyMenu(UINT item, UINT flags, UINT_PTR newId, LPCTSTR text)
{
    const int i = indexOf(item, flags);
    if (i < 0)
        return FALSE;
    Entry& e = m_entries[static_cast<std::size_t>(i)];
    if (flags & MF_SEPARATOR) {
        e.separator = true;
        e.text.Empty();
        e.command = 0;
        return TRUE;
    }
    // An entry with a submenu takes only the new text; its newId is ignored.
    if (!e.popup)
        e.command = static_cast<UINT>(newId);
    e.text = text ? text : L"";
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCTSTR text)
{
    if (!m_live)
        return FALSE;
    Entry e;
    e.separator = (flags & MF_SEPARATOR) != 0;
    e.command = e.separator ? 0 : static_cast<UINT>(id);
    e.text = text ? text : L"";
    m_entries.push_back(std::move(e));
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT item, UINT flags)
{
    const int i = indexOf(item, flags);
    if (i < 0)
        return FALSE;
    // Erasing the entry also destroys its submenu, and later entries move down one position.
    m_entries.erase(m_entries.begin() + i);
    return TRUE;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int, int, CWnd* window, LPCRECT)
{
    if (!m_live)
        return FALSE;
    {
        auto& r = qenmfc::menus();
        std::lock_guard lock(r.mutex);
        // The snapshot is taken before any answer is sought, so a cancelled menu is recorded as
        // well.
        r.lastTracked = items();
    }
    UINT command = 0;
    // A scripted answer comes first; without one, the selectable entries are offered as a prompt.
    if (!qenmfc::takeMenuAnswer(command)) {
        std::vector<CString> choices;
        for (const Entry& e : m_entries)
            if (!e.separator && !e.popup)
                choices.push_back(qenmfc::format(L"%u %s", e.command, e.text.GetString()).c_str());
        CString answer;
        // Choices begin with the command number, so "101 Open" parses to 101. Text without a
        // leading number gives 0, which counts as no choice.
        command = qenmfc::askPrompt(L"menu", choices, answer) ? static_cast<UINT>(wcstoul(answer, nullptr, 10)) : 0;
    }
    if (command == 0)
        return 0;
    if (indexOf(command, MF_BYCOMMAND) < 0) {
        qenmfc::reportScriptError(qenmfc::format(L"the menu has no command %u", command).c_str());
        return 0;
    }
    // With TPM_RETURNCMD the caller gets the command itself and no message is sent. Otherwise the
    // window has handled WM_COMMAND by the time this returns TRUE.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(command);
    if (window)
        window->SendMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0);
    return TRUE;
}
