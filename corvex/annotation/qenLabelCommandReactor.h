#pragma once
// Works off the labels' collected changes when the outermost command ends (also when it was
// cancelled: what it did stays), and runs the checks of the labels and dimensions that may have
// lost their viewport once a drawing file has been read (qenLostViewportChecks). One
// process-wide reactor, installed with the editor.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcEditorReactor.h>

class CORVEX_API qenLabelCommandReactor : public AcEditorReactor {
public:
    // Adds the reactor to the editor once; remove takes it off again and forgets the collected
    // label work.
    static void install();
    static void remove();

    void commandWillStart(const ACHAR* cmdStr) override;
    void commandEnded(const ACHAR* cmdStr) override;
    void commandCancelled(const ACHAR* cmdStr) override;
    void dwgFileOpened(AcDbDatabase* db, const ACHAR* fileName) override;

private:
    qenLabelCommandReactor() = default;
    static qenLabelCommandReactor& instance();
    void commandDone();

    int m_depth = 0;
    bool m_installed = false;
};
