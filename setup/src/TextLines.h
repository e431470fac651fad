#pragma once
// A text file as lines, in a code page.
#include <mfc/CString.h>

#include <vector>

// False when the file cannot be read. Lines end at LF; a CR before it is dropped.
bool ReadTextLines(const CString& path, unsigned codePage, std::vector<CString>& lines);
// The whole file as text: UTF-8 or UTF-16 after their byte-order marks, else in the code page;
// line ends become CR LF (as an edit control shows them). False when it cannot be read.
bool ReadTextFile(const CString& path, unsigned codePage, CString& text);
// The pieces of text between separators, empty ones included.
std::vector<CString> SplitTokens(const CString& text, wchar_t separator);
