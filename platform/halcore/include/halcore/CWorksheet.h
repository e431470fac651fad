#pragma once
// One worksheet of a workbook, addressed the way the spreadsheet automation does: cells by
// their "A1" name, values as variants. Works on a sheet of the workbook library; the sheet's
// document must stay open while the wrapper is used.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>
#include <xlsx/OpenXLSX.hpp>

#include <cstdint>

// A cell value with its variant type code.
struct HALCORE_API CCellVariant {
    enum enVarType : unsigned short {
        VT_EMPTY = 0,
        VT_R8 = 5,
        VT_BSTR = 8,
        VT_ERROR = 10,
        VT_BOOL = 11,
        VT_I8 = 20,
    };
    unsigned short vt = VT_EMPTY;
    std::int64_t llVal = 0;
    double dblVal = 0.0;
    bool boolVal = false;
    // Text of a text or error value.
    CString bstrVal;

    // The value as text: numbers in decimal (a floating-point value the shortest that reads
    // back), a boolean "1" or "0", empty for an empty cell.
    CString ToString() const;
};

class HALCORE_API CWorksheet {
public:
    explicit CWorksheet(const OpenXLSX::XLWorksheet& sheet) : m_sheet(sheet) {}

    // "A1" from row and column counted from 1; empty for a row or column out of range.
    static CString IndexToString(long row, long column);
    // The value of the named cell; an empty value for a malformed name.
    CCellVariant GetValueAt(const CString& cellName) const;
    CString GetName() const;

private:
    OpenXLSX::XLWorksheet m_sheet;
};
