/*
 * Runs the logger once through its process-wide instance and once through a separate one. A write
 * goes to an entry list in memory, read with GetEntries, and to the file whose folder and name are
 * set before Start. The tests call Stop before they read the file. As the process-wide instance
 * outlives a test, its list is cleared before anything is counted.
 */
#include <halcore/CLogger.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <filesystem>

TEST(Logger, EntriesGoToSinkAndFile)
{
    CLogger* log = CLogger::GetInstance();
    log->SetLogDir(CString(qentest::testDir().c_str()));
    log->SetLogName(L"test.log");
    ASSERT_TRUE(log->Start());
    // Cleared after Start, so that the six entries counted below are just the ones this test
    // writes.
    log->ClearEntries();
    for (const wchar_t* level : {L"ERROR", L"WARNING", L"INFO", L"ASSERT", L"TRACE"})
        log->Write(level, "src/Part.cpp", 12, CString(L"Set name lost!"));
    log->Write(L"INFO", CString(), L"two\nlines");

    const auto entries = log->GetEntries();
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[3].level, L"ASSERT");
    // The position keeps the file name without its folder: "src/Part.cpp" and 12 give
    // "Part.cpp(12)".
    EXPECT_EQ(entries[3].position, L"Part.cpp(12)");
    EXPECT_EQ(entries[3].message, L"Set name lost!");
    EXPECT_EQ(entries[5].message, L"two\nlines");

    log->Stop();
    const std::string text = qentest::readFile(qentest::testDir() / "test.log");
    EXPECT_NE(text.find("[ASSERT] Part.cpp(12): Set name lost!\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[TRACE] Part.cpp(12): Set name lost!\n"), std::string::npos);
    // The file holds one line per entry, so the break is written as a backslash and an n; the
    // entry in memory keeps the real break.
    EXPECT_NE(text.find("[INFO] two\\nlines\n"), std::string::npos);
    EXPECT_FALSE(log->IsStarted());
}

// A logger of its own keeps its folder, name and entries apart from the process-wide one; the
// formatting write takes source, line, format and arguments; purging keeps the open file.
TEST(Logger, OwnInstancePurgesAndFormats)
{
    namespace fs = std::filesystem;
    const fs::path dir = qentest::testPath("logs");
    fs::create_directories(dir);
    qentest::writeFile("logs/Workflow", "old\n");
    qentest::writeFile("logs/Workflow.1", "older\n");
    qentest::writeFile("logs/Workflowing", "not ours\n");
    qentest::writeFile("logs/other.log", "not ours\n");

    CLogger own;
    own.SetLogDir(CString(dir.c_str()));
    own.SetLogName(L"Workflow");
    // Fresh files are younger than a day.
    EXPECT_EQ(own.PurgeLogFiles(1), 0);
    // An age of -1 day puts the limit in the future, so even new files are old enough. The two
    // removed are Workflow and Workflow.1; Workflowing only begins alike.
    EXPECT_EQ(own.PurgeLogFiles(-1), 2);
    EXPECT_FALSE(fs::exists(dir / "Workflow.1"));
    EXPECT_TRUE(fs::exists(dir / "Workflowing"));
    EXPECT_TRUE(fs::exists(dir / "other.log"));

    CLogger::GetInstance()->ClearEntries();
    ASSERT_TRUE(own.Start());
    own.Write(L"ERROR", "IfcImport/IfcImporter", 849, L"Could not append (Handle: %s) #%d", L"2A", 7);
    // Without format arguments the text is taken as it stands, so the lone percent sign survives.
    own.Write(L"START", CString(), L"started 100%");
    // Workflow is old enough by this limit too, but it is the open log file and has to stay.
    EXPECT_EQ(own.PurgeLogFiles(-1), 0);
    own.Stop();

    const auto entries = own.GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].position, L"IfcImporter(849)");
    EXPECT_EQ(entries[0].message, L"Could not append (Handle: 2A) #7");
    EXPECT_EQ(entries[1].message, L"started 100%");
    EXPECT_TRUE(CLogger::GetInstance()->GetEntries().empty());
    const std::string text = qentest::readFile(dir / "Workflow");
    EXPECT_NE(text.find("[ERROR] IfcImporter(849): Could not append (Handle: 2A) #7\n"), std::string::npos) << text;
    // The first purge deleted the file with this text, so Start began an empty one.
    EXPECT_EQ(text.find("old"), std::string::npos);
}
