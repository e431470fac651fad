/*
 * Brackets a command: the start locks the document, opens an undo group if no command is running,
 * records the name and notifies the editor's reactors, and the finish unwinds this. Ending and
 * cancelling share finish and differ only in the notification sent. CommandScope ties the bracket
 * to a C++ scope and cancels the command unless end was called.
 */
#include <acad/AcEdCommand.h>

#include <acad/AcApDocManager.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcEditorReactor.h>

#include "DocumentAccess.h"

namespace qenacad {

namespace {

AcApDocument* resolve(AcApDocument* doc)
{
    return doc != nullptr ? doc : acDocManager->curDocument();
}

enum class Outcome { Ended, Cancelled };

Acad::ErrorStatus finish(AcApDocument* doc, Outcome outcome)
{
    doc = resolve(doc);
    if (doc == nullptr)
        return Acad::eNoDocument;
    std::vector<std::wstring>& commands = AcApDocumentAccess::commands(*doc);
    if (commands.empty())
        return Acad::eNotApplicable;
    // A copy, because a reactor that starts a command could reallocate the list during the
    // notification.
    const std::wstring name = commands.back();
    // Only the outermost command closes the undo group, so commands nested in it undo together
    // with it. With two names on the list the group stays open.
    if (commands.size() == 1 && doc->database()->isUndoGroupOpen())
        doc->database()->endUndoGroup();
    if (outcome == Outcome::Ended)
        acedEditor->notifyCommandEnded(name.c_str());
    else
        acedEditor->notifyCommandCancelled(name.c_str());
    // Lock and name are removed after the notification, so reactors still find the command
    // running.
    acDocManager->unlockDocument(doc);
    commands.pop_back();
    return Acad::eOk;
}

}  // namespace

Acad::ErrorStatus beginCommand(const ACHAR* globalName, AcApDocument* doc)
{
    if (globalName == nullptr || *globalName == L'\0')
        return Acad::eInvalidInput;
    doc = resolve(doc);
    if (doc == nullptr)
        return Acad::eNoDocument;
    // Locking comes first because it can fail; nothing else has been changed by then.
    const Acad::ErrorStatus es = acDocManager->lockDocument(doc, AcAp::kWrite, globalName, globalName);
    if (es != Acad::eOk)
        return es;
    std::vector<std::wstring>& commands = AcApDocumentAccess::commands(*doc);
    // Must be tested before the name is added, as an empty list marks the outermost command.
    if (commands.empty())
        doc->database()->beginUndoGroup();
    commands.emplace_back(globalName);
    acedEditor->notifyCommandWillStart(globalName);
    return Acad::eOk;
}

Acad::ErrorStatus endCommand(AcApDocument* doc)
{
    return finish(doc, Outcome::Ended);
}

Acad::ErrorStatus cancelCommand(AcApDocument* doc)
{
    return finish(doc, Outcome::Cancelled);
}

Acad::ErrorStatus undoLastCommand(AcApDocument* doc)
{
    static constexpr const ACHAR* kUndo = L"U";
    doc = resolve(doc);
    if (doc == nullptr)
        return Acad::eNoDocument;
    if (!doc->isQuiescent())
        return Acad::eNotApplicable;
    const Acad::ErrorStatus es = acDocManager->lockDocument(doc, AcAp::kWrite, kUndo, kUndo);
    if (es != Acad::eOk)
        return es;
    std::vector<std::wstring>& commands = AcApDocumentAccess::commands(*doc);
    // The name is listed without opening an undo group, so undoing does not begin a group of its
    // own.
    commands.emplace_back(kUndo);
    acedEditor->notifyCommandWillStart(kUndo);
    const bool undone = doc->database()->undoLastGroup();
    acedEditor->notifyCommandEnded(kUndo);
    acDocManager->unlockDocument(doc);
    commands.pop_back();
    return undone ? Acad::eOk : Acad::eNotApplicable;
}

// The document is resolved once and kept, so the command finishes on the document it began on even
// if the current one changes.
CommandScope::CommandScope(const ACHAR* globalName, AcApDocument* doc)
    : m_doc(resolve(doc)), m_status(beginCommand(globalName, m_doc)), m_running(m_status == Acad::eOk)
{
}

CommandScope::~CommandScope()
{
    if (m_running)
        cancelCommand(m_doc);
}

Acad::ErrorStatus CommandScope::end()
{
    if (!m_running)
        return Acad::eNotApplicable;
    // Cleared before ending, so the destructor does not cancel the command as well.
    m_running = false;
    return endCommand(m_doc);
}

}  // namespace qenacad
