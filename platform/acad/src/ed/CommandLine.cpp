/*
 * Collects command-line text in a buffer and, while echo is on, also writes it to standard output
 * as UTF-8.
 */
#include <acad/acutPrint.h>

#include <cstdio>

#include <win/CodePage.h>

namespace qenacad {

void CommandLine::write(std::wstring_view text)
{
    text_.append(text);
    if (echo_ && !text.empty()) {
        const std::string utf8 = qenwin::wideToCodePage(text, CP_UTF8);
        std::fwrite(utf8.data(), 1, utf8.size(), stdout);
        std::fflush(stdout);
    }
}

CommandLine& commandLine()
{
    static CommandLine line;
    return line;
}

}  // namespace qenacad

int acedPrompt(const wchar_t* text)
{
    // Null text is ignored and still gives RTNORM.
    if (text)
        qenacad::commandLine().write(text);
    return RTNORM;
}
