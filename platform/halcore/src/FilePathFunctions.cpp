/*
 * Completes file names with a default folder and extension, and rewrites an absolute path as one
 * relative to a folder. For the second job both normalised paths are cut into components, the
 * shared leading ones are dropped, and the rest is joined again.
 */
#include <halcore/FilePathFunctions.h>

#include <halcore/CDirPath.h>
#include <halcore/CFilePath.h>

#include <vector>

namespace {

std::vector<CString> components(const CString& normalised)
{
    std::vector<CString> parts;
    int start = 0;
    // A share keeps "\\server" as its first component.
    if (normalised.Left(2) == L"\\\\") {
        const int end = normalised.Find(L'\\', 2);
        parts.push_back(end < 0 ? normalised : normalised.Left(end));
        if (end < 0)
            return parts;
        start = end + 1;
    } else if (normalised.Left(1) == L"\\") {
        // The empty component stands for the root, so "\a\b" becomes "", "a", "b".
        parts.push_back(CString());
        start = 1;
    }
    while (start < normalised.GetLength()) {
        int end = normalised.Find(L'\\', start);
        if (end < 0)
            end = normalised.GetLength();
        // Doubled and trailing separators yield no component.
        if (end > start)
            parts.push_back(normalised.Mid(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

CString CompleteFilePath(const CString& path, const CString& folder, const CString& ext)
{
    if (path.IsEmpty())
        return path;
    CFilePath file(path);
    if (!file.IsAbsolute() && !folder.IsEmpty())
        file = CDirPath(folder).AppendFile(path);
    if (file.GetFileExt().IsEmpty() && !ext.IsEmpty()) {
        CString withExt = file.GetPath();
        if (ext[0] != L'.')
            withExt += L'.';
        withExt += ext;
        return withExt;
    }
    return file.GetPath();
}

CString CalcRelativePath(const CString& folder, const CString& file)
{
    if (!CFilePath(file).IsAbsolute() || folder.IsEmpty())
        return file;
    const std::vector<CString> from = components(CFilePath::NormalizePath(folder));
    const std::vector<CString> to = components(CFilePath::NormalizePath(file));
    std::size_t common = 0;
    // The last component of the file never counts as shared, so the result keeps at least the file
    // name. From C:\a\b to C:\a\c\f.txt two components match, which gives ..\c\f.txt.
    while (common < from.size() && common + 1 < to.size() && from[common].CompareNoCase(to[common]) == 0)
        ++common;
    // Nothing in common, such as another drive, means that no relative form exists.
    if (common == 0)
        return file;
    CString relative;
    for (std::size_t i = common; i < from.size(); ++i)
        relative += L"..\\";
    for (std::size_t i = common; i < to.size(); ++i) {
        relative += to[i];
        if (i + 1 < to.size())
            relative += L'\\';
    }
    return relative;
}
