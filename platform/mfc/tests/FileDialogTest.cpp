/*
 * Drives CFileDialog with queued paths instead of a user and checks the log of the calls. Each
 * DoModal takes the next path; the queue and the log are shared by the process, so the test clears
 * both before and after.
 */
#include <mfc/CFileDialog.h>

#include <gtest/gtest.h>

TEST(FileDialog, ScriptedPathsAndLog)
{
    qenmfc::clearFileDialogs();
    qenmfc::pushFileDialogPath(L"C:\\Std\\Raum.dwg");
    // An empty path stands for a user who cancels.
    qenmfc::pushFileDialogPath(CString());
    CFileDialog dialog(TRUE, L"dwg", nullptr, OFN_HIDEREADONLY | OFN_ENABLESIZING, L"Zeichnungen (*.dwg)|*.dwg|");
    dialog.m_ofn.lpstrTitle = L"Titel";
    dialog.m_ofn.lpstrInitialDir = L"C:\\Std\\";
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), CString(L"C:\\Std\\Raum.dwg"));
    EXPECT_EQ(dialog.GetFileName(), CString(L"Raum.dwg"));
    EXPECT_EQ(dialog.GetFileExt(), CString(L"dwg"));
    CFileDialog second(FALSE);
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_TRUE(second.GetPathName().IsEmpty());
    // No script left: cancelled.
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    const auto log = qenmfc::fileDialogLog();
    // Cancelled calls are logged too, and the second dialog ran twice, which gives three entries.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(log[0].open);
    EXPECT_EQ(log[0].title, CString(L"Titel"));
    EXPECT_EQ(log[0].filter, CString(L"Zeichnungen (*.dwg)|*.dwg|"));
    EXPECT_EQ(log[0].initialDir, CString(L"C:\\Std\\"));
    EXPECT_EQ(log[0].defaultExt, CString(L"dwg"));
    EXPECT_EQ(log[0].flags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_ENABLESIZING));
    EXPECT_EQ(log[0].answer, IDOK);
    EXPECT_FALSE(log[1].open);
    EXPECT_EQ(log[1].answer, IDCANCEL);
    EXPECT_EQ(qenmfc::pendingFileDialogPaths(), 0u);
    qenmfc::clearFileDialogs();
}
