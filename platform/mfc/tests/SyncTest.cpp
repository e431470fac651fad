/*
 * Checks that CSingleLock on a shared CCriticalSection excludes other threads but lets the owner
 * enter again.
 */
#include <win/Windows.h>
#include <mfc/afx.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(CCriticalSection, SingleLocksSerialiseAndReenter)
{
    CCriticalSection section;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                // Without exclusion, increments of the plain counter would get lost and the total
                // fall below 4 × 10000.
                CSingleLock lock(&section, TRUE);
                CSingleLock again(&section, TRUE);  // recursive, as the original
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 40000);

    CSingleLock lock(&section);
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(lock.Lock());
    EXPECT_TRUE(lock.IsLocked());
    // The attempt needs its own thread, because the owner would simply re-enter. It gives up after
    // ten milliseconds.
    std::thread other([&] { EXPECT_FALSE(section.Lock(10)); });
    other.join();
    lock.Unlock();
    EXPECT_FALSE(lock.IsLocked());
}

}  // namespace
