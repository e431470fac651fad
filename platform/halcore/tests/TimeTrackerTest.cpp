// Phase timing: totals, counts, nesting and early stops.
#include <halcore/CTimeTracker.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(TimeTracker, AddsPhasesOnceEvenWhenNested)
{
    CTimeTracker::Reset();
    EXPECT_EQ(CTimeTracker::GetTotalMs(L"never"), 0.0);
    EXPECT_EQ(CTimeTracker::GetCount(L"never"), 0);
    {
        // The time of a name is booked when its outermost tracker ends, which is why the total is
        // still 0 inside this block.
        CTimeTracker outer(L"nodeData");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        {
            CTimeTracker inner(L"nodeData");  // recursion: counted, not timed twice
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        CTimeTracker other(L"analyse");
        other.Stop();
        // The second Stop and the destructor after it must add nothing: the count of analyse stays
        // 1.
        other.Stop();
        EXPECT_EQ(CTimeTracker::GetTotalMs(L"nodeData"), 0.0);  // still running
    }
    const double total = CTimeTracker::GetTotalMs(L"nodeData");
    // Both sleeps of 5 ms lie within outer, which makes at least 10.
    EXPECT_GE(total, 10.0);
    EXPECT_LT(total, 1000.0);
    EXPECT_EQ(CTimeTracker::GetCount(L"nodeData"), 2);
    EXPECT_EQ(CTimeTracker::GetCount(L"analyse"), 1);
    EXPECT_NE(CTimeTracker::Dump().Find(L"nodeData: 2 x, "), -1);
    // analyse is listed first although nodeData was started before it.
    EXPECT_LT(CTimeTracker::Dump().Find(L"analyse"), CTimeTracker::Dump().Find(L"nodeData"));

    CTimeTracker::Reset();
    EXPECT_EQ(CTimeTracker::GetTotalMs(L"nodeData"), 0.0);
    EXPECT_EQ(CTimeTracker::GetCount(L"nodeData"), 0);
}

TEST(TimeTracker, ResetWhileTimingKeepsNestingBalanced)
{
    CTimeTracker::Reset();
    {
        CTimeTracker running(L"AutoCAD");
        // running is still alive here. When it ends it must neither book a time nor upset the
        // nesting depth, or again would be taken for a nested tracker and stay untimed. The count
        // of 1 below belongs to again alone.
        CTimeTracker::Reset();
    }
    {
        CTimeTracker again(L"AutoCAD");  // outermost again: timed
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(CTimeTracker::GetTotalMs(L"AutoCAD"), 2.0);
    EXPECT_EQ(CTimeTracker::GetCount(L"AutoCAD"), 1);
}
