/*
 * Checks message boxes that are answered without a user, scripted key states and collected debug
 * output. The tests put answers or keys into the UiService instance, call the Win32 functions and
 * compare what the service recorded. That instance is shared by the whole process, so the fixture
 * clears it before and after each test.
 */
#include <win/UiService.h>

#include <gtest/gtest.h>

using qenwin::UiService;

namespace {

class Ui : public ::testing::Test {
protected:
  void SetUp() override { UiService::instance().clear(); }
  void TearDown() override { UiService::instance().clear(); }
};

}  // namespace

TEST_F(Ui, ScriptedAnswersAreUsedInOrder) {
  UiService& ui = UiService::instance();
  ui.pushAnswer(IDNO);
  ui.pushAnswer(IDCANCEL);
  EXPECT_EQ(MessageBoxW(nullptr, L"Weiter?", L"Frage", MB_YESNO | MB_ICONQUESTION), IDNO);
  // The first box used up one of the two answers.
  EXPECT_EQ(ui.pendingAnswers(), 1u);
  EXPECT_EQ(MessageBoxW(nullptr, L"Speichern?", nullptr, MB_YESNOCANCEL), IDCANCEL);
  const auto messages = ui.messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, L"Weiter?");
  EXPECT_EQ(messages[0].caption, L"Frage");
  EXPECT_EQ(messages[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(messages[0].answer, IDNO);
  EXPECT_EQ(messages[1].caption, L"Error") << "the default caption";
}

TEST_F(Ui, UnscriptedAnswersTheDefaultButtonAndLogsTheText) {
  struct Case {
    UINT type;
    int answer;
  };
  // MB_DEFBUTTON2 and MB_DEFBUTTON3 pick the button by its place in the set: in yes, no, cancel
  // the second is IDNO. No answer is queued here, so each box falls back to that default.
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_ICONWARNING, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON3, IDYES},  // no third button: the first
      {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxW(nullptr, L"Required program part Größe.dll cannot be found.", L"Fehler", c.type), c.answer)
        << c.type;
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Fehler: Required program part Größe.dll cannot be found."), std::string::npos) << log;
  }
  EXPECT_EQ(UiService::instance().messages().size(), std::size(cases));
}

TEST_F(Ui, KeyStateIsScripted) {
  UiService& ui = UiService::instance();
  EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
  // The left key also counts for the general VK_CONTROL, but not for the right key or for Shift.
  ui.setKeyDown(VK_LCONTROL, true);
  // The top bit of the 16-bit state means that the key is down.
  EXPECT_NE(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);
  EXPECT_NE(GetAsyncKeyState(VK_LCONTROL), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_RCONTROL), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  ui.setKeyDown(VK_LCONTROL, false);
  EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
}

TEST_F(Ui, DebugOutputGoesIntoTheSink) {
  OutputDebugStringW(L"Größe ");
  // The narrow text is taken as UTF-8: these two bytes and the line break come out as "ä\n".
  OutputDebugStringA("\xC3\xA4\n");
  // A null text adds nothing to the sink.
  OutputDebugStringW(nullptr);
  EXPECT_EQ(UiService::instance().debugOutput(), L"Größe ä\n");
  UiService::instance().clearDebugOutput();
  EXPECT_EQ(UiService::instance().debugOutput(), L"");
}
