// Message maps, the tree and list views, menus, pictures and the text driver of the headless model.
#include <mfc/CDataExchange.h>
#include <mfc/CImage.h>
#include <mfc/CListCtrl.h>
#include <mfc/CMenu.h>
#include <mfc/CTreeCtrl.h>
#include <mfc/DialogTextDriver.h>
#include <mfc/MessageMap.h>
#include <mfc/ScriptedAnswers.h>

#include <qentest/Pictures.h>
#include <qentest/TestEnv.h>
#include <win/Path.h>
#include <win/UiService.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The driver scripts and expected outputs below spell these ids as plain numbers, such as click 10
// or dialog 4217, so a change here must be made there too.
constexpr UINT kTemplate = 4217;
constexpr int kTree = 10;
constexpr int kList = 11;
constexpr int kGo = 12;
constexpr int kPicture = 13;

// The tree starts without TVS_LINESATROOT, which the hit test adds later to measure the shift. Go
// is the default button, and the printed dialog is expected to say so.
void registerTemplate()
{
    qenmfc::DialogTemplate t;
    t.caption = L"Controls";
    t.cx = 200;
    t.cy = 150;
    qenmfc::ControlSpec tree{kTree, qenmfc::ControlKind::TreeView, L"", false, 5, 5, 100, 80, TVS_HASBUTTONS};
    qenmfc::ControlSpec list{kList, qenmfc::ControlKind::ListView, L"", false, 110, 5, 80, 60, LVS_REPORT | LVS_SINGLESEL};
    qenmfc::ControlSpec go{kGo, qenmfc::ControlKind::PushButton, L"&Go", false, 110, 100, 40, 14, BS_DEFPUSHBUTTON};
    qenmfc::ControlSpec picture{kPicture, qenmfc::ControlKind::Bitmap, L"", false, 5, 100, 16, 14, SS_BITMAP};
    qenmfc::ControlSpec cancel{IDCANCEL, qenmfc::ControlKind::PushButton, L"Cancel", false, 155, 100, 40, 14};
    t.controls = {tree, list, go, picture, cancel};
    qenmfc::registerDialogTemplate(kTemplate, t);
}

// Owns the only map entry for kGo, so a click counted in a ControlsDialog proves that the lookup
// went on from the derived map to this one.
class BaseDialog : public CDialog {
public:
    BaseDialog() : CDialog(kTemplate) {}
    int goClicks = 0;

protected:
    void OnGo() { ++goClicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseDialog, CDialog)
    ON_BN_CLICKED(kGo, &BaseDialog::OnGo)
END_MESSAGE_MAP()

// Counts the notifications of its tree and list; its own map chains to the base's.
class ControlsDialog : public BaseDialog {
public:
    CTreeCtrl m_tree;
    CListCtrl m_list;
    CImageList m_images;
    std::vector<UINT> treeCodes;
    std::vector<int> changedRows;
    UINT lastFlags = 0;
    HTREEITEM lastHit = nullptr;
    // Sampled inside the handler, because the highlight is gone again once UserClick returns.
    HTREEITEM dropDuringRightClick = nullptr;
    // Called at the end of OnInitDialog, when the tree and list are already filled, so a test can
    // look up items by path.
    std::function<void(ControlsDialog&)> onInit;

