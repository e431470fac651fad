/*
 * Configures and starts one function-local static logger. The database overload only turns the
 * drawing's file name into a path; the path overload does the work.
 */
#include "corvex/ifcimport/IfcWorkflowLogger.h"

#include <halcore/CDirPath.h>
#include <halcore/qenStrUtil.h>

#include <acad/AcDbDatabase.h>

CLogger& IfcWorkflowLogger::GetInstance()
{
    static CLogger logger;
    return logger;
}

void IfcWorkflowLogger::initLogger(const CFilePath& file, const wchar_t* subFolder)
{
    CLogger& log = GetInstance();
    if (file.IsEmpty() || log.IsStarted())
        return;
    const CString sub = qenStrUtil::IsEmpty(subFolder) ? CString(kDefaultSubFolder) : CString(subFolder);
    // A drawing D:\Work\house.dwg without a sub-folder gives D:\Work\LoggingOutput. Folder and
    // name are set before the purge and the start.
    log.SetLogDir(file.GetDirPath().AppendSubDir(sub).GetPath());
    log.SetLogName(kLogName);
    log.PurgeLogFiles(-1);
    log.Start();
}

void IfcWorkflowLogger::initLogger(const AcDbDatabase* database, const wchar_t* subFolder)
{
    if (database == nullptr || GetInstance().IsStarted())
        return;
    const ACHAR* fileName = nullptr;
    if (database->getFilename(fileName) != Acad::eOk || fileName == nullptr)
        return;
    initLogger(CFilePath(fileName), subFolder);
}

void IfcWorkflowLogger::stopLogger()
{
    GetInstance().Stop();
}
