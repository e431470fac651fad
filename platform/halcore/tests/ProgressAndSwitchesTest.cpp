/*
 * Checks three helpers that keep their state where a test can read it: a progress message, a stop
 * watch and switches taken from configuration variables. The stop watch adds each interval to its
 * own total and, if it has a name, to a table shared by all watches, which is dumped through the
 * logger. That table, the log entries and the variables are process-wide, so they are cleared
 * before use.
 */
#include <halcore/BetaCode.h>
#include <halcore/CLogger.h>
#include <halcore/CQeNtarVarsMgr.h>
#include <halcore/CStopWatch.h>
#include <halcore/CWaitMessage.h>

#include <gtest/gtest.h>

#include <thread>

TEST(WaitMessage, KeepsWhatItWouldShow)
{
    CWaitMessage wait;
    wait.Show();
    EXPECT_FALSE(wait.IsVisible()) << "no window before Create";
    ASSERT_TRUE(wait.Create());
    EXPECT_FALSE(wait.Create());
    wait.SetText(L"IFC-Objekte werden gezeichnet...");
    wait.SetRange(0, 100);
    wait.SetProzent(20);
    wait.Show();
    EXPECT_TRUE(wait.IsVisible());
    EXPECT_EQ(wait.GetText(), L"IFC-Objekte werden gezeichnet...");
    EXPECT_EQ(wait.GetProzent(), 20);
    // Values beyond the range are cut to its end, here 140 to 100.
    wait.SetProzent(140);
    EXPECT_EQ(wait.GetProzent(), 100);
    // Bounds in the wrong order are swapped to 10 and 50, and the position of 100 is pulled down
    // to the new upper bound.
    wait.SetRange(50, 10);
    EXPECT_EQ(wait.GetLower(), 10);
    EXPECT_EQ(wait.GetUpper(), 50);
    EXPECT_EQ(wait.GetProzent(), 50);
    wait.Hide();
    EXPECT_FALSE(wait.IsVisible());
}

TEST(StopWatch, AddsIntervalsAndDumpsNamedTimes)
{
    CStopWatch::ClearAllTimes();
    CStopWatch watch(L"parse");
    EXPECT_EQ(watch.Stop(), 0.0) << "not running";
    watch.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double first = watch.Stop();
    EXPECT_GE(first, 4.0);
    watch.Start();
    const double second = watch.Stop();
    // Stop returns only the last interval; the total is the sum since the last Reset.
    EXPECT_DOUBLE_EQ(watch.GetTotal(), first + second);
    EXPECT_DOUBLE_EQ(CStopWatch::GetNamedTotal(L"parse"), first + second);
    watch.Reset();
    EXPECT_EQ(watch.GetTotal(), 0.0);
    EXPECT_DOUBLE_EQ(CStopWatch::GetNamedTotal(L"parse"), first + second) << "the table keeps the name's time";

    // A new watch of the same name adds to the same line; unnamed watches add nothing.
    CStopWatch again(L"parse");
    again.Start();
    again.Stop();
    CStopWatch unnamed;
    unnamed.Start();
    unnamed.Stop();
    CLogger::GetInstance()->ClearEntries();
    CStopWatch::DumpAllTimes();
    const auto entries = CLogger::GetInstance()->GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, L"INFO");
    EXPECT_NE(entries[0].message.Find(L"parse: "), -1);
    // The three are two from the first watch and one from the second. The Stop without a Start
    // counts as none.
    EXPECT_NE(entries[0].message.Find(L" ms in 3 intervals"), -1) << CStringA(entries[0].message).GetString();
}

TEST(BetaCode, SwitchesComeFromTheConfigurationFile)
{
    CQeNtarVarsMgr* cfg = CQeNtarVarsMgr::GetInstance();
    cfg->resetVars();
    EXPECT_EQ(BetaCode::Check(L"IFCExportPipesAsExtrusion"), 0);
    ASSERT_EQ(cfg->make(L"IFCExportPipesAsExtrusion", 1), 2);
    ASSERT_EQ(cfg->make(L"FLHK_AREA_OUTPUT", 0), 2);
    ASSERT_EQ(cfg->make(L"VDI_LOG_TO_FILE", CString(L"1")), 2);
    // Names are compared without regard to case, and a switch is on when its number is not 0.
    EXPECT_NE(BetaCode::Check(L"ifcexportpipesasextrusion"), 0);
    EXPECT_EQ(BetaCode::Check(L"FLHK_AREA_OUTPUT"), 0);
    EXPECT_EQ(BetaCode::Check(L"VDI_LOG_TO_FILE"), 0) << "a text is no switch";
    EXPECT_EQ(BetaCode::Check(L""), 0);
    cfg->resetVars();
}
