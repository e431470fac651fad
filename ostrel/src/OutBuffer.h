#pragma once
// Copies into the caller's buffers of the plain C interface.
#include <mfc/CString.h>

#include <cwchar>

namespace ostrel {

// The installer's buffer size: outputs without a size hold at most this many characters,
// the terminator included.
constexpr int kOutSize = 4096;
// Text attributes hold at most this many characters plus the terminator.
constexpr int kTextAttributeLength = 1023;

// Copies at most capacity - 1 characters and the terminator; nothing for a null buffer.
inline void copyOut(wchar_t* out, const CString& text, int capacity = kOutSize)
{
    if (!out || capacity <= 0)
        return;
    int n = text.GetLength();
    if (n > capacity - 1)
        n = capacity - 1;
    std::wmemcpy(out, text.GetString(), static_cast<std::size_t>(n));
    out[n] = L'\0';
}

}  // namespace ostrel
