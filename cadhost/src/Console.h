#pragma once
// Output of the host program: wide text written to stdout as UTF-8.
#include <string_view>

void consolePrint(std::wstring_view text);
