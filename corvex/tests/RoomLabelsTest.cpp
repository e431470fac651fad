// The room-label drawing file: completion, the question when it is missing, relative paths.
#include "CorvexTestDocument.h"

#include "corvex/project/RoomLabels.h"
#include "halvik/QENTARVARS.h"

#include <mfc/CFileDialog.h>
#include <win/UiService.h>

#include <qentest/TestEnv.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Runs the label file logic in a folder of its own. The message boxes and file dialogs take
// scripted answers and log their calls, so a test can tell what was asked without any window.
class RoomLabelsTest : public CorvexDocumentTest {
protected:
    void SetUp() override
    {
        CorvexDocumentTest::SetUp();
        install = qentest::testPath("install");
        // Has to match the path that GetFolder derives from the install folder variable set next.
        std::filesystem::create_directories(install / "Wexlo" / "User-Standards" / "Raumbeschrifter");
        ::setenv("QEN_INSTALL_FOLDER", install.c_str(), 1);
        // Both stores are global and outlive a test; an unused answer would otherwise be taken by
        // the next one.
        qenwin::UiService::instance().clear();
        qenmfc::clearFileDialogs();
    }
    void TearDown() override
    {
        ::unsetenv("QEN_INSTALL_FOLDER");
        qenwin::UiService::instance().clear();
        qenmfc::clearFileDialogs();
        CorvexDocumentTest::TearDown();
    }
    CString folder() const { return RoomLabels::GetFolder(); }
    static void configure(const wchar_t* value)
    {
        // make_set reports success with a positive result.
        ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"PV_ROOM_LABEL_BLOCK", CString(value), eVarSaveCfg), 0);
    }
    static CString configured() { return GetQeNtarVarsPtr()->getString(L"PV_ROOM_LABEL_BLOCK", eVarSaveCfg, L""); }

    std::filesystem::path install;
};

}  // namespace

TEST_F(RoomLabelsTest, CompletedFileWithoutQuestion)
{
    // Only the end is compared, as the start depends on the test directory. The literal has 38
    // characters and both sides are cut to the last 35; the closing backslash matters because file
    // names are appended directly.
    EXPECT_EQ(folder().Right(35), CString(L"\\Wexlo\\User-Standards\\Raumbeschrifter\\").Right(35));
    // One byte of content is enough, since only the file's existence counts here.
    qentest::writeFile("install/Wexlo/User-Standards/Raumbeschrifter/Raum.dwg", "x");
    configure(L"Raum");
    // The first argument asks for a path relative to the folder, the second suppresses the check
    // for the file. The configured name lacks its extension, which is completed.
    EXPECT_EQ(RoomLabels::GetFileName(false, false), folder() + L"Raum.dwg");
    EXPECT_EQ(RoomLabels::GetFileName(true, false), CString(L"Raum.dwg"));
    EXPECT_EQ(RoomLabels::GetBlockName(), CString(L"Raum"));
    EXPECT_TRUE(qenwin::UiService::instance().messages().empty());

    // Missing, but no check asked.
    configure(L"Fehlt.dwg");
    EXPECT_EQ(RoomLabels::GetFileName(false, true), folder() + L"Fehlt.dwg");
    EXPECT_EQ(RoomLabels::GetBlockName(), CString(L"Fehlt"));
    EXPECT_TRUE(qenwin::UiService::instance().messages().empty());
    EXPECT_TRUE(qenmfc::fileDialogLog().empty());
}

