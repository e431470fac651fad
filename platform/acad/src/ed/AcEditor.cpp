#include <acad/AcEditorReactor.h>

#include <algorithm>

AcEditorReactor::~AcEditorReactor()
{
    // A reactor that goes away unregisters itself, so the editor never calls a dead object.
    acedEditor->removeReactor(this);
}

void AcEditorReactor::commandWillStart(const ACHAR*) {}
void AcEditorReactor::commandEnded(const ACHAR*) {}
void AcEditorReactor::commandCancelled(const ACHAR*) {}
void AcEditorReactor::dwgFileOpened(AcDbDatabase*, const ACHAR*) {}

AcEditor* acedEditorPtr()
{
    // Never destroyed: reactors that are static objects of modules unregister at exit.
    static AcEditor* const editor = new AcEditor;
    return editor;
}

void AcEditor::addReactor(AcEditorReactor* reactor)
{
    if (reactor != nullptr && std::find(m_reactors.begin(), m_reactors.end(), reactor) == m_reactors.end())
        m_reactors.push_back(reactor);
}

void AcEditor::removeReactor(AcEditorReactor* reactor)
{
    std::erase(m_reactors, reactor);
}

template <class F>
void AcEditor::notify(F call)
{
    // Reactors may add or remove reactors while they are called: walk a copy and skip those
    // removed meanwhile.
    const std::vector<AcEditorReactor*> reactors = m_reactors;
    for (AcEditorReactor* r : reactors) {
        if (std::find(m_reactors.begin(), m_reactors.end(), r) != m_reactors.end())
            call(r);
    }
}

void AcEditor::notifyCommandWillStart(const ACHAR* cmdStr)
{
    notify([cmdStr](AcEditorReactor* r) { r->commandWillStart(cmdStr); });
}

void AcEditor::notifyCommandEnded(const ACHAR* cmdStr)
{
    notify([cmdStr](AcEditorReactor* r) { r->commandEnded(cmdStr); });
}

void AcEditor::notifyCommandCancelled(const ACHAR* cmdStr)
{
    notify([cmdStr](AcEditorReactor* r) { r->commandCancelled(cmdStr); });
}

void AcEditor::notifyDwgFileOpened(AcDbDatabase* db, const ACHAR* fileName)
{
    notify([db, fileName](AcEditorReactor* r) { r->dwgFileOpened(db, fileName); });
}
