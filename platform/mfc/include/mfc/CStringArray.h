#pragma once
// CStringArray: an array of CString.
#include <mfc/CArray.h>
#include <mfc/CString.h>

class CStringArray : public CArray<CString, const CString&> {
public:
    using CArray::CArray;
};
