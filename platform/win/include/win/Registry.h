#pragma once
// The registry: the hives HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER kept in the file named by the
// setting QEN_REGISTRY_FILE (read at each call; a missing file is an empty registry). The file is
// replaced only when fully written; changes reach it once no key handle of the process is open
// any more (or at RegFlushKey, or when the process ends), and a file changed by another process
// is read again while nothing waits to be written.
//
//   - Key and value names compare ignoring case and keep the case they were created with.
//     Sub-keys enumerate in upper-cased name order, values in the order they were created.
//   - HKEY_CLASSES_ROOT is HKCU\Software\Classes over HKLM\Software\Classes: a key exists when it
//     exists in either, the user's values win; new keys go to the machine's side, values go to
//     the user's side when the key exists there.
//   - "Wow6432Node" is an ordinary key; KEY_WOW64_32KEY and KEY_WOW64_64KEY change nothing.
//   - A handle names its key by path: once the key is deleted, calls on it answer
//     ERROR_KEY_DELETED. Handle values are never reused.
//   - Value data is kept as given: string data (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) is the
//     caller's wchar_t text with its zero, sizes in bytes; the export writes it as UTF-16LE.
//   - A damaged registry file answers ERROR_REGISTRY_CORRUPT to every call and is never
//     overwritten.
#include <win/Export.h>
#include <win/FileApi.h>
#include <win/WinError.h>
#include <win/WinTypes.h>

#include <string>

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(0x80000000))))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(0x80000001))))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(0x80000002))))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_RESOURCE_LIST 8
#define REG_FULL_RESOURCE_DESCRIPTOR 9
#define REG_RESOURCE_REQUIREMENTS_LIST 10
#define REG_QWORD 11
#define REG_QWORD_LITTLE_ENDIAN 11

using REGSAM = DWORD;
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE 0x20019
#define KEY_ALL_ACCESS 0xF003F

#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_OPTION_VOLATILE 0x00000001
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_REGISTRY_CORRUPT 1015L
#define ERROR_KEY_DELETED 1018L

// A sub-key path may hold several components separated by '\' (one trailing '\' is allowed);
// an empty or null sub-key opens the key itself. ERROR_FILE_NOT_FOUND for a missing key,
// ERROR_INVALID_HANDLE for an unknown handle, ERROR_BAD_PATHNAME for an empty component.
WIN_API LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, HKEY* result);
// Creates every missing component; disposition REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.
WIN_API LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                             REGSAM desired, LPSECURITY_ATTRIBUTES security, HKEY* result,
                             LPDWORD disposition);
WIN_API LONG RegCloseKey(HKEY key);
WIN_API LONG RegFlushKey(HKEY key);

// A null or empty name is the key's default value. The data is kept as given.
WIN_API LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                            DWORD size);
// With data null the size is answered; a buffer too small gives ERROR_MORE_DATA and the size.
WIN_API LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                              LPDWORD size);
// Counts, the longest sub-key and value names in characters (without the zero), the longest
// value data in bytes, the last write time. Class and security outputs answer 0.
WIN_API LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                              LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                              LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptor,
                              FILETIME* lastWriteTime);
// nameLength: in the buffer's size in characters, out the name's length without the zero.
// ERROR_NO_MORE_ITEMS past the end, ERROR_MORE_DATA when a buffer is too small.
WIN_API LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved,
                           LPWSTR keyClass, LPDWORD classLength, FILETIME* lastWriteTime);
WIN_API LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved, LPDWORD type,
                           LPBYTE data, LPDWORD size);

WIN_API LONG RegDeleteValueW(HKEY key, LPCWSTR valueName);
// Only a key without sub-keys (ERROR_ACCESS_DENIED otherwise); never a hive.
WIN_API LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);
// The sub-key with everything below it; a null sub-key empties the key itself (values and
// sub-keys) and keeps it.
WIN_API LONG RegDeleteTreeW(HKEY key, LPCWSTR subKey);

namespace qenwin {

// Test hook: the n-th registry write from now (creating a key, setting or deleting a value,
// deleting a key) fails with ERROR_WRITE_FAULT and changes nothing; 0 disarms the hook.
WIN_API void failRegistryWrite(int n) noexcept;

// The key with everything below it as a ".reg" file ("Windows Registry Editor Version 5.00",
// UTF-16LE with its mark, CR LF, sub-keys and values in upper-cased name order) written to
// path. ERROR_SUCCESS, the registry's error, or ERROR_WRITE_FAULT when the file cannot be written.
WIN_API LONG exportRegistryKey(HKEY key, LPCWSTR subKey, LPCWSTR path);
// The same text as bytes.
WIN_API LONG exportRegistryKey(HKEY key, LPCWSTR subKey, std::string& bytes);

}  // namespace qenwin
