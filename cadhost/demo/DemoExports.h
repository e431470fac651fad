#pragma once
// The demo drawing's model exchange beside its IFC file: the model space as a STEP file, as a
// three.js model (from the saved drawing) and its attribute list as a workbook.
class AcDbDatabase;

namespace demo {

// "demo.stp", "demo.json.gz" and "demo.xlsx" in the folder; the report's lines, or null when a
// file was not written. drawingPath is db's saved drawing.
const wchar_t* exportFiles(AcDbDatabase* db, const wchar_t* drawingPath, const wchar_t* folder);

}  // namespace demo
