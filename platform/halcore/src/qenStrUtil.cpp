/*
 * Cuts, searches and compares strings, and reads and writes text files in a chosen code page. The
 * writers gather their text first and meet in writeBytes, which converts it and then appends or
 * replaces the file; the list readers go through readLines, which splits what
 * readStringBufferFromFile decoded. ExchangeFileMode is a special code page value for the writers
 * that means UTF-8 with CRLF line ends. The functions keep no state between calls.
 */
#include <halcore/qenStrUtil.h>

#include <halcore/CLogger.h>

#include "detail/DecoratedName.h"
#include "detail/Text.h"

#include <win/CRuntime.h>

#include <cstdio>

#include <unistd.h>

using halcore::detail::view;

std::string qenStrUtil::translateDecoratedName(std::string_view decorated)
{
    // Only names with a leading '?' go through the translation; others come back unchanged.
    if (decorated.empty() || decorated.front() != '?')
        return std::string(decorated);
    return halcore::detail::msvcToItanium(decorated);
}

CString qenStrUtil::GetSubStr(const CString& text, int field, wchar_t sep)
{
    // Fields count from 1: field 2 of "a;b;c" starts at index 2, ends at 3 and gives "b". A field
    // past the last gives an empty string, just like a field that is empty.
    if (field < 1)
        return CString();
    int start = 0;
    for (int i = 1; i < field; ++i) {
        const int next = text.Find(sep, start);
        if (next < 0)
            return CString();
        start = next + 1;
    }
    const int end = text.Find(sep, start);
    return end < 0 ? text.Mid(start) : text.Mid(start, end - start);
}

bool qenStrUtil::BeginsWith(const CString& text, const CString& prefix, bool bNoCase)
{
    // Checked first so that the cut below has the full length of the prefix.
    if (prefix.GetLength() > text.GetLength())
        return false;
    const std::wstring_view head = view(text).substr(0, static_cast<std::size_t>(prefix.GetLength()));
    return bNoCase ? halcore::detail::equalsNoCase(head, view(prefix)) : head == view(prefix);
}

wchar_t qenStrUtil::GetLastChar(const CString& text)
{
    return text.IsEmpty() ? L'\0' : text[text.GetLength() - 1];
}

CString qenStrUtil::removeAllNonNumeric(const CString& text)
{
    CString out;
    // Only the ASCII digits count, and signs and decimal points go too: "+49 (0)7" becomes "4907".
    for (wchar_t c : view(text))
        if (c >= L'0' && c <= L'9')
            out += c;
    return out;
}

