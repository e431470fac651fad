// The products page: selection states on the tree, the install button and the language change.
#include "CDlgInstallations.h"
#include "PageFixture.h"
#include "SetupProcess.h"
#include "WizardRunner.h"

#include <halcore/CTranslationManager.h>
#include <halcore/RegistryUtils.h>
#include <mfc/CMenu.h>
#include <mfc/DialogTextDriver.h>
#include <mfc/ScriptedAnswers.h>
#include <mfc/StringConversion.h>
#include <qentest/TestEnv.h>
#include <win/Path.h>
#include <win/ShellApi.h>

using setuptest::PageTest;

namespace {

// Runs the page with a script of the tree and answers the lines printed for it.
struct ProductsPage : PageTest {
    // The script is queued before DoModal, which runs it while the page is open. A script that
    // leaves the page open gets it cancelled, so DoModal returns. The page lives only for this
    // call, so results needed later must be copied out.
    void withPage(const std::function<void(CDlgInstallations&)>& script)
    {
        CDlgInstallations page;
        qenmfc::pushDialogScript(2002, [&](CDialog& d) {
            script(static_cast<CDlgInstallations&>(d));
            if (d.IsModalOpen())
                d.EndDialog(IDCANCEL);
        });
        page.DoModal();
    }
    // One line per item: "[ ]" is state 0, "[x]" state 1 and "[#]" state 2, a kept installation. A
    // trailing "<" marks the caret, and features are indented by two blanks.
    static std::vector<CString> tree(CDlgInstallations& page) { return page.Tree().textLines(); }
    // Clicks three pixels inside the item's state picture. A collapsed parent is expanded first,
    // so that a feature such as "Alpha/a1" is on view and has a picture rectangle. A failed
    // assertion leaves only this helper, not the calling test.
    static void clickPicture(CDlgInstallations& page, const wchar_t* path)
    {
        CTreeCtrl& t = page.Tree();
        HTREEITEM item = t.FindItemByPath(path);
        HTREEITEM parent = t.GetParentItem(item);
        if (parent && !(t.GetItemState(parent, TVIS_EXPANDED) & TVIS_EXPANDED))
            t.UserExpand(parent);
        RECT r;
        ASSERT_TRUE(t.GetItemPictureRect(item, &r)) << path;
        t.UserClick(CPoint(r.left + 3, r.top + 3));
    }
};

}  // namespace

TEST_F(ProductsPage, InstalledProductCyclesThroughRepairKeptAndNone)
{
    addProduct(L"Alpha", 1, 0);
    addProduct(L"Beta", 0, 0);
    withPage([](CDlgInstallations& page) {
        // Alpha starts at state 0, so the four clicks give 1, 2, 0 and 1.
        const std::vector<std::pair<const wchar_t*, const wchar_t*>> expected = {
            {L"[x] Alpha (reparieren) <", L"[ ] Beta"},
            {L"[#] Alpha (installiert) <", L"[ ] Beta"},
            {L"[ ] Alpha (installiert) <", L"[ ] Beta"},
            {L"[x] Alpha (reparieren) <", L"[ ] Beta"}};
        for (const auto& lines : expected) {
            clickPicture(page, L"Alpha");
            EXPECT_EQ(CString(lines.first), tree(page)[0]);
        }
        // One that is not installed only alternates.
        for (const wchar_t* line : {L"[x] Beta <", L"[ ] Beta <", L"[x] Beta <"}) {
            clickPicture(page, L"Beta");
            EXPECT_EQ(CString(line), tree(page)[1]);
        }
        // A click on the text only moves the caret.
        CTreeCtrl& t = page.Tree();
        RECT label;
        t.GetItemRect(t.FindItemByPath(L"Alpha"), &label, TRUE);
        // The caret was on Beta after its clicks. It moves to Alpha while both states stay, which
        // also makes Alpha the target of the space key below.
        t.UserClick(CPoint(label.left + 2, label.top + 2));
        EXPECT_EQ(CString(L"[x] Alpha (reparieren) <"), tree(page)[0]);
        EXPECT_EQ(CString(L"[x] Beta"), tree(page)[1]);
        t.UserKey(VK_SPACE);  // the space key toggles the caret item
        EXPECT_EQ(CString(L"[#] Alpha (installiert) <"), tree(page)[0]);
    });
    // The page was left with IDCANCEL, yet the records hold the new states: clicks write straight
    // to the products and cancelling does not undo them. Alpha went from 1 to 2 by the space key,
    // and Beta's three clicks gave 1, 0 and 1.
    EXPECT_EQ(2, product(0).selectionState);
    EXPECT_EQ(1, product(1).selectionState);
}

