// The command-link dialog without a screen: answers from the UI service's script, what it showed
// kept with the messages.
#include <halcore/CCommandLinkDialog.h>

#include <win/UiService.h>

#include <gtest/gtest.h>

namespace {

class CommandLinkDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ui.clear(); }
    void TearDown() override { ui.clear(); }

    // A dialog of two links with notes and a check box, not ticked.
    static CCommandLinkDialog twoLinks()
    {
        CCommandLinkDialog dialog(L"Titel", L"Frage?", L"Mehr Text");
        EXPECT_EQ(dialog.AddLink(L"Ja", L"Es geschieht etwas."), 0);
        EXPECT_EQ(dialog.AddLink(L"Nein"), 1);
        dialog.SetVerification(L"Nicht mehr fragen.", false);
        return dialog;
    }

    qenwin::UiService& ui = qenwin::UiService::instance();
};

}  // namespace

TEST_F(CommandLinkDialogTest, TheScriptChoosesTheLinkAndTheBoxState)
{
    struct Case {
        std::vector<int> script;
        int answer;
        bool checked;
        std::size_t left;
    };
    const Case cases[] = {
        {{1, 1}, 1, true, 0},    // second link, box ticked
        {{0, 0}, 0, false, 0},   // first link, box left clear
        {{-1}, -1, false, 0},    // closed; no answer left for the box
        {{5, 1, 7}, -1, true, 1},  // no such link counts as closed; the third answer stays
        {{}, 0, false, 0},       // no script: the first link
    };
    for (const Case& c : cases) {
        ui.clear();
        for (const int answer : c.script)
            ui.pushAnswer(answer);
        CCommandLinkDialog dialog = twoLinks();
        EXPECT_EQ(dialog.DoModal(), c.answer);
        EXPECT_EQ(dialog.IsVerificationChecked(), c.checked);
        EXPECT_EQ(ui.pendingAnswers(), c.left);
    }
}

TEST_F(CommandLinkDialogTest, WhatItShowedIsLogged)
{
    CCommandLinkDialog dialog = twoLinks();
    dialog.SetCancelButton(true);
    ui.pushAnswer(0);
    ASSERT_EQ(dialog.DoModal(), 0);
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, L"Titel");
    EXPECT_EQ(messages[0].text,
              L"Frage?\nMehr Text\n[0] Ja - Es geschieht etwas.\n[1] Nein\n[Cancel]\n[ ] Nicht mehr fragen.");
    EXPECT_EQ(messages[0].answer, 0);
}

TEST_F(CommandLinkDialogTest, ShowSimpleSplitsTheLinksAndHandsBackTheBox)
{
    ui.pushAnswer(2);
    ui.pushAnswer(1);
    bool checked = false;
    EXPECT_EQ(CCommandLinkDialog::ShowSimple(L"T", L"M", L"", L"A;B;;C;", L"Box", &checked), 2);
    EXPECT_TRUE(checked);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, L"M\n[0] A\n[1] B\n[2] C\n[ ] Box");

    // Without a verification text there is no box: a second answer is not taken.
    ui.clear();
    ui.pushAnswer(1);
    ui.pushAnswer(1);
    EXPECT_EQ(CCommandLinkDialog::ShowSimple(L"T", L"M", L"", L"Ja;Nein"), 1);
    EXPECT_EQ(ui.pendingAnswers(), 1u);

    // A dialog without links can only be closed.
    ui.clear();
    EXPECT_EQ(CCommandLinkDialog::ShowSimple(L"T", L"M", L"", L""), -1);
}