    BOOL OnInitDialog() override
    {
        // Must come first: it runs DoDataExchange, which binds m_tree and m_list to their
        // controls. The insertions below need that binding.
        CDialog::OnInitDialog();
        m_images.Create(14, 14, ILC_COLOR8 | ILC_MASK, 0, 1);
        m_tree.SetImageList(&m_images, TVSIL_NORMAL);
        HTREEITEM a = m_tree.InsertItem(L"Alpha", 0, 0);
        m_tree.InsertItem(L"Child", 1, 1, a);
        m_tree.InsertItem(L"Beta", 2, 2);
        m_list.InsertColumn(0, L"");
        m_list.InsertItem(0, L"one.pdf");
        m_list.InsertItem(1, L"two.pdf");
        // An empty std::function throws when called, and most tests leave this one unset.
        if (onInit)
            onInit(*this);
        return TRUE;
    }

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, kTree, m_tree);
        DDX_Control(dx, kList, m_list);
    }
    void OnTreeNotify(NMHDR* header, LRESULT* result)
    {
        treeCodes.push_back(header->code);
        *result = 0;
    }
    // The notification header carries no position, so the handler takes the cursor position from
    // GetMessagePos, converts it to the tree's client area and hit-tests it there. The result is
    // left in lastHit and lastFlags for the test to read after UserClick.
    void OnTreeClick(NMHDR* header, LRESULT* result)
    {
        treeCodes.push_back(header->code);
        const DWORD pos = GetMessagePos();
        // The casts to short restore the sign lost in packing: 0xFFFF becomes -1, not 65535.
        CPoint p(static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)));
        m_tree.ScreenToClient(&p);
        lastHit = m_tree.HitTest(p, &lastFlags);
        *result = 0;
    }
    void OnTreeRightClick(NMHDR* header, LRESULT* result)
    {
        treeCodes.push_back(header->code);
        dropDuringRightClick = m_tree.GetDropHilightItem();
        *result = 0;
    }
    void OnListChanged(NMHDR* header, LRESULT* result)
    {
        // The cast works because NMLISTVIEW begins with its NMHDR.
        changedRows.push_back(reinterpret_cast<NMLISTVIEW*>(header)->iItem);
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ControlsDialog, BaseDialog)
    ON_NOTIFY(TVN_SELCHANGED, kTree, &ControlsDialog::OnTreeNotify)
    ON_NOTIFY(TVN_KEYDOWN, kTree, &ControlsDialog::OnTreeNotify)
    ON_NOTIFY(NM_CLICK, kTree, &ControlsDialog::OnTreeClick)
    ON_NOTIFY(NM_RCLICK, kTree, &ControlsDialog::OnTreeRightClick)
    ON_NOTIFY(LVN_ITEMCHANGED, kList, &ControlsDialog::OnListChanged)
END_MESSAGE_MAP()

struct CommonControlsTest : ::testing::Test {
    // Scripts and queued answers live outside the fixture, so what one test leaves unused would
    // otherwise be consumed by the next.
    void SetUp() override
    {
        registerTemplate();
        qenmfc::clearDialogScripts();
        qenmfc::clearScriptedAnswers();
        qenwin::UiService::instance().clear();
    }
};

}  // namespace