TEST_F(ProductsPage, FeaturesCarryTheirStateToTheProductAndBack)
{
    // Entries may be separated by blanks and stand behind other switches.
    GetSetupInfo().parameters = L"/x Alpha::ShowFeatures Beta::ShowFeatures";
    // a1 is new and chosen, a2 is installed and kept with state 2, so a1 is the only feature that
    // holds the product at state 1.
    addProduct(L"Alpha", 0, 1, {{L"a1", 0, 1}, {L"a2", 1, 2}});
    addProduct(L"Beta", 0, 0, {{L"b1", 0, 0, 1}, {L"b2", 0, 0, 0}});
    withPage([this](CDlgInstallations& page) {
        // Unticking the last chosen feature clears the product: a kept feature without update does not hold it.
        clickPicture(page, L"Alpha/a1");
        EXPECT_EQ(0, product(0).selectionState);
        EXPECT_EQ(CString(L"[ ] Alpha"), tree(page)[0]);
        // Ticking one feature of an unchosen product chooses the product alone.
        clickPicture(page, L"Beta/b2");
        EXPECT_EQ(1, product(1).selectionState);
        // b1 stays off although its default flag is set: a click on a feature does not apply the
        // defaults of the others.
        EXPECT_EQ(0, (*product(1).features)[0].state);
        EXPECT_EQ(1, (*product(1).features)[1].state);
        // State 2 on the product gives its features 1 or 0 by their default flag.
        page.ChangeSelection(page.Tree().FindItemByPath(L"Beta"), FALSE, 2);
        EXPECT_EQ(1, (*product(1).features)[0].state);
        EXPECT_EQ(0, (*product(1).features)[1].state);
        // Both products were expanded by the clicks, so the lines count Alpha 0, a1 1, a2 2, Beta
        // 3, b1 4 and b2 5. The caret is still on b2 from the last click.
        EXPECT_EQ(CString(L"  [x] b1"), tree(page)[4]);
        EXPECT_EQ(CString(L"  [ ] b2 <"), tree(page)[5]);
    });
}

TEST_F(ProductsPage, FeaturesShowOnlyForProductsNamedWithShowFeatures)
{
    addProduct(L"Alpha", 0, 1, {{L"a1"}});
    addProduct(L"Beta", 0, 1, {{L"b1"}});
    DWORD flatStyle = 0;
    withPage([&](CDlgInstallations& page) {
        // The style is read while the page is open, since the window is gone once withPage
        // returns.
        flatStyle = page.Tree().GetStyle();
        // Both records have a feature, but without the parameter only the two product items are
        // inserted.
        EXPECT_EQ(2u, page.Tree().GetCount());
    });
    EXPECT_EQ(0u, flatStyle & (TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT));
    // The products stay in the setup info, so a second page over the same records shows the effect
    // of the parameter alone. One named product is enough to give the whole tree its root lines.
    GetSetupInfo().parameters = L"Beta::ShowFeatures";
    withPage([](CDlgInstallations& page) {
        CTreeCtrl& t = page.Tree();
        EXPECT_FALSE(t.ItemHasChildren(t.FindItemByPath(L"Alpha")));
        EXPECT_TRUE(t.ItemHasChildren(t.FindItemByPath(L"Beta")));
        EXPECT_NE(0u, t.GetStyle() & TVS_LINESATROOT);
    });
}

