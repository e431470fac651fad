/*
 * Lets the user choose products and features in a tree, open documents and switch the language.
 * The choices live in the shared setup info; each tree item carries an index into it, and
 * ChangeSelection keeps data, pictures and parent items in step. Input handlers call
 * ChangeSelection and then UpdateInstallButton, which reads the state back from the tree.
 * OnInstall therefore only ends the dialog, as the selection is already stored. A language change
 * ends this page too and starts the wizard again from within the handler.
 */
#include "CDlgInstallations.h"

#include "SetupProcess.h"
#include "SetupResources.h"
#include "WizardRunner.h"

#include <halcore/CDialogExt.h>
#include <halcore/CFilePath.h>
#include <halcore/CTranslationManager.h>
#include <halcore/LocalizedNames.h>
#include <halcore/RegistryUtils.h>
#include <mfc/CDataExchange.h>
#include <win/ShellApi.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kTree = 1249;
constexpr int kDocuments = 1235;
constexpr int kLanguage = 1208;
constexpr int kDescription = 1224;
constexpr int kReaderLink = 1255;
// Item data below this value is a product index, from here on a feature index plus the base:
// feature 3 of a product carries 1027. Product indexes therefore have to stay below 1024.
constexpr DWORD_PTR kFeatureBase = 1024;

// The PDF reader vendor's download page; the language goes before "/reader/".
constexpr const wchar_t* kReaderAddress = L"https://get.adobe.com/%s/reader/";

// An installed entry goes round 0, 1, 2, 0; one that is not installed switches between 0 and 1,
// and a state 2 falls back to 0.
int nextState(int current, bool installed)
{
    if (installed)
        return (current + 1) % 3;
    return current == 0 ? 1 : 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgInstallations, CSetupCommonDialog)
    ON_NOTIFY(TVN_SELCHANGED, kTree, &CDlgInstallations::OnTreeSelChanged)
    ON_NOTIFY(NM_SETFOCUS, kTree, &CDlgInstallations::OnTreeSelChanged)
    ON_NOTIFY(TVN_KEYDOWN, kTree, &CDlgInstallations::OnTreeKeyDown)
    ON_NOTIFY(TVN_ITEMEXPANDED, kTree, &CDlgInstallations::OnTreeItemExpanded)
    ON_NOTIFY(NM_CLICK, kTree, &CDlgInstallations::OnTreeClick)
    ON_NOTIFY(NM_DBLCLK, kTree, &CDlgInstallations::OnTreeDblClick)
    ON_NOTIFY(NM_RCLICK, kTree, &CDlgInstallations::OnTreeRightClick)
    ON_NOTIFY(LVN_ITEMCHANGED, kDocuments, &CDlgInstallations::OnDocumentChanged)
    ON_NOTIFY(NM_DBLCLK, kDocuments, &CDlgInstallations::OnDocumentDblClick)
    ON_CBN_SELCHANGE(kLanguage, &CDlgInstallations::OnLanguageChanged)
    ON_BN_CLICKED(SetupResources::kInstall, &CDlgInstallations::OnInstall)
    ON_BN_CLICKED(SetupResources::kBack, &CDlgInstallations::OnBack)
    ON_COMMAND(1005, &CDlgInstallations::OnSelectAllOrNone)
    ON_COMMAND(1004, &CDlgInstallations::OnSelectAllOrNone)
    ON_COMMAND(1006, &CDlgInstallations::OnUninstall)
    ON_COMMAND(1007, &CDlgInstallations::OnCleanUp)
END_MESSAGE_MAP()

CDlgInstallations::CDlgInstallations() : CSetupCommonDialog(SetupResources::kProductsPage) {}

CDlgInstallations::~CDlgInstallations() = default;

void CDlgInstallations::DoDataExchange(CDataExchange* dx)
{
    CSetupCommonDialog::DoDataExchange(dx);
    DDX_Control(dx, kTree, m_tree);
    DDX_Control(dx, kDocuments, m_documents);
    DDX_Control(dx, kLanguage, m_languages);
}

tProductInfo* CDlgInstallations::productOf(HTREEITEM item) const
{
    if (!item)
        return nullptr;
    tSetupInfo& info = GetSetupInfo();
    const DWORD_PTR data = m_tree.GetItemData(item);
    // Feature items and indexes beyond the product list give null, which callers use to tell
    // products from features.
    if (data >= static_cast<DWORD_PTR>(info.products.GetSize()) || data >= kFeatureBase)
        return nullptr;
    return &info.products[static_cast<INT_PTR>(data)];
}

