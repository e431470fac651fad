/*
 * Loads a text file in one piece and tells the caller which encoding it found, so the same
 * encoding can be handed back when writing. Writing goes to a temporary file beside the target,
 * which is renamed over it as the last step.
 */
#include "TextFile.h"

#include <win/CodePage.h>
#include <win/Path.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

bool ReadTextFile(const CString& path, CString& text, TextEncoding& encoding)
{
    std::ifstream in(qenwin::toNativePath(path.GetString()), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    // Only a read error counts. An empty file sets the fail state on content, not on in, and gives
    // empty text as Cp1252.
    if (in.bad())
        return false;
    const std::string bytes = content.str();
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        encoding = TextEncoding::Utf16Le;
        // The mark is cut off here and added again by WriteTextFile, so it never shows up in the
        // text.
        text = CString(qenwin::utf16LeToWide(std::string_view(bytes).substr(2)));
    } else if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        encoding = TextEncoding::Utf8;
        text = CString(qenwin::codePageToWide(std::string_view(bytes).substr(3), CP_UTF8));
    } else {
        encoding = TextEncoding::Cp1252;
        text = CString(qenwin::codePageToWide(bytes, 1252));
    }
    return true;
}

bool WriteTextFile(const CString& path, const CString& text, TextEncoding encoding)
{
    std::string bytes;
    switch (encoding) {
    case TextEncoding::Utf16Le: bytes = "\xFF\xFE" + qenwin::wideToUtf16Le(text.str()); break;
    case TextEncoding::Utf8: bytes = "\xEF\xBB\xBF" + qenwin::wideToCodePage(text.str(), CP_UTF8); break;
    case TextEncoding::Cp1252: bytes = qenwin::wideToCodePage(text.str(), 1252); break;
    }
    const std::string target = qenwin::toNativePath(path.GetString());
    const std::string temporary = target + ".ostrel~";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushed so that an error in the buffered rest shows in the test below.
        out.flush();
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
