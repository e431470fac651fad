#pragma once
// Output on the host's command line. The text goes to one sink that tests read back
// (qenacad::commandLine().text()) and that the host program may echo to standard output.
#include <acad/resbuf.h>
#include <mfc/Format.h>

#include <string>
#include <string_view>

namespace qenacad {

// Everything printed on the command line since the last clear().
class ACAD_API CommandLine {
public:
    const std::wstring& text() const { return text_; }
    void clear() { text_.clear(); }
    void write(std::wstring_view text);
    // With echo on, each write is also written to standard output (UTF-8).
    void setEcho(bool on) { echo_ = on; }
    bool echo() const { return echo_; }

private:
    std::wstring text_;
    bool echo_ = false;
};

ACAD_API CommandLine& commandLine();

}  // namespace qenacad

// Prints the formatted text (printf-style with the platform's meanings, see <mfc/Format.h>).
// Answers RTNORM.
template <class... A>
int acutPrintf(const wchar_t* format, const A&... args)
{
    qenacad::commandLine().write(qenmfc::format(format, args...));
    return RTNORM;
}

// Prints the text unformatted; null prints nothing. Answers RTNORM.
ACAD_API int acedPrompt(const wchar_t* text);
