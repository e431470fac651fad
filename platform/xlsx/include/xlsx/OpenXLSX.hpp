#pragma once
// A small workbook library: .xlsx documents (Office Open XML spreadsheets) with worksheets of
// typed cells, written and read over libzip and pugixml. The whole workbook is held in memory
// between open (or create) and close; save writes the package anew.
//
// Cells are addressed by row and column from 1. A cell holds nothing, a boolean, an integer, a
// floating-point number, an error text ("#N/A") or a text. Texts are written as inline strings;
// reading takes shared strings, inline strings (one without <is> is an empty text) and formula
// results. Paths are UTF-8. Every failure raises XLException (a file that does not open, a
// package that is no workbook, a sheet name that is missing or already taken).
#include <xlsx/XlsxExport.h>

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace OpenXLSX {

class XLException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class XLValueType { Empty, Boolean, Integer, Float, Error, String };

class QENXLSX_API XLCellValue {
public:
    XLCellValue() = default;
    XLCellValue(bool value);
    XLCellValue(int value);
    XLCellValue(std::int64_t value);
    XLCellValue(double value);
    XLCellValue(const char* text);
    XLCellValue(const std::string& text);
    static XLCellValue error(const std::string& code);

    XLValueType type() const { return m_type; }
    // The value of its own type; XLException for another type.
    bool getBool() const;
    std::int64_t getInteger() const;
    double getFloat() const;
    const std::string& getString() const;
    // The value as text whatever its type: "1"/"0", decimal numbers, the error code, "".
    std::string asString() const;
    void clear();

    bool operator==(const XLCellValue& other) const;

private:
    XLValueType m_type = XLValueType::Empty;
    bool m_bool = false;
    std::int64_t m_integer = 0;
    double m_float = 0.0;
    std::string m_text;
};

class XLSheetData;

// A handle on one cell; valid while its worksheet exists.
class QENXLSX_API XLCell {
public:
    XLCell(XLSheetData* sheet, std::uint32_t row, std::uint16_t column);
    const XLCellValue& value() const;
    XLCell& operator=(const XLCellValue& value);
    void setValue(const XLCellValue& value) { *this = value; }
    // "A1" form of the address.
    std::string address() const;

private:
    XLSheetData* m_sheet;
    std::uint32_t m_row;
    std::uint16_t m_column;
};

class QENXLSX_API XLWorksheet {
public:
    explicit XLWorksheet(XLSheetData* sheet) : m_sheet(sheet) {}
    XLCell cell(std::uint32_t row, std::uint16_t column) const;
    // "B3" form; XLException for a malformed address.
    XLCell cell(const std::string& address) const;
    std::string name() const;
    // Highest row and column that hold a value; 0 for an empty sheet.
    std::uint32_t rowCount() const;
    std::uint16_t columnCount() const;

private:
    XLSheetData* m_sheet;
};

class XLDocumentData;

class QENXLSX_API XLWorkbook {
public:
    explicit XLWorkbook(XLDocumentData* document) : m_document(document) {}
    XLWorksheet worksheet(const std::string& name) const;
    void addWorksheet(const std::string& name);
    // XLException for a missing sheet or the last one.
    void deleteSheet(const std::string& name);
    bool sheetExists(const std::string& name) const;
    std::vector<std::string> worksheetNames() const;

private:
    XLDocumentData* m_document;
};

class QENXLSX_API XLDocument {
public:
    // What open takes of a package: a part (declared or unpacked) and all parts together. A
    // workbook beyond is refused (XLException) before its parts are held.
    static constexpr std::uint64_t MaxPartSize = std::uint64_t(64) << 20;
    static constexpr std::uint64_t MaxPackageSize = std::uint64_t(256) << 20;

    XLDocument();
    ~XLDocument();
    XLDocument(const XLDocument&) = delete;
    XLDocument& operator=(const XLDocument&) = delete;

    // A new workbook with the one sheet "Sheet1", written to the path at once.
    void create(const std::string& path);
    void open(const std::string& path);
    void save();
    void saveAs(const std::string& path);
    void close();
    bool isOpen() const;
    XLWorkbook workbook() const;

    // Row and column from 1 to "A1" and back; XLException for a malformed address.
    static std::string cellAddress(std::uint32_t row, std::uint16_t column);
    static std::pair<std::uint32_t, std::uint16_t> cellCoordinates(const std::string& address);

private:
    std::unique_ptr<XLDocumentData> m_data;
};

}  // namespace OpenXLSX
