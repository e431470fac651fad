#pragma once
// Hashing of the common library: the MD5 digest (RFC 1321) of bytes or of a text's UTF-8 form,
// as 32 lower-case hexadecimal digits.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

#include <cstddef>

class HALCORE_API CHashing {
public:
    static CString md5(const CString& text);
    static CString md5(const void* data, std::size_t size);
};
