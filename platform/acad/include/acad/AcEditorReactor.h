#pragma once
// Notifications of the host's editor about commands.
#include <acad/AcRxObject.h>

#include <vector>

class AcDbDatabase;

// Override what you need; the defaults do nothing. cmdStr is the command's global name.
class ACAD_API AcEditorReactor : public AcRxObject {
public:
    ~AcEditorReactor() override;

    // Before the command's body runs; its undo group is open already.
    virtual void commandWillStart(const ACHAR* cmdStr);
    // After the command ended; its undo group is closed.
    virtual void commandEnded(const ACHAR* cmdStr);
    // After the command was cancelled; its undo group is closed and what it did stays.
    virtual void commandCancelled(const ACHAR* cmdStr);
    // After a drawing file was read into the database (readDwgFile succeeded).
    virtual void dwgFileOpened(AcDbDatabase* db, const ACHAR* fileName);

protected:
    AcEditorReactor() = default;
};

class AcEditor;

// The process's editor (acedEditor).
ACAD_API AcEditor* acedEditorPtr();
#define acedEditor (acedEditorPtr())

class ACAD_API AcEditor {
public:
    AcEditor(const AcEditor&) = delete;
    AcEditor& operator=(const AcEditor&) = delete;

    // The editor does not own reactors. Adding one twice keeps one entry; removing one that is
    // not there does nothing. A reactor removed during a notification gets no further calls.
    void addReactor(AcEditorReactor* reactor);
    void removeReactor(AcEditorReactor* reactor);

    void notifyCommandWillStart(const ACHAR* cmdStr);
    void notifyCommandEnded(const ACHAR* cmdStr);
    void notifyCommandCancelled(const ACHAR* cmdStr);
    void notifyDwgFileOpened(AcDbDatabase* db, const ACHAR* fileName);

private:
    friend AcEditor* acedEditorPtr();
    AcEditor() = default;
    ~AcEditor() = default;

    template <class F>
    void notify(F call);

    std::vector<AcEditorReactor*> m_reactors;
};
