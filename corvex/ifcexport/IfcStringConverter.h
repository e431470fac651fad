#pragma once
// The string codec of ISO 10303-21 files. Texts are handled as UTF-16 code units: a wchar_t
// outside the Basic Multilingual Plane counts as two units (a surrogate pair).
//
// Writing: autoencode makes a complete string literal. Printable ASCII (32-126) stays as it
// is, the backslash is doubled, every other unit (controls, the apostrophe, DEL, 127 upwards)
// becomes a run "\X2\hhhh\X0\" of its own. "" and "$" give "$" (unset); a text already between
// apostrophes is encoded without them.
// Reading: autoDecode is one left-to-right pass over \\, \S\c, \X\hh, \X2\...\X0\ and
// \X4\...\X0\; any other backslash is kept as it is, so texts written by older encoders that
// did not double the backslash come back unchanged. autoencode followed by autoDecode of the
// content gives every text back.
// The decode_ operations each decode one directive kind only, every occurrence at once.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

class CORVEX_API IfcStringConverter {
public:
    IfcStringConverter() = default;
    ~IfcStringConverter() = default;

    // A string literal with its apostrophes, or "$".
    static CString autoencode(const CString& text);
    // The literal's content: every unit outside 32-126, and the apostrophe, as a "\X2\" run,
    // the backslash as "\\"; no apostrophes added.
    static CString encode_2byte(const CString& text);
    // Not implemented: the empty text.
    static CString encode_4byte(const CString& text);
    static CString encode_8bit(const char& ch);
    static CString encode_ISO8859(const CString& text, const int& page);

    // The decoded content of a literal (the text between its apostrophes); "$" stays "$".
    static CString autoDecode(const CString& text);
    // Every "\S\c" becomes the character (c + 128) mod 256; a "\S\" that ends the text stays.
    static CString decode_ISO8859(const CString& text);
    // Every "\X\hh" becomes the character hh; no hexadecimal digit gives 0, which removes it.
    static CString decode_8bit(const CString& text);
    // Every run "\X2\hhhh...\X0\" becomes its UTF-16 units (0 gives nothing); a run without
    // "\X0\" ends the decoding. A run whose digits are not groups of four hexadecimal digits
    // stays as it is.
    static CString decode_2Byte(const CString& text);
};