TEST_F(RoomLabelsTest, MissingFileAsksAndStoresTheChoice)
{
    configure(L"Fehlt");
    const CString chosen = folder() + L"Andere.dwg";
    // The answers are queued before the call, because the message box and the dialog take them
    // while GetFileName runs.
    qenwin::UiService::instance().pushAnswer(IDOK);
    qenmfc::pushFileDialogPath(chosen);
    EXPECT_EQ(RoomLabels::GetFileName(false, false), chosen);
    // The choice is stored with its full path, not relative to the folder.
    EXPECT_EQ(configured(), chosen);

    const auto messages = qenwin::UiService::instance().messages();
    // ASSERT, as the lines below index the first entry.
    ASSERT_EQ(messages.size(), 1u);
    // The mask leaves only the button set, so the icon is not prescribed.
    EXPECT_EQ(messages[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));
    EXPECT_NE(messages[0].text.find(L"Der eingestellte Raumbeschrifter wurde nicht gefunden."), std::wstring::npos);
    EXPECT_NE(messages[0].text.find((folder() + L"Fehlt.dwg").GetString()), std::wstring::npos);
    const auto dialogs = qenmfc::fileDialogLog();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].open);
    EXPECT_EQ(dialogs[0].title, CString(L"Raumbeschrifter zeigen"));
    EXPECT_EQ(dialogs[0].filter, CString(L"Zeichnungsdateien (*.dwg)|*.dwg|"));
    EXPECT_EQ(dialogs[0].initialDir, folder());
    EXPECT_EQ(dialogs[0].defaultExt, CString(L"dwg"));
    EXPECT_TRUE(dialogs[0].flags & OFN_HIDEREADONLY);
    EXPECT_TRUE(dialogs[0].flags & OFN_ENABLESIZING);

    // Relative to the folder when asked.
    qenwin::UiService::instance().pushAnswer(IDOK);
    // The file chosen before does not exist either, so the question comes again and needs a new
    // pair of answers.
    qenmfc::pushFileDialogPath(chosen);
    EXPECT_EQ(RoomLabels::GetFileName(true, false), CString(L"Andere.dwg"));
}

TEST_F(RoomLabelsTest, CancelKeepsTheConfiguredFile)
{
    configure(L"Fehlt");
    qenwin::UiService::instance().pushAnswer(IDCANCEL);
    // Even after Cancel the completed path is returned, so a caller can still receive the name of
    // a file that does not exist.
    EXPECT_EQ(RoomLabels::GetFileName(false, false), folder() + L"Fehlt.dwg");
    EXPECT_TRUE(qenmfc::fileDialogLog().empty());
    EXPECT_EQ(configured(), CString(L"Fehlt"));

    // OK, then Cancel in the file dialog.
    qenwin::UiService::instance().pushAnswer(IDOK);
    // An empty path stands for Cancel in the file dialog.
    qenmfc::pushFileDialogPath(CString());
    EXPECT_EQ(RoomLabels::GetFileName(false, false), folder() + L"Fehlt.dwg");
    EXPECT_EQ(qenmfc::fileDialogLog().size(), 1u);
    EXPECT_EQ(configured(), CString(L"Fehlt"));
}

TEST_F(RoomLabelsTest, ABlockOfTheNameInTheDrawingNeedsNoFile)
{
    configure(L"Fehlt");
    auto* block = new AcDbBlockTableRecord();
    block->setName(L"Fehlt");
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    ASSERT_EQ(table->add(id, block), Acad::eOk);
    // Table and block are closed before the lookup, which needs to read them.
    table->close();
    block->close();
    EXPECT_EQ(RoomLabels::GetFileName(false, false), folder() + L"Fehlt.dwg");
    // No answer was queued; the block's name alone prevents the question.
    EXPECT_TRUE(qenwin::UiService::instance().messages().empty());
}

TEST_F(RoomLabelsTest, RelativePaths)
{
    const CString f = folder();
    CString lower = f + L"Sub\\Raum.dwg";
    lower.MakeLower();
    EXPECT_EQ(RoomLabels::CalcRelativePath(f + L"Sub\\Raum.dwg"), CString(L"Sub\\Raum.dwg"));
    // The folder is recognised regardless of case, while the remainder keeps the case it was given
    // in.
    EXPECT_EQ(RoomLabels::CalcRelativePath(lower), CString(L"sub\\raum.dwg"));
    EXPECT_EQ(RoomLabels::CalcRelativePath(L"D:\\Andere\\Raum.dwg"), CString(L"D:\\Andere\\Raum.dwg"));
    EXPECT_EQ(RoomLabels::CalcRelativePath(L"Raum.dwg"), CString(L"Raum.dwg"));
    // An absolute configured path outside the folder stays as it is.
    configure(L"D:\\Andere\\Raum");
    // The extension is completed for this path too, and the missing file raises no question
    // because the check is suppressed.
    EXPECT_EQ(RoomLabels::GetFileName(true, true), CString(L"D:\\Andere\\Raum.dwg"));
}
