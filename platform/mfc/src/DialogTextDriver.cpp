/*
 * Drives modal dialogs from lines of text: a dialog is printed as a listing of its controls, then
 * commands read from a stream are carried out on it until it closes. install() registers run() as
 * the fallback dialog script and, in interactive mode, a prompt on the same streams. run() splits
 * a line into words and hands them to execute(), whose helpers throw CommandError when a command
 * cannot be done. stop() reports that error with its line number; in batch mode it also sets
 * m_stopped, so the open dialog and later ones are cancelled. installFromSetting() sets up a
 * driver from an environment variable.
 */
#include <mfc/DialogTextDriver.h>

#include <mfc/AfxControls.h>
#include <mfc/CListCtrl.h>
#include <mfc/CMFCLinkCtrl.h>
#include <mfc/CTreeCtrl.h>
#include <mfc/ScriptedAnswers.h>
#include <mfc/StringConversion.h>
#include <win/UiService.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>

using qenmfc::ControlKind;

namespace qenmfc {

namespace {

// The one exception type that run() catches and reports as a failed command. Another exception
// passes out of run().
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string utf8(const CString& text) { return CW2A(text.GetString()).str(); }

// Being noreturn lets control(), tree() and answerOf() end a failing path here without a dummy
// return value.
[[noreturn]] void fail(const CString& reason) { throw CommandError(utf8(reason)); }

// The entry texts of a combo or list box (empty for another control).
std::vector<CString> entriesOf(CWnd* c)
{
    // The order matches the box, so a position in this vector can be passed to SetCurSel or
    // compared with GetCurSel.
    std::vector<CString> entries;
    if (auto* combo = dynamic_cast<CComboBox*>(c)) {
        for (int i = 0; i < combo->GetCount(); ++i) {
            CString text;
            combo->GetLBText(i, text);
            entries.push_back(text);
        }
    } else if (auto* list = dynamic_cast<CListBox*>(c)) {
        for (int i = 0; i < list->GetCount(); ++i) {
            CString text;
            list->GetText(i, text);
            entries.push_back(text);
        }
    }
    return entries;
}

// The switch has no default, so a compiler can warn when a new kind is not handled. Generic and
// values outside the list fall through to the last return.
const char* kindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Static: return "text";
    case ControlKind::Edit: return "edit";
    case ControlKind::PushButton: return "button";
    case ControlKind::CheckBox: return "checkbox";
    case ControlKind::RadioButton: return "radio";
    case ControlKind::ComboBox: return "combo";
    case ControlKind::DropDownList: return "dropdown";
    case ControlKind::ListBox: return "listbox";
    case ControlKind::GroupBox: return "group";
    case ControlKind::Bitmap: return "bitmap";
    case ControlKind::TreeView: return "tree";
    case ControlKind::ListView: return "list";
    case ControlKind::LinkButton: return "link";
    case ControlKind::Generic: break;
    }
    return "control";
}

