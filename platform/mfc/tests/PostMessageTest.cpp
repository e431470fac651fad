/*
 * Checks that posted messages are stored per window, in order and with their parameters, and that
 * posting fails without a window. Two dialogs with the same id show that the queues are separate.
 */
#include <mfc/CDialog.h>

#include <gtest/gtest.h>

TEST(PostMessage, QueuesPerWindowAndTheQueueGoesWithTheWindow)
{
    CDialog first;
    CDialog second;
    EXPECT_FALSE(first.PostMessage(WM_USER + 1));  // no window yet
    EXPECT_TRUE(first.postedMessages().empty());

    ASSERT_TRUE(first.Create(4711));
    ASSERT_TRUE(second.Create(4711));
    EXPECT_TRUE(first.PostMessage(WM_USER + 1001, 7, 8));
    EXPECT_TRUE(first.PostMessage(WM_USER + 2));
    const std::vector<qenmfc::PostedMessage> posted = first.postedMessages();
    ASSERT_EQ(posted.size(), 2u);
    // WM_USER is 1024, and 1024 + 1001 = 2025.
    EXPECT_EQ(posted[0].message, 2025u);
    EXPECT_EQ(posted[0].wParam, 7u);
    EXPECT_EQ(posted[0].lParam, 8);
    EXPECT_EQ(posted[1].message, static_cast<UINT>(WM_USER + 2));
    EXPECT_TRUE(second.postedMessages().empty());

    // A window created anew starts with an empty queue.
    first.DestroyWindow();
    EXPECT_TRUE(first.postedMessages().empty());
    ASSERT_TRUE(first.Create(4711));
    EXPECT_TRUE(first.postedMessages().empty());
    first.DestroyWindow();
    second.DestroyWindow();
}