BOOL CDlgInstallations::OnInitDialog()
{
    CSetupCommonDialog::OnInitDialog();
    tSetupInfo& info = GetSetupInfo();
    DialogEx::OnInitDialog(this, static_cast<DWORD>(SetupResources::kProductsPage) << 16,
                           SetupProcess::translationModule());
    GetDlgItem(SetupResources::kInstall)->EnableWindow(FALSE);
    SetDlgItemText(kDescription, L"");
    SetWindowText(info.caption);

    m_tree.SetFont(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
    m_documents.InsertColumn(0, L"", LVCFMT_LEFT);
    m_documents.SetExtendedStyle(m_documents.GetExtendedStyle() | LVS_EX_FULLROWSELECT);

    // The picture index equals the selection state, so the bitmap has to hold the pictures for 0,
    // 1 and 2 in this order. White is the transparent colour.
    m_stateImages.Create(14, 14, ILC_COLOR8 | ILC_MASK, 0, 1);
    CBitmap states;
    if (states.LoadBitmap(SetupResources::kSelectionBitmap))
        m_stateImages.Add(&states, RGB(255, 255, 255));
    m_tree.SetImageList(&m_stateImages, TVSIL_NORMAL);
    m_documentImages.Create(SetupResources::kDocumentBitmap, 12, 1, RGB(255, 255, 255));
    m_documents.SetImageList(&m_documentImages, LVSIL_SMALL);

    GetDlgItem(SetupResources::kBack)->EnableWindow(FALSE);
    // Without the switch for at least one product the tree gets no child items, so buttons and
    // lines are taken away.
    if (info.parameters.Find(L"::ShowFeatures") < 0)
        m_tree.ModifyStyle(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 0);

    // The languages come first because CreateReaderLink takes its language from the combo box
    // selection.
    FillLanguages();
    FillTree();
    FillDocuments();
    CreateReaderLink();

    // With no documents the list is hidden and the tree grows down to the list's lower edge.
    if (info.documents.GetSize() == 0) {
        m_documents.ShowWindow(SW_HIDE);
        CRect list, tree;
        m_documents.GetWindowRect(&list);
        m_tree.GetWindowRect(&tree);
        ScreenToClient(&list);
        ScreenToClient(&tree);
        m_tree.MoveWindow(tree.left, tree.top, tree.Width(), list.bottom - tree.top);
    }
    CRect client;
    m_documents.GetClientRect(&client);
    m_documents.SetColumnWidth(0, client.Width() - 1);

    m_tree.SelectItem(m_tree.GetFirstVisibleItem());
    ShowDescription();
    // Products may come with a selection already set, so the button disabled above is settled only
    // now that the tree is filled.
    UpdateInstallButton();
    return TRUE;
}

int CDlgInstallations::GetItemSelection(HTREEITEM item) const
{
    // The check mark separates 0 from the rest; only the picture tells 1 from 2. ShowItemSelection
    // has to set both for this to read back correctly.
    if (!m_tree.GetCheck(item))
        return 0;
    int image = 0, selected = 0;
    m_tree.GetItemImage(item, image, selected);
    return image == 2 ? 2 : 1;
}

void CDlgInstallations::ShowItemSelection(HTREEITEM item, int state)
{
    m_tree.SetCheck(item, state != 0);
    // Negative states show as 0, and those above 2 as 2.
    const int picture = state <= 0 ? 0 : state == 1 ? 1 : 2;
    m_tree.SetItemImage(item, picture, picture);
}

void CDlgInstallations::FillTree()
{
    tSetupInfo& info = GetSetupInfo();
    for (INT_PTR i = 0; i < info.products.GetSize(); ++i) {
        tProductInfo& product = info.products[i];
        HTREEITEM item = m_tree.InsertItem(product.GetLabel(), TVI_ROOT, TVI_LAST);
        m_tree.SetItemData(item, static_cast<DWORD_PTR>(i));
        ShowItemSelection(item, product.selectionState);
        // Features appear only for a product whose folder name is followed by "::ShowFeatures" in
        // the parameters. Without child items they still follow the product's state in
        // ChangeSelection.
        if (!product.features || product.features->GetSize() == 0 ||
            info.parameters.Find(product.folderName + L"::ShowFeatures") < 0)
            continue;
        for (INT_PTR f = 0; f < product.features->GetSize(); ++f) {
            const tFeatureInfo& feature = (*product.features)[f];
            HTREEITEM child = m_tree.InsertItem(feature.GetLabel(), item, TVI_LAST);
            m_tree.SetItemData(child, kFeatureBase + static_cast<DWORD_PTR>(f));
            ShowItemSelection(child, feature.state);
        }
    }
}

void CDlgInstallations::FillDocuments()
{
    tSetupInfo& info = GetSetupInfo();
    // Rows are inserted in list order, as OnDocumentDblClick uses the row number as the document
    // index.
    for (INT_PTR i = 0; i < info.documents.GetSize(); ++i)
        m_documents.InsertItem(static_cast<int>(i), CFilePath(info.documents[i]).GetShortFileName(), 0);
}

void CDlgInstallations::FillLanguages()
{
    CStringArray& languages = SetupProcess::languages();
    if (languages.GetSize() < 2)
        m_languages.EnableWindow(FALSE);
    // The shared list itself is put in order of the codes, because OnLanguageChanged and
    // CreateReaderLink use the combo box position as an index into it. Sorting only the displayed
    // names would break that link.
    std::vector<CString> sorted(languages.GetData(), languages.GetData() + languages.GetSize());
    std::sort(sorted.begin(), sorted.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    for (INT_PTR i = 0; i < languages.GetSize(); ++i)
        languages[i] = sorted[static_cast<std::size_t>(i)];
    const CString current = CTranslationManager::GetInstance()->GetActualLanguage();
    // The first code equal to the current language, ignoring case, is selected: with de, en, fr
    // and "EN" that is position 1. If none matches, the first entry is taken.
    int chosen = -1;
    for (INT_PTR i = 0; i < languages.GetSize(); ++i) {
        m_languages.AddString(LocalizedNames::GetLanguageName(languages[i]));
        if (chosen < 0 && languages[i].CompareNoCase(current) == 0)
            chosen = static_cast<int>(i);
    }
    if (m_languages.GetCount() > 0)
        m_languages.SetCurSel(chosen < 0 ? 0 : chosen);
}

void CDlgInstallations::CreateReaderLink()
{
    const int selected = m_languages.GetCurSel();
    // An empty language list leaves no selection, and the link is not created; other methods
    // therefore test its window before using it.
    if (selected < 0)
        return;
    // The control is created once, in the place of the template's placeholder; a further call
    // would only set the address.
    if (!m_readerLink.GetSafeHwnd()) {
        CRect place;
        GetDlgItem(kReaderLink)->GetWindowRect(&place);
        ScreenToClient(&place);
        m_readerLink.Create(L"Adobe Acrobat Reader", WS_CHILD | WS_VISIBLE, place, this, kReaderLink);
        m_readerLink.SetTooltip(SetupProcess::Translate(L"Adobe Acrobat Reader herunterladen"));
    }
    CString code = SetupProcess::languages()[selected];
    code.MakeLower();
    // The address uses "uk" for English; other codes go in unchanged in lower case, so "DE"
    // becomes "de".
    if (code == L"en")
        code = L"uk";
    CString address;
    address.Format(kReaderAddress, code.GetString());
    m_readerLink.SetURL(address);
}

void CDlgInstallations::ShowDescription()
{
    HTREEITEM item = m_tree.GetSelectedItem();
    if (!item)
        return;
    tSetupInfo& info = GetSetupInfo();
    const DWORD_PTR data = m_tree.GetItemData(item);
    if (tProductInfo* product = productOf(item)) {
        SetDlgItemText(kDescription, product->description);
    } else if (data >= kFeatureBase) {
        // The feature index is checked against the parent's list before use; if it does not fit,
        // the old description stays.
        if (tProductInfo* parent = productOf(m_tree.GetParentItem(item));
            parent && parent->features && static_cast<INT_PTR>(data - kFeatureBase) < parent->features->GetSize())
            SetDlgItemText(kDescription, (*parent->features)[static_cast<INT_PTR>(data - kFeatureBase)].description);
    }
    (void)info;
    // The reader link belongs to the document list: it goes away when the tree is used and comes
    // back in OnDocumentChanged. The tree's focus notification leads here as well, so returning to
    // the tree restores the description even if the selected item is the same.
    if (m_readerLink.GetSafeHwnd())
        m_readerLink.ShowWindow(SW_HIDE);
}

// With toggle the next state follows from the one shown and value is ignored; without it value is
// set directly. Callers update the install button afterwards, which lets OnSelectAllOrNone do so
// once for all items.
void CDlgInstallations::ChangeSelection(HTREEITEM item, BOOL toggle, int value)
{
    if (!item)
        return;
    const DWORD_PTR data = m_tree.GetItemData(item);
    if (tProductInfo* product = productOf(item)) {
        const int state = toggle ? nextState(GetItemSelection(item), product->installed != 0) : value;
        product->selectionState = state;
        ShowItemSelection(item, state);
        // A complete product without an update says in its label what will happen: state 1 reads
        // "reparieren", the other states "installiert".
        if (product->IsComplete() && !product->updateAvailable) {
            CString label;
            label.Format(L"%s (%s)", product->displayName.GetString(),
                         SetupProcess::Translate(state == 1 ? L"reparieren" : L"installiert").GetString());
            m_tree.SetItemText(item, label);
        }
        if (product->features && product->features->GetSize() > 0) {
            for (INT_PTR f = 0; f < product->features->GetSize(); ++f) {
                tFeatureInfo& feature = (*product->features)[f];
                // The product's state passes down: 0 clears all features, 1 selects all, and 2
                // restores each feature's default. The data is changed even when the features are
                // not shown in the tree.
                feature.state = state == 0 ? 0 : state == 1 ? 1 : (feature.selectedByDefault ? 1 : 0);
            }
            for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child)) {
                // The subtraction is unsigned, so item data below the base becomes a huge number
                // and fails the range test.
                const DWORD_PTR f = m_tree.GetItemData(child) - kFeatureBase;
                if (f < static_cast<DWORD_PTR>(product->features->GetSize()))
                    ShowItemSelection(child, (*product->features)[static_cast<INT_PTR>(f)].state);
            }
        }
        return;
    }
    if (data < kFeatureBase)
        return;
    HTREEITEM parentItem = m_tree.GetParentItem(item);
    tProductInfo* product = productOf(parentItem);
    if (!product || !product->features || static_cast<INT_PTR>(data - kFeatureBase) >= product->features->GetSize())
        return;
    tFeatureInfo& feature = (*product->features)[static_cast<INT_PTR>(data - kFeatureBase)];
    const int state = toggle ? nextState(GetItemSelection(item), feature.installed != 0) : value;
    feature.state = state;
    ShowItemSelection(item, state);
    // A selected feature needs its product, so a product at 0 rises to 1. It is set directly, not
    // through ChangeSelection, which would select all the other features too.
    if (product->selectionState == 0 && state != 0) {
        product->selectionState = 1;
        ShowItemSelection(parentItem, 1);
    } else if (product->selectionState != 0 && state == 0) {
        // After a feature is cleared the product stays selected only while another feature gives
        // it work: state 1, or state 2 with an update available. If the remaining ones are all 0,
        // or 2 without an update, the product falls to 0.
        bool holds = false;
        for (INT_PTR f = 0; f < product->features->GetSize() && !holds; ++f) {
            const tFeatureInfo& other = (*product->features)[f];
            holds = other.state == 1 || (other.state == 2 && other.updateAvailable);
        }
        if (!holds) {
            product->selectionState = 0;
            ShowItemSelection(parentItem, 0);
        }
    }
}

