/*
 * Builds the full path of a module in the host program's folder, loads it and passes an entity
 * class to the function it exports. The two steps are separate: the path from the first is handed
 * to the second, which refuses an empty one because it is not absolute.
 */
#include "corvex/framework/qenDimAssoc.h"

#include <win/Module.h>

#include <cwctype>

namespace {

using EnableFn = bool (*)(AcRxClass*);

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A rooted path ("/x", "\x") or one with a drive ("C:\x").
bool isAbsolute(const CString& path)
{
    if (path.IsEmpty())
        return false;
    if (isSeparator(path[0]))
        return true;
    return path.GetLength() >= 3 && std::iswalpha(path[0]) && path[1] == L':' && isSeparator(path[2]);
}

}  // namespace

namespace qenDimAssoc {

CString modulePath()
{
    wchar_t program[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    // A path that does not fit is cut off and reported with the buffer's size, so a length of
    // MAX_PATH counts as a failure.
    if (length == 0 || length >= MAX_PATH)
        return CString();
    CString folder(program);
    const int cut = folder.ReverseFind(L'\\');
    if (cut < 0)
        return CString();
    return folder.Left(cut + 1) + kModuleName;
}

HMODULE enableFor(const CString& path, AcRxClass* cls)
{
    if (!isAbsolute(path))
        return nullptr;
    HMODULE module = LoadLibraryW(path);
    if (module == nullptr)
        return nullptr;
    auto enable = reinterpret_cast<EnableFn>(GetProcAddress(module, kEnableFunction));
    if (enable == nullptr) {
        FreeLibrary(module);
        return nullptr;
    }
    enable(cls);
    return module;
}

}  // namespace qenDimAssoc
