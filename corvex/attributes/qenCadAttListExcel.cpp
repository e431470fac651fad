// Spreadsheet exchange of the attribute list.
#include "corvex/attributes/qenCadAttList.h"

#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/attributes/qenCadAttManDetail.h"
#include "corvex/framework/qenPrivateFolder.h"

#include <halcore/CCommandLinkDialog.h>
#include <halcore/CWorksheet.h>
#include <halcore/StringFormat.h>
#include <halcore/qenUnits.h>
#include <halcore/qenWaitCursor.h>
#include <mfc/AfxMessageBox.h>
#include <win/CodePage.h>
#include <win/Path.h>
#include <xlsx/OpenXLSX.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

namespace fs = std::filesystem;
using qenCadAttDetail::tr;

namespace {

// Export and import share this name. Workbooks exported under another sheet name could no longer
// be imported.
const char* const kSheetName = "QENTAR";

// The workbook library takes and gives its texts as UTF-8, while the list works with wide strings.
// Every text passed between them goes through this pair of helpers.
std::string utf8(const CString& text) { return qenwin::wideToCodePage(text.GetString(), CP_UTF8); }
CString fromUtf8(const std::string& text) { return CString(qenwin::codePageToWide(text, CP_UTF8).c_str()); }
fs::path nativePath(const CString& path) { return fs::path(qenwin::toNativePath(path.GetString())); }

// Looks only at the part behind the last slash or backslash, so a dot in a folder name does not
// count. "list.XLSX" passes, while "a.xlsx\list" has no extension and "list.v2" has another one;
// the export turns the latter into "list.v2.xlsx".
bool hasXlsxExtension(const CString& path)
{
    CString name = path;
    const int cut = std::max(name.ReverseFind(L'\\'), name.ReverseFind(L'/'));
    if (cut >= 0)
        name = name.Mid(cut + 1);
    const int dot = name.ReverseFind(L'.');
    return dot >= 0 && name.Mid(dot + 1).CompareNoCase(L"xlsx") == 0;
}

// Moves the finished workbook over the target; across file systems through a copy beside the
// target, so the target is replaced in one step.
bool replaceFile(const fs::path& source, const fs::path& target)
{
    // The rename comes first because within one file system it needs no copy. Any failure other
    // than crossing file systems is returned at once, since a copy beside the target is meant for
    // that case only.
    std::error_code error;
    fs::rename(source, target, error);
    if (!error)
        return true;
    if (error != std::errc::cross_device_link)
        return false;
    // The copy must lie in the target's own folder so that the second rename stays within one file
    // system. Its name joins the target's name and the name of the source's folder: "list.xlsx"
    // with a source in folder "X" becomes "list.xlsx.part-X".
    const fs::path beside = target.parent_path() / (target.filename().string() + ".part-" + source.parent_path().filename().string());
    if (!fs::copy_file(source, beside, fs::copy_options::overwrite_existing, error) || error) {
        fs::remove(beside, error);
        return false;
    }
    fs::rename(beside, target, error);
    if (error) {
        // A separate error code for the clean-up; the result is false whether or not the copy can
        // be removed. The source is still in place after a failure, so the caller can try again.
        std::error_code ignored;
        fs::remove(beside, ignored);
        return false;
    }
    return true;
}

// The cell as text and its unit by type; false for an empty or error cell or one that does not
// read.
bool readCell(const OpenXLSX::XLWorksheet& sheet, std::uint32_t row, std::uint16_t column, CString& text,
              std::int32_t& unit)
{
    // Number cells become the text forms that the import compares with attribute texts: an integer
    // 3 gives "3", a float 2.5 gives "2.500000", and a Boolean gives "1" or "0". The unit follows
    // the cell type and is only a fallback for headers that name no unit.
    try {
        const OpenXLSX::XLCellValue& value = sheet.cell(row, column).value();
        switch (value.type()) {
        case OpenXLSX::XLValueType::String:
            text = fromUtf8(value.getString());
            unit = qenCadAttDef::kUnitText;
            return true;
        case OpenXLSX::XLValueType::Integer:
            text.Format(L"%lld", static_cast<long long>(value.getInteger()));
            unit = qenCadAttDef::kUnitWholeNumber;
            return true;
        case OpenXLSX::XLValueType::Float:
            text.Format(L"%f", value.getFloat());
            unit = eUnitNumber;
            return true;
        case OpenXLSX::XLValueType::Boolean:
            text = value.getBool() ? L"1" : L"0";
            unit = qenCadAttDef::kUnitText;
            return true;
        default:
            return false;
        }
    } catch (const OpenXLSX::XLException&) {
        // A cell that throws counts as unreadable, so it is passed over like an empty one instead
        // of ending the import.
        return false;
    }
}

// Reads row 1. A cell that does not read gives an empty text, which the column scans of the import
// take as the end of the headers.
CString headerText(const OpenXLSX::XLWorksheet& sheet, std::uint16_t column)
{
    CString text;
    std::int32_t unit = 0;
    return readCell(sheet, 1, column, text, unit) ? text : CString();
}

// The unit of a header "Name [label]"; 0 without a bracketed label.
std::int32_t headerUnit(const CString& header)
{
    const int open = header.Find(L'[');
    if (open < 0)
        return 0;
    const int close = header.Find(L']', open + 1);
    if (close < 0)
        return 0;
    // Takes the text between the first "[" and the next "]": "Width [mm]" gives "mm". An empty
    // pair of brackets counts as no label.
    const CString label = header.Mid(open + 1, close - open - 1);
    if (label.IsEmpty())
        return 0;
    return static_cast<std::int32_t>(qenUnits::getEnumValueByUnitLabelCaseInsensitive(label));
}

}  // namespace

