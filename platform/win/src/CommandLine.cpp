/*
 * Rebuilds a Windows-style command line from the arguments of the running process. They are read
 * from /proc/self/cmdline, widened, quoted and joined with spaces, so that a parser following the
 * Microsoft quoting rules can split them again.
 */
#include <win/Process.h>

#include "Utf8.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

namespace {

// Backslashes are special just before a quote, so they are counted and written once the next
// character is known. One backslash followed by a quote becomes three backslashes and the quote.
void appendQuoted(std::wstring& line, const std::wstring& argument)
{
  // An empty argument must be written as "" or it would vanish from the line.
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"')
      line.append(backslashes * 2 + 1, L'\\');
    else
      line.append(backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  // These stand before the closing quote and are doubled, or the last one would escape it.
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

std::vector<std::wstring> processArguments()
{
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::wstring> arguments;
  size_t start = 0;
  // Zero bytes end the arguments, and two in a row yield an empty argument, which is kept. An
  // unreadable file gives an empty list.
  while (start < raw.size()) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos)
      end = raw.size();
    arguments.push_back(qenwin::detail::utf8ToWide(std::string_view(raw).substr(start, end - start),
                                                   qenwin::detail::InvalidBytes::Escape));
    start = end + 1;
  }
  return arguments;
}

}  // namespace

namespace qenwin {

std::wstring joinCommandLine(const std::vector<std::wstring>& arguments)
{
  std::wstring line;
  for (const std::wstring& argument : arguments) {
    if (!line.empty() || &argument != &arguments.front())
      line += L' ';
    appendQuoted(line, argument);
  }
  return line;
}

}  // namespace qenwin

// Callers share this one writable buffer: a change made through the pointer is seen by later
// callers, and the pointer must not be freed.
LPWSTR GetCommandLineW()
{
  // Built once; the process's arguments do not change.
  static std::wstring line = qenwin::joinCommandLine(processArguments());
  return line.data();
}
