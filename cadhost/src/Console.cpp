/*
 * Converts wide text to UTF-8 bytes and flushes stdout after each write.
 */
#include "Console.h"

#include <win/CodePage.h>

#include <cstdio>
#include <string>

void consolePrint(std::wstring_view text)
{
    const std::string line = qenwin::wideToCodePage(text, CP_UTF8);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}