// Escapes line breaks so that a control stays on one line.
std::string oneLine(const CString& text)
{
    std::string s = utf8(text);
    std::string out;
    for (char c : s) {
        // A carriage return is dropped and a line feed becomes a backslash and an n, so a CR LF
        // pair gives a single escape.
        if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

// Reads decimal numbers for menu commands, coordinates and key codes as well as control ids. A
// sign is accepted, so "-5" gives -5, while "12a" fails because parsing stops at the letter.
int parseId(const CString& word)
{
    // An empty word needs its own test below: wcstol would leave end on the terminator and the
    // word would pass as 0.
    wchar_t* end = nullptr;
    const long id = std::wcstol(word.GetString(), &end, 10);
    if (word.IsEmpty() || (end && *end))
        fail(L"not a control number: " + word);
    return static_cast<int>(id);
}

// Looks the id up among the dialog's own controls first, so an unknown number ends as a reported
// error and not as a failed lookup in the caller.
CWnd* control(CDialog& dialog, const CString& word)
{
    const int id = parseId(word);
    for (int existing : dialog.GetControlIds())
        if (existing == id)
            return dialog.GetDlgItem(id);
    fail(L"the dialog has no control " + word);
}

// The count includes the verb itself: 3 means a verb and two arguments.
void need(const std::vector<CString>& words, std::size_t count, const wchar_t* usage)
{
    if (words.size() < count)
        fail(CString(L"usage: ") + usage);
}

// Answers a tree or throws, so callers use the result without a null test. Both the reported kind
// and the C++ type must agree.
CTreeCtrl* tree(CWnd* c, const CString& word)
{
    if (c->GetControlKind() != ControlKind::TreeView)
        fail(L"control " + word + L" is no tree");
    if (auto* t = dynamic_cast<CTreeCtrl*>(c))
        return t;
    fail(L"control " + word + L" is no tree");
}

// Unlike tree(), this answers null for another control, which lets select and dblclick go on to
// try a tree.
CListCtrl* listView(CWnd* c)
{
    return c->GetControlKind() == ControlKind::ListView ? dynamic_cast<CListCtrl*>(c) : nullptr;
}

// Turns a failed path lookup into a command error, so callers can pass the item straight on.
HTREEITEM treeItem(CTreeCtrl* t, const CString& path)
{
    HTREEITEM item = t->FindItemByPath(path);
    if (!item)
        fail(L"the tree has no item " + path);
    return item;
}

// Rows count from zero: with three rows, "#0" to "#2" are accepted and "#3" fails. An empty list
// refuses every row.
int rowNumber(const CString& word, int count)
{
    if (word.GetLength() < 2 || word[0] != L'#')
        fail(L"a row is given as #<n>: " + word);
    const int row = static_cast<int>(std::wcstol(word.GetString() + 1, nullptr, 10));
    if (row < 0 || row >= count)
        fail(L"no row " + word);
    return row;
}

// The driver calls controls directly, without real mouse or keyboard input, so this test is what
// holds a command to controls a user could operate. When a control is both disabled and hidden,
// disabled is reported.
void requireEnabled(CWnd* c, const CString& word)
{
    if (!c->IsWindowEnabled())
        fail(L"control " + word + L" is disabled");
    if (!c->IsWindowVisible())
        fail(L"control " + word + L" is hidden");
}

// Matches without regard to case by lowering a copy; the error message keeps the word as it was
// typed.
int answerOf(const CString& word)
{
    static const std::map<std::wstring, int> answers = {{L"ok", IDOK},       {L"cancel", IDCANCEL}, {L"yes", IDYES},
                                                        {L"no", IDNO},       {L"retry", IDRETRY},   {L"abort", IDABORT},
                                                        {L"ignore", IDIGNORE}};
    CString lower = word;
    lower.MakeLower();
    const auto it = answers.find(lower.GetString());
    if (it == answers.end())
        fail(L"no such answer: " + word);
    return it->second;
}

// Holds the driver made by installFromSetting(). The reference lets that function both test and
// set the pointer, and a non-null value means the setting has already been used.
DialogTextDriver*& fromSetting()
{
    static DialogTextDriver* driver = nullptr;
    return driver;
}

}  // namespace

// Splits at spaces and tabs. Double quotes keep blanks inside a word, and a doubled quote within
// them stands for one quote: type 5 "a ""b"" c" gives the words type, 5 and a "b" c. A quote left
// open runs to the end of the line.
std::vector<CString> splitCommandWords(const CString& line)
{
    std::vector<CString> words;
    CString word;
    bool inWord = false, quoted = false;
    for (int i = 0; i < line.GetLength(); ++i) {
        const wchar_t c = line[i];
        if (quoted) {
            // This test must come before the one for a closing quote, or the first half of a
            // doubled quote would end the quoted part.
            if (c == L'"' && i + 1 < line.GetLength() && line[i + 1] == L'"') {
                word += L'"';
                ++i;
            } else if (c == L'"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == L'"') {
            // Setting inWord here makes "" count as an empty word, so type 5 "" has its third word
            // and can clear a field. A quote in the middle of a word continues that word.
            quoted = inWord = true;
        } else if (c == L' ' || c == L'\t') {
            if (inWord)
                words.push_back(word);
            word.Empty();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

// The streams are referred to, not owned, so they must outlive the driver.
DialogTextDriver::DialogTextDriver(std::istream& in, std::ostream& out, bool interactive)
    : m_in(in), m_out(out), m_interactive(interactive)
{
}

// The registered callbacks capture this, so they have to be withdrawn before the object goes away.
DialogTextDriver::~DialogTextDriver()
{
    uninstall();
}

void DialogTextDriver::install()
{
    setFallbackDialogScript([this](CDialog& dialog) { run(dialog); });
    // The prompt reads from the same stream as the commands. A batch driver does not set one, so
    // its script lines are not used up as answers.
    if (m_interactive)
        setPrompt([this](const CString& question, const std::vector<CString>& choices, CString& answer) {
            m_out << "== " << utf8(question) << " ==\n";
            for (const CString& choice : choices)
                m_out << "  " << utf8(choice) << "\n";
            m_out << "? " << std::flush;
            std::string line;
            // At the end of input the prompt answers false and leaves the answer untouched.
            if (!std::getline(m_in, line))
                return false;
            answer = CA2W(line.c_str()).str().c_str();
            return true;
        });
    m_installed = true;
}

// The m_installed test makes a second call harmless and keeps a driver that was not installed from
// clearing callbacks set by someone else.
void DialogTextDriver::uninstall()
{
    if (!m_installed)
        return;
    setFallbackDialogScript(nullptr);
    if (m_interactive)
        setPrompt(nullptr);
    m_installed = false;
}

bool DialogTextDriver::readLine(std::string& line)
{
    if (m_interactive)
        m_out << "> " << std::flush;
    if (!std::getline(m_in, line))
        return false;
    // Blank and comment lines are counted too, because run() skips them after this point; the
    // number in an error thus follows the script's own lines.
    ++m_line;
    // Lets scripts with CR LF line ends work: splitCommandWords does not treat a carriage return
    // as a blank, so it would otherwise stick to the last word.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// An interactive user may try again after an error. In batch mode the commands that follow may
// depend on the failed one, so none of them is run.
void DialogTextDriver::stop(const std::string& reason)
{
    m_error = "line " + std::to_string(m_line) + ": " + reason;
    m_out << m_error << "\n";
    if (!m_interactive)
        m_stopped = true;
}

void DialogTextDriver::run(CDialog& dialog)
{
    // Once a batch run has failed, a further dialog is cancelled before it is described and
    // without reading a line.
    if (m_stopped) {
        dialog.EndDialog(IDCANCEL);
        return;
    }
    m_out << describe(dialog) << std::flush;
    std::string line;
    // readLine() must stay last in this condition. When a command has closed the dialog, the next
    // line is then left in the stream for the next dialog.
    while (dialog.IsModalOpen() && !m_stopped && readLine(line)) {
        const std::vector<CString> words = splitCommandWords(CString(CA2W(line.c_str()).str().c_str()));
        // A blank line gives no words, so the empty test has to come before words[0] is read.
        if (words.empty() || words[0][0] == L'#')
            continue;
        try {
            execute(dialog, words);
            CString scriptError;
            // An error recorded during the command, and not thrown, is turned into a CommandError
            // here, so it gets a line number and stops a batch run like the others.
            if (takeScriptError(scriptError))
                fail(scriptError);
        } catch (const CommandError& e) {
            stop(e.what());
        }
        // An interactive user sees the new state after a command, even a failed one. A batch run
        // gets a listing when the dialog opens and from print and wait.
        if (m_interactive && dialog.IsModalOpen())
            m_out << describe(dialog) << std::flush;
    }
    // Input ran out or a batch command failed while the dialog was still open; cancelling it keeps
    // the dialog from waiting for commands that will not come.
    if (dialog.IsModalOpen())
        dialog.EndDialog(IDCANCEL);
}

// Expects at least one word. Verbs that concern the whole dialog are tested first; for the rest
// the second word must name a control, and a verb unknown here is offered to that control. A
// command that opens another modal dialog can lead back into run(), which then takes its lines
// from the same stream.
void DialogTextDriver::execute(CDialog& dialog, const std::vector<CString>& words)
{
    const CString& verb = words[0];
    if (verb == L"print") {
        m_out << describe(dialog);
    } else if (verb == L"enter") {
        // The low word carries the button's id, and zero means that there is no default button.
        const DWORD def = dialog.GetDefID();
        if (!def)
            fail(L"the dialog has no default button");
        CWnd* c = dialog.GetDlgItem(LOWORD(def));
        // Enter is held to the same rule as press: a disabled or hidden default button is refused.
        requireEnabled(c, qenmfc::format(L"%d", LOWORD(def)).c_str());
        dialog.PressButton(LOWORD(def));
    } else if (verb == L"close") {
        dialog.SendMessage(WM_CLOSE);
    } else if (verb == L"answer") {
        need(words, 2, L"answer yes|no|ok|cancel|retry|abort|ignore");
        // The reply is stored before any question is asked, so a script gives answer, menu or
        // folder ahead of the command that raises the question.
        qenwin::UiService::instance().pushAnswer(answerOf(words[1]));
    } else if (verb == L"menu") {
        need(words, 2, L"menu <command>|none");
        // The word none is passed on as command 0; other words must be numbers.
        pushMenuAnswer(words[1] == L"none" ? 0 : static_cast<UINT>(parseId(words[1])));
    } else if (verb == L"folder") {
        need(words, 2, L"folder <path>|cancel");
        pushFolderAnswer(words[1] == L"cancel" ? CString() : words[1]);
    } else if (verb == L"move") {
        need(words, 3, L"move <x> <y>");
        // SWP_NOSIZE makes the two zeros for the size meaningless, so only the position changes.
        // Negative coordinates are accepted because parseId() reads a sign.
        dialog.SetWindowPos(nullptr, parseId(words[1]), parseId(words[2]), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    } else if (verb == L"wait") {
        need(words, 2, L"wait <id>");
        // A false result from the wait counts as a failure only while the dialog is still open. A
        // dialog that ended during the wait is a normal outcome.
        CWnd* c = control(dialog, words[1]);
        // The dialog's timers run until the control is enabled (or the dialog ends), ten minutes at most.
        if (!dialog.WaitModal([c] { return c->IsWindowEnabled() != FALSE; }, 600000) && dialog.IsModalOpen())
            fail(L"control " + words[1] + L" stayed disabled");
        if (dialog.IsModalOpen())
            m_out << describe(dialog) << std::flush;
    } else {
        // Checked before words[1] is used, so an unknown verb standing alone gets this usage text.
        need(words, 2, L"<command> <control> ...");
        CWnd* c = control(dialog, words[1]);
        const ControlKind kind = c->GetControlKind();
        if (verb == L"press") {
            requireEnabled(c, words[1]);
            // A link takes its click through its own method, while the button kinds go through the
            // dialog by control id.
            if (kind == ControlKind::LinkButton) {
                if (auto* link = dynamic_cast<CMFCLinkCtrl*>(c))
                    link->UserClick();
            } else if (kind == ControlKind::PushButton || kind == ControlKind::CheckBox ||
                       kind == ControlKind::RadioButton) {
                dialog.PressButton(c->GetDlgCtrlID());
            } else {
                fail(L"control " + words[1] + L" is no button");
            }
        } else if (verb == L"type") {
            need(words, 3, L"type <id> <text>");
            requireEnabled(c, words[1]);
            if (kind == ControlKind::Edit) {
                if (auto* edit = dynamic_cast<CEdit*>(c))
                    edit->ReplaceAllText(words[2]);
                else
                    c->SetWindowText(words[2]);
            } else if (kind == ControlKind::ComboBox) {
                c->SetWindowText(words[2]);
            } else {
                fail(L"control " + words[1] + L" takes no typing");
            }
            // Sent after the new text is in place, so a handler that reads the control finds what
            // was typed.
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(c->GetDlgCtrlID(), EN_CHANGE), reinterpret_cast<LPARAM>(c->m_hWnd));
        } else if (verb == L"select") {
            need(words, 3, L"select <id> <entry>");
            requireEnabled(c, words[1]);
            if (kind == ControlKind::ComboBox || kind == ControlKind::DropDownList || kind == ControlKind::ListBox) {
                auto* box = dynamic_cast<CListControlBase*>(c);
                if (!box)
                    fail(L"control " + words[1] + L" has no entries");
                const std::vector<CString> entries = entriesOf(c);
                int index = -1;
                // A word of "#" and more is taken as a row number, so an entry whose own text
                // looks like "#5" has to be chosen by its row. Other words must equal the entry's
                // text exactly; among duplicates the first wins, and the others can be reached by
                // number.
                if (words[2].GetLength() > 1 && words[2][0] == L'#')
                    index = rowNumber(words[2], static_cast<int>(entries.size()));
                else
                    for (std::size_t i = 0; i < entries.size() && index < 0; ++i)
                        if (entries[i] == words[2])
                            index = static_cast<int>(i);
                if (index < 0)
                    fail(L"control " + words[1] + L" has no entry " + words[2]);
                // The selection is changed before the messages below go out, so a handler that
                // asks for the current entry gets the new one.
                box->SetCurSel(index);
                const WORD selChange = kind == ControlKind::ListBox ? 1 : CBN_SELCHANGE;
                dialog.SendMessage(WM_COMMAND, MAKEWPARAM(c->GetDlgCtrlID(), selChange), 0);
                // Combo boxes and drop-down lists get a second message that ends the choice; a
                // list box does not.
                if (kind != ControlKind::ListBox)
                    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(c->GetDlgCtrlID(), CBN_SELENDOK), 0);
            } else if (CListCtrl* list = listView(c)) {
                list->UserSelect(rowNumber(words[2], list->GetItemCount()));
            } else if (kind == ControlKind::TreeView) {
                CTreeCtrl* t = tree(c, words[1]);
                t->SelectItem(treeItem(t, words[2]));
            } else {
                fail(L"control " + words[1] + L" has no entries");
            }
        } else if (verb == L"click" || verb == L"rclick" || verb == L"expand") {
            requireEnabled(c, words[1]);
            CTreeCtrl* t = tree(c, words[1]);
            // Without an item, a right click goes to the last pixel of the client area. The right
            // and bottom edges lie just outside it, hence the minus one: an area of 200 by 100 is
            // clicked at 199, 99.
            if (verb == L"rclick" && words.size() < 3) {
                RECT client;
                t->GetClientRect(&client);
                t->UserClick(CPoint(client.right - 1, client.bottom - 1), true);
                return;
            }
            need(words, 3, L"click <id> <path> [picture]");
            HTREEITEM item = treeItem(t, words[2]);
            RECT r;
            if (verb == L"expand") {
                if (!t->ItemHasChildren(item))
                    fail(L"item " + words[2] + L" has no children");
                t->UserExpand(item);
                return;
            }
            // The fourth word may be picture or text; leaving it out means text.
            const bool picture = words.size() > 3 && words[3] == L"picture";
            if (words.size() > 3 && !picture && words[3] != L"text")
                fail(L"an item is clicked on its picture or its text, not " + words[3]);
            // Fetching the rectangle also tests visibility: failure means that there is no place
            // to click, so the command is refused.
            if (picture ? !t->GetItemPictureRect(item, &r) : !t->GetItemRect(item, &r, TRUE))
                fail(L"item " + words[2] + (picture ? L" shows no picture" : L" is not shown"));
            // The click lands in the middle: a rectangle from 20 to 60 across and 16 to 32 down is
            // hit at 40, 24.
            t->UserClick(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2), verb == L"rclick");
        } else if (verb == L"dblclick") {
            need(words, 3, L"dblclick <id> <path>|#<n>");
            requireEnabled(c, words[1]);
            // A list view takes a row number, a tree takes an item path; a control that is neither
            // fails in tree().
            if (CListCtrl* list = listView(c)) {
                list->UserDoubleClick(rowNumber(words[2], list->GetItemCount()));
            } else {
                CTreeCtrl* t = tree(c, words[1]);
                RECT r;
                if (!t->GetItemRect(treeItem(t, words[2]), &r, TRUE))
                    fail(L"item " + words[2] + L" is not shown");
                t->UserClick(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2), false, true);
            }
        } else if (verb == L"key") {
            need(words, 3, L"key <id> space|<code>");
            requireEnabled(c, words[1]);
            CTreeCtrl* t = tree(c, words[1]);
            // Codes other than the word space are decimal virtual-key numbers, such as 13 for
            // Enter. A form like 0x20 is refused by parseId().
            t->UserKey(words[2] == L"space" ? static_cast<WORD>(VK_SPACE) : static_cast<WORD>(parseId(words[2])));
        } else if (verb == L"focus") {
            requireEnabled(c, words[1]);
            if (kind == ControlKind::TreeView)
                tree(c, words[1])->UserFocus();
            else
                c->SetFocus();
        } else {
            requireEnabled(c, words[1]);
            // The control gets the verb and its arguments without its own id: sort 12 a b arrives
            // as sort, a, b. The check for two words above keeps begin() + 2 within the vector.
            std::vector<CString> rest(words.begin() + 2, words.end());
            rest.insert(rest.begin(), verb);
            CString error;
            if (!c->textCommand(rest, error))
                fail(L"control " + words[1] + L": " + error);
        }
    }
}

// Builds the listing from the dialog's present state, with a header and then a line for each
// control. Entries and extra lines are indented below the control they belong to.
std::string DialogTextDriver::describe(const CDialog& dialog)
{
    std::ostringstream out;
    CString caption;
    dialog.GetWindowText(caption);
    RECT r;
    dialog.GetWindowRect(&r);
    out << "== dialog " << dialog.GetTemplateId() << " \"" << oneLine(caption) << "\" at " << r.left << "," << r.top
        << " ==\n";
    const DWORD def = dialog.GetDefID();
    const int focus = dialog.focusId();
    for (int id : dialog.GetControlIds()) {
        CWnd* c = dialog.GetDlgItem(id);
        const ControlKind kind = c->GetControlKind();
        CString text;
        c->GetWindowText(text);
        out << id << " " << kindName(kind);
        // An edit field shows its quotes even when empty, so an empty field can be told from a
        // control without text.
        if (!text.IsEmpty() || kind == ControlKind::Edit)
            out << " \"" << oneLine(text) << "\"";
        if ((kind == ControlKind::CheckBox || kind == ControlKind::RadioButton) && dialog.IsDlgButtonChecked(id))
            out << " checked";
        if (def && LOWORD(def) == id)
            out << " default";
        if (!c->IsWindowEnabled())
            out << " disabled";
        if (!c->IsWindowVisible())
            out << " hidden";
        if (focus == id)
            out << " focus";
        if (!c->toolTipText().IsEmpty())
            out << " tip \"" << oneLine(c->toolTipText()) << "\"";
        out << "\n";
        // The selected entry is marked with a trailing <. With nothing selected, GetCurSel()
        // matches no index and no entry is marked.
        if (auto* box = dynamic_cast<CListControlBase*>(c)) {
            const std::vector<CString> entries = entriesOf(c);
            for (std::size_t i = 0; i < entries.size(); ++i)
                out << "    " << oneLine(entries[i]) << (box->GetCurSel() == static_cast<int>(i) ? " <" : "") << "\n";
        }
        for (const CString& line : c->textLines())
            out << "    " << oneLine(line) << "\n";
    }
    return out.str();
}

// An unset or empty variable does nothing, and so does a call after a driver has been made. A
// single dash reads standard input; another value is taken as the path of a script file.
void DialogTextDriver::installFromSetting()
{
    const char* setting = std::getenv("QEN_DIALOG_SCRIPT");
    if (!setting || !*setting || fromSetting())
        return;
    if (std::string(setting) == "-") {
        // Standard input is interactive when it is a terminal. Piped input runs as a batch and so
        // stops at its first error.
        fromSetting() = new DialogTextDriver(std::cin, std::cout, ::isatty(STDIN_FILENO) == 1);
    } else {
        auto* file = new std::ifstream(setting);  // kept with the driver for the process's life
        // The pointer in fromSetting() is still null on this path, so a later call would try the
        // file again.
        if (!*file) {
            std::cerr << "dialog script " << setting << " cannot be read\n";
            delete file;
            return;
        }
        fromSetting() = new DialogTextDriver(*file, std::cout, false);
    }
    fromSetting()->install();
}

}  // namespace qenmfc
