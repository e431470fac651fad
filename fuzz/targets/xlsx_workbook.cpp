// The workbook layer of the spreadsheet exchange: any file opens or raises XLException (no other
// exception); what opened answers its sheets and cells, is saved under another name and opens
// again with the same sheets.
#include "fuzz/FuzzTarget.h"

#include <xlsx/OpenXLSX.hpp>

#include <algorithm>
#include <cstdlib>

namespace {

// Reads every cell of the used range (at most 64 x 64) in the form the import reads it.
void readCells(const OpenXLSX::XLWorksheet& sheet)
{
    const std::uint32_t rows = std::min<std::uint32_t>(sheet.rowCount(), 64);
    const std::uint16_t columns = std::min<std::uint16_t>(sheet.columnCount(), 64);
    for (std::uint32_t r = 1; r <= rows; ++r)
        for (std::uint16_t c = 1; c <= columns; ++c) {
            const OpenXLSX::XLCellValue& value = sheet.cell(r, c).value();
            value.asString();
            switch (value.type()) {
            case OpenXLSX::XLValueType::String:
                value.getString();
                break;
            case OpenXLSX::XLValueType::Integer:
                value.getInteger();
                break;
            case OpenXLSX::XLValueType::Float:
                value.getFloat();
                break;
            case OpenXLSX::XLValueType::Boolean:
                value.getBool();
                break;
            default:
                break;
            }
        }
}

}  // namespace

QEN_FUZZ_TARGET(xlsx_workbook)
{
    const std::string path = qenfuzz::writeInput("x/in.xlsx", data, size).string();
    const std::string again = (qenfuzz::workDir() / "x" / "again.xlsx").string();
    std::vector<std::string> names;
    try {
        OpenXLSX::XLDocument document;
        document.open(path);
        names = document.workbook().worksheetNames();
        for (const std::string& name : names)
            readCells(document.workbook().worksheet(name));
        document.saveAs(again);
    } catch (const OpenXLSX::XLException&) {
        return 0;
    }
    try {
        OpenXLSX::XLDocument back;
        back.open(again);
        if (back.workbook().worksheetNames() != names)
            std::abort();
        for (const std::string& name : names)
            readCells(back.workbook().worksheet(name));
    } catch (const OpenXLSX::XLException&) {
        std::abort();
    }
    return 0;
}
