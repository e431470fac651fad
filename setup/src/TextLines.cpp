/*
 * Reads whole files in binary mode and decodes them, either into a list of lines or into one text
 * for display, and cuts a text at a separator. Both readers empty their output before they open
 * the file, so a failed read leaves nothing stale behind. Decoding comes before the search for
 * line ends, which are therefore looked for in characters and not in raw bytes.
 */
#include "TextLines.h"

#include <win/CodePage.h>
#include <win/Path.h>

#include <fstream>
#include <iterator>

bool ReadTextLines(const CString& path, unsigned codePage, std::vector<CString>& lines)
{
    lines.clear();
    std::ifstream in(qenwin::toNativePath(path.GetString()), std::ios::binary);
    if (!in)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::wstring text = qenwin::codePageToWide(bytes, codePage);
    size_t start = 0;
    // A closing LF adds no empty last line: "a\n" gives one line, "a\n\nb" gives three, and an
    // empty file gives none but still answers true.
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        lines.emplace_back(line.c_str());
        start = end + 1;
    }
    return true;
}

bool ReadTextFile(const CString& path, unsigned codePage, CString& text)
{
    text.Empty();
    std::ifstream in(qenwin::toNativePath(path.GetString()), std::ios::binary);
    if (!in)
        return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::wstring wide;
    // The mark is cut off before decoding, so it never becomes part of the text.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        wide = qenwin::codePageToWide(bytes.substr(3), CP_UTF8);
    } else if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
               static_cast<unsigned char>(bytes[1]) == 0xFE) {
        wide = qenwin::utf16LeToWide(std::string_view(bytes).substr(2));
    } else {
        wide = qenwin::codePageToWide(bytes, codePage);
    }
    std::wstring out;
    for (size_t i = 0; i < wide.size(); ++i) {
        // A LF that already follows a CR is left alone, so CR LF is not doubled.
        if (wide[i] == L'\n' && (i == 0 || wide[i - 1] != L'\r'))
            out += L'\r';
        out += wide[i];
    }
    text = out.c_str();
    return true;
}

std::vector<CString> SplitTokens(const CString& text, wchar_t separator)
{
    std::vector<CString> out;
    int start = 0;
    // The end position itself still counts: "a;" split at ";" gives "a" and an empty piece, and an
    // empty text gives one empty piece.
    while (start <= text.GetLength()) {
        int end = text.Find(separator, start);
        if (end < 0)
            end = text.GetLength();
        out.push_back(text.Mid(start, end - start));
        start = end + 1;
    }
    return out;
}
