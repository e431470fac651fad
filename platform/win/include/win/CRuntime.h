#pragma once
// The C-runtime names of the original platform that the modules use. Case-insensitive
// comparisons fold ASCII, Latin-1 and Latin Extended-A letters.
#include <win/Export.h>
#include <win/WinTypes.h>

#include <cerrno>
#include <cstddef>

using errno_t = int;

#ifndef _TRUNCATE
#define _TRUNCATE (static_cast<size_t>(-1))
#endif
#ifndef STRUNCATE
#define STRUNCATE 80
#endif

// Number of elements of an array (never of a pointer).
template <class T, size_t N>
constexpr size_t qenCountOf(const T (&)[N]) noexcept { return N; }
#define _countof(a) qenCountOf(a)

namespace qenwin {
// Upper and lower case of one character (letters without a single-character case stay as they are).
WIN_API wchar_t upperChar(wchar_t c) noexcept;
WIN_API wchar_t lowerChar(wchar_t c) noexcept;
}  // namespace qenwin

WIN_API int _wcsicmp(const wchar_t* a, const wchar_t* b) noexcept;
WIN_API int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t count) noexcept;
WIN_API int _stricmp(const char* a, const char* b) noexcept;
WIN_API int _strnicmp(const char* a, const char* b, size_t count) noexcept;

// Leading blanks, an optional sign, then digits; stops at the first other character. Values out
// of range saturate. The decimal point of _wtof is always '.'.
WIN_API int _wtoi(const wchar_t* text) noexcept;
WIN_API long _wtol(const wchar_t* text) noexcept;
WIN_API long long _wtoi64(const wchar_t* text) noexcept;
WIN_API double _wtof(const wchar_t* text) noexcept;

// In place; answer their argument.
WIN_API wchar_t* _wcsupr(wchar_t* text) noexcept;
WIN_API wchar_t* _wcslwr(wchar_t* text) noexcept;
WIN_API char* _strupr(char* text) noexcept;
WIN_API char* _strlwr(char* text) noexcept;

// Bounded copies: 0 on success; EINVAL for null arguments, ERANGE when the destination is too
// small (the destination then holds the empty text), STRUNCATE when wcsncpy_s with _TRUNCATE cut.
WIN_API errno_t wcscpy_s(wchar_t* dest, size_t destSize, const wchar_t* src) noexcept;
WIN_API errno_t wcsncpy_s(wchar_t* dest, size_t destSize, const wchar_t* src, size_t count) noexcept;
WIN_API errno_t wcscat_s(wchar_t* dest, size_t destSize, const wchar_t* src) noexcept;
WIN_API errno_t strcpy_s(char* dest, size_t destSize, const char* src) noexcept;
WIN_API errno_t strncpy_s(char* dest, size_t destSize, const char* src, size_t count) noexcept;
WIN_API errno_t strcat_s(char* dest, size_t destSize, const char* src) noexcept;

template <size_t N>
errno_t wcscpy_s(wchar_t (&dest)[N], const wchar_t* src) noexcept { return wcscpy_s(dest, N, src); }
template <size_t N>
errno_t wcsncpy_s(wchar_t (&dest)[N], const wchar_t* src, size_t count) noexcept { return wcsncpy_s(dest, N, src, count); }
template <size_t N>
errno_t wcscat_s(wchar_t (&dest)[N], const wchar_t* src) noexcept { return wcscat_s(dest, N, src); }
template <size_t N>
errno_t strcpy_s(char (&dest)[N], const char* src) noexcept { return strcpy_s(dest, N, src); }
template <size_t N>
errno_t strncpy_s(char (&dest)[N], const char* src, size_t count) noexcept { return strncpy_s(dest, N, src, count); }
template <size_t N>
errno_t strcat_s(char (&dest)[N], const char* src) noexcept { return strcat_s(dest, N, src); }
