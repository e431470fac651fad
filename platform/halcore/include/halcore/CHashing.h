#pragma once
// Hashing of the common library.
//   md5: the MD5 digest (RFC 1321) of bytes or of a text's UTF-8 form, as 32 lower-case
//   hexadecimal digits.
//   MurmurHash31Bit: MurmurHash3 (x86, 32 bits, seed 0) of bytes or of a text's UTF-16LE code
//   units (the wide text as the original platform holds it), with the top bit cleared, so the
//   answer is never negative. MurmurHash: the same hash with all 32 bits, as an int ("%d" may be
//   negative).
// CreateIFCGuidStringFromString: the name-based UUID (version 3: MD5 of the text's UTF-8 form)
// in the 22-character IFC GlobalId form (alphabet 0-9, A-Z, a-z, '_', '$'; the first character
// holds the top two bits). Equal texts give equal GlobalIds.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

#include <cstddef>

class HALCORE_API CHashing {
public:
    static CString md5(const CString& text);
    static CString md5(const void* data, std::size_t size);

    static int MurmurHash31Bit(const CString& text);
    static int MurmurHash31Bit(const void* data, std::size_t size);
    static int MurmurHash(const CString& text);
};

HALCORE_API CString CreateIFCGuidStringFromString(const CString& text);
