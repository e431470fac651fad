#pragma once
// The products page (template 2002): the medium's products in a tree with their features as
// children, each with a three-valued selection state (0 not chosen, 1 chosen, 2 installed and
// kept) shown as the item's check flag and picture (empty, ticked, hatched box); the description
// of the caret item, the medium's documents, a PDF reader link and the interface language.
// Product items carry their index in the setup context, feature items 1024 plus the feature's
// index. Changes go straight into the setup context. The tree's context menu also maintains
// installed products: uninstall, forced clean-up, and a product's own setup on double-click.
#include "CSetupCommonDialog.h"
#include "tSetupInfo.h"

#include <mfc/AfxControls.h>
#include <mfc/CImageList.h>
#include <mfc/CListCtrl.h>
#include <mfc/CMFCLinkCtrl.h>
#include <mfc/CTreeCtrl.h>
#include <mfc/MessageMap.h>

class CDlgInstallations : public CSetupCommonDialog {
public:
    CDlgInstallations();
    ~CDlgInstallations() override;

    // toggle: the next state of the cycle; otherwise value.
    void ChangeSelection(HTREEITEM item, BOOL toggle, int value);
    // 0 without the check flag, 2 with it and picture 2, else 1.
    int GetItemSelection(HTREEITEM item) const;
    void ShowItemSelection(HTREEITEM item, int state);
    void UpdateInstallButton();
    void ShowDescription();
    void FillLanguages();
    void FillTree();
    void FillDocuments();
    void CreateReaderLink();

    // Maintenance of installed products.
    void ShowProductMenu();
    void RunProductSetup(HTREEITEM item);
    void UninstallProduct(HTREEITEM item);
    void CleanUpProduct(HTREEITEM item);

    CTreeCtrl& Tree() noexcept { return m_tree; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    void OnTreeSelChanged(NMHDR* header, LRESULT* result);
    void OnTreeKeyDown(NMHDR* header, LRESULT* result);
    void OnTreeItemExpanded(NMHDR* header, LRESULT* result);
    void OnTreeClick(NMHDR* header, LRESULT* result);
    void OnTreeDblClick(NMHDR* header, LRESULT* result);
    void OnTreeRightClick(NMHDR* header, LRESULT* result);
    void OnDocumentChanged(NMHDR* header, LRESULT* result);
    void OnDocumentDblClick(NMHDR* header, LRESULT* result);
    void OnLanguageChanged();
    void OnInstall();
    void OnBack();
    void OnSelectAllOrNone();
    void OnUninstall();
    void OnCleanUp();

    DECLARE_MESSAGE_MAP()

private:
    // The product of an item (item data a valid product index), or null.
    tProductInfo* productOf(HTREEITEM item) const;
    // Detects the product's state again and refreshes its item and the install button.
    void RefreshProduct(HTREEITEM item, tProductInfo& product, const CString& label);

    CTreeCtrl m_tree;
    CListCtrl m_documents;
    CComboBox m_languages;
    CImageList m_stateImages;
    CImageList m_documentImages;
    CMFCLinkCtrl m_readerLink;
};

// The Windows installer's packed form of a product code: braces and hyphens dropped, the first
// three groups reversed, the two hex digits of each byte of the last two groups swapped.
CString PackProductCode(const CString& productCode);
