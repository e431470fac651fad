// The workflow log: the first start decides the folder until the log is stopped.
#include "corvex/ifcimport/IfcWorkflowLogger.h"

#include <acad/AcDbDatabase.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

namespace {

CString pathIn(const std::string& relative)
{
    return CString(qentest::testPath(relative).wstring().c_str());
}

class IfcWorkflowLoggerTest : public ::testing::Test {
protected:
    // The logger is one instance for the whole process; left running, it would hold its folder
    // into the next test.
    void TearDown() override { IfcWorkflowLogger::stopLogger(); }
    static CLogger& log() { return IfcWorkflowLogger::GetInstance(); }
};

}  // namespace

TEST_F(IfcWorkflowLoggerTest, TheFirstFolderHoldsUntilTheLogStops)
{
    IfcWorkflowLogger::stopLogger();
    // With an empty folder name the log goes to LoggingOutput beside the drawing; the call further
    // down passes Analyse and gets that folder instead.
    IfcWorkflowLogger::initLogger(CFilePath(pathIn("a/Haus.dwg")), L"");
    ASSERT_TRUE(log().IsStarted());
    const CString first = log().GetLogFilePath();
    EXPECT_EQ(first, pathIn("a/LoggingOutput/BuildingStructureAnalyseLog"));
    // Drawing and folder name both differ here, yet a started log ignores the call and keeps its
    // path.
    IfcWorkflowLogger::initLogger(CFilePath(pathIn("b/Haus.dwg")), L"Analyse");
    EXPECT_EQ(log().GetLogFilePath(), first);
    log().Write(L"START", CString(), L"IfcImporter started.");
    // The log is still open at this point, so the entry must reach the file without waiting for
    // the stop.
    EXPECT_NE(qentest::readFile(qentest::testPath("a/LoggingOutput/BuildingStructureAnalyseLog")).find("[START]"),
              std::string::npos);

    IfcWorkflowLogger::stopLogger();
    EXPECT_FALSE(log().IsStarted());
    IfcWorkflowLogger::initLogger(CFilePath(pathIn("b/Haus.dwg")), L"Analyse");
    EXPECT_EQ(log().GetLogFilePath(), pathIn("b/Analyse/BuildingStructureAnalyseLog"));
}

TEST_F(IfcWorkflowLoggerTest, NoPathNoDatabaseNoLog)
{
    IfcWorkflowLogger::stopLogger();
    IfcWorkflowLogger::initLogger(CFilePath(), nullptr);
    EXPECT_FALSE(log().IsStarted());
    // The cast selects the overload that takes a database.
    IfcWorkflowLogger::initLogger(static_cast<const AcDbDatabase*>(nullptr), nullptr);
    EXPECT_FALSE(log().IsStarted());
    // A database that was never saved has no drawing path from which a log folder could be
    // derived.
    AcDbDatabase unsaved(true, true);
    IfcWorkflowLogger::initLogger(&unsaved, nullptr);
    EXPECT_FALSE(log().IsStarted());
}
