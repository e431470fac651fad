/*
 * Finds a code's number by linear search, so the order of the table is the numbering and inserting
 * an entry shifts the later ones.
 */
#include "corvex/vdi/VdiGeometryCodes.h"

namespace {

const wchar_t* const kCodes[kVdiUnknownGeometryCode] = {
    L"STRE", L"KREI", L"BOGN", L"SPLN", L"EBEN", L"TRAN", L"ROTA", L"ALBK", L"QUAD", L"DREI", L"VKNT", L"ZYLI",
    L"KEGL", L"KUGL", L"TOBO", L"TOBU", L"REKA", L"REKU", L"REKB", L"REKT", L"REKH", L"REOV", L"RERU", L"TRKA",
    L"TRKU", L"OVKA", L"OVKU", L"OVKB", L"OVRU", L"RURO", L"RURU", L"RURR", L"RURB", L"RURH", L"WIED", L"RFER",
};

}  // namespace

int geometryCodeIndex(const CString& code)
{
    for (int i = 0; i < kVdiUnknownGeometryCode; ++i)
        if (code == kCodes[i])
            return i;
    return kVdiUnknownGeometryCode;
}

bool isCurveIndex(int index)
{
    // Holds because the four curve codes stand first in kCodes.
    return index <= 3;
}