TEST_F(CommonControlsTest, MessageMapsChainToTheBaseAndNotificationsReachTheirHandlers)
{
    ControlsDialog dlg;
    // Only queued here; it runs inside DoModal, so its effects are checked after that returns.
    qenmfc::pushDialogScript(kTemplate, [](CDialog& d) {
        auto& c = static_cast<ControlsDialog&>(d);
        d.PressButton(kGo);  // handled by the base class's map
        HTREEITEM beta = c.m_tree.FindItemByPath(L"Beta");
        c.m_tree.SelectItem(beta);
        c.m_tree.UserKey(VK_SPACE);
        c.m_list.UserSelect(1);
        c.m_list.UserSelect(0);  // single selection: row 1 loses it first
        d.PressButton(IDCANCEL);  // no map entry: the dialog's default
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(1, dlg.goClicks);
    // One selection and one key press, in that order. Filling the tree in OnInitDialog added no
    // selection change.
    EXPECT_EQ((std::vector<UINT>{TVN_SELCHANGED, TVN_KEYDOWN}), dlg.treeCodes);
    // Selecting row 1 reports 1; moving to row 0 reports 1 for the row that loses the selection,
    // then 0.
    EXPECT_EQ((std::vector<int>{1, 1, 0}), dlg.changedRows);
}

TEST_F(CommonControlsTest, TreeKeepsCheckFlagAndPicturesAndHitTestsThePicture)
{
    ControlsDialog dlg;
    qenmfc::pushDialogScript(kTemplate, [](CDialog& d) {
        auto& c = static_cast<ControlsDialog&>(d);
        CTreeCtrl& t = c.m_tree;
        HTREEITEM alpha = t.FindItemByPath(L"Alpha");
        HTREEITEM child = t.FindItemByPath(L"Alpha/Child");
        ASSERT_TRUE(alpha && child);
        EXPECT_FALSE(t.GetCheck(alpha));
        t.SetCheck(alpha, TRUE);
        // A tree check box is a state image: 1 is unchecked and 2 is checked, stored from bit 12
        // up, so the expected value is 0x2000.
        EXPECT_EQ(INDEXTOSTATEIMAGEMASK(2), t.GetItemState(alpha, TVIS_STATEIMAGEMASK));
        t.SetItemImage(alpha, 2, 2);
        int image = 0, selected = 0;
        t.GetItemImage(alpha, image, selected);
        EXPECT_EQ(2, image);

        // Collapsed: the child has no row; a click on Beta's picture and then on its text.
        RECT picture, label;
        HTREEITEM beta = t.FindItemByPath(L"Beta");
        EXPECT_FALSE(t.GetItemRect(child, &label, TRUE));
        ASSERT_TRUE(t.GetItemPictureRect(beta, &picture));
        // Two pixels in from the corner is inside the picture. The click goes through OnTreeClick,
        // so this also checks that the way through screen coordinates leads back to the same item.
        t.UserClick(CPoint(picture.left + 2, picture.top + 2));
        EXPECT_EQ(beta, c.lastHit);
        EXPECT_EQ(static_cast<UINT>(TVHT_ONITEMICON), c.lastFlags);
        EXPECT_EQ(beta, t.GetSelectedItem());
        t.GetItemRect(beta, &label, TRUE);
        t.UserClick(CPoint(label.left + 1, label.top + 1));
        EXPECT_EQ(static_cast<UINT>(TVHT_ONITEMLABEL), c.lastFlags);

        // A right click highlights the item only while it is handled.
        t.UserClick(CPoint(label.left + 1, label.top + 1), true);
        EXPECT_EQ(beta, c.dropDuringRightClick);
        EXPECT_EQ(nullptr, t.GetDropHilightItem());

        // Without lines at the root the picture moves left: one less indent.
        t.ModifyStyle(0, TVS_LINESATROOT);
        RECT indented;
        t.GetItemPictureRect(beta, &indented);
        // One indent is 19 pixels: a picture at left 5 would move to 24.
        EXPECT_EQ(picture.left + 19, indented.left);

        // A deleted item's handle names nothing, also after new items were inserted.
        t.DeleteItem(beta);
        t.InsertItem(L"Gamma");
        EXPECT_EQ(CString(), t.GetItemText(beta));
        // Beta was selected by the clicks above; deleting it must leave no selection instead of
        // passing it to a neighbour.
        EXPECT_EQ(nullptr, t.GetSelectedItem());
        d.EndDialog(IDOK);
    });
    dlg.DoModal();
}

TEST_F(CommonControlsTest, MenusRemoveByCommandOrPositionAndTrackAScriptedCommand)
{
    // The outer entry is the popup that GetSubMenu(0) returns; the inner entry with id 0 and no
    // text is a separator.
    qenmfc::registerMenuResource(4300, {{0, L"", {{1, L"One", {}}, {0, L"", {}}, {2, L"Two", {}}, {3, L"Three", {}}}}});
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(4300));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, popup);
    EXPECT_TRUE(popup->RemoveMenu(2, MF_BYCOMMAND));
    // With Two gone, the positions are One 0, separator 1, Three 2. Removing position 1 leaves One
    // and Three, hence the count of 2 and id 3 at position 1 below.
    EXPECT_TRUE(popup->RemoveMenu(1, MF_BYPOSITION));  // the separator
    EXPECT_FALSE(popup->RemoveMenu(2, MF_BYCOMMAND));
    ASSERT_EQ(2u, popup->GetMenuItemCount());
    EXPECT_EQ(3u, popup->GetMenuItemID(1));

    qenmfc::pushMenuAnswer(3);
    EXPECT_EQ(3, popup->TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr));
    EXPECT_EQ(2u, qenmfc::lastTrackedMenu().size());
    // A command the menu does not hold is no choice: nothing is sent and the script is wrong.
    qenmfc::pushMenuAnswer(2);
    EXPECT_EQ(0, popup->TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr));
    CString error;
    // Taking the error also clears it, and the wrong answer has left the queue, so the last call
    // finds nothing to choose.
    EXPECT_TRUE(qenmfc::takeScriptError(error));
    EXPECT_EQ(0, popup->TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr));  // nothing queued: dismissed
}