void CDlgInstallations::UpdateInstallButton()
{
    bool chosen = false;
    // Only top-level items in state 1 count; a product in state 2 does not enable the button.
    // Features count through their product, which ChangeSelection raises with them.
    for (HTREEITEM item = m_tree.GetRootItem(); item && !chosen; item = m_tree.GetNextSiblingItem(item))
        chosen = GetItemSelection(item) == 1;
    GetDlgItem(SetupResources::kInstall)->EnableWindow(chosen);
    // The default button moves along, so Enter does not point to a disabled button.
    SetDefID(chosen ? SetupResources::kInstall : IDCANCEL);
}

void CDlgInstallations::OnTreeSelChanged(NMHDR*, LRESULT* result)
{
    ShowDescription();
    *result = 0;
}

void CDlgInstallations::OnTreeKeyDown(NMHDR* header, LRESULT* result)
{
    // The space bar changes the selected item just as a click on its picture does.
    if (reinterpret_cast<NMTVKEYDOWN*>(header)->wVKey == VK_SPACE) {
        ChangeSelection(m_tree.GetSelectedItem(), TRUE, 0);
        UpdateInstallButton();
    }
    *result = 0;
}

void CDlgInstallations::OnTreeItemExpanded(NMHDR*, LRESULT* result)
{
    // Expanding can bring up the horizontal scroll bar, which is hidden again here.
    if (m_tree.GetStyle() & WS_HSCROLL)
        m_tree.ShowScrollBar(SB_HORZ, FALSE);
    *result = 0;
}

