#pragma once
// A text driver for the headless dialogs: a person (at a terminal) or a script file works a
// dialog by text. Installed, it runs every dialog that finds no queued script: it prints the open
// dialog (each control's state; tree items indented with "[ ]", "[x]", "[#]"; buttons marked
// disabled or default) and runs one command a line until the dialog ends:
//
//   print                        the dialog again
//   press <id>                   clicks a button, check box or link
//   enter                        presses the default button
//   close                        cancels the dialog
//   type <id> <text>             types into an edit (or the edit part of a combo box)
//   select <id> <text>|#<n>      combo or list box entry, list-view row (#n), tree item (path)
//   click <id> <path> [picture]  clicks a tree item's label (or its picture)
//   rclick <id> [<path>]         right click on a tree (on an item or on the empty area)
//   dblclick <id> <path>|#<n>    double click on a tree item or list-view row
//   key <id> space|<code>        a key pressed in a tree
//   expand <id> <path>           clicks a tree item's button
//   focus <id>                   puts the focus into a control
//   answer yes|no|ok|cancel|retry|ignore|abort   the next message box's answer
//   menu <command>|none          the next popup menu's choice
//   folder <path>|cancel         the next folder browser's choice
//   move <x> <y>                 moves the dialog
//   wait <id>                    runs the dialog's timers until the control is enabled, then prints
//   <verb> <id> <words>          a command of the control's own (grid: edit <id> <row> <col> <text>)
//
// Words are separated by blanks; "..." keeps blanks; tree paths are labels (or their beginnings)
// separated by '/'. '#' starts a comment line. A command that does not fit the open dialog (no
// such control, wrong kind, disabled, unknown item) stops the driver with "line <n>: <reason>":
// the dialog and every later one are cancelled. At the end of the input an open dialog is cancelled.
#include <mfc/CDialog.h>

#include <iosfwd>
#include <string>
#include <vector>

namespace qenmfc {

class MFC_API DialogTextDriver {
public:
    // interactive: a prompt before each line, the dialog printed after each command, and
    // menus, folder browsers and message boxes without a queued answer are asked.
    DialogTextDriver(std::istream& in, std::ostream& out, bool interactive = false);
    ~DialogTextDriver();
    DialogTextDriver(const DialogTextDriver&) = delete;
    DialogTextDriver& operator=(const DialogTextDriver&) = delete;

    // Runs every dialog that has no queued script, until destroyed.
    void install();
    void uninstall();
    // Runs the dialog by the commands (its script).
    void run(CDialog& dialog);

    bool stopped() const noexcept { return m_stopped; }
    const std::string& error() const noexcept { return m_error; }

    // The dialog as text.
    static std::string describe(const CDialog& dialog);
    // Installs a driver when the setting QEN_DIALOG_SCRIPT names a file, or is "-" (standard
    // input; a prompt when it is a terminal). Lives until the process ends.
    static void installFromSetting();

private:
    bool readLine(std::string& line);
    void execute(CDialog& dialog, const std::vector<CString>& words);
    void stop(const std::string& reason);

    std::istream& m_in;
    std::ostream& m_out;
    bool m_interactive;
    bool m_installed = false;
    bool m_stopped = false;
    int m_line = 0;
    std::string m_error;
};

// Words of a command line: blanks separate, "..." keeps blanks ("" inside is one '"').
MFC_API std::vector<CString> splitCommandWords(const CString& line);

}  // namespace qenmfc