TEST_F(CommonControlsTest, ImagesLoadFromBmpAndPngAndDamagedFilesFail)
{
    CImage bmp, png, broken;
    // The helpers return host paths, while CImage::Load is given the Windows form here.
    const auto windows = [](const std::filesystem::path& p) { return CString(qenwin::toWindowsPath(p.string()).c_str()); };
    ASSERT_EQ(S_OK, bmp.Load(windows(qentest::writeBmp("logo.bmp", 5, 3))));
    EXPECT_EQ(5, bmp.GetWidth());
    EXPECT_EQ(3, bmp.GetHeight());
    EXPECT_EQ(0xFF00FF00u, qenmfc::bitmapData(bmp)->pixels[0]);
    ASSERT_EQ(S_OK, png.Load(windows(qentest::writePng("logo.png", 7, 2))));
    EXPECT_EQ(7, png.GetWidth());
    // Index 13 is the last pixel of a 7 by 2 picture: 7 * 2 - 1.
    EXPECT_EQ(0xFFFF0000u, qenmfc::bitmapData(png)->pixels[13]);
    // The eight signature bytes are right and only what follows is damaged, so a check of the
    // signature alone would not make this fail.
    const std::filesystem::path damaged = qentest::writeFile("broken.png", "\x89PNG\r\n\x1a\n garbage");
    EXPECT_EQ(E_FAIL, broken.Load(windows(damaged)));
    EXPECT_EQ(E_FAIL, broken.Load(L"C:\\missing.bmp"));
    EXPECT_TRUE(broken.IsNull());
}

// Drives a whole dialog from text. The commands select Beta and row #1, print the dialog, then
// name a control that does not exist; this stops the driver and closes the dialog with IDCANCEL
// before press 12 is reached.
TEST_F(CommonControlsTest, TextDriverPrintsTheDialogAndRunsCommandsUntilOneDoesNotFit)
{
    std::istringstream script("# a comment\n"
                              "click 10 Beta picture\n"
                              "select 11 #1\n"
                              "print\n"
                              "press 99\n"
                              "press 12\n");
    std::ostringstream out;
    qenmfc::DialogTextDriver driver(script, out);
    driver.install();
    ControlsDialog dlg;
    CImage image;  // outlives the dialog, as a picture shown must
    ASSERT_EQ(S_OK, image.Load(CString(qenwin::toWindowsPath(qentest::writePng("p.png", 30, 20).string()).c_str())));
    dlg.onInit = [&image](ControlsDialog& c) {
        c.m_tree.SetCheck(c.m_tree.FindItemByPath(L"Beta"), TRUE);
        static_cast<CStatic*>(c.GetDlgItem(kPicture))->SetBitmap(image);
    };
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(driver.stopped());
    // The comment in the script counts as a line: comment 1, click 2, select 3, print 4, press 99
    // on 5.
    EXPECT_EQ("line 5: the dialog has no control 99", driver.error());
    EXPECT_EQ(0, dlg.goClicks);  // the line after the error never ran
    const std::string text = out.str();
    EXPECT_NE(std::string::npos, text.find("== dialog 4217 \"Controls\""));
    // [#] is a checked item and < the selected one. Child is missing because Alpha is collapsed.
    EXPECT_NE(std::string::npos, text.find("10 tree\n    [ ] Alpha\n    [#] Beta <\n"));
    // Rows count from 0, so select 11 #1 picks two.pdf.
    EXPECT_NE(std::string::npos, text.find("11 list\n    one.pdf\n    two.pdf <\n"));
    EXPECT_NE(std::string::npos, text.find("12 button \"&Go\" default\n"));
    EXPECT_NE(std::string::npos, text.find("13 bitmap\n    picture 30x20\n"));
    // The bitmap static took the size of its picture.
    RECT r;
    // With the driver removed, the script pushed below runs the second dialog.
    driver.uninstall();
    ControlsDialog again;
    qenmfc::pushDialogScript(kTemplate, [&r](CDialog& d) {
        CImage image;
        image.Load(CString(qenwin::toWindowsPath(qentest::writePng("q.png", 30, 20).string()).c_str()));
        // Sends the message directly, where the first dialog used CStatic::SetBitmap. The inner
        // cast gets the HBITMAP out of the CImage before it is packed into an LPARAM.
        d.GetDlgItem(kPicture)->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(static_cast<HBITMAP>(image)));
        d.GetDlgItem(kPicture)->GetClientRect(&r);
        d.EndDialog(IDOK);
    });
    again.DoModal();
    // The client area is 30 by 20 like the picture, not the 16 by 14 given in the template.
    EXPECT_EQ(30, r.right);
    EXPECT_EQ(20, r.bottom);
}

