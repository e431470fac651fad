/*
 * Takes paths apart, joins them and compares them purely as text, without asking the disk.
 * CFilePath finds where the name and the extension begin, and its getters cut at these two places.
 * CDirPath keeps a non-empty path ending in a separator, which lets names be appended directly.
 * NormalizePath brings a path into one backslash form, on which IsEqualPath builds. Both kinds of
 * slash are accepted as input.
 */
#include <halcore/CDirPath.h>
#include <halcore/CFilePath.h>

#include "detail/Text.h"

#include <cwctype>
#include <string>
#include <vector>

using halcore::detail::view;

namespace {

bool isSep(wchar_t c) noexcept { return c == L'\\' || c == L'/'; }

bool isDriveStart(const CString& p) noexcept
{
    if (p.GetLength() < 2 || p[1] != L':')
        return false;
    const wchar_t c = p[0];
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

}  // namespace

// A drive's colon ends the folder part too, so the name in "C:a.txt" starts at 2. With no
// separator it is 0, and after a closing separator the name is empty.
int CFilePath::nameStart() const
{
    for (int i = m_path.GetLength() - 1; i >= 0; --i)
        if (isSep(m_path[i]) || (i == 1 && isDriveStart(m_path)))
            return i + 1;
    return 0;
}

int CFilePath::extDot() const
{
    const int start = nameStart();
    // Stops before the name's first character, so ".profile" has no extension and a dot in a
    // folder name does not count. Of several dots the last one wins.
    for (int i = m_path.GetLength() - 1; i > start; --i)
        if (m_path[i] == L'.')
            return i;
    return -1;
}

CString CFilePath::GetFileName() const
{
    return m_path.Mid(nameStart());
}

CString CFilePath::GetShortFileName() const
{
    const int start = nameStart();
    const int dot = extDot();
    return dot < 0 ? m_path.Mid(start) : m_path.Mid(start, dot - start);
}

CString CFilePath::GetFileExt() const
{
    const int dot = extDot();
    return dot < 0 ? CString() : m_path.Mid(dot + 1);
}

// The closing separator stays with the folder; a bare file name gives an empty folder.
CDirPath CFilePath::GetDirPath() const
{
    return CDirPath(m_path.Left(nameStart()));
}

bool CFilePath::IsFileExt(const CString& ext) const
{
    const CString want = !ext.IsEmpty() && ext[0] == L'.' ? ext.Mid(1) : ext;
    return halcore::detail::equalsNoCase(halcore::detail::view(GetFileExt()), halcore::detail::view(want));
}

// The dot in ext is optional. An empty ext, or just a dot, removes the extension.
void CFilePath::SetFileExt(const CString& ext)
{
    const int dot = extDot();
    if (dot >= 0)
        m_path = m_path.Left(dot);
    const CString bare = !ext.IsEmpty() && ext[0] == L'.' ? ext.Mid(1) : ext;
    if (!bare.IsEmpty())
        m_path += L'.' + bare;
}

bool CFilePath::IsAbsolute() const
{
    if (m_path.IsEmpty())
        return false;
    // "C:a" is not absolute, since it depends on the current folder of the drive; the third
    // character must be a separator.
    if (isSep(m_path[0]))
        return true;
    return isDriveStart(m_path) && m_path.GetLength() > 2 && isSep(m_path[2]);
}

CDirPath::CDirPath(const CString& path) : m_path(path)
{
    // An empty path stays empty; a separator added here would turn relative names into rooted
    // ones.
    if (!m_path.IsEmpty() && !isSep(m_path[m_path.GetLength() - 1]))
        m_path += separator();
}

wchar_t CDirPath::separator() const
{
    // A forward slash is chosen only for a path that uses nothing else; mixed paths and those
    // without any separator get a backslash.
    return m_path.Find(L'/') >= 0 && m_path.Find(L'\\') < 0 ? L'/' : L'\\';
}

CFilePath CDirPath::AppendFile(const CString& file) const
{
    int i = 0;
    while (i < file.GetLength() && isSep(file[i]))
        ++i;
    return CFilePath(m_path + file.Mid(i));
}

CDirPath CDirPath::AppendSubDir(const CString& subDir) const
{
    int first = 0;
    int last = subDir.GetLength();
    while (first < last && isSep(subDir[first]))
        ++first;
    while (last > first && isSep(subDir[last - 1]))
        --last;
    if (first == last)
        return *this;
    return CDirPath(m_path + subDir.Mid(first, last - first) + CString(separator()));
}

CDirPath CDirPath::GetParentDirPath() const
{
    const int len = m_path.GetLength();
    if (len == 0)
        return *this;
    // Where the root ends: "C:\", "\\server\share\", "\" or nothing for a relative path.
    int root = 0;
    if (isDriveStart(m_path))
        root = len > 2 && isSep(m_path[2]) ? 3 : 2;
    else if (len >= 2 && isSep(m_path[0]) && isSep(m_path[1])) {
        // The share belongs to the root, so the root ends after the second separator past the
        // leading pair: 12 characters for "\\srv\share\dir\". With fewer separators the whole path
        // is root.
        int seps = 0;
        root = len;
        for (int i = 2; i < len; ++i)
            if (isSep(m_path[i]) && ++seps == 2) {
                root = i + 1;
                break;
            }
    } else if (isSep(m_path[0]))
        root = 1;
    // A root is its own parent, so a loop that climbs upwards must stop when the path no longer
    // changes.
    if (len <= root)
        return *this;
    // Drop the last component and its separator.
    int i = len - 2;
    // The search starts before the closing separator: "C:\a\b\" has length 7, i runs from 5 to 4,
    // and "C:\a\" is left.
    while (i >= root && !isSep(m_path[i]))
        --i;
    CDirPath parent;
    parent.m_path = m_path.Left(i + 1);
    if (parent.m_path.GetLength() < root)
        parent.m_path = m_path.Left(root);
    return parent;
}

// Resolves "." and "..", and merges repeated separators: "C:/a/./b//../c/" becomes "C:\a\c\".
// Letter case is kept.
CString CFilePath::NormalizePath(const CString& path)
{
    std::wstring p(view(path));
    for (wchar_t& c : p)
        if (c == L'/')
            c = L'\\';
    if (p.empty())
        return CString();
    // The root: "C:\", "C:", "\\" of a share, "\" or nothing.
    std::wstring root;
    std::size_t i = 0;
    // "C:" and "C:\" stay different roots, because the first is relative to the drive's current
    // folder.
    if (p.size() >= 2 && p[1] == L':' && std::iswalpha(p[0])) {
        root = p.substr(0, 2);
        i = 2;
        if (i < p.size() && p[i] == L'\\') {
            root += L'\\';
            while (i < p.size() && p[i] == L'\\')
                ++i;
        }
    } else if (p.size() >= 2 && p[0] == L'\\' && p[1] == L'\\') {
        root = L"\\\\";
        i = 2;
        while (i < p.size() && p[i] == L'\\')
            ++i;
    } else if (p[0] == L'\\') {
        root = L"\\";
        while (i < p.size() && p[i] == L'\\')
            ++i;
    }
    const bool trailing = p.size() > root.size() && p.back() == L'\\';
    std::vector<std::wstring> parts;
    while (i < p.size()) {
        std::size_t end = p.find(L'\\', i);
        if (end == std::wstring::npos)
            end = p.size();
        const std::wstring part = p.substr(i, end - i);
        // With nothing left to drop, ".." vanishes below a root but is kept in a relative path:
        // "a\..\..\b" gives "..\b".
        if (part == L"..") {
            if (!parts.empty() && parts.back() != L"..")
                parts.pop_back();
            else if (root.empty())
                parts.push_back(part);
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        i = end + 1;
    }
    std::wstring out = root;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k)
            out += L'\\';
        out += parts[k];
    }
    if (trailing && !parts.empty())
        out += L'\\';
    return CString(out);
}

bool CFilePath::IsEqualPath(const CString& a, const CString& b)
{
    CString x = NormalizePath(a);
    CString y = NormalizePath(b);
    // A closing separator does not matter when comparing, so "C:\a\" equals "c:/A". It stays on
    // "C:\", which would otherwise equal "C:".
    const auto trim = [](CString& s) {
        if (s.GetLength() > 1 && s[s.GetLength() - 1] == L'\\' && !(s.GetLength() == 3 && s[1] == L':'))
            s = s.Left(s.GetLength() - 1);
    };
    trim(x);
    trim(y);
    return x.CompareNoCase(y) == 0;
}
