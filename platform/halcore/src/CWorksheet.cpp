/*
 * Reads cells of an OpenXLSX worksheet into CCellVariant, whose vt tells which member holds the
 * value, and turns such values into text. Strings are UTF-8 on the library's side and CString
 * here.
 */
#include <halcore/CWorksheet.h>

#include <win/CodePage.h>

namespace {
CString fromUtf8(const std::string& text) { return CString(qenwin::codePageToWide(text, CP_UTF8).c_str()); }
}  // namespace

CString CCellVariant::ToString() const
{
    switch (vt) {
    case VT_R8:
        return fromUtf8(OpenXLSX::XLCellValue(dblVal).asString());
    case VT_I8:
        return fromUtf8(std::to_string(llVal));
    case VT_BOOL:
        return boolVal ? L"1" : L"0";
    case VT_BSTR:
    // Shares the string member, since GetValueAt stores an error cell's text there.
    case VT_ERROR:
        return bstrVal;
    default:
        return CString();
    }
}

CString CWorksheet::IndexToString(long row, long column)
{
    // Rows and columns count from 1 up to the XLSX sheet size of 1048576 by 16384, so both fit the
    // casts below. Row 3, column 28 gives "AB3"; anything outside gives an empty string.
    if (row < 1 || row > 1048576 || column < 1 || column > 16384)
        return CString();
    return fromUtf8(OpenXLSX::XLDocument::cellAddress(static_cast<std::uint32_t>(row),
                                                      static_cast<std::uint16_t>(column)));
}

CCellVariant CWorksheet::GetValueAt(const CString& cellName) const
{
    CCellVariant result;
    try {
        const OpenXLSX::XLCellValue& value =
            m_sheet.cell(qenwin::wideToCodePage(cellName.GetString(), CP_UTF8)).value();
        switch (value.type()) {
        case OpenXLSX::XLValueType::Boolean:
            result.vt = CCellVariant::VT_BOOL;
            result.boolVal = value.getBool();
            break;
        case OpenXLSX::XLValueType::Integer:
            result.vt = CCellVariant::VT_I8;
            result.llVal = value.getInteger();
            break;
        case OpenXLSX::XLValueType::Float:
            result.vt = CCellVariant::VT_R8;
            result.dblVal = value.getFloat();
            break;
        case OpenXLSX::XLValueType::Error:
            result.vt = CCellVariant::VT_ERROR;
            result.bstrVal = fromUtf8(value.getString());
            break;
        case OpenXLSX::XLValueType::String:
            result.vt = CCellVariant::VT_BSTR;
            result.bstrVal = fromUtf8(value.getString());
            break;
        default:
            break;
        }
    } catch (const OpenXLSX::XLException&) {
        // A library exception gives the same default variant as an empty cell, so callers cannot
        // tell the two apart.
        return CCellVariant();
    }
    return result;
}

CString CWorksheet::GetName() const { return fromUtf8(m_sheet.name()); }
