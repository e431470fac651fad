/*
 * Forms the path of a product's selection list in the temporary folder and deletes that list. Both
 * operations depend on the name check: a name that fails it gives an empty path, and then nothing
 * is deleted.
 */
#include "SelectionList.h"

#include <halcore/CRegUtil.h>
#include <win/FileApi.h>

bool IsPlainFileName(const CString& name)
{
    if (name.IsEmpty() || name == L"." || name == L"..")
        return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const wchar_t c = name[i];
        if (c < 32 || wcschr(L"\\/:*?\"<>|", c))
            return false;
    }
    return true;
}

CString SelectionListPath(const CString& productName)
{
    if (!IsPlainFileName(productName))
        return CString();
    return CRegUtil::getWindowsTempPath() + productName + L".lst";
}

void DeleteSelectionList(const CString& productName)
{
    const CString path = SelectionListPath(productName);
    if (!path.IsEmpty())
        DeleteFileW(path);
}
