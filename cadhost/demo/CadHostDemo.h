#pragma once
// The demo module's interface to cadhost. The module stands in for an outside command module: it
// links the base library (and, as they come, the trade modules), registers on initialisation what
// its objects need and adds them to the demo drawing. cadhost binds these names at run time, so
// cadhost itself links none of the modules it loads and unloads.
#include <acad/AcadErrorStatus.h>

class AcDbBlockTableRecord;
class AcDbDatabase;

extern "C" {

// Adds the modules' demo objects (with the blocks they need) to the space of db.
using CadHostDemoAddEntitiesFn = Acad::ErrorStatus (*)(AcDbDatabase* db, AcDbBlockTableRecord* space);
// What the objects are, for the model-space line: ", the modules' objects ...".
using CadHostDemoDescriptionFn = const wchar_t* (*)();
// The class names whose drawing the demo reports, ended by a null pointer.
using CadHostDemoReportedClassesFn = const wchar_t* const* (*)();
// Optional: compares the modules' objects of the saved drawing with those read back; how many
// were compared, or -1 when they differ.
using CadHostDemoCompareFn = int (*)(AcDbDatabase* saved, AcDbDatabase* read);
// Optional: adds what needs the space closed again (a drainage run, a table over the modules'
// objects, the area titles, the hidden-line view); its lines for the report (a line "== Name =="
// opens a section), or null when it failed.
using CadHostDemoAddLaterFn = const wchar_t* (*)(AcDbDatabase* db);
// Optional: exports the model space of db as an IFC file; the number of elements written, or -1.
using CadHostDemoExportIfcFn = int (*)(AcDbDatabase* db, const wchar_t* path);
// Optional: exports db (saved as drawingPath) into the folder as "demo.stp", "demo.json.gz" and
// "demo.xlsx"; the report's lines, or null when an export failed.
using CadHostDemoExportFilesFn = const wchar_t* (*)(AcDbDatabase* db, const wchar_t* drawingPath,
                                                    const wchar_t* folder);
// Optional, both or neither: the keys of the view types the modules registered, ended by a null
// pointer; and switching db's views so that only the key's is on (a null key: every view on).
using CadHostDemoViewKeysFn = const wchar_t* const* (*)();
using CadHostDemoShowOnlyViewFn = Acad::ErrorStatus (*)(AcDbDatabase* db, const wchar_t* key);

}

inline constexpr const char* kCadHostDemoAddEntities = "cadhostDemoAddEntities";
inline constexpr const char* kCadHostDemoDescription = "cadhostDemoDescription";
inline constexpr const char* kCadHostDemoReportedClasses = "cadhostDemoReportedClasses";
inline constexpr const char* kCadHostDemoCompare = "cadhostDemoCompare";
inline constexpr const char* kCadHostDemoAddLater = "cadhostDemoAddLater";
inline constexpr const char* kCadHostDemoExportIfc = "cadhostDemoExportIfc";
inline constexpr const char* kCadHostDemoExportFiles = "cadhostDemoExportFiles";
inline constexpr const char* kCadHostDemoViewKeys = "cadhostDemoViewKeys";
inline constexpr const char* kCadHostDemoShowOnlyView = "cadhostDemoShowOnlyView";
// The module file below the host library's folder: "demo/CadHostDemo" plus the release's suffix.
inline constexpr const wchar_t* kCadHostDemoModule = L"demo/CadHostDemo";