bool qenStrUtil::MatchesWildcardPattern(const CString& text, const CString& pattern, bool bNoCase)
{
    const std::wstring_view t = view(text);
    const std::wstring_view p = view(pattern);
    auto same = [bNoCase](wchar_t a, wchar_t b) {
        return a == b || (bNoCase && qenwin::lowerChar(a) == qenwin::lowerChar(b));
    };
    // Greedy matching with one backtrack point: linear in practice, never exponential.
    std::size_t ti = 0, pi = 0, starP = std::wstring_view::npos, starT = 0;
    while (ti < t.size()) {
        // Remembers the star and where its match begins, and at first lets it match nothing.
        // Tested before the literal comparison, so a star in the pattern is a wildcard even where
        // the text holds a star.
        if (pi < p.size() && p[pi] == L'*') {
            starP = pi++;
            starT = ti;
        } else if (pi < p.size() && (p[pi] == L'?' || same(p[pi], t[ti]))) {
            ++pi;
            ++ti;
        } else if (starP != std::wstring_view::npos) {
            // On a mismatch the last star takes one more character and matching resumes behind it.
            // With "aab" and "*ab" the second a fails against b, the star takes the first a, and
            // "ab" then fits.
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    // The text is used up, so what is left of the pattern can match only if it is all stars.
    while (pi < p.size() && p[pi] == L'*')
        ++pi;
    return pi == p.size();
}

namespace {

int lastOccurrence(const CString& text, const CString& what)
{
    // rfind would find an empty string at the end of the text; -1 makes the callers return the
    // whole text instead.
    if (what.IsEmpty())
        return -1;
    const std::size_t at = view(text).rfind(view(what));
    return at == std::wstring_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

CString qenStrUtil::SubStrLeftFromLastOccurence(const CString& text, const CString& what)
{
    const int at = lastOccurrence(text, what);
    // Without a match the whole text comes back. "a/b/c" with "/" gives "a/b" here, but "a" from
    // the variant for the first occurrence.
    return at < 0 ? text : text.Left(at);
}

CString qenStrUtil::SubStrLeftFromFirstOccurence(const CString& text, const CString& what)
{
    const int at = what.IsEmpty() ? -1 : text.Find(what);
    return at < 0 ? text : text.Left(at);
}

CString qenStrUtil::SubStrRightFromFirstOccurence(const CString& text, const CString& what)
{
    const int at = what.IsEmpty() ? -1 : text.Find(what);
    // "a/b/c" with "/" gives "b/c". Text without the separator comes back whole, not empty, so the
    // result does not show whether there was a match.
    return at < 0 ? text : text.Mid(at + what.GetLength());
}

void qenStrUtil::separatedStringToArray(const CString& text, const CString& sep, CStringArray& parts)
{
    parts.RemoveAll();
    if (text.IsEmpty())
        return;
    if (sep.IsEmpty()) {
        parts.Add(text);
        return;
    }
    int from = 0;
    // Empty parts are kept, at the end as well: "a,,b," gives "a", "", "b" and "". An empty text
    // gives no part at all.
    for (int at = text.Find(sep, from); at >= 0; at = text.Find(sep, from)) {
        parts.Add(text.Mid(from, at - from));
        from = at + sep.GetLength();
    }
    parts.Add(text.Mid(from));
}

bool qenStrUtil::ContainsNoCase(const CString& text, const CString& part)
{
    CString upperText(text), upperPart(part);
    upperText.MakeUpper();
    upperPart.MakeUpper();
    return upperText.Find(upperPart) >= 0;
}

CString qenStrUtil::SubStrRightFromLastOccurence(const CString& text, const CString& what)
{
    const int at = lastOccurrence(text, what);
    return at < 0 ? text : text.Mid(at + what.GetLength());
}

bool qenStrUtil::writeStringlistToFile(const CString& path, const CStringArray& lines, UINT codePage, bool bAppend)
{
    // Holds pointers into the caller's list instead of copies; they are needed only until
    // writeLines returns.
    std::vector<const CString*> all;
    for (INT_PTR i = 0; i < lines.GetSize(); ++i)
        all.push_back(&lines[i]);
    return writeLines(path, all, codePage, bAppend);
}

bool qenStrUtil::writeStringlistToFile(const CString& path, const CStringList& lines, UINT codePage, bool bAppend)
{
    std::vector<const CString*> all;
    for (POSITION pos = lines.GetHeadPosition(); pos;)
        all.push_back(&lines.GetNext(pos));
    return writeLines(path, all, codePage, bAppend);
}

bool qenStrUtil::writeLines(const CString& path, const std::vector<const CString*>& lines, UINT codePage,
                            bool bAppend)
{
    const wchar_t* const end = codePage == ExchangeFileMode ? L"\r\n" : L"\n";
    std::size_t size = 0;
    for (const CString* line : lines)
        size += static_cast<std::size_t>(line->GetLength()) + 2;
    std::wstring text;
    text.reserve(size);
    const bool crlf = codePage == ExchangeFileMode;
    for (const CString* line : lines) {
        // Line breaks inside a line get the exchange form too: "a\nb" is written as "a\r\nb\r\n".
        // A '\n' that already follows a '\r' is left alone.
        if (crlf && line->Find(L'\n') >= 0) {
            const std::wstring_view v = view(*line);
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (v[i] == L'\n' && (i == 0 || v[i - 1] != L'\r'))
                    text += L'\r';
                text += v[i];
            }
        } else {
            text += view(*line);
        }
        text += end;
    }
    // ExchangeFileMode has done its work on the line ends and is swapped for the real code page
    // here.
    return writeBytes(path, text, codePage == ExchangeFileMode ? CP_UTF8 : codePage, bAppend);
}

bool qenStrUtil::writeBytes(const CString& path, const std::wstring& text, UINT codePage, bool bAppend)
{
    std::string bytes;
    try {
        // Converted before the file is opened, so an unavailable code page leaves an existing file
        // as it was.
        bytes = qenwin::wideToCodePage(text, codePage);
    } catch (const std::exception&) {
        CLogger::GetInstance()->Write(L"ERROR", __FILE__, __LINE__, CString(L"Code page not available: ") + path);
        return false;
    }
    const std::string native = halcore::detail::nativePath(view(path));
    if (bAppend) {
        std::FILE* f = std::fopen(native.c_str(), "abe");
        if (!f)
            return false;
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // fclose stands first so that the file is closed after a short write too; it also reports
        // buffered data that could not be written.
        return std::fclose(f) == 0 && ok;
    }
    return halcore::detail::writeFileAtomic(native, bytes);
}

bool qenStrUtil::writeBytesToFile(const CString& path, const std::vector<std::string_view>& chunks)
{
    return halcore::detail::writeFileAtomic(halcore::detail::nativePath(view(path)), chunks);
}

bool qenStrUtil::writeStringBufferToFile(const CString& path, const CString& text, bool bOverwrite, UINT codePage,
                                         bool bAppend)
{
    const std::string native = halcore::detail::nativePath(view(path));
    // An existing file is an obstacle only when the caller wants neither to overwrite nor to
    // append.
    if (!bOverwrite && !bAppend && ::access(native.c_str(), F_OK) == 0)
        return false;
    if (codePage != ExchangeFileMode)
        return writeBytes(path, text.str(), codePage, bAppend);
    std::wstring crlf;
    crlf.reserve(static_cast<std::size_t>(text.GetLength()) + 64);
    const std::wstring& s = text.str();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == L'\n' && (i == 0 || s[i - 1] != L'\r'))
            crlf += L'\r';
        crlf += s[i];
    }
    return writeBytes(path, crlf, CP_UTF8, bAppend);
}

bool qenStrUtil::readStringBufferFromFile(CString& text, const CString& path, UINT codePage, bool bDetectUnicode)
{
    text.Empty();
    std::string bytes;
    if (!halcore::detail::readFile(halcore::detail::nativePath(view(path)), bytes))
        return false;
    try {
        // With detection on, a byte order mark overrides codePage and is cut off. compare copes
        // with files shorter than the mark, while the cut runs only after a match. With detection
        // off, the mark's bytes are decoded like the rest.
        if (bDetectUnicode && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
            text = CString(halcore::detail::fromUtf8(std::string_view(bytes).substr(3)));
        else if (bDetectUnicode && bytes.compare(0, 2, "\xFF\xFE") == 0)
            text = CString(halcore::detail::fromUtf16Le(std::string_view(bytes).substr(2)));
        else
            text = CString(qenwin::codePageToWide(bytes, codePage));
    } catch (const std::exception&) {
        CLogger::GetInstance()->Write(L"ERROR", __FILE__, __LINE__, CString(L"Code page not available: ") + path);
        return false;
    }
    return true;
}

bool qenStrUtil::readLines(const CString& path, UINT codePage, bool bDetectUnicode, std::vector<CString>& lines)
{
    CString text;
    if (!readStringBufferFromFile(text, path, codePage, bDetectUnicode))
        return false;
    const std::wstring& s = text.str();
    std::size_t start = 0;
    // A final line break adds no empty line, but empty lines in between are kept: "a\r\n\nb" gives
    // "a", "" and "b". One '\r' before the break is dropped.
    while (start < s.size()) {
        std::size_t end = s.find(L'\n', start);
        const std::size_t next = end == std::wstring::npos ? s.size() : end + 1;
        if (end == std::wstring::npos)
            end = s.size();
        if (end > start && s[end - 1] == L'\r')
            --end;
        lines.emplace_back(s.substr(start, end - start));
        start = next;
    }
    return true;
}

bool qenStrUtil::readStringlistFromFile(CStringArray& lines, const CString& path, UINT codePage, bool bDetectUnicode)
{
    lines.RemoveAll();
    std::vector<CString> all;
    if (!readLines(path, codePage, bDetectUnicode, all))
        return false;
    // Leaves the array empty and passes a growth step large enough for all lines; the extra one
    // keeps the step above zero.
    lines.SetSize(0, static_cast<INT_PTR>(all.size()) + 1);
    for (CString& line : all)
        lines.Add(line);
    return true;
}

bool qenStrUtil::readStringlistFromFile(CStringList& lines, const CString& path, UINT codePage, bool bDetectUnicode)
{
    lines.RemoveAll();
    std::vector<CString> all;
    if (!readLines(path, codePage, bDetectUnicode, all))
        return false;
    for (CString& line : all)
        lines.AddTail(line);
    return true;
}

int qenStrUtil::ReplaceNoCase(CString& text, const CString& what, const CString& replacement)
{
    // An empty key would match at every position without moving i on, and the loop below would not
    // end.
    if (what.IsEmpty())
        return 0;
    const std::wstring_view source = view(text);
    const std::wstring_view key = view(what);
    std::wstring out;
    int count = 0;
    std::size_t i = 0;
    while (i < source.size()) {
        if (i + key.size() <= source.size() && halcore::detail::equalsNoCase(source.substr(i, key.size()), key)) {
            // Goes to a separate buffer, so inserted text is not searched again: replacing "a" by
            // "aa" in "aba" gives "aabaa" and a count of 2.
            out += view(replacement);
            i += key.size();
            ++count;
        } else {
            out.push_back(source[i++]);
        }
    }
    if (count)
        text = CString(std::move(out));
    return count;
}

bool qenStrUtil::GetTaggedValue(const CString& text, const CString& tag, CString& value)
{
    if (tag.IsEmpty())
        return false;
    CString upper = text;
    upper.MakeUpper();
    CString open = L"<" + tag + L">";
    CString close = L"</" + tag + L">";
    open.MakeUpper();
    close.MakeUpper();
    // Tags are found in the upper-case copy, but the value is cut from text to keep its case, so
    // both must have equal indexes. In "x<B>12</b>" with tag "b" the value runs from 4 to 6. value
    // stays unchanged when a tag is missing.
    const int start = upper.Find(open);
    if (start < 0)
        return false;
    const int first = start + open.GetLength();
    const int end = upper.Find(close, first);
    if (end < 0)
        return false;
    value = text.Mid(first, end - first);
    return true;
}