void CDlgInstallations::OnTreeClick(NMHDR*, LRESULT* result)
{
    const DWORD position = GetMessagePos();
    // The notification carries no position, so it comes from the message, in screen coordinates.
    // The casts keep the sign: on a monitor left of the primary one the word 0xFFF6 means -10, not
    // 65526.
    CPoint point(static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position)));
    m_tree.ScreenToClient(&point);
    UINT flags = 0;
    HTREEITEM item = m_tree.HitTest(point, &flags);
    // Only a click on the picture changes the state; a click on the label merely selects the item.
    if (item && (flags & TVHT_ONITEMICON)) {
        ChangeSelection(item, TRUE, 0);
        UpdateInstallButton();
    }
    *result = 0;  // the tree's default processing goes on
}

void CDlgInstallations::OnTreeDblClick(NMHDR*, LRESULT* result)
{
    RunProductSetup(m_tree.GetSelectedItem());
    *result = 0;
}

void CDlgInstallations::OnTreeRightClick(NMHDR*, LRESULT* result)
{
    ShowProductMenu();
    *result = 0;
}

void CDlgInstallations::OnDocumentChanged(NMHDR*, LRESULT* result)
{
    SetDlgItemText(kDescription, SetupProcess::Translate(L"Zum Anschauen bitte doppelklicken."));
    if (m_readerLink.GetSafeHwnd()) {
        m_readerLink.ShowWindow(SW_SHOW);
        m_readerLink.Invalidate();
    }
    *result = 0;
}

