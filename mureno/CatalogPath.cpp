/*
 * Cleans relative names taken from catalogues so that joining them to a folder cannot lead above
 * it, and splits paths at their last separator. joinInside relies on the refused flag of
 * normaliseRelative, because an empty result alone may also mean the folder itself.
 */
#include "mureno/CatalogPath.h"

#include <vector>

namespace mureno::detail {

CString normaliseRelative(const CString& relative, bool* refused)
{
    // Set up front so that every early refusal below reports itself; only the two successful exits
    // clear it.
    if (refused)
        *refused = true;
    if (relative.IsEmpty()) {
        if (refused)
            *refused = false;
        return CString();
    }
    CString text(relative);
    text.Replace(L'/', L'\\');
    if (text[0] == L'\\' || (text.GetLength() >= 2 && text[1] == L':'))
        return CString();
    std::vector<CString> parts;
    int start = 0;
    while (start <= text.GetLength()) {
        int end = text.Find(L'\\', start);
        if (end < 0)
            end = text.GetLength();
        CString part = text.Mid(start, end - start);
        start = end + 1;
        if (part.IsEmpty() || part == L".")
            continue;
        if (part == L"..") {
            // a\..\b becomes b, but in a\..\..\b the second step finds no part left and the name
            // is refused.
            if (parts.empty())
                return CString();
            parts.pop_back();
            continue;
        }
        // Trailing dots and blanks are dropped on the original platform, so "..." or ". ." would
        // name a folder above; a ':' names a drive or a stream. Refuse them.
        CString bare(part);
        bare.TrimRight(L" .");
        if (bare.IsEmpty() || part.Find(L':') >= 0)
            return CString();
        parts.push_back(part);
    }
    CString out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += L'\\';
        out += parts[i];
    }
    // A trailing separator is kept, but not when all parts cancelled out, as in a\..\, where it
    // would stand alone.
    if (!out.IsEmpty() && (relative[relative.GetLength() - 1] == L'\\' || relative[relative.GetLength() - 1] == L'/'))
        out += L'\\';
    if (refused)
        *refused = false;
    return out;
}

CString joinInside(const CString& folder, const CString& relative)
{
    bool refused = false;
    const CString name = normaliseRelative(relative, &refused);
    return refused ? CString() : folder + name;
}

int lastSeparator(const CString& path)
{
    for (int i = path.GetLength() - 1; i >= 0; --i)
        if (path[i] == L'\\' || path[i] == L'/')
            return i;
    return -1;
}

CString folderOf(const CString& path)
{
    const int sep = lastSeparator(path);
    return sep < 0 ? CString() : path.Left(sep + 1);
}

CString afterLastSeparator(const CString& text)
{
    // Without a separator the index is -1, so Mid starts at 0.
    return text.Mid(lastSeparator(text) + 1);
}

}  // namespace mureno::detail
