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
