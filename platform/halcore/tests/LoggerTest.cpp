#include <halcore/CLogger.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

TEST(Logger, EntriesGoToSinkAndFile)
{
    CLogger* log = CLogger::GetInstance();
    log->SetLogDir(CString(qentest::testDir().c_str()));
    log->SetLogName(L"test.log");
    ASSERT_TRUE(log->Start());
    log->ClearEntries();
    for (const wchar_t* level : {L"ERROR", L"WARNING", L"INFO", L"ASSERT", L"TRACE"})
        log->Write(level, "src/Part.cpp", 12, CString(L"Set name lost!"));
    log->Write(L"INFO", CString(), L"two\nlines");

    const auto entries = log->GetEntries();
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[3].level, L"ASSERT");
    EXPECT_EQ(entries[3].position, L"Part.cpp(12)");
    EXPECT_EQ(entries[3].message, L"Set name lost!");
    EXPECT_EQ(entries[5].message, L"two\nlines");

    log->Stop();
    const std::string text = qentest::readFile(qentest::testDir() / "test.log");
    EXPECT_NE(text.find("[ASSERT] Part.cpp(12): Set name lost!\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[TRACE] Part.cpp(12): Set name lost!\n"), std::string::npos);
    EXPECT_NE(text.find("[INFO] two\\nlines\n"), std::string::npos);
    EXPECT_FALSE(log->IsStarted());
}
