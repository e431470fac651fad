/*
 * Reads the text of a material database into articles and tables, and resolves keys and handles in
 * the store shared by the process. The parser takes one line at a time, cuts it at tabs and picks
 * a branch by the first field; table lines also depend on the tables opened before them. A lookup
 * runs from a key to a handle and from there to the article. The lookup methods do not lock the
 * store's mutex themselves.
 */
#include "MaterialStore.h"

#include <win/CodePage.h>

#include <cstdlib>
#include <cwctype>

namespace vorimo {

namespace {

// Gives at least one field even for text without a tab, so f[0] can be read unchecked. Adjacent
// tabs yield empty fields, which keeps later ones in place: in an ART line with four tabs after
// the number, the parts are f[5].
std::vector<std::wstring> splitTabs(std::wstring_view line)
{
    std::vector<std::wstring> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find(L'\t', start);
        fields.emplace_back(line.substr(start, tab == std::wstring_view::npos ? std::wstring_view::npos : tab - start));
        if (tab == std::wstring_view::npos)
            return fields;
        start = tab + 1;
    }
}

std::wstring unescape(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept. Before an unlisted
        // character it is dropped, so a doubled backslash becomes one.
        if (text[i] != L'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case L'n': out += L'\n'; break;
        case L'r': out += L'\r'; break;
        case L't': out += L'\t'; break;
        default: out += text[i]; break;
        }
    }
    return out;
}

std::wstring trimmed(std::wstring_view text)
{
    std::size_t a = 0;
    std::size_t b = text.size();
    while (a < b && std::iswspace(text[a]))
        ++a;
    // Stops at a, so a field of blanks only comes out empty.
    while (b > a && std::iswspace(text[b - 1]))
        --b;
    return std::wstring(text.substr(a, b - a));
}

}  // namespace

// Appends as it goes, so entries before a malformed one stay in the vector on failure.
// '4712*2;4711' gives 4712 with quantity 2 and 4711 with the default 1.
bool parseParts(std::wstring_view text, std::vector<Part>& parts)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L';', start);
        if (end == std::wstring_view::npos)
            end = text.size();
        const std::wstring_view item = text.substr(start, end - start);
        start = end + 1;
        Part part;
        const std::size_t star = item.find(L'*');
        // Without a star the length is npos and the whole item is the number.
        part.number = trimmed(item.substr(0, star));
        if (part.number.empty())
            continue;
        if (star != std::wstring_view::npos) {
            const std::wstring q = trimmed(item.substr(star + 1));
            wchar_t* stop = nullptr;
            part.quantity = std::wcstod(q.c_str(), &stop);
            // Written as a negation so that NaN, which wcstod can return, is refused along with
            // zero and negative quantities.
            if (q.empty() || *stop != 0 || !(part.quantity > 0))
                return false;
        }
        parts.push_back(std::move(part));
    }
    return true;
}

