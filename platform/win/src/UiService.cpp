/*
 * Answers message boxes, choice dialogs, key queries and debug output without a window system, for
 * the Windows-style functions at the end and for direct callers. One process-wide UiService holds
 * the queued answers, the message log, the held keys and the debug text, all guarded by mutex_. A
 * dialog takes the oldest queued answer first, then asks on the terminal if interactive() allows
 * it, and otherwise uses the default. Whichever way it was answered, the message is logged with
 * its answer. The lock is not held while an answer is being worked out.
 */
#include <win/UiService.h>

#include "Utf8.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace qenwin {

namespace {

using detail::InvalidBytes;

// The order matters: default button flags and the numbers typed on the terminal both index into
// this list.
std::vector<int> buttonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
  }
}

const char* buttonName(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    case IDTRYAGAIN: return "Try again";
    case IDCONTINUE: return "Continue";
    default: return "?";
  }
}

std::string utf8(const std::wstring& text) { return detail::wideToUtf8(text, InvalidBytes::Replace); }

// Asked on the terminal only when a person can answer: a terminal on standard input, not under test.
bool interactive() { return ::isatty(STDIN_FILENO) == 1 && !std::getenv("QEN_TEST_DIR"); }

// Both keys of a pair count for the generic key.
bool keyMatches(int held, int asked) {
  if (held == asked) return true;
  switch (asked) {
    case VK_SHIFT: return held == VK_LSHIFT || held == VK_RSHIFT;
    case VK_CONTROL: return held == VK_LCONTROL || held == VK_RCONTROL;
    case VK_MENU: return held == VK_LMENU || held == VK_RMENU;
    default: return false;
  }
}

}  // namespace

// Allocated once and not deleted, so static destructors that still show messages or write debug
// output find it alive.
UiService& UiService::instance() {
  static auto* service = new UiService;  // lives until the very end of the process
  return *service;
}

