// Project link: a folder in the user's documents made a directory junction to a project folder.
#include <ostrel/IU.h>

#include "App.h"
#include "ProjectLink.h"

#include <halcore/CFilePath.h>
#include <halcore/FileUtils.h>
#include <win/CodePage.h>
#include <win/FileApi.h>
#include <win/Heap.h>
#include <win/IoControl.h>
#include <win/Process.h>
#include <win/ShellApi.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

constexpr DWORD kNameBuffer = 8178;
constexpr DWORD kFullPathBuffer = 8174;
// Names must be shorter than this, so both copies fit the reparse buffer: 4086 characters are 8172
// bytes, twice that plus 16 header bytes and two 2-byte terminators is 16364, below the 16384 of
// MAXIMUM_REPARSE_DATA_BUFFER_SIZE.
constexpr size_t kLongestName = 4087;

// Writes "Error <code>: <system text>" to the standard error stream in the OEM code page.
void reportReleaseFailure(DWORD error)
{
    // Starts empty, so a code without a system text still prints its number.
    wchar_t text[512] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, 512, nullptr);
    wchar_t line[600];
    std::swprintf(line, 600, L"Error %lu: %ls", static_cast<unsigned long>(error), text);
    std::string oem;
    // When the conversion to code page 850 throws, the line goes out as UTF-8 instead of being
    // lost.
    try {
        oem = qenwin::wideToCodePage(line, 850);
    } catch (...) {
        oem = qenwin::wideToCodePage(line, CP_UTF8);
    }
    std::fputs(oem.c_str(), stderr);
}

// Releases a block of the process heap; false (reported) when the heap refuses.
bool release(void* block)
{
    // Null counts as released, so callers can pass a block whose allocation failed.
    if (!block || HeapFree(GetProcessHeap(), 0, block))
        return true;
    const DWORD error = GetLastError();
    reportReleaseFailure(error);
    // Printing the report may change the last error, so the one from HeapFree is put back for the
    // caller.
    SetLastError(error);
    return false;
}

}  // namespace

// Works in three steps: build the NT name of the target, lay out the mount point data by hand, and
// set it on the opened folder. Both heap blocks are released at the end whichever step failed.
int CreateMountPoint(const wchar_t* junction, const wchar_t* target)
{
    // Set in advance for a null or empty target, which reaches the end without another call
    // setting an error.
    SetLastError(ERROR_BAD_PATHNAME);
    const HANDLE heap = GetProcessHeap();
    auto* name = static_cast<wchar_t*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, kNameBuffer * sizeof(wchar_t)));
    BYTE* buffer = nullptr;
    int result = 0;
    size_t length = 0;
    if (name && target && *target) {
        if (std::wcsncmp(target, L"\\?", 2) == 0) {
            length = std::wcslen(target);
            if (length < kLongestName)
                std::wmemcpy(name, target, length + 1);
        } else {
            wchar_t* full = static_cast<wchar_t*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, kFullPathBuffer * sizeof(wchar_t)));
            const DWORD n = full ? GetFullPathNameW(target, kFullPathBuffer, full, nullptr) : 0;
            // GetFullPathNameW returns 0 on failure and the needed size when the buffer is too
            // small; both leave length at 0.
            if (n > 0 && n < kFullPathBuffer) {
                const bool unc = full[0] == L'\\' && full[1] == L'\\';
                std::swprintf(name, kNameBuffer, unc ? L"\\??\\UNC%ls" : L"\\??\\%ls", unc ? full + 1 : full);
                length = std::wcslen(name);
            }
            if (!release(full))
                length = 0;
        }
        // Set again, since the path and heap calls above may have left a different error.
        if (length == 0 || length >= kLongestName)
            SetLastError(ERROR_BAD_PATHNAME);
    }
    if (length > 0 && length < kLongestName) {
        // When shrinking fails the old block is still valid, so name keeps pointing to it.
        if (auto* shrunk = static_cast<wchar_t*>(HeapReAlloc(heap, 0, name, (length + 1) * sizeof(wchar_t))))
            name = shrunk;
        const wchar_t* print = std::wcsncmp(name, L"\\??\\", 4) == 0 ? name + 4 : name;
        const WORD subBytes = static_cast<WORD>(length * 2);
        const WORD printBytes = static_cast<WORD>(std::wcslen(print) * 2);
        const WORD dataLength = static_cast<WORD>(subBytes + printBytes + 12);
        buffer = static_cast<BYTE*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, MAXIMUM_REPARSE_DATA_BUFFER_SIZE));
        if (buffer) {
            const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
            const WORD zero = 0, printOffset = static_cast<WORD>(subBytes + 2);
            std::memcpy(buffer, &tag, 4);
            std::memcpy(buffer + 4, &dataLength, 2);
            std::memcpy(buffer + 6, &zero, 2);
            std::memcpy(buffer + 8, &zero, 2);
            std::memcpy(buffer + 10, &subBytes, 2);
            std::memcpy(buffer + 12, &printOffset, 2);
            std::memcpy(buffer + 14, &printBytes, 2);
            // The names as UTF-16 units, each followed by its zero.
            BYTE* p = buffer + 16;
            for (const wchar_t* s : {static_cast<const wchar_t*>(name), print}) {
                for (; *s; ++s, p += 2) {
                    const WORD unit = static_cast<WORD>(*s);
                    std::memcpy(p, &unit, 2);
                }
                p += 2;
            }
            // Backup semantics are needed to open a folder at all. The reparse point flag opens an
            // existing junction itself, not the folder it leads to.
            const HANDLE file = CreateFileW(junction, GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                DWORD returned = 0;
                const BOOL set = DeviceIoControl(file, FSCTL_SET_REPARSE_POINT, buffer,
                                                 static_cast<DWORD>(dataLength) + REPARSE_MOUNTPOINT_HEADER_SIZE,
                                                 nullptr, 0, &returned, nullptr);
                // Saved before CloseHandle, which may overwrite it.
                const DWORD error = GetLastError();
                CloseHandle(file);
                if (set) {
                    SetLastError(0);
                    result = 1;
                } else {
                    SetLastError(error);
                }
            }
        }
    }
    // A release that fails makes the call fail; the process goes on.
    if (!release(buffer))
        result = 0;
    if (!release(name))
        result = 0;
    return result;
}

// Names the link after the last part of the project path, makes the folder if it is absent, and
// leaves the conversion to CreateMountPoint. Answers 1 or 0.
int IUCreateProjectLink(const wchar_t* projectFolder)
{
    CModuleStateScope scope;
    if (!projectFolder)
        return 0;
    CString project(projectFolder);
    project.Trim();
    const CString name = CFilePath(project).GetFileName();
    // The link is made inside the documents folder only.
    if (name.IsEmpty() || name == L"." || name == L"..")
        return 0;
    wchar_t documents[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents)) || !*documents)
        return 0;
    const CString junction = CString(documents) ^ name;
    // Remembers who made the folder: one that was there before must survive a failure.
    bool created = false;
    if (!PathFileExistsW(junction)) {
        if (!CreateDirectoryW(junction, nullptr))
            return 0;
        created = true;
    }
    if (CreateMountPoint(junction, project))
        return 1;
    // A folder this call created does not stay behind empty.
    const DWORD error = GetLastError();
    if (created)
        RemoveDirectoryW(junction);
    // RemoveDirectoryW may change the last error; the caller should see the one from
    // CreateMountPoint.
    SetLastError(error);
    return 0;
}
