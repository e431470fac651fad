/*
 * Cleans and checks folder texts and turns Windows error codes into readable messages.
 */
#include "PageHelpers.h"

#include <halcore/CFilePath.h>
#include <win/Heap.h>

CString TrimmedFolder(const CString& folder)
{
    CString path = CFilePath::NormalizePath(folder);
    // A drive root such as "C:\" keeps its separator, as does a lone "\".
    while (path.GetLength() > 1 && path[path.GetLength() - 1] == L'\\' &&
           !(path.GetLength() == 3 && path[1] == L':'))
        path.Delete(path.GetLength() - 1);
    return path;
}

bool HasForbiddenPathCharacter(const CString& folder)
{
    for (int i = 0; i < folder.GetLength(); ++i) {
        const wchar_t c = folder[i];
        if (c < 32 || c == L'"' || c == L'<' || c == L'>' || c == L'|' || c == L'?' || c == L'*')
            return true;
        // A colon may only follow a drive letter: "C:\x" passes, "ab:c" does not.
        if (c == L':' && !(i == 1 && ((folder[0] >= L'A' && folder[0] <= L'Z') || (folder[0] >= L'a' && folder[0] <= L'z'))))
            return true;
    }
    return false;
}

CString SystemErrorText(DWORD error)
{
    wchar_t buffer[512] = {};
    // Inserts are ignored because no arguments are passed for placeholders such as %1.
    if (!FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, buffer, 512,
                        nullptr))
        return CString();
    CString text(buffer);
    text.TrimRight(L"\r\n");
    return text;
}
