#pragma once
// Re-checks the connections of the connected objects a command modified when the command ends
// (also when it was cancelled: what it did stays). A nested command waits for the outermost one;
// while a command of the outside command modules is active (CorvexDbData::isACommandActive)
// those modules examine their own changes. One process-wide reactor, installed with the editor.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcEditorReactor.h>

class CORVEX_API QenModifiedComponentsReactor : public AcEditorReactor {
public:
    // Adds the reactor to the editor once; remove takes it off again.
    static void install();
    static void remove();
    static bool isInstalled();

    void commandWillStart(const ACHAR* cmdStr) override;
    void commandEnded(const ACHAR* cmdStr) override;
    void commandCancelled(const ACHAR* cmdStr) override;

private:
    QenModifiedComponentsReactor() = default;
    static QenModifiedComponentsReactor& instance();
    void commandDone();

    int m_depth = 0;
    bool m_installed = false;
};
