#pragma once
// Hashing of the common library: the MD5 digest (RFC 1321) of bytes or of a text's UTF-8 form,
// as 32 lower-case hexadecimal digits; MurmurHash3 (x86, 32 bits, seed 0) of a text's UTF-16LE
// units (a character beyond the BMP is its surrogate pair, a lone surrogate U+FFFD), the same on
// every platform.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

#include <cstddef>

class HALCORE_API CHashing {
public:
    static CString md5(const CString& text);
    static CString md5(const void* data, std::size_t size);
    // The 32 bits as an int ("%d" may be negative).
    static int MurmurHash(const CString& text);
};
