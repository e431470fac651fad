#pragma once
// A text file as lines, in a code page.
#include <mfc/CString.h>

#include <vector>

// False when the file cannot be read. Lines end at LF; a CR before it is dropped.
bool ReadTextLines(const CString& path, unsigned codePage, std::vector<CString>& lines);
// The pieces of text between separators, empty ones included.
std::vector<CString> SplitTokens(const CString& text, wchar_t separator);
