/*
 * Provides one process heap on top of the C allocator and looks up English texts for system error
 * codes. Each block handed out is remembered in a set, so HeapReAlloc and HeapFree can refuse a
 * pointer they do not know instead of passing it on to the allocator. The set and the countdown
 * that failHeapFree arms share one mutex.
 */
#include <win/Heap.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <mutex>
#include <set>

namespace {

struct HeapState {
  std::mutex mutex;
  std::set<void*> blocks;
  // Successful frees left until one reports failure; 0 means no failure is armed.
  int failIn = 0;
};

HeapState& heapState() {
  static auto* s = new HeapState;  // lives until the very end of the process
  return *s;
}

// Only a value to compare with; nothing is stored at this address.
HANDLE processHeap() { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x00A10000)); }

}  // namespace

HANDLE GetProcessHeap() { return processHeap(); }

LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
  if (heap != processHeap()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // malloc(0) may return null, which would look like lack of memory, so an empty request gets one
  // byte.
  void* p = (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  HeapState& s = heapState();
  std::lock_guard lock(s.mutex);
  s.blocks.insert(p);
  return p;
}

LPVOID HeapReAlloc(HANDLE heap, DWORD, LPVOID memory, SIZE_T bytes) {
  HeapState& s = heapState();
  std::lock_guard lock(s.mutex);
  if (heap != processHeap() || !s.blocks.count(memory)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // When realloc fails the old block stays valid, and it is still in the set, so the caller can go
  // on using and freeing it.
  void* p = std::realloc(memory, bytes ? bytes : 1);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Erase before insert: realloc may return the same address, and the other order would then
  // remove the live block.
  s.blocks.erase(memory);
  s.blocks.insert(p);
  return p;
}

BOOL HeapFree(HANDLE heap, DWORD, LPVOID memory) {
  // Null succeeds without checking the heap or advancing the countdown.
  if (!memory) return TRUE;
  HeapState& s = heapState();
  std::lock_guard lock(s.mutex);
  if (heap != processHeap() || !s.blocks.erase(memory)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::free(memory);
  // The block is already released when the armed failure is reported. With failIn 2, the first
  // free returns TRUE, the second FALSE, and later ones succeed again.
  if (s.failIn > 0 && --s.failIn == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPWSTR buffer, DWORD size, void*) {
  static const std::map<DWORD, const wchar_t*> texts{
      {0, L"The operation completed successfully."},
      {1, L"Incorrect function."},
      {2, L"The system cannot find the file specified."},
      {3, L"The system cannot find the path specified."},
      {5, L"Access is denied."},
      {6, L"The handle is invalid."},
      {8, L"Not enough memory resources are available to process this command."},
      {29, L"The system cannot write to the specified device."},
      {87, L"The parameter is incorrect."},
      {122, L"The data area passed to a system call is too small."},
      {145, L"The directory is not empty."},
      {161, L"The specified path is invalid."},
      {183, L"Cannot create a file when that file already exists."},
      {267, L"The directory name is invalid."},
      {4392, L"The data present in the reparse point buffer is invalid."},
  };
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto it = texts.find(messageId);
  if (it == texts.end()) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  const std::wstring text = std::wstring(it->second) + L"\r\n";
  // size counts characters including the terminator. "Access is denied." has 17, plus the line end
  // 19, so it needs a size of 20 and returns 19.
  if (text.size() + 1 > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::wmemcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

namespace qenwin {

void failHeapFree(int n) noexcept {
  HeapState& s = heapState();
  std::lock_guard lock(s.mutex);
  // Zero or a negative n disarms a pending failure.
  s.failIn = n > 0 ? n : 0;
}

}  // namespace qenwin