int UiService::defaultAnswer(UINT type) noexcept {
  const std::vector<int> buttons = buttonsOf(type);
  // The default button flags sit in bits 8 and up, so the shift gives a zero-based index. MB_YESNO
  // with MB_DEFBUTTON2 (0x100) gives 1, hence IDNO; an index beyond the buttons picks the first
  // one.
  const size_t index = (type & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

int UiService::messageBox(const wchar_t* text, const wchar_t* caption, UINT type) {
  return messageBox(text, caption, type, std::vector<std::wstring>());
}

// With custom labels the answer is a one-based label position; without them it is a standard
// button id such as IDYES.
int UiService::messageBox(const wchar_t* text, const wchar_t* caption, UINT type,
                          const std::vector<std::wstring>& labels, HWND owner) {
  MessageRecord record{text ? text : L"", caption ? caption : L"Error", type, 0, labels, owner};
  const size_t defIndex = (type & MB_DEFMASK) >> 8;
  const int labelDefault = static_cast<int>(defIndex < labels.size() ? defIndex + 1 : 1);
  const auto fallback = [&] { return labels.empty() ? defaultAnswer(type) : labelDefault; };
  const bool scripted = takeAnswer(record.answer);
  // A scripted answer that names no label is replaced by the default label. With three labels, 0
  // and 4 are both out of range. Scripted answers for standard buttons are taken as they are.
  if (scripted && !labels.empty() && (record.answer < 1 || static_cast<size_t>(record.answer) > labels.size()))
    record.answer = labelDefault;
  if (!scripted) {
    if (interactive()) {
      record.answer = askTerminal(record);
    } else {
      record.answer = fallback();
      std::fprintf(stderr, "[message box] %s: %s -> %s\n", utf8(record.caption).c_str(), utf8(record.text).c_str(),
                   labels.empty() ? buttonName(record.answer) : utf8(labels[record.answer - 1]).c_str());
    }
  }
  // Locked only now: takeAnswer() takes the same mutex itself, and waiting on the terminal must
  // not block other users of the service.
  std::lock_guard lock(mutex_);
  messages_.push_back(record);
  return record.answer;
}

// Returns the same kind of value as messageBox(): a label position when the record has labels,
// otherwise a button id.
int UiService::askTerminal(const MessageRecord& record) const {
  if (!record.buttons.empty()) {
    const size_t defIndex = (record.type & MB_DEFMASK) >> 8;
    const int fallback = static_cast<int>(defIndex < record.buttons.size() ? defIndex + 1 : 1);
    std::fprintf(stderr, "\n== %s ==\n%s\n", utf8(record.caption).c_str(), utf8(record.text).c_str());
    for (size_t i = 0; i < record.buttons.size(); ++i)
      std::fprintf(stderr, "  [%zu] %s%s\n", i + 1, utf8(record.buttons[i]).c_str(),
                   static_cast<int>(i + 1) == fallback ? " (default)" : "");
    std::fprintf(stderr, "> ");
    char line[64];
    // End of input counts as the default.
    if (!std::fgets(line, sizeof line, stdin)) return fallback;
    const long choice = std::strtol(line, nullptr, 10);
    // strtol gives 0 for an empty line or one without a leading number, which is out of range and
    // so selects the default.
    return choice >= 1 && static_cast<size_t>(choice) <= record.buttons.size() ? static_cast<int>(choice) : fallback;
  }
  const std::vector<int> buttons = buttonsOf(record.type);
  const int fallback = defaultAnswer(record.type);
  std::fprintf(stderr, "\n== %s ==\n%s\n", utf8(record.caption).c_str(), utf8(record.text).c_str());
  for (size_t i = 0; i < buttons.size(); ++i)
    std::fprintf(stderr, "  [%zu] %s%s\n", i + 1, buttonName(buttons[i]), buttons[i] == fallback ? " (default)" : "");
  std::fprintf(stderr, "> ");
  char line[64];
  if (!std::fgets(line, sizeof line, stdin)) return fallback;
  const long choice = std::strtol(line, nullptr, 10);
  // Typed numbers start at 1: "2" for MB_YESNO picks buttons[1], which is IDNO.
  return choice >= 1 && static_cast<size_t>(choice) <= buttons.size() ? buttons[choice - 1] : fallback;
}

// Returns a zero-based option index, unlike the one-based labels of messageBox(). The fallback is
// stored in the record at the start and stays there unless a queued answer or a valid typed number
// replaces it; a queued answer is not checked against the options.
int UiService::askChoice(const wchar_t* text, const wchar_t* caption, const std::vector<std::wstring>& options,
                         int fallback) {
  MessageRecord record{text ? text : L"", caption ? caption : L"", 0, fallback};
  if (!takeAnswer(record.answer)) {
    if (interactive()) {
      std::fprintf(stderr, "\n== %s ==\n%s\n", utf8(record.caption).c_str(), utf8(record.text).c_str());
      for (size_t i = 0; i < options.size(); ++i) std::fprintf(stderr, "  [%zu] %s\n", i + 1, utf8(options[i]).c_str());
      std::fprintf(stderr, "> ");
      char line[64];
      if (std::fgets(line, sizeof line, stdin)) {
        const long choice = std::strtol(line, nullptr, 10);
        if (choice >= 1 && static_cast<size_t>(choice) <= options.size()) record.answer = static_cast<int>(choice - 1);
      }
    } else {
      std::fprintf(stderr, "[dialog] %s: %s -> %d\n", utf8(record.caption).c_str(), utf8(record.text).c_str(),
                   record.answer);
    }
  }
  std::lock_guard lock(mutex_);
  messages_.push_back(record);
  return record.answer;
}

// Answers are used in the order they were pushed. The callable is moved out under the lock but run
// after its release, so it may call this service itself, for instance to push another answer or
// look at messages().
bool UiService::takeAnswer(int& answer) {
  std::function<int()> next;
  {
    std::lock_guard lock(mutex_);
    if (answers_.empty()) return false;
    next = std::move(answers_.front());
    answers_.erase(answers_.begin());
  }
  answer = next();
  return true;
}

// Wraps the fixed value as a callable, so both kinds share one queue and keep their order.
void UiService::pushAnswer(int answer) {
  pushAnswer([answer] { return answer; });
}

void UiService::pushAnswer(std::function<int()> answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(std::move(answer));
}

size_t UiService::pendingAnswers() const {
  std::lock_guard lock(mutex_);
  return answers_.size();
}

// Returns a copy, so the caller can walk it while other threads add messages.
std::vector<MessageRecord> UiService::messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

// Resets all recorded and scripted state under one lock, so no other thread sees it half cleared.
void UiService::clear() {
  std::lock_guard lock(mutex_);
  answers_.clear();
  messages_.clear();
  keysDown_.clear();
  debugOutput_.clear();
}

void UiService::setKeyDown(int virtualKey, bool down) {
  std::lock_guard lock(mutex_);
  // Removing the key first keeps at most one entry for it, so a single release is enough after
  // repeated presses.
  std::erase(keysDown_, virtualKey);
  if (down) keysDown_.push_back(virtualKey);
}

bool UiService::isKeyDown(int virtualKey) const {
  std::lock_guard lock(mutex_);
  // Holding VK_LSHIFT answers yes for VK_SHIFT, but holding the generic VK_SHIFT does not answer
  // for VK_LSHIFT.
  return std::any_of(keysDown_.begin(), keysDown_.end(), [&](int held) { return keyMatches(held, virtualKey); });
}

void UiService::appendDebugOutput(const std::wstring& text) {
  std::lock_guard lock(mutex_);
  debugOutput_ += text;
}

std::wstring UiService::debugOutput() const {
  std::lock_guard lock(mutex_);
  return debugOutput_;
}

void UiService::clearDebugOutput() {
  std::lock_guard lock(mutex_);
  debugOutput_.clear();
}

}  // namespace qenwin

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return qenwin::UiService::instance().messageBox(text, caption, type, {}, owner);
}

SHORT GetAsyncKeyState(int virtualKey) {
  // The high bit means the key is down now. The low bit, pressed since the last call, is not
  // tracked.
  return qenwin::UiService::instance().isKeyDown(virtualKey) ? static_cast<SHORT>(0x8000) : SHORT{0};
}

void OutputDebugStringW(LPCWSTR text) {
  if (text) qenwin::UiService::instance().appendDebugOutput(text);
}

void OutputDebugStringA(LPCSTR text) {
  if (text) qenwin::UiService::instance().appendDebugOutput(qenwin::detail::utf8ToWide(text, qenwin::detail::InvalidBytes::Replace));
}
