#pragma once
// Message boxes, other dialogs, key state and debug output without a screen. Tests script the
// answers of message boxes and dialogs and the state of keys, and read what was shown.
#include <win/Export.h>
#include <win/WinTypes.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Buttons
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_CANCELTRYCONTINUE 0x00000006L
// Icons
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
// Default button
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFBUTTON4 0x00000300L
// Modality and placement (no effect here)
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFMASK 0x00000F00L

// Answers
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDTRYAGAIN 10
#define IDCONTINUE 11

// Virtual keys
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5

namespace qenwin {

struct MessageRecord {
  std::wstring text;
  std::wstring caption;
  UINT type = 0;
  int answer = 0;
  std::vector<std::wstring> buttons;  // labels of a box with buttons of its own
  HWND owner = nullptr;               // the owner window given to MessageBoxW
};

class WIN_API UiService {
public:
  static UiService& instance();

  // Shows a message box: the next scripted answer, else (no terminal on standard input, or under
  // test) the default button, with the text logged to stderr. An interactive terminal is asked.
  int messageBox(const wchar_t* text, const wchar_t* caption, UINT type);
  // A box with buttons of its own (labels, at least one): answers the number of the button
  // chosen, from 1; the default is the button MB_DEFBUTTONn of type (the first when there are
  // fewer). A scripted answer that names no button gives the default.
  int messageBox(const wchar_t* text, const wchar_t* caption, UINT type, const std::vector<std::wstring>& buttons,
                 HWND owner = nullptr);

  // A dialog other than a message box that offers options (indices 0 to n-1): the next scripted
  // answer as it was pushed, else the person at an interactive terminal, else fallback (logged to
  // stderr). Kept with the messages (type 0).
  int askChoice(const wchar_t* text, const wchar_t* caption, const std::vector<std::wstring>& options, int fallback);
  // Takes the next scripted answer, showing nothing; false when none is left.
  bool takeAnswer(int& answer);

  // Answers for the next message boxes and dialogs, used in order.
  void pushAnswer(int answer);
  // An answer worked out when its box comes up (outside the service's lock), so that a test can
  // change what the asking code sees while it is asked.
  void pushAnswer(std::function<int()> answer);
  size_t pendingAnswers() const;
  // Every message box shown since the last clear().
  std::vector<MessageRecord> messages() const;
  // Forgets messages, scripted answers, key states and debug output.
  void clear();

  // Key state for GetAsyncKeyState.
  void setKeyDown(int virtualKey, bool down);
  bool isKeyDown(int virtualKey) const;

  // Text handed to OutputDebugString.
  void appendDebugOutput(const std::wstring& text);
  std::wstring debugOutput() const;
  void clearDebugOutput();

  // The answer of the default button of a message box type.
  static int defaultAnswer(UINT type) noexcept;

private:
  UiService() = default;
  int askTerminal(const MessageRecord& record) const;

  mutable std::mutex mutex_;
  std::vector<std::function<int()>> answers_;
  std::vector<MessageRecord> messages_;
  std::vector<int> keysDown_;
  std::wstring debugOutput_;
};

}  // namespace qenwin

WIN_API int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
// Bit 0x8000 set while the key is held (VK_CONTROL also answers for VK_LCONTROL/VK_RCONTROL, ...).
WIN_API SHORT GetAsyncKeyState(int virtualKey);
WIN_API void OutputDebugStringW(LPCWSTR text);
WIN_API void OutputDebugStringA(LPCSTR text);
