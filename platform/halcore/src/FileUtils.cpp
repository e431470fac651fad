#include <halcore/CFilePath.h>
#include <halcore/FileUtils.h>

#include "detail/Text.h"

#include <sys/stat.h>

CString operator^(const CString& first, const CString& second)
{
    if (first.IsEmpty())
        return second;
    if (second.IsEmpty())
        return first;
    CString a = first, b = second;
    a.TrimRight(L"\\/");
    b.TrimLeft(L"\\/");
    return a + L"\\" + b;
}

int CompareFileTime(const CString& first, const CString& second)
{
    struct stat a, b;
    if (::stat(halcore::detail::nativePath(halcore::detail::view(first)).c_str(), &a) != 0 ||
        ::stat(halcore::detail::nativePath(halcore::detail::view(second)).c_str(), &b) != 0)
        return 0;
    if (a.st_mtim.tv_sec != b.st_mtim.tv_sec)
        return a.st_mtim.tv_sec > b.st_mtim.tv_sec ? 1 : -1;
    if (a.st_mtim.tv_nsec != b.st_mtim.tv_nsec)
        return a.st_mtim.tv_nsec > b.st_mtim.tv_nsec ? 1 : -1;
    return 0;
}

CString GetRelativePath(const CString& path, const CString& base)
{
    CString p = CFilePath::NormalizePath(path);
    CString b = CFilePath::NormalizePath(base);
    p.TrimRight(L"\\");
    b.TrimRight(L"\\");
    if (b.IsEmpty() || p.GetLength() < b.GetLength() || p.Left(b.GetLength()).CompareNoCase(b) != 0)
        return path;
    if (p.GetLength() == b.GetLength())
        return CString();
    if (p[b.GetLength()] != L'\\')
        return path;
    return p.Mid(b.GetLength() + 1);
}