// Works in this order: create the temporary workbook, offer the id column, write names and rows,
// save and close, then move the file to the target. The rows are taken as the list holds them,
// with its current filters, grouping and sorting.
bool qenCadAttList::exportToExcel(const CString& path, const CString& /*second*/)
{
    const CString target = hasXlsxExtension(path) ? path : path + L".xlsx";
    qenPrivateFolder folder("CadAttListExport");
    const fs::path temp = folder.path() / "tempExport.xlsx";

    OpenXLSX::XLDocument document;
    try {
        // Done before the question below, so that a workbook that cannot be created is reported
        // before the user has to decide anything.
        document.create(temp.string());
    } catch (const OpenXLSX::XLException&) {
        CString message;
        message.Format(tr(L"Die Export-Datei %s konnte nicht erstellt werden.").GetString(), path.GetString());
        AfxMessageBox(message, MB_ICONERROR);
        return false;
    }

    if (std::find(m_checkedParamNames.begin(), m_checkedParamNames.end(), CString(kDataExchangeIdParam)) ==
        m_checkedParamNames.end()) {
        const int answer = CCommandLinkDialog::ShowSimple(
            tr(L"Excel-Export"), tr(L"\"Data exchange ID\" ergänzen?"),
            tr(L"für einen späteren re-Import der Daten aus der Tabelle zurück ins Modell wird die \"Data exchange "
               L"ID\" benötigt. Soll sie im Export noch ergänzt werden?"),
            tr(L"Ja, \"Data exchange ID\" ergänzen;Nein, nicht ergänzen"));
        // -1 is a dialog closed without a choice and cancels the export. Answer 1 goes on without
        // the id column; such a workbook is later refused by importFromExcel, which needs that
        // column to find the objects.
        if (answer == -1)
            return false;
        if (answer == 0) {
            // The id goes behind the existing columns. The setter rebuilds the rows, so the cells
            // written below already include it, and the column stays in the list after the export.
            std::vector<CString> names = m_checkedParamNames;
            names.push_back(kDataExchangeIdParam);
            setCheckedParamNames(names);
        }
    }

    try {
        qenWaitCursor wait;
        OpenXLSX::XLWorkbook book = document.workbook();
        book.addWorksheet(kSheetName);
        // The new sheet has to exist first, because the library refuses to delete the last
        // worksheet of a workbook.
        book.deleteSheet("Sheet1");
        OpenXLSX::XLWorksheet sheet = book.worksheet(kSheetName);
        // Sheet cells count from 1, the vectors from 0. Column c goes to c + 1, and row r goes to
        // r + 2 because row 1 holds the names: m_rows[0] lands in sheet row 2.
        for (std::size_t c = 0; c < m_checkedParamNames.size(); ++c)
            sheet.cell(1, static_cast<std::uint16_t>(c + 1)) = OpenXLSX::XLCellValue(utf8(m_checkedParamNames[c]));
        for (std::size_t r = 0; r < m_rows.size(); ++r) {
            RowData& row = m_rows[r];
            // The row's first object is the context in which getStrValue forms the text. The
            // import calls it with the same two flags and its own object, and that is what lets it
            // recognise unedited cells. Change both calls together.
            const AcDbObjectId first = row.ids.isEmpty() ? AcDbObjectId::kNull : row.ids.first();
            for (std::size_t c = 0; c < row.attDefs.size(); ++c)
                sheet.cell(static_cast<std::uint32_t>(r + 2), static_cast<std::uint16_t>(c + 1)) =
                    OpenXLSX::XLCellValue(utf8(row.attDefs[c].getStrValue(true, true, first)));
        }
        // The file must be complete and closed before it is moved over the target below.
        document.save();
        document.close();
    } catch (const OpenXLSX::XLException& error) {
        AfxMessageBox(fromUtf8(error.what()), MB_ICONERROR);
        return false;
    }

    const fs::path destination = nativePath(target);
    if (!replaceFile(temp, destination)) {
        CString message;
        message.Format(tr(L"Der Zugriff auf die Datei \"%s\" ist fehlgeschlagen. Ist die Datei noch geöffnet?").GetString(),
                       path.GetString());
        AfxMessageBox(message, MB_ICONERROR);
        // The message box holds the export until the user confirms, which leaves time to close the
        // workbook elsewhere. One more attempt follows; if it succeeds, the export counts as
        // successful.
        if (!replaceFile(temp, destination))
            return false;
    }
    folder.remove();
    return true;
}

