// The maker's dialog base, grid control, folder browser and icon loader.
#include <halcore/CDialogExt.h>
#include <halcore/CFolderDialog.h>
#include <halcore/CGridCtrl.h>
#include <halcore/IconLoader.h>
#include <halcore/RegistryUtils.h>

#include <mfc/MessageMap.h>
#include <mfc/ScriptedAnswers.h>
#include <qentest/TestEnv.h>
#include <win/Path.h>

#include <gtest/gtest.h>

namespace {

constexpr UINT kTemplate = 4400;
constexpr int kGrid = 20;
const wchar_t* const kKey = L"Software\\qeNtar GmbH\\Test\\";

// Keeps its window position under kKey and records the cell of each edit notification the grid
// sends, so tests can see which edits reached the parent.
class GridDialog : public CDialogExt {
public:
    GridDialog() : CDialogExt(kTemplate) {}
    CGridCtrl m_grid;
    std::vector<std::pair<int, int>> edits;

    BOOL OnInitDialog() override
    {
        CDialogExt::OnInitDialog();
        // Comes before the restore, which is given just the mode and depends on the key and value
        // name set here.
        KeepWindowPosition(kKey, L"WndPos");
        RestoreWindowPosition(1);
        m_grid.Create(CRect(0, 0, 300, 100), this, kGrid);
        // The counts are set before the texts and states, because those address cells that must
        // exist. Row 0 becomes the fixed header, rows 1 and 2 hold data.
        m_grid.SetColumnCount(2);
        m_grid.SetFixedRowCount(1);
        m_grid.SetRowCount(3);
        m_grid.SetColumnWidth(0, 100);
        m_grid.SetColumnWidth(1, 100);
        m_grid.SetItemText(0, 0, L"Produkt");
        m_grid.SetItemText(1, 0, L"Alpha");
        m_grid.SetItemState(1, 0, GVIS_READONLY);
        return TRUE;
    }

protected:
    void OnEndEdit(NMHDR* header, LRESULT* result)
    {
        // The cast relies on the grid sending an NM_GRIDVIEW, whose first part is the plain
        // header.
        const auto* nm = reinterpret_cast<NM_GRIDVIEW*>(header);
        edits.emplace_back(nm->iRow, nm->iColumn);
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

// The entry matches on the control id, so it has to be the one passed to Create.
BEGIN_MESSAGE_MAP(GridDialog, CDialogExt)
    ON_NOTIFY(GVN_ENDLABELEDIT, kGrid, &GridDialog::OnEndEdit)
END_MESSAGE_MAP()

void registerTemplate()
{
    qenmfc::DialogTemplate t;
    t.cx = 200;
    t.cy = 100;
    t.controls = {{IDOK, qenmfc::ControlKind::PushButton, L"OK"}};
    qenmfc::registerDialogTemplate(kTemplate, t);
}

}  // namespace

TEST(CDialogExt, PositionIsStoredWhenTheWindowGoesAndRestoredByTheNext)
{
    registerTemplate();
    {
        GridDialog first;
        // Scripts are queued before DoModal, which runs them while the window exists. Without a
        // queued script nothing here would close the dialog.
        qenmfc::pushDialogScript(kTemplate, [](CDialog& d) {
            // SWP_NOSIZE makes the two zeros for width and height irrelevant; only the position
            // changes.
            d.SetWindowPos(nullptr, 140, 90, 0, 0, SWP_NOSIZE);
            d.EndDialog(IDOK);
        });
        first.DoModal();
    }
    CString stored;
    ASSERT_TRUE(RegistryUtils::ReadString(HKEY_CURRENT_USER, kKey, L"WndPos", stored));
    // Left, top, right, bottom: the window is 440-140 = 300 wide and 252-90 = 162 high.
    EXPECT_EQ(CString(L"140,90,440,252"), stored);
    GridDialog second;
    RECT r{};
    // The rectangle is read inside the script, while the window is still there; r is captured by
    // reference and must outlive DoModal.
    qenmfc::pushDialogScript(kTemplate, [&r](CDialog& d) {
        d.GetWindowRect(&r);
        d.EndDialog(IDOK);
    });
    second.DoModal();
    EXPECT_EQ(140, r.left);
    EXPECT_EQ(90, r.top);
    EXPECT_EQ(300, r.right - r.left);  // mode 1 keeps the size
}

TEST(CGridCtrl, EditsReachTheParentExceptOnFixedOrReadOnlyCells)
{
    registerTemplate();
    GridDialog dlg;
    qenmfc::pushDialogScript(kTemplate, [](CDialog& d) {
        // Valid because the script runs for the dialog with this template, here dlg.
        auto& g = static_cast<GridDialog&>(d);
        CString error;
        EXPECT_TRUE(g.m_grid.textCommand({L"edit", L"1", L"1", L"C:\\X"}, error)) << error.GetString();
        EXPECT_FALSE(g.m_grid.EditCell(1, 0, L"other", error));
        EXPECT_EQ(CString(L"cell 1 0 is read-only"), error);
        // Three more refusals: a fixed header cell, row 5 of a grid with three rows, and an
        // otherwise editable cell while the grid is disabled.
        EXPECT_FALSE(g.m_grid.EditCell(0, 1, L"header", error));
        EXPECT_FALSE(g.m_grid.EditCell(5, 1, L"nowhere", error));
        g.m_grid.EnableWindow(FALSE);
        EXPECT_FALSE(g.m_grid.EditCell(2, 1, L"disabled", error));
        EXPECT_EQ(CString(L"C:\\X"), g.m_grid.GetItemText(1, 1));
        EXPECT_EQ(CString(L"Alpha"), g.m_grid.GetItemText(1, 0));
        // A line shows the row number and then the cells separated by bars; both cells of row 2
        // are empty.
        EXPECT_EQ(CString(L"2:  | "), g.m_grid.textLines()[2]);
        g.m_grid.ExpandColumnsToFit();
        // The columns start at 100 each and are widened to fill the 300 of the grid's rectangle.
        EXPECT_EQ(300, g.m_grid.GetColumnWidth(0) + g.m_grid.GetColumnWidth(1));
        d.EndDialog(IDOK);
    });
    dlg.DoModal();
    // A single entry: the accepted edit notified the parent, the refused ones did not.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 1}}), dlg.edits);
}

TEST(CFolderDialog, AnswersAQueuedFolderElseCancels)
{
    // Queued answers and the record of shown dialogs outlive a single dialog, so leftovers would
    // shift the answers and the count below.
    qenmfc::clearScriptedAnswers();
    CFolderDialog::clearShown();
    qenmfc::pushFolderAnswer(L"D:\\Daten");
    // An empty folder stands for a cancelled dialog; an empty queue has the same effect.
    qenmfc::pushFolderAnswer(L"");
    CFolderDialog chosen(L"Ziel", L"C:\\Start", nullptr, 0x51);
    EXPECT_EQ(IDOK, chosen.DoModal());
    EXPECT_EQ(CString(L"D:\\Daten"), chosen.GetFolderPath());
    CFolderDialog cancelled(L"Ziel", L"C:\\Start");
    EXPECT_EQ(IDCANCEL, cancelled.DoModal());
    EXPECT_EQ(IDCANCEL, CFolderDialog(L"Nothing queued").DoModal());
    const auto shown = CFolderDialog::shown();
    // Cancelled dialogs are recorded as well, in the order they were shown.
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ(CString(L"C:\\Start"), shown[0].startFolder);
    EXPECT_EQ(0x51u, shown[0].flags);
}

TEST(IconLoader, IconFilesOnlyAndNullOtherwise)
{
    // The length is given explicitly because the bytes contain zeros; without it the string would
    // end at the first one.
    const std::string ico("\0\0\1\0\1\0", 6);
    const CString good = qenwin::toWindowsPath(qentest::writeFile("Setup.ico", ico + std::string(16, '\0')).string()).c_str();
    const CString bad = qenwin::toWindowsPath(qentest::writeFile("Bad.ico", "not an icon").string()).c_str();
    HICON icon = LoadIconImage(nullptr, nullptr, good, TRUE);
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(good, qenmfc::iconFile(icon));
    // The content decides, not the extension: a text file named .ico gives null, just as a missing
    // file does.
    EXPECT_EQ(nullptr, LoadIconImage(nullptr, nullptr, bad, TRUE));
    EXPECT_EQ(nullptr, LoadIconImage(nullptr, nullptr, L"C:\\missing.ico", FALSE));
}
