#pragma once
// The library's one field reader: GetInit starts it on a text with a separator, each Get hands
// out the next field (empty once the text has no more) and advances. It is shared by the whole
// process, so a text must be read to its end before the next one is started, and nothing else
// may use the reader in between. Main thread only.
//
// ToInt and ToDouble read a field's number leniently: leading blanks are skipped, then an
// optional sign and digits (for a real also a decimal point and an exponent) are taken up to
// the first character that does not fit; an empty or non-numeric field gives 0.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

class HALCORE_API qenSubStrUtil {
public:
    // True when the text holds a field (is not empty).
    static bool GetInit(const CString& text, wchar_t sep);
    // False (field emptied) when the text had no more fields.
    static bool Get(CString& field);

    static int ToInt(const CString& field) noexcept;
    static double ToDouble(const CString& field) noexcept;
};
