/*
 * Tests the printing functions through the text collected by the shared command line object.
 * Output from successive calls is joined there, so the tests compare the whole text.
 */
#include <acad/acutPrint.h>

#include <mfc/CString.h>

#include <gtest/gtest.h>

namespace {

class CommandLineTest : public ::testing::Test {
protected:
    // The sink is shared by all tests, so text left by one would show up in the next.
    void SetUp() override { qenacad::commandLine().clear(); }
    void TearDown() override { qenacad::commandLine().clear(); }
};

TEST_F(CommandLineTest, PrintfFormatsWideAndCStringArgumentsIntoTheSink)
{
    const CString name(L"qeNtarVar");
    EXPECT_EQ(acutPrintf(L"%s\n", L"first line"), RTNORM);
    // The name has 9 characters, so %-20s adds 11 blanks before the colon.
    EXPECT_EQ(acutPrintf(L"\n        %-20s: %s", name, CString(L"M\u00fcller")), RTNORM);
    EXPECT_EQ(acutPrintf(L" %d/%.2f", 7, 2.5), RTNORM);
    EXPECT_EQ(qenacad::commandLine().text(),
              L"first line\n\n        qeNtarVar           : M\u00fcller 7/2.50");
}

TEST_F(CommandLineTest, PromptPrintsTextUnformattedAndClearEmptiesTheSink)
{
    EXPECT_EQ(acedPrompt(L"100% done"), RTNORM);
    // A null text is accepted and adds nothing.
    EXPECT_EQ(acedPrompt(nullptr), RTNORM);
    EXPECT_EQ(qenacad::commandLine().text(), L"100% done");
    qenacad::commandLine().clear();
    EXPECT_TRUE(qenacad::commandLine().text().empty());
}

TEST_F(CommandLineTest, EchoCopiesTheTextToStandardOutputAsUtf8)
{
    ::testing::internal::CaptureStdout();
    qenacad::commandLine().setEcho(true);
    acutPrintf(L"%s=%d\n", L"Gr\u00f6\u00dfe", 3);
    qenacad::commandLine().setEcho(false);
    acedPrompt(L"silent");
    // The literal is split because the e would otherwise be read as part of the hex escape.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Gr\xc3\xb6\xc3\x9f" "e=3\n");
    EXPECT_EQ(qenacad::commandLine().text(), L"Gr\u00f6\u00dfe=3\nsilent");
}

}  // namespace
