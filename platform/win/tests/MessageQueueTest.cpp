// The thread message queue: posting, peeking with filters, translating key presses,
// dispatching, and queues of other threads.
#include <win/MessageQueue.h>
#include <win/UiService.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Removes what is waiting and returns the message numbers in order. Tests on the same thread share
// a queue, so they also call it first to get rid of leftovers.
std::vector<UINT> drain()
{
    std::vector<UINT> messages;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        messages.push_back(m.message);
    return messages;
}

}  // namespace

TEST(MessageQueue, PeekTakesMessagesInOrderWithinItsFilters)
{
    drain();
    // Only a label for the filter; no window with this handle is created.
    const HWND window = reinterpret_cast<HWND>(0x10);
    PostMessageW(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(window, 0x0401, 1, 2);
    PostMessageW(nullptr, WM_KEYUP, VK_ESCAPE, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0x0401, 0x0401, PM_NOREMOVE));
    EXPECT_EQ(m.hwnd, window);
    EXPECT_EQ(m.wParam, 1u);
    // PM_NOREMOVE has left the message in place, so the three posted ones are still there.
    EXPECT_EQ(qenwin::pendingMessageCount(), 3);
    // The handle -1 selects messages posted without a window, and 0x0401 was posted to one.
    EXPECT_FALSE(PeekMessageW(&m, reinterpret_cast<HWND>(-1), 0x0401, 0x0401, PM_REMOVE));  // thread messages only
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYUP));
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
    EXPECT_EQ(drain(), (std::vector<UINT>{0x0401}));
}

TEST(MessageQueue, TranslateAddsTheCharacterAndDispatchReachesTheDispatcher)
{
    drain();
    std::vector<UINT> seen;
    // Returns wParam so that the result of DispatchMessageW can be traced back to this function.
    // It captures seen by reference and must therefore be replaced before the test returns.
    const qenwin::MessageDispatcher before = qenwin::setMessageDispatcher([&](const MSG& m) {
        seen.push_back(m.message);
        return static_cast<LRESULT>(m.wParam);
    });
    PostMessageW(nullptr, WM_KEYDOWN, 'A', 0);
    PostMessageW(nullptr, WM_KEYDOWN, VK_SHIFT, 0);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        // For 'A' this posts a WM_CHAR, which the same loop picks up later. The shift press was
        // already queued, so it comes first, and it yields no character itself.
        TranslateMessage(&m);
        if (m.message == WM_CHAR) {
            EXPECT_EQ(DispatchMessageW(&m), static_cast<LRESULT>('a'));
        } else {
            DispatchMessageW(&m);
        }
    }
    EXPECT_EQ(seen, (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN, WM_CHAR}));
    qenwin::setMessageDispatcher(before);
    EXPECT_EQ(DispatchMessageW(nullptr), 0);
}

TEST(MessageQueue, EveryThreadHasItsOwnQueue)
{
    drain();
    const DWORD self = GetCurrentThreadId();
    // Written by the worker and read only after join, so no lock is needed.
    DWORD other = 0;
    bool sawOwn = true;
    PostMessageW(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
    std::thread worker([&] {
        other = GetCurrentThreadId();
        MSG m;
        sawOwn = PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE) != FALSE;
        PostThreadMessageW(self, WM_KEYUP, VK_ESCAPE, 0);
    });
    worker.join();
    EXPECT_NE(other, self);
    EXPECT_FALSE(sawOwn);
    // Both messages are here: the worker's peek did not take the first, and its own post arrived
    // behind it.
    EXPECT_EQ(drain(), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
    EXPECT_FALSE(PostThreadMessageW(other, WM_KEYUP, VK_ESCAPE, 0));  // that thread has ended
}
