/*
 * Loads the Ostrel library, checks it and keeps its entry points in one table for the whole
 * process. LoadOstrelLibrary finds the path; LoadOstrelLibraryFrom loads the module, compares its
 * version and binds the exports into a local table that becomes the shared one only when
 * everything fits. GetInstAttribute calls through the shared table and therefore needs a
 * successful load first. FreeOstrelLibrary unloads the module and empties the table.
 */
#include "OstrelBinding.h"

#include "SetupProcess.h"
#include "shared/DllLocator.h"

#include <mfc/AfxMessageBox.h>
#include <mfc/Format.h>
#include <win/Module.h>
#include <win/UiService.h>
#include <win/Version.h>

namespace {

constexpr const wchar_t* kOstrelFile = L"Ostrel_140x64.dll";
// In the packing of PackedFileVersion: 2 << 24 | 0 << 16 | 0 << 8 | 7.
constexpr long long kLowestVersion = 0x02000007;

// Shared by the calls of GetInstAttribute without a lock, so these must not overlap in two
// threads.
wchar_t g_attributeBuffer[IU_OUT_SIZE];

void showError(const wchar_t* format, const CString& file, int code = 0)
{
    const CString text = SetupProcess::Translate(format);
    const std::wstring message = qenmfc::format(text.GetString(), file.GetString(), code);
    AfxMessageBox(message.c_str(), MB_ICONERROR);
}

// The type F comes from the slot, so the cast matches the declared function. A missing export
// leaves the slot null.
template <typename F>
bool bind(HMODULE module, const char* name, F& slot)
{
    slot = reinterpret_cast<F>(GetProcAddress(module, name));
    return slot != nullptr;
}

bool bindAll(HMODULE module, tOstrelBinding& table)
{
    bool ok = bind(module, "IUParseFile", table.parse);
    // bind stands before "&& ok" so that it runs even after an earlier export was missing.
    ok = bind(module, "IUWriteToFile", table.write) && ok;
    ok = bind(module, "IUDestroyParsedInfo", table.destroy) && ok;
    ok = bind(module, "IUInitLanguage", table.language) && ok;
    ok = bind(module, "IUSetEnvVar", table.alias) && ok;
    ok = bind(module, "IUGetAttribute", table.attribute) && ok;
    ok = bind(module, "IUGetAttributeEx", table.attributeEx) && ok;
    ok = bind(module, "IUGetNodeAttributes", table.nodeAttributes) && ok;
    ok = bind(module, "IUSetAttribute", table.setAttribute) && ok;
    return ok;
}

}  // namespace

tOstrelBinding& OstrelBinding()
{
    static tOstrelBinding table;
    return table;
}

long long PackedFileVersion(HMODULE module)
{
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
    if (!resource)
        return -1;
    const void* block = LockResource(LoadResource(module, resource));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!block || !VerQueryValueW(block, L"\\", reinterpret_cast<LPVOID*>(&fixed), &length) || !fixed)
        return -1;
    const long long major = (fixed->dwFileVersionMS >> 16) & 0xFF;
    const long long minor = fixed->dwFileVersionMS & 0xFF;
    const long long build = (fixed->dwFileVersionLS >> 16) & 0xFF;
    const long long revision = fixed->dwFileVersionLS & 0xFF;
    return (major << 24) | (minor << 16) | (build << 8) | revision;
}

int LoadOstrelLibrary()
{
    const std::wstring folder = DllLocator::moduleFolder(SetupProcess::resourceModule());
    const std::wstring path = DllLocator::findMakerDll(folder, kOstrelFile);
    return LoadOstrelLibraryFrom(CString(path.c_str()));
}

int LoadOstrelLibraryFrom(const CString& path)
{
    // A bare or relative name would be searched by the system; only a full path is loaded.
    const bool full = (path.GetLength() > 0 && (path[0] == L'\\' || path[0] == L'/')) ||
                      (path.GetLength() > 2 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/'));
    HMODULE module = full ? LoadLibraryW(path) : nullptr;
    if (!module) {
        // Without a full path no load was tried and no error code set, so ERROR_MOD_NOT_FOUND is
        // shown instead.
        showError(L"Ein Fehler ist beim Laden von '%s' aufgetreten.\n%i", kOstrelFile,
                  static_cast<int>(full ? GetLastError() : ERROR_MOD_NOT_FOUND));
        return 0;
    }
    const long long version = PackedFileVersion(module);
    tOstrelBinding bound;
    // A module without version data (-1) is not refused for that; the exports alone decide then.
    if ((version >= 0 && version < kLowestVersion) || !bindAll(module, bound)) {
        showError(L"Ein Fehler ist beim Laden von '%s' aufgetreten.\nDateiversion ist unpassend.", kOstrelFile);
        FreeLibrary(module);
        return 0;
    }
    bound.module = module;
    // Reached only after both checks, so a failed load leaves the shared table as it was.
    OstrelBinding() = bound;
    return 1;
}

void FreeOstrelLibrary()
{
    tOstrelBinding& table = OstrelBinding();
    if (table.module)
        FreeLibrary(table.module);
    // Emptied so that no pointer into the unloaded module remains; a further call then finds no
    // module and frees nothing.
    table = tOstrelBinding();
}

int GetInstAttribute(const wchar_t* kind, const wchar_t* name, const wchar_t* attribute, CString& text)
{
    const tOstrelBinding& table = OstrelBinding();
    if (!table.attribute) {
        text.Empty();
        return 0;
    }
    const int result = table.attribute(kind, name, attribute, g_attributeBuffer);
    // Forces an end to the text at the last place, whatever the library wrote, before it is
    // copied.
    g_attributeBuffer[IU_OUT_SIZE - 1] = L'\0';
    text = g_attributeBuffer;
    return result;
}