void CDlgInstallations::OnDocumentDblClick(NMHDR* header, LRESULT* result)
{
    const int row = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
    tSetupInfo& info = GetSetupInfo();
    // The row is -1 when the double click hits no entry.
    if (row >= 0 && row < info.documents.GetSize())
        ShellExecuteW(GetSafeHwnd(), L"open", info.documents[row], nullptr, SetupProcess::setupFolder(),
                      SW_SHOWNORMAL);
    *result = 0;
}

void CDlgInstallations::OnLanguageChanged()
{
    const int selected = m_languages.GetCurSel();
    CStringArray& languages = SetupProcess::languages();
    if (selected < 0 || selected >= languages.GetSize())
        return;
    const CString code = languages[selected];
    // Choosing the current language again must not restart the wizard.
    if (code.CompareNoCase(CTranslationManager::GetInstance()->GetActualLanguage()) == 0)
        return;
    // The key is created first so that the value can be written for a user who does not have it
    // yet.
    RegistryUtils::CreateKey(HKEY_CURRENT_USER, SetupProcess::registryRoot());
    RegistryUtils::WriteString(HKEY_CURRENT_USER, SetupProcess::registryRoot(), L"SelectedLanguage", code);
    StoreWindowPosition();
    // EndDialog only marks the page as ended and the handler runs on. The language is set before
    // the new wizard starts, so that its pages are built in it.
    EndDialog(IDCANCEL);
    CTranslationManager::GetInstance()->SetLanguage(code);
    if (WizardRunner run = GetWizardRunner()) {
        int resultCell = 1204;
        run(resultCell);
    }
}

void CDlgInstallations::OnInstall()
{
    EndDialog(SetupResources::kNext);
}

void CDlgInstallations::OnBack()
{
    EndDialog(SetupResources::kBack);
}

void CDlgInstallations::OnSelectAllOrNone()
{
    // Two menu commands share this handler: 1005 selects everything, 1004 clears it.
    const int value = GetLastCommand() == 1005 ? 1 : 0;
    // Only the top level is visited, since ChangeSelection passes the state on to the features.
    // With value 1 installed products are selected too, and complete ones without an update then
    // read "reparieren".
    for (HTREEITEM item = m_tree.GetRootItem(); item; item = m_tree.GetNextSiblingItem(item))
        ChangeSelection(item, FALSE, value);
    ShowDescription();
    UpdateInstallButton();
}
