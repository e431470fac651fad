#pragma once
// The process heap and the system's message texts.
#include <win/Export.h>
#include <win/WinError.h>
#include <win/WinTypes.h>

#define HEAP_ZERO_MEMORY 0x00000008

WIN_API HANDLE GetProcessHeap();
WIN_API LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
// Null (the old block kept) when the block is no block of the heap or memory runs out.
WIN_API LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID memory, SIZE_T bytes);
// FALSE with ERROR_INVALID_PARAMETER for a pointer the heap did not hand out.
WIN_API BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID memory);

#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define MAKELANGID(p, s) ((static_cast<WORD>(s) << 10) | static_cast<WORD>(p))
#define ERROR_MR_MID_NOT_FOUND 317L

// FORMAT_MESSAGE_FROM_SYSTEM into the caller's buffer: the text of a Windows error code the
// stand-in sets, ended by CR LF; 0 with ERROR_MR_MID_NOT_FOUND for other codes. Other sources
// and allocated buffers: 0 with ERROR_INVALID_PARAMETER.
WIN_API DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                             DWORD size, void* arguments);

namespace qenwin {

// Test hook: the n-th HeapFree from now fails with ERROR_INVALID_HANDLE (the block is still
// released); 0 disarms it.
WIN_API void failHeapFree(int n) noexcept;

}  // namespace qenwin