TEST_F(CommonControlsTest, TextDriverCommandsThatDoNotFitNameTheirLine)
{
    const struct {
        const char* script;
        const char* error;
    } cases[] = {{"press 10\n", "line 1: control 10 is no button"},
                 {"click 10 Nothing\n", "line 1: the tree has no item Nothing"},
                 {"select 11 #5\n", "line 1: no row #5"},
                 {"\nanswer perhaps\n", "line 2: no such answer: perhaps"},
                 {"click 11 Alpha\n", "line 1: control 11 is no tree"}};
    for (const auto& c : cases) {
        std::istringstream script(c.script);
        std::ostringstream out;
        qenmfc::DialogTextDriver driver(script, out);
        driver.install();
        ControlsDialog dlg;
        dlg.onInit = [](ControlsDialog& d) { d.GetDlgItem(kGo)->EnableWindow(FALSE); };
        // A failed command also ends the dialog, so DoModal returns and does not wait for more
        // input.
        EXPECT_EQ(IDCANCEL, dlg.DoModal()) << c.script;
        EXPECT_EQ(c.error, driver.error()) << c.script;
    }
    // Here the id and the kind of control are right, and the press fails only because onInit
    // disabled the button.
    std::istringstream script("press 12\n");
    std::ostringstream out;
    qenmfc::DialogTextDriver driver(script, out);
    driver.install();
    ControlsDialog dlg;
    dlg.onInit = [](ControlsDialog& d) { d.GetDlgItem(kGo)->EnableWindow(FALSE); };
    dlg.DoModal();
    EXPECT_EQ("line 1: control 12 is disabled", driver.error());
    // The script has no print command, yet the dialog appears in the output.
    EXPECT_NE(std::string::npos, out.str().find("12 button \"&Go\" default disabled"));
}

TEST_F(CommonControlsTest, InteractiveDriverPromptsAndAsksForMenusWithoutAQueuedAnswer)
{
    qenmfc::registerMenuResource(4301, {{0, L"", {{1, L"One", {}}, {2, L"Two", {}}}}});
    // One stream serves both questions in turn: 2 answers the menu, close answers the dialog's
    // prompt.
    std::istringstream person("2\nclose\n");
    std::ostringstream out;
    qenmfc::DialogTextDriver driver(person, out, true);
    driver.install();
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(4301));
    // No menu answer was queued, so the driver prints the choices and reads the command from the
    // stream.
    EXPECT_EQ(2, menu.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr));
    EXPECT_NE(std::string::npos, out.str().find("== menu ==\n  1 One\n  2 Two\n? "));
    ControlsDialog dlg;
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_NE(std::string::npos, out.str().find("== dialog 4217 \"Controls\" at 0,0 ==\n"));
    EXPECT_NE(std::string::npos, out.str().find("> "));
    // Closing on request is no error: DoModal gives IDCANCEL as in the failing scripts, and
    // stopped() is what tells the two apart.
    EXPECT_FALSE(driver.stopped());
}
