/*
 * Tests path texts for parts that could lead out of their folder; both public tests share the
 * search for a ".." component.
 */
#include "MediumPaths.h"

#include <halcore/CFilePath.h>

namespace {

bool hasParentComponent(const CString& path)
{
    CString p = path;
    p.Replace(L'/', L'\\');
    int start = 0;
    while (start <= p.GetLength()) {
        int end = p.Find(L'\\', start);
        if (end < 0)
            end = p.GetLength();
        CString component = p.Mid(start, end - start);
        component.Trim();
        if (component == L"..")
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool IsMediumRelativePath(const CString& path)
{
    // The empty test must come first, as path[0] needs a character.
    if (path.IsEmpty() || path.Find(L'"') >= 0 || path.Find(L':') >= 0 || path[0] == L'\\' || path[0] == L'/')
        return false;
    return !hasParentComponent(path);
}

bool IsSafeAbsoluteFolder(const CString& path)
{
    return CFilePath(path).IsAbsolute() && path.FindOneOf(L"\";") < 0 && !hasParentComponent(path);
}
