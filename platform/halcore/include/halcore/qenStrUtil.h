#pragma once
// Text helpers.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>
#include <mfc/CStringArray.h>
#include <mfc/CStringList.h>
#include <win/CodePage.h>

#include <string>
#include <string_view>
#include <vector>

class HALCORE_API qenStrUtil {
public:
    // The g++ symbol of a function bound by its MSVC decorated name ("?getOrthomode@@YAHXZ" ->
    // "_Z12getOrthomodev"); a name that is not decorated (no leading '?') comes back unchanged;
    // a decorated form that cannot be translated (function templates, operators, function pointers)
    // gives the empty text.
    static std::string translateDecoratedName(std::string_view decorated);

    // Field number field (from 1) of text split at sep; empty when missing.
    static CString GetSubStr(const CString& text, int field, wchar_t sep);
    static bool BeginsWith(const CString& text, const CString& prefix, bool bNoCase = false);
    // Replaces every occurrence of what, found ignoring case, by replacement (left to right,
    // replacements are not searched again); answers the number of replacements. An empty what
    // replaces nothing.
    static int ReplaceNoCase(CString& text, const CString& what, const CString& replacement);
    // The last character, 0 for the empty text.
    static wchar_t GetLastChar(const CString& text);
    // Only the digits 0-9 of text.
    static CString removeAllNonNumeric(const CString& text);
    // '*' any run of characters, '?' one character; by default ignoring case.
    static bool MatchesWildcardPattern(const CString& text, const CString& pattern, bool bNoCase = true);
    // The text before / after the last occurrence of what; the whole text when it does not occur.
    static CString SubStrLeftFromLastOccurence(const CString& text, const CString& what);
    static CString SubStrRightFromLastOccurence(const CString& text, const CString& what);
    // The text before the first occurrence of what; the whole text when it does not occur (or
    // what is empty).
    static CString SubStrLeftFromFirstOccurence(const CString& text, const CString& what);
    static CString SubStrLeftFromFirstOccurence(const CString& text, wchar_t what)
    {
        return SubStrLeftFromFirstOccurence(text, CString(what));
    }
    // The text after the first occurrence of what; the whole text when it does not occur (or
    // what is empty).
    static CString SubStrRightFromFirstOccurence(const CString& text, const CString& what);
    static CString SubStrRightFromFirstOccurence(const CString& text, wchar_t what)
    {
        return SubStrRightFromFirstOccurence(text, CString(what));
    }
    static CString SubStrLeftFromLastOccurence(const CString& text, wchar_t what)
    {
        return SubStrLeftFromLastOccurence(text, CString(what));
    }
    static CString SubStrRightFromLastOccurence(const CString& text, wchar_t what)
    {
        return SubStrRightFromLastOccurence(text, CString(what));
    }
    // The text split at every occurrence of sep, in order ("a;;b": "a", "", "b"); parts is
    // emptied first. The empty text gives no part; an empty sep the whole text as one.
    static void separatedStringToArray(const CString& text, const CString& sep, CStringArray& parts);
    // text contains part, ignoring case; the empty part is contained in every text.
    static bool ContainsNoCase(const CString& text, const CString& part);
    // Tagged strings: the text between "<TAG>" and the next "</TAG>" (tag compared ignoring
    // case); false (value untouched) when the text holds no such pair.
    static bool GetTaggedValue(const CString& text, const CString& tag, CString& value);
    // The mode of exchange files (IFC, STEP, JSON) for the writers below: UTF-8, every line
    // ended by CR LF (also the line feeds inside a list entry).
    static constexpr UINT ExchangeFileMode = 3333;

    // Writes the lines, each ended by '\n', in the code page (UTF-8 by default) or, with
    // ExchangeFileMode, as an exchange file; with bAppend after the file's content. A new file
    // is written whole or not at all: an existing file is replaced only once the new text is
    // written completely.
    static bool writeStringlistToFile(const CString& path, const CStringArray& lines,
                                      UINT codePage = CP_UTF8, bool bAppend = false);
    static bool writeStringlistToFile(const CString& path, const CStringList& lines,
                                      UINT codePage = CP_UTF8, bool bAppend = false);
    // Writes the text as it is in the code page or, with ExchangeFileMode, as UTF-8 with every
    // line feed written CR LF. bOverwrite false refuses an existing file; bAppend adds to it.
    static bool writeStringBufferToFile(const CString& path, const CString& text, bool bOverwrite = true,
                                        UINT codePage = CP_UTF8, bool bAppend = false);
    // Writes the chunks one after the other as they are, whole or not at all (as above).
    static bool writeBytesToFile(const CString& path, const std::vector<std::string_view>& chunks);

    // The whole file converted from the code page (1252, 65001, ...). With bDetectUnicode a file
    // that begins with a Unicode mark (UTF-8, UTF-16LE) is read in that encoding and the mark
    // dropped; otherwise every byte goes through the code page. false (text emptied) when the
    // file cannot be read or the code page is not available.
    static bool readStringBufferFromFile(CString& text, const CString& path, UINT codePage = CP_UTF8,
                                         bool bDetectUnicode = true);
    // The file's lines (split at LF, a CR before it dropped; no entry after a last line
    // feed), read as readStringBufferFromFile reads; lines is emptied first.
    static bool readStringlistFromFile(CStringArray& lines, const CString& path, UINT codePage = CP_UTF8,
                                       bool bDetectUnicode = true);
    static bool readStringlistFromFile(CStringList& lines, const CString& path, UINT codePage = CP_UTF8,
                                       bool bDetectUnicode = true);

    // True for a null pointer and for the empty text.
    static bool IsEmpty(const wchar_t* text) noexcept { return text == nullptr || *text == L'\0'; }
    static bool IsEmpty(const CString& text) noexcept { return text.IsEmpty(); }

private:
    static bool writeLines(const CString& path, const std::vector<const CString*>& lines, UINT codePage,
                           bool bAppend);
    static bool writeBytes(const CString& path, const std::wstring& text, UINT codePage, bool bAppend);
    static bool readLines(const CString& path, UINT codePage, bool bDetectUnicode, std::vector<CString>& lines);
};
