#pragma once
// Key words inside option texts. An option item is "<value||display>", so a stored value must
// not hold '<', '>' or '|': EncodeKeyWord writes them (and the escape character '&') as
// "&lt;", "&gt;", "&#124;" and "&amp;"; DecodeKeyWord gives the original text back. Every other
// character stays as it is.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

class HALCORE_API LKWM {
public:
    static CString EncodeKeyWord(const CString& text);
    // Unknown or unfinished '&' sequences are kept as written.
    static CString DecodeKeyWord(const CString& text);
};
