#pragma once
// Running commands the way the host does. While a command runs its document is locked for
// writing, and the outermost command of a document groups every change of its database into one
// undo group: begin opens it (AcDbDatabase::beginUndoGroup) before commandWillStart, end closes
// it before commandEnded. A command begun while another runs (a transparent command) joins the
// outer command's group. undoLastCommand is the host's U command.
#include <acad/AcApDocument.h>

namespace qenacad {

// Begins the command in the document (the current one when doc is null). eNoDocument without a
// document, eInvalidInput for a null or empty name, a failed lock's status.
ACAD_API Acad::ErrorStatus beginCommand(const ACHAR* globalName, AcApDocument* doc = nullptr);
// Ends the innermost command; eNotApplicable when none runs.
ACAD_API Acad::ErrorStatus endCommand(AcApDocument* doc = nullptr);
// Ends the innermost command as cancelled (commandCancelled); its changes stay.
ACAD_API Acad::ErrorStatus cancelCommand(AcApDocument* doc = nullptr);
// Undoes the last command's undo group (AcDbDatabase::undoLastGroup), reported to the editor
// reactors as command "U". eNotApplicable while a command runs or when there is nothing to undo,
// eNoDocument without a document, a failed lock's status.
ACAD_API Acad::ErrorStatus undoLastCommand(AcApDocument* doc = nullptr);

// A command for the span of a scope: ended by end(), cancelled when the scope is left without
// it (an exception, an early return).
class ACAD_API CommandScope {
public:
    explicit CommandScope(const ACHAR* globalName, AcApDocument* doc = nullptr);
    ~CommandScope();
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

    // Whether the command began, and why not.
    Acad::ErrorStatus status() const { return m_status; }
    // Ends the command (once); eNotApplicable when it did not begin or ended already.
    Acad::ErrorStatus end();

private:
    AcApDocument* m_doc;
    Acad::ErrorStatus m_status;
    bool m_running;
};

}  // namespace qenacad
