#pragma once
// The progress and finish page (template 2001): while the installation worker runs, the product
// being installed, the overall progress and an activity bar; when it has ended, whether the
// installation finished or was cancelled, a restart offer when the setups left more pending
// file operations than there were at the start, and, when the medium's first product is the
// maker's installation centre, the offer to start it. Cancelling waits for the worker (the
// timers go on meanwhile); the end of the Windows session during a product's setup leaves a
// RunOnce entry that starts the installer again.
#include "CSetupCommonDialog.h"

#include <mfc/CProgressCtrl.h>
#include <mfc/CStringArray.h>
#include <mfc/MessageMap.h>

class CDlgFinish : public CSetupCommonDialog {
public:
    CDlgFinish();
    ~CDlgFinish() override;

    // Nonzero when the installation centre was started.
    int StartInstallationCenter();

    CStringArray m_pendingOperations;
    int m_restartChoice = 0;
    int m_startFlag = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id);
    BOOL OnQueryEndSession();
    void OnBack();

    DECLARE_MESSAGE_MAP()

private:
    CProgressCtrl m_overall;
    CProgressCtrl m_activity;
};

// The multi-string "PendingFileRenameOperations" of the session manager; FALSE when unreadable.
BOOL ReadPendingFileOperations(CStringArray& operations);
