#pragma once
// The target folder page (template 2007): the base folder under which the products install,
// and, when "Benutzerdefiniert" is ticked, the two shared library folders. Its detail dialog
// (template 2008) lists the products that will be installed fresh with their folders, relative
// to the base folder or absolute, and the folder of shared files. Both write into the setup
// context; the detail dialog only on OK. A folder text holding a character that no path may hold
// is refused with a message and the page stays open.
#include "CSetupCommonDialog.h"

#include <halcore/CDialogExt.h>
#include <halcore/CGridCtrl.h>
#include <mfc/AfxControls.h>
#include <mfc/CArray.h>
#include <mfc/CStringArray.h>
#include <mfc/MessageMap.h>

class CDlgTargetDirs : public CSetupCommonDialog {
public:
    CDlgTargetDirs();
    ~CDlgTargetDirs() override;

    void ApplyCustomFolders();
    // The run's flags: custom library folders, and whether the path warning was shown.
    static int& CustomFolders() noexcept;
    static int& WarningShown() noexcept;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnNext();
    void OnBack();
    void OnFolderButton();

    DECLARE_MESSAGE_MAP()

private:
    // Reads the controls back; false (after a message) when a folder is no valid path.
    bool ReadValidFolders();

    CComboBox m_additionalFolders;
};

class CDlgTargetDirsExtended : public CDialogExt {
public:
    explicit CDlgTargetDirsExtended(CWnd* parent = nullptr);
    ~CDlgTargetDirsExtended() override;

    void ApplyBasePath();
    void MoveFoldersWithBase();

    CString m_basePath;
    CGridCtrl m_grid;
    CArray<int, int> m_products;
    CStringArray m_folders;
    CString m_sharedFolder;
    int m_useBasePath = 1;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnBaseBrowse();
    void OnSharedBrowse();
    void OnGridEndEdit(NMHDR* header, LRESULT* result);

    DECLARE_MESSAGE_MAP()
};

// Whether a folder names a drive ("C:\...") or a share ("\\server\...").
bool IsAbsoluteFolder(const CString& folder);
