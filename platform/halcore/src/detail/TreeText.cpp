/*
 * Escapes and decodes the text of tree files and turns such text into calls on a TreeSink.
 * parseTree goes line by line, sorts each line by its braces and equals sign, and hands names over
 * decoded but leaf values still escaped. nextValue splits and decodes such a raw value later, with
 * the separator that was given to encodeValue. The position in a raw value is held by the caller,
 * so the functions here share no state.
 */
#include "detail/TreeText.h"

#include <halcore/TreeItems.h>

#include <vector>

namespace halcore::detail {

namespace {

wchar_t unescapeChar(wchar_t c) noexcept
{
    switch (c) {
    case L'n': return L'\n';
    case L'r': return L'\r';
    case L't': return L'\t';
    default: return c;
    }
}

bool isBlank(wchar_t c) noexcept { return c == L' ' || c == L'\t'; }

// Index of the first unescaped c, or npos.
std::size_t findUnescaped(std::wstring_view s, wchar_t c) noexcept
{
    // The character after a backslash is skipped, whatever it is: in a\=b=c the first = is passed
    // over and index 4 is returned.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == L'\\')
            ++i;
        else if (s[i] == c)
            return i;
    }
    return std::wstring_view::npos;
}

// Trims unescaped blanks at both ends and resolves escapes.
std::wstring decodeName(std::wstring_view s)
{
    std::size_t b = 0;
    while (b < s.size() && isBlank(s[b]))
        ++b;
    std::size_t e = s.size();
    // A blank is kept when the backslash before it is itself unescaped.
    while (e > b && isBlank(s[e - 1])) {
        std::size_t slashes = 0;
        // An even run of backslashes is made of escaped backslashes, so the blank behind it is
        // trimmed; an odd run ends in one that escapes the blank.
        while (e - 1 - slashes > b && s[e - 2 - slashes] == L'\\')
            ++slashes;
        if (slashes % 2 == 1)
            break;
        --e;
    }
    std::wstring out;
    out.reserve(e - b);
    for (std::size_t i = b; i < e; ++i) {
        // A backslash at the very end has nothing to escape and is kept as a plain character.
        if (s[i] == L'\\' && i + 1 < e)
            out.push_back(unescapeChar(s[++i]));
        else
            out.push_back(s[i]);
    }
    return out;
}

}  // namespace

std::wstring encodeValue(std::wstring_view value, wchar_t sep)
{
    std::wstring out;
    out.reserve(value.size());
    for (wchar_t c : value) {
        // The separator is escaped so that nextValue reads it as data: a:b with separator ':'
        // becomes a\:b.
        if (c == L'\\' || c == sep) {
            out.push_back(L'\\');
            out.push_back(c);
        } else if (c == L'\n') {
            out += L"\\n";
        } else if (c == L'\r') {
            out += L"\\r";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::wstring sanitizeRaw(std::wstring_view raw)
{
    std::wstring out;
    out.reserve(raw.size());
    // Backslashes pass unchanged because raw is already escaped. Real line breaks must go, since
    // parseTree would end the leaf there.
    for (wchar_t c : raw) {
        if (c == L'\n')
            out += L"\\n";
        else if (c == L'\r')
            out += L"\\r";
        else
            out.push_back(c);
    }
    return out;
}

std::wstring encodeName(std::wstring_view name)
{
    std::wstring out;
    out.reserve(name.size() + 2);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const wchar_t c = name[i];
        const bool edge = i == 0 || i + 1 == name.size();
        // Unescaped, = { and } could change how parseTree sorts the line, a leading # would make
        // it a comment, and decodeName would trim a blank at either end.
        if (c == L'\\' || c == L'=' || c == L'{' || c == L'}' || (i == 0 && c == L'#') || (edge && isBlank(c))) {
            out.push_back(L'\\');
            out.push_back(c);
        } else if (c == L'\n') {
            out += L"\\n";
        } else if (c == L'\r') {
            out += L"\\r";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

bool nextValue(std::wstring_view raw, std::size_t& pos, wchar_t sep, std::wstring& value)
{
    constexpr std::size_t npos = static_cast<std::size_t>(-1);
    value.clear();
    if (pos == npos)
        return false;
    // With pos equal to raw.size() the loop is skipped and a last empty value comes out: "a:"
    // yields "a", then "", then false.
    for (std::size_t i = pos; i < raw.size(); ++i) {
        const wchar_t c = raw[i];
        if (c == L'\\' && i + 1 < raw.size()) {
            value.push_back(unescapeChar(raw[++i]));
        } else if (c == sep) {
            pos = i + 1;
            return true;
        } else {
            value.push_back(c);
        }
    }
    pos = npos;
    return true;
}

// Items reach the sink as they are read, so after a false result it may hold part of a tree that
// the caller has to discard.
bool parseTree(std::wstring_view text, TreeSink& sink, std::wstring& error)
{
    if (!text.empty() && text.front() == L'\xFEFF')
        text.remove_prefix(1);
    int depth = 0;
    bool rootSeen = false;
    std::size_t lineNo = 0;
    auto fail = [&](const wchar_t* what) {
        error = L"line " + std::to_wstring(lineNo) + L": " + what;
        return false;
    };
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find(L'\n', pos);
        if (end == std::wstring_view::npos)
            end = text.size();
        std::wstring_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == L'\r')
            line.remove_suffix(1);

        std::size_t b = 0;
        while (b < line.size() && isBlank(line[b]))
            ++b;
        line.remove_prefix(b);
        if (line.empty() || line.front() == L'#')
            continue;

        // Tested before the braces, so a = { is a leaf. Its value is everything behind the =,
        // blanks and escapes included.
        if (const std::size_t eq = findUnescaped(line, L'='); eq != std::wstring_view::npos) {
            if (depth == 0)
                return fail(L"a leaf outside of every node");
            std::wstring name = decodeName(line.substr(0, eq));
            sink.leaf(std::move(name), std::wstring(line.substr(eq + 1)), true);
            continue;
        }
        std::wstring_view trimmed = line;
        while (!trimmed.empty() && isBlank(trimmed.back()))
            trimmed.remove_suffix(1);
        if (trimmed == L"}") {
            if (depth == 0)
                return fail(L"'}' without an open node");
            --depth;
            sink.closeNode();
            continue;
        }
        // The brace must be the last character and the first unescaped one; a\{ is therefore a
        // leaf without a value.
        const bool opensNode = !trimmed.empty() && trimmed.back() == L'{' &&
                               findUnescaped(trimmed, L'{') == trimmed.size() - 1;
        if (opensNode) {
            if (depth == 0 && rootSeen)
                return fail(L"a second top-level node");
            if (depth >= TreeItems::MaxDepth)
                return fail(L"nodes nested deeper than 1000 levels");
            rootSeen = true;
            ++depth;
            sink.openNode(decodeName(trimmed.substr(0, trimmed.size() - 1)));
            continue;
        }
        if (depth == 0)
            return fail(L"a leaf outside of every node");
        sink.leaf(decodeName(trimmed), std::wstring(), false);
    }
    if (depth != 0)
        return fail(L"end of text inside node (missing '}')");
    if (!rootSeen)
        return fail(L"no node in the text");
    return true;
}

}  // namespace halcore::detail
