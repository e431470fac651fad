#pragma once
// Small text helpers shared by the surface-heating areas.
#include <acad/AcDbDwgFiler.h>
#include <mfc/CString.h>

#include <string>

namespace qenZandorText {

// Tree files keep a ':' inside a key as "®"; the areas store the key with ':' again.
inline CString keyFromTree(CString text)
{
    text.Replace(L"\u00AE", L":");
    return text;
}

// The next String item of the stream (empty when the read fails; the filer keeps the status).
inline CString readString(AcDbDwgFiler* filer)
{
    std::wstring text;
    filer->readString(text);
    return CString(text.c_str());
}

}  // namespace qenZandorText
