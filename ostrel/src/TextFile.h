#pragma once
// Whole text files as the installation utilities read and write them: Unicode when they begin
// with a mark (UTF-8 EF BB BF or UTF-16LE FF FE), otherwise Windows-1252.
#include <mfc/CString.h>

enum class TextEncoding { Cp1252, Utf8, Utf16Le };

// false when the file cannot be read.
bool ReadTextFile(const CString& path, CString& text, TextEncoding& encoding);
// Writes with the encoding's mark (none for 1252); the file is replaced only when the whole text
// was written. false when it cannot be written.
bool WriteTextFile(const CString& path, const CString& text, TextEncoding encoding);