bool parseDatabase(std::string_view utf8, ParsedDatabase& out)
{
    // A byte order mark left in place would become part of the first field and make the header
    // comparison fail.
    if (utf8.size() >= 3 && static_cast<unsigned char>(utf8[0]) == 0xEF && static_cast<unsigned char>(utf8[1]) == 0xBB &&
        static_cast<unsigned char>(utf8[2]) == 0xBF)
        utf8.remove_prefix(3);
    const std::wstring text = qenwin::codePageToWide(utf8, CP_UTF8);
    bool header = false;
    std::vector<CMatTable*> open;  // the last table of each level
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring_view line(text.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == L'\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == L'#')
            continue;
        const std::vector<std::wstring> f = splitTabs(line);
        if (!header) {
            // The first line that is neither empty nor a comment has to be the header.
            if (f.size() < 2 || f[0] != L"QENMMD" || trimmed(f[1]) != L"1")
                return false;
            header = true;
        } else if (f[0] == L"CODE" && f.size() >= 2) {
            out.code = trimmed(f[1]);
        } else if (f[0] == L"BITMAPS" && f.size() >= 2) {
            out.bitmapDir = trimmed(f[1]);
        } else if (f[0] == L"ART" && f.size() >= 2 && !f[1].empty()) {
            Article a;
            a.number = f[1];
            if (f.size() > 2)
                a.shortText = unescape(f[2]);
            if (f.size() > 3)
                a.completeText = unescape(f[3]);
            if (f.size() > 4)
                a.bitmap = trimmed(f[4]);
            if (f.size() > 5 && !parseParts(f[5], a.parts))
                return false;
            if (f.size() > 6)
                a.unit = unescape(f[6]);
            out.articles.push_back(std::move(a));
        } else if (f[0] == L"TABLE" && f.size() >= 3 && !f[2].empty()) {
            wchar_t* stop = nullptr;
            const std::wstring levelText = trimmed(f[1]);
            const long level = std::wcstol(levelText.c_str(), &stop, 10);
            // A table may be at most one level deeper than the last one: with levels 0 and 1 open,
            // 2 is accepted and 3 refused.
            if (levelText.empty() || *stop != 0 || level < 0 || static_cast<std::size_t>(level) > open.size())
                return false;
            // Closes the tables at this level and deeper, which leaves the parent as open.back().
            open.resize(static_cast<std::size_t>(level));
            CMatTable* table = nullptr;
            if (level == 0) {
                out.tables.push_back(std::make_unique<CMatTable>(CString(f[2].c_str())));
                table = out.tables.back().get();
            } else {
                table = open.back()->AddChild(CString(f[2].c_str()));
            }
            open.push_back(table);
        } else if (f[0] == L"SETS" && f.size() >= 2 && !trimmed(f[1]).empty() && !out.code.empty()) {
            // The article-set table is a top-level table keyed by code and name.
            out.tables.push_back(std::make_unique<CMatTable>(CString((out.code + L'\\' + trimmed(f[1])).c_str())));
            // Following ROW lines now go to this table, and a TABLE line of level 1 would become
            // its child.
            open.assign(1, out.tables.back().get());
        } else if (f[0] == L"ROW" && f.size() >= 2 && !open.empty()) {
            open.back()->AddRow(CString(f[1].c_str()));
        } else {
            // An unknown record, or one lacking its required fields, refuses the whole text; out
            // may already be partly filled by then.
            return false;
        }
    }
    return header && !out.code.empty();
}

MaterialStore& MaterialStore::instance()
{
    static MaterialStore* store = new MaterialStore;  // queries may come while the process ends
    return *store;
}

std::wstring MaterialStore::upper(std::wstring_view text)
{
    std::wstring out(text);
    for (wchar_t& c : out)
        c = static_cast<wchar_t>(std::towupper(c));
    return out;
}

// Only the code ignores case: 'ab' with 'm1' gives 'AB\m1'.
std::wstring MaterialStore::keyOf(std::wstring_view code, std::wstring_view number)
{
    return upper(code) + L'\\' + std::wstring(number);
}

// Handle 1 is articles[0]. Articles that are no longer live keep their slot, so other handles do
// not shift. The pointer refers into the vector and does not outlast its reallocation.
const Article* MaterialStore::article(long handle) const
{
    if (handle <= 0 || static_cast<std::size_t>(handle) > articles.size())
        return nullptr;
    const Article& a = articles[static_cast<std::size_t>(handle - 1)];
    return a.live ? &a : nullptr;
}

// Splits at the first backslash, so the number may contain more of them. Since handles start at 1,
// 0 can mean not found.
long MaterialStore::handleOf(std::wstring_view key) const
{
    const std::size_t sep = key.find(L'\\');
    if (sep == std::wstring_view::npos)
        return 0;
    const auto it = byKey.find(keyOf(key.substr(0, sep), key.substr(sep + 1)));
    return it == byKey.end() ? 0 : it->second;
}

}  // namespace vorimo
