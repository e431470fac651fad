#pragma once
// The one process-wide log of the IFC workflow (the import and the space-boundary analysis
// after it). The first initLogger with a usable path decides the folder (the drawing's folder
// plus a sub-folder, "LoggingOutput" by default); later calls are ignored until stopLogger.
// The log's name is "BuildingStructureAnalyseLog".
#include "corvex/framework/CorvexExport.h"

#include <halcore/CFilePath.h>
#include <halcore/CLogger.h>

class AcDbDatabase;

class CORVEX_API IfcWorkflowLogger {
public:
    static constexpr const wchar_t* kDefaultSubFolder = L"LoggingOutput";
    static constexpr const wchar_t* kLogName = L"BuildingStructureAnalyseLog";

    // The log, made on first use and destroyed at process exit.
    static CLogger& GetInstance();
    // Starts the log in the folder of file plus subFolder (null or empty: the default); nothing
    // for an empty path or a started log. Old log files are purged first.
    static void initLogger(const CFilePath& file, const wchar_t* subFolder);
    // The same for the file of the database; nothing for a null database or one without file.
    static void initLogger(const AcDbDatabase* database, const wchar_t* subFolder);
    static void stopLogger();
};