// Runs in stages: copy and open the workbook, find the id column, map ids to objects, collect the
// other columns, then handle and write one row at a time. The header checks come before the first
// write, so a workbook refused for its headers changes no object.
bool qenCadAttList::importFromExcel(const CString& path)
{
    qenPrivateFolder folder("CadAttListImport");
    const fs::path temp = folder.path() / "tempImport.xlsx";
    // The library opens a private copy, not the user's file. If the copy fails, the import returns
    // false without a message.
    std::error_code copyError;
    if (!fs::copy_file(nativePath(path), temp, fs::copy_options::overwrite_existing, copyError) || copyError)
        return false;

    OpenXLSX::XLDocument document;
    try {
        document.open(temp.string());
    } catch (const std::exception& error) {
        // A workbook that does not open (damaged, or too large to take) says why.
        AfxMessageBox(fromUtf8(error.what()), MB_ICONERROR);
        return false;
    }
    try {
        // A workbook without this sheet makes the library throw, and the handler at the end shows
        // the reason.
        OpenXLSX::XLWorksheet sheet = document.workbook().worksheet(kSheetName);
        qenWaitCursor wait;

        std::uint16_t idColumn = 0;
        // The search stops at the first empty header, so the id column must not stand behind a gap
        // in row 1.
        for (std::uint16_t c = 1; c < 16384; ++c) {
            const CString header = headerText(sheet, c);
            if (header.IsEmpty())
                break;
            if (header == kDataExchangeIdParam) {
                idColumn = c;
                break;
            }
        }
        if (idColumn == 0) {
            AfxMessageBox(tr(L"Sie verwenden eine Excel-Datei, die noch keine Parameterschlüssel enthält. Dieses lässt "
                             L"sich mit der aktuellen Version nicht mehr importieren.\nDie Datei kann aber so angepasst "
                             L"werden, dass sie wieder importierbar wird. Wenden Sie sich dazu bitte an unseren "
                             L"Support."),
                          MB_ICONERROR);
            return false;
        }

        // Built from the full id array, not the type-filtered one, so objects of types that are
        // currently unchecked are found too. If several objects give the same id, the last one in
        // the array is kept.
        std::map<CString, AcDbObjectId> objectOfId;
        for (int k = 0; k < m_fullIds.length(); ++k) {
            const CString id = qenCadAttMan::getStrValue(m_fullIds[k], kDataExchangeIdParam, true, true);
            if (!id.IsEmpty())
                objectOfId[id] = m_fullIds[k];
        }

        struct Column {
            std::uint16_t index;
            CString name;
            std::int32_t unit;
        };
        std::vector<Column> columns;
        std::set<CString> seen;
        for (std::uint16_t c = 1; c < 16384; ++c) {
            // The id column identifies the object and is not a value to write. It is skipped
            // without ending the scan, so columns on both sides of it are collected.
            if (c == idColumn)
                continue;
            const CString header = headerText(sheet, c);
            if (header.IsEmpty())
                break;
            if (!seen.insert(header).second) {
                AfxMessageBox(FormatText(tr(L"Der Parameter \"1!%s\" ist nicht eindeutig. Er führt zu einem doppelten "
                                            L"Schlüssel (\"2!%s\"). Die Excel-Datei kann nicht importiert werden."),
                                         header, header),
                              MB_OK);
                return false;
            }
            if (header == kCountParam)  // the list's own count, no attribute of the objects
                continue;
            // The whole header, bracket included, serves as the parameter name in the lookups
            // below; the unit is only derived from it.
            columns.push_back({c, header, headerUnit(header)});
        }

        // Answers to remember for the rest of this import: parameter -> create.
        std::map<CString, bool> remembered;
        // A grouped row's differing values: never a value of an object.
        const CString marker = qenCadAttDef::mixedValueMarker();
        int dataRows = 0;
        int notTaken = 0;
        for (std::uint32_t r = 2;; ++r) {
            CString id;
            std::int32_t idUnit = 0;
            // The first row without a readable id ends the data, so rows below such a gap are not
            // read or counted.
            if (!readCell(sheet, r, idColumn, id, idUnit) || id.IsEmpty())
                break;
            ++dataRows;
            const auto object = id.Find(marker) >= 0 ? objectOfId.end() : objectOfId.find(id);
            if (object == objectOfId.end()) {
                ++notTaken;
                continue;
            }
            const AcDbObjectId objectId = object->second;
            // The object may belong to a type that is not checked at present. Adding its key lets
            // the type filter at the end of the import keep it.
            m_checkedTypeKeys.insert(qenCadAttMan::getTypeKeyFromEnt(objectId));

            // Collects the row's changes so that the object is written once per row, not once per
            // cell.
            std::vector<qenCadAttDef> queue;
            // Cells that show what the export gives for the object now: taken, nothing to write.
            bool unchanged = false;
            // The row's cells read the object's map as a rebuild gives it; nothing is written
            // before the row's last cell, so it holds for the whole row.
            qenCadAttDefMap* map = nullptr;
            for (const Column& column : columns) {
                CString value;
                std::int32_t cellUnit = 0;
                // An empty cell leaves the attribute as it is. A text cell holding an empty string
                // does read, however, and can set an existing attribute to empty text.
                if (!readCell(sheet, r, column.index, value, cellUnit) || value.Find(marker) >= 0)
                    continue;
                // A unit named in the header takes precedence over the one guessed from the cell
                // type. It matters only for parameters created below; an existing attribute keeps
                // its own definition.
                const std::int32_t unit = column.unit != 0 ? column.unit : cellUnit;
                // Called only for parameters the object has or is about to get, so a declined
                // parameter does not become a column through this row. The search prevents the
                // same column from being added twice.
                const auto addColumn = [this, &column]() {
                    if (std::find(m_checkedParamNames.begin(), m_checkedParamNames.end(), column.name) ==
                        m_checkedParamNames.end())
                        m_checkedParamNames.push_back(column.name);
                };
                // Fetched at the first cell that holds a usable value and then reused, so a row
                // without such cells does not ask for the map.
                if (map == nullptr)
                    map = &qenCadAttDetail::freshMap(objectId);
                const auto own = map->find(column.name);
                if (own != map->end()) {
                    addColumn();
                    // The comparison is on text, not on numbers. A cell turned into the number 2.5
                    // reads as "2.500000" and is written unless the export text is exactly the
                    // same.
                    if (own->second.getStrValue(true, true, objectId) == value) {
                        unchanged = true;
                        continue;
                    }
                    // The change is made on a copy, so the map keeps showing the object's present
                    // state for the remaining cells of the row.
                    qenCadAttDef definition = own->second;
                    definition.setStrValue(value, false);
                    queue.push_back(std::move(definition));
                    continue;
                }
                // The object lacks this parameter, and an empty text is no reason to create it, so
                // the user is not asked.
                if (value.IsEmpty())
                    continue;
                bool create = false;
                // Keyed by parameter name alone: although the question names a type, a remembered
                // answer also holds for later objects of other types.
                const auto answer = remembered.find(column.name);
                if (answer != remembered.end()) {
                    create = answer->second;
                } else {
                    CString typeName;
                    qenCadAttMan::getTypeInfoFromEnt(objectId, nullptr, nullptr, nullptr, &typeName, nullptr, nullptr,
                                                     nullptr);
                    CString instruction;
                    instruction.Format(tr(L"Parameter \"%s\" anlegen?").GetString(), column.name.GetString());
                    bool ticked = false;
                    const int chosen = CCommandLinkDialog::ShowSimple(
                        tr(L"Excel-Import"), instruction,
                        FormatText(tr(L"Der Parameter \"1!%s\" exisitiert für den Typ \"2!%s\" noch nicht. Soll er "
                                      L"angelegt werden?"),
                                   column.name, typeName),
                        tr(L"Ja, Parameter anlegen;Nein, Parameter nicht anlegen"),
                        tr(L"Für diesen Parameter nicht mehr nachfragen"), &ticked);
                    // -1 ends the whole import, whereas the second choice only leaves out this
                    // parameter for this object.
                    if (chosen == -1)
                        return false;
                    create = chosen == 0;
                    // Both yes and no are remembered, but only with the box ticked; otherwise the
                    // next object lacking the parameter brings the question again.
                    if (ticked)
                        remembered[column.name] = create;
                }
                if (!create)
                    continue;
                addColumn();
                queue.emplace_back(column.name, value, unit, false, false, eQenCadAttFmAttribs, 0, false, CString(),
                                   false);
            }
            // A row counts as not taken when it has nothing to write and no cell matched the
            // object. With 10 rows, one with an unknown id and one whose only values were
            // declined, the message reports 2 of 10. One matching cell is enough for a row to
            // count as taken.
            if (!queue.empty())
                qenCadAttMan::setVectorOfCadAttDefs(objectId, queue);
            else if (!unchanged)
                ++notTaken;
        }

        AfxMessageBox(notTaken == 0
                          ? FormatText(tr(L"Es wurden alle 1!%i Einträge übernommen."), dataRows)
                          : FormatText(tr(L"Von 1!%i Einträgen konnten 2!%i nicht übernommen werden."), dataRows,
                                       notTaken),
                      MB_ICONINFORMATION);
        // The loop changed the checked types and columns directly, without the setters that
        // rebuild the list. The rebuild is therefore done once here, the ids first because the
        // rows are built from them.
        filterFullIdArrayByTypes();
        rebuildRows();
    } catch (const std::exception& error) {
        AfxMessageBox(fromUtf8(error.what()), MB_ICONERROR);
        return false;
    }
    // The document is closed before its folder is removed, so that the temporary file is no longer
    // open.
    document.close();
    folder.remove();
    return true;
}

CString qenCadAttList::ReadStringFromExcel(CWorksheet& worksheet, long row, long column)
{
    const CCellVariant value = worksheet.GetValueAt(CWorksheet::IndexToString(row, column));
    // Uses the same "%f" format as readCell, so 0.5 reads as "0.500000" in both. Other cell types
    // use the variant's own text conversion.
    if (value.vt == CCellVariant::VT_R8) {
        CString text;
        text.Format(L"%f", value.dblVal);
        return text;
    }
    return value.ToString();
}
