#pragma once
// Version resources. A library built with a VERSION (see qen_plain_library) carries one hidden
// data symbol in its own ELF section ".qenversion": a header with the fixed file information and
// the language block, then the strings as pairs of zero-ended wide texts ended by an empty key.
// The data holds no pointers, so the bytes in the file are the bytes in memory. The library
// registers it for its module while loaded (registerVersionResource).
//
// FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION) finds it in a loaded
// module (that very module's, never one of its dependencies'); LoadResource,
// LockResource and SizeofResource hand it out. GetFileVersionInfoSizeW and GetFileVersionInfoW
// read it from the file, loaded or not. VerQueryValueW answers "\" (VS_FIXEDFILEINFO),
// "\VarFileInfo\Translation" (language in the low word, code page in the high word) and
// "\StringFileInfo\<language><code page as 8 hex digits>\<key>" (the key compared ignoring case).
#include <win/Export.h>
#include <win/WinTypes.h>

#include <cstddef>

#define VS_VERSION_INFO 1
#define VS_FFI_SIGNATURE 0xFEEF04BDL
#define VS_FFI_STRUCVERSION 0x00010000L
#define VOS_NT_WINDOWS32 0x00040004L
#define VFT_DLL 0x00000002L
#define VFT_APP 0x00000001L

struct HRSRC__;
using HRSRC = HRSRC__*;
using HGLOBAL = HANDLE;

#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define RT_VERSION MAKEINTRESOURCEW(16)

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};

namespace qenwin {

struct VersionHeader {
  char signature[8];  // "QENVER1"
  DWORD size;         // bytes of the whole resource
  WORD language;      // 0x0407 German
  WORD codePage;      // 1200 Unicode
  VS_FIXEDFILEINFO fixed;
};

template <size_t N>
struct VersionResource {
  VersionHeader header;
  wchar_t strings[N];
};

// The header of a resource of four version numbers, `size` being sizeof the whole resource.
constexpr VersionHeader makeVersionHeader(DWORD size, WORD a, WORD b, WORD c, WORD d, WORD language, WORD codePage,
                                          DWORD fileType) {
  const DWORD ms = (static_cast<DWORD>(a) << 16) | b;
  const DWORD ls = (static_cast<DWORD>(c) << 16) | d;
  return VersionHeader{{'Q', 'E', 'N', 'V', 'E', 'R', '1', '\0'},
                       size,
                       language,
                       codePage,
                       {VS_FFI_SIGNATURE, VS_FFI_STRUCVERSION, ms, ls, ms, ls, 0x3F, 0, VOS_NT_WINDOWS32, fileType, 0, 0,
                        0}};
}

// Called by the generated source of a library at load and unload.
WIN_API void registerVersionResource(const VersionHeader* resource) noexcept;
WIN_API void unregisterVersionResource(const VersionHeader* resource) noexcept;

}  // namespace qenwin

// Null with ERROR_RESOURCE_TYPE_NOT_FOUND when the module has no version resource (or another
// resource is asked for).
WIN_API HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
WIN_API HGLOBAL LoadResource(HMODULE module, HRSRC resource);
WIN_API LPVOID LockResource(HGLOBAL data);
WIN_API DWORD SizeofResource(HMODULE module, HRSRC resource);

// 0 (ERROR_RESOURCE_TYPE_NOT_FOUND, ERROR_FILE_NOT_FOUND) when the file has no version resource.
WIN_API DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);
// FALSE when the buffer is smaller than the resource (ERROR_INSUFFICIENT_BUFFER).
WIN_API BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD length, LPVOID data);
// The pointer points into block; length in bytes for "\" and the translation, in characters
// (with the zero) for strings. FALSE when the block has no such value.
WIN_API BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length);

// The system's version: Windows NT 10.0, build 19045.
#define VER_PLATFORM_WIN32_NT 2
struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
using LPOSVERSIONINFOW = OSVERSIONINFOW*;
// FALSE (ERROR_INVALID_PARAMETER) unless dwOSVersionInfoSize is set to the structure's size.
WIN_API BOOL GetVersionExW(LPOSVERSIONINFOW information);
