#pragma once
// Conversions between wide text and 8-bit code pages. CP_ACP and CP_UTF8 are UTF-8 here; other
// code pages (1252 Windows-1252, 850, 437, ...) go through iconv.
#include <win/Export.h>
#include <win/WinTypes.h>

#include <string>
#include <string_view>

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_UTF7 65000
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define WC_ERR_INVALID_CHARS 0x00000080

namespace qenwin {

// Characters the code page cannot hold become '?'; invalid UTF-8 becomes U+FFFD; a byte without
// a character in a single-byte code page becomes the character of the same number.
// Throws std::invalid_argument for a code page that is not available.
WIN_API std::string wideToCodePage(std::wstring_view text, unsigned codePage);
WIN_API std::wstring codePageToWide(std::string_view text, unsigned codePage);

// UTF-16LE bytes (without mark) and back; a lone surrogate or an odd last byte becomes U+FFFD.
WIN_API std::wstring utf16LeToWide(std::string_view bytes);
WIN_API std::string wideToUtf16Le(std::wstring_view text);

// Whether the code page can be converted.
WIN_API bool isCodePageAvailable(unsigned codePage) noexcept;

}  // namespace qenwin

// With a length of -1 the input runs to its terminating zero, which is converted too. With an
// output size of 0 the answer is the size needed. 0 means failure (GetLastError tells why:
// ERROR_INVALID_PARAMETER, ERROR_INSUFFICIENT_BUFFER, ERROR_NO_UNICODE_TRANSLATION).
WIN_API int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength,
                                LPWSTR wide, int wideSize);
WIN_API int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                                int multiByteSize, LPCSTR defaultChar, LPBOOL usedDefaultChar);