TEST_F(ProductsPage, SelectNoneDisablesInstallingAndMakesQuitTheDefault)
{
    addProduct(L"Alpha", 0, 1);
    addProduct(L"Kept", 1, 2);
    CDlgInstallations page;
    const std::string all =
        runScript("print\nmenu 1004\nrclick 1249\nprint\nmenu 1005\nrclick 1249 Alpha\nprint\nclose\n", &page);
    ASSERT_FALSE(m_driver->stopped()) << m_driver->error();
    // Before: installing enabled and default; after "Alle Produkte abwählen": disabled, quit default.
    std::vector<std::string> dumps;
    // Cuts the output into one piece per dump; the last piece has no successor and runs to the end
    // of the text.
    for (size_t at = all.find("== dialog"); at != std::string::npos;) {
        const size_t next = all.find("== dialog", at + 1);
        dumps.push_back(all.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    // Three come from the print commands and one from the opening of the page, so dumps[1] is the
    // state before the first menu command.
    ASSERT_EQ(4u, dumps.size());
    EXPECT_NE(std::string::npos, dumps[1].find("1203 button \"&Installieren\" default\n"));
    EXPECT_NE(std::string::npos, dumps[2].find("1203 button \"&Installieren\" disabled\n")) << dumps[2];
    EXPECT_NE(std::string::npos, dumps[2].find("2 button \"&Beenden\" default\n"));
    EXPECT_NE(std::string::npos, dumps[2].find("[ ] Kept (installiert)"));
    // Menu command 1005 on Alpha makes installing possible again, and the default moves back from
    // the quit button.
    EXPECT_NE(std::string::npos, dumps[3].find("1203 button \"&Installieren\" default\n"));
}

TEST_F(ProductsPage, LanguageChangeStoresTheChoiceAndRunsASecondWizard)
{
    SetupProcess::languages().RemoveAll();
    SetupProcess::languages().Add(L"EN");
    SetupProcess::languages().Add(L"DE");
    addProduct(L"Alpha", 0, 1);
    // Static, so that the runner's lambda can reach them without a capture. Statics outlive the
    // test, hence the reset below for a repeated run.
    static CString languageInSecondWizard;
    static int secondWizards = 0;
    languageInSecondWizard.Empty();
    secondWizards = 0;
    SetWizardRunner([](int& cell) {
        ++secondWizards;
        languageInSecondWizard = CTranslationManager::GetInstance()->GetActualLanguage();
        // The second wizard's result; the first page is expected to end with the same value.
        cell = IDCANCEL;
    });
    CDlgInstallations page;
    // No page is passed, because the result of DoModal is checked below. The script has no close
    // line either: choosing another language ends the page by itself.
    runScript("select 1208 English\n");
    EXPECT_EQ(IDCANCEL, page.DoModal());
    // Sorted in place: DE before EN; German selected at first.
    EXPECT_EQ(CString(L"DE"), SetupProcess::languages()[0]);
    EXPECT_NE(std::string::npos, m_out.str().find("1208 dropdown \"Deutsch\"\n    Deutsch <\n    English\n"));
    CString stored;
    ASSERT_TRUE(RegistryUtils::ReadString(HKEY_CURRENT_USER, SetupProcess::registryRoot(), L"SelectedLanguage", stored));
    // The code EN is stored, not the name "English" shown in the list.
    EXPECT_EQ(CString(L"EN"), stored);
    EXPECT_EQ(1, secondWizards);
    EXPECT_EQ(CString(L"EN"), languageInSecondWizard);
    EXPECT_TRUE(RegistryUtils::ValueExists(HKEY_CURRENT_USER, SetupProcess::registryRoot(), L"WndPos"));
}

TEST_F(ProductsPage, DocumentsOpenOnDoubleClickAndWithoutThemTheTreeGrows)
{
    addProduct(L"Alpha", 0, 1);
    RECT withoutList{};
    // Measured before a document exists, as the reference for the comparison at the end.
    withPage([&](CDlgInstallations& page) { page.Tree().GetClientRect(&withoutList); });
    const std::wstring manual = qenwin::toWindowsPath(qentest::writeFile("medium/Docs/Handbuch.pdf", "%PDF").string());
    GetSetupInfo().documents.Add(CString(manual.c_str()));
    // Drops earlier requests, so that the single one counted below comes from the double click.
    qenwin::clearShellRequests();
    CDlgInstallations page;
    runScript("select 1235 #0\nprint\ndblclick 1235 #0\nclose\n", &page);
    ASSERT_FALSE(m_driver->stopped()) << m_driver->error();
    const std::string all = m_out.str();
    EXPECT_NE(std::string::npos, all.find("1235 list\n    Handbuch <\n"));
    EXPECT_NE(std::string::npos, all.find("1224 text \"Zum Anschauen bitte doppelklicken.\""));
    EXPECT_NE(std::string::npos, all.find("1255 link \"Adobe Acrobat Reader\" tip \"Adobe Acrobat Reader herunterladen\"\n"
                                          "    -> https://get.adobe.com/de/reader/"));
    const auto requests = qenwin::shellRequests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(L"open", requests[0].verb);
    EXPECT_EQ(manual, requests[0].file);
    // The document opens with the setup folder as working directory, not with its own Docs folder.
    EXPECT_EQ(std::wstring(SetupProcess::setupFolder().GetString()), requests[0].directory);
    RECT withList{};
    withPage([&](CDlgInstallations& p) { p.Tree().GetClientRect(&withList); });
    // A client rectangle starts at 0, so its bottom is the height: the tree is taller when no
    // document list is shown.
    EXPECT_GT(withoutList.bottom, withList.bottom);
}
