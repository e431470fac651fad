/*
 * Writes the current space of a drawing to a STEP file, a three.js archive and a workbook, and
 * reports their sizes. The object ids are collected once and serve the STEP and workbook exports,
 * while the three.js export starts from the saved drawing's path. The exports run with the given
 * database as the working one, which is put back afterwards. Success is judged at the end from the
 * files on disk and the workbook's row count.
 */
#include "DemoExports.h"
#include "DemoAttTable.h"

#include "corvex/attributes/qenCadAttList.h"
#include "corvex/step/StpGenerator.h"
#include "corvex/step/StpGiWrapper.h"
#include "corvex/step/StpMaker.h"
#include "corvex/threejs/ThreeJsGenerator.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <mfc/CFileDialog.h>
#include <mfc/Format.h>
#include <win/CodePage.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace demo {

namespace {

fs::path native(const std::wstring& path) { return fs::path(qenwin::wideToCodePage(path, CP_UTF8)); }

// A missing or unreadable file gives 0 instead of an exception, which exportFiles treats like an
// empty file.
std::uintmax_t sizeOf(const fs::path& file)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    return error ? 0 : size;
}

// The instances written: the lines after the template's.
int exportStep(const AcArray<AcDbObjectId>& ids, const std::wstring& file)
{
    StpMaker maker;
    // The wrapper holds a static pointer to this local maker, so it must be reset before the
    // function returns or it would dangle.
    StpGiWrapper::setStpMakerPtr(&maker);
    // createStpFile takes no path; the target is queued beforehand as a file dialog's answer, and
    // the queue is cleared afterwards so that no later dialog picks it up.
    qenmfc::pushFileDialogPath(CString(file.c_str()));
    maker.createStpFile(ids);
    const int lines = maker.getCurStpFilePtr() != nullptr ? static_cast<int>(maker.getCurStpFilePtr()->lines.GetCount()) : 0;
    StpGiWrapper::setStpMakerPtr(nullptr);
    qenmfc::clearFileDialogs();
    return lines;
}

// The attribute list of every model-space object by element type and layer; its rows.
int exportWorkbook(const AcArray<AcDbObjectId>& ids, const std::wstring& file)
{
    qenCadAttList list(qenCadAttList::eListMode);
    fillAttributeList(list, ids);
    // -1 marks a failed export, as 0 is a valid number of rows.
    return list.exportToExcel(CString(file.c_str()), CString()) ? static_cast<int>(list.getRowDataVec().size()) : -1;
}

}  // namespace

const wchar_t* exportFiles(AcDbDatabase* db, const wchar_t* drawingPath, const wchar_t* folder)
{
    AcArray<AcDbObjectId> ids;
    {
        // The inner block closes the space again before the exporters run.
        AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForRead);
        if (space.openStatus() != Acad::eOk)
            return nullptr;
        for (const AcDbObjectId& id : space->entityIds())
            ids.append(id);
    }
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    AcDbDatabase* working = services->workingDatabase();
    // A return added before the working database is restored below would leave the host on db.
    services->setWorkingDatabase(db);

    const std::wstring base = std::wstring(folder) + L"/";
    const std::wstring step = base + L"demo.stp", json = base + L"demo.json", workbook = base + L"demo.xlsx";
    const int stepLines = exportStep(ids, step);
    ThreeJsGenerator three;
    three.convert(CString(drawingPath), CString(json.c_str()));
    const int rows = exportWorkbook(ids, workbook);
    services->setWorkingDatabase(working);

    // The converter is given the name demo.json, but the file measured is demo.json.gz.
    const std::uintmax_t stepSize = sizeOf(native(step)), archiveSize = sizeOf(native(json + L".gz")),
                         workbookSize = sizeOf(native(workbook));
    // Static, since the returned pointer refers to its text; the next call that gets this far
    // overwrites it.
    static std::wstring report;
    report = qenmfc::format(L"STEP written: %s (%d instances, %d bytes)\n"
                            L"three.js written: %s.gz (%d bytes)\n"
                            L"XLSX written: %s (attribute list of %d objects: %d rows, %d bytes)",
                            step.c_str(), stepLines, static_cast<int>(stepSize), json.c_str(),
                            static_cast<int>(archiveSize), workbook.c_str(), ids.length(), rows,
                            static_cast<int>(workbookSize));
    if (stepSize == 0 || archiveSize == 0 || workbookSize == 0 || rows < 0)
        return nullptr;
    return report.c_str();
}

}  // namespace demo
