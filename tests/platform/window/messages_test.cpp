// The message queue: order, filters, quit, paint, dispatch and the default procedure.
#include "windowfixture.h"

namespace
{
using MessageTest = WindowFixture;

// A null window makes a thread message; the extreme wParam and lParam values check that both keep
// their full width through the queue.
TEST_F(MessageTest, PostedMessagesArriveInOrderWithTheirParameters)
{
    ASSERT_TRUE(PostMessageW(window_, WM_USER, 1, -1));
    ASSERT_TRUE(PostMessageW(window_, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480)));
    ASSERT_TRUE(PostMessageW(nullptr, WM_USER + 1, 0xFFFFFFFFu, 0x7FFFFFFF));

    const std::vector<MSG> messages = Drain();
    EXPECT_EQ(Kinds(messages), (std::vector<UINT>{WM_USER, WM_SIZE, WM_USER + 1}));
    // Asserted before the indexing below, so a short queue fails here instead of reading past the
    // vector.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(std::vector<HWND>({messages[0].hwnd, messages[2].hwnd}), std::vector<HWND>({window_, nullptr}));
    // Each wParam is cast to LPARAM so all five values compare in one vector; 0xFFFFFFFFu must
    // come back unchanged.
    EXPECT_EQ(std::vector<LPARAM>({LPARAM(messages[0].wParam), messages[0].lParam, messages[1].lParam, LPARAM(messages[2].wParam), messages[2].lParam}),
              std::vector<LPARAM>({1, -1, MAKELPARAM(640, 480), LPARAM(0xFFFFFFFFu), 0x7FFFFFFF}));
}

TEST_F(MessageTest, AFullQueueRefusesPosts)
{
    // The loop stops at the first refused post, or at 20000 so that it ends even if the queue
    // never refuses; the capacity checked is 10000 accepted posts.
    int posted = 0;
    while (PostMessageW(window_, WM_USER, posted, 0) && posted < 20000)
        ++posted;
    EXPECT_EQ(posted, 10000);
    const std::vector<MSG> messages = Drain();
    ASSERT_EQ(messages.size(), 10000u);
    EXPECT_EQ(messages.back().wParam, 9999u) << "the earlier messages are kept";
    // Draining empties the queue, so a post is accepted again.
    EXPECT_TRUE(PostMessageW(window_, WM_USER, 0, 0));
}

TEST_F(MessageTest, FiltersSelectByWindowAndRange)
{
    PostMessageW(window_, WM_KEYDOWN, 'A', 0);
    PostMessageW(nullptr, WM_USER, 0, 0);
    PostMessageW(window_, WM_INPUT, 0, 0);
    PostMessageW(window_, WM_MOUSEMOVE, 0, 0);
    PostMessageW(window_, WM_KEYUP, 'A', 0);
    PostMessageW(window_, WM_SIZE, 0, 0);

    // The purge ranges of the input driver: keys, then mouse messages; a range from 0 is one too.
    EXPECT_EQ(Kinds(Drain(nullptr, WM_KEYFIRST, 0x109)), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
    EXPECT_EQ(Kinds(Drain(nullptr, WM_MOUSEFIRST, 0x20E)), std::vector<UINT>{WM_MOUSEMOVE});
    // With the key and mouse messages gone, the range from 0 to WM_SIZE leaves out WM_INPUT and
    // WM_USER, whose values are higher.
    EXPECT_EQ(Kinds(Drain(nullptr, 0, WM_SIZE)), std::vector<UINT>{WM_SIZE});
    // A window filter skips the messages posted without a window.
    EXPECT_EQ(Kinds(Drain(window_)), std::vector<UINT>{WM_INPUT});
    // An unfiltered drain finds only the windowless WM_USER left.
    EXPECT_EQ(Kinds(Drain()), std::vector<UINT>{WM_USER});
}

TEST_F(MessageTest, QuitComesLastAndOnce)
{
    PostQuitMessage(3);
    PostMessageW(window_, WM_USER, 0, 0);

    MSG message;
    // WM_USER, posted after the quit request, is still returned first.
    ASSERT_TRUE(PeekMessageW(&message, window_, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER);
    EXPECT_FALSE(PeekMessageW(&message, window_, 0, 0, PM_REMOVE)) << "WM_QUIT belongs to no window";
    // WM_QUIT passes any range.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    // The ANSI variant reads the same queue; wParam carries the exit code given to
    // PostQuitMessage.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
    // Removing WM_QUIT clears it, so a second read finds nothing.
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageTest, ShownWindowAsksForPaintUntilValidated)
{
    ShowWindow(window_, SW_SHOW);
    PostMessageW(window_, WM_USER, 0, 0);
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER) << "posted messages come before paint";
    // Both reads return WM_PAINT: the request stays until the window is validated.
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, WM_PAINT) << "PM_REMOVE does not take a paint request away";
    }
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_REMOVE)) << "outside the range";
    // The default procedure validates.
    DispatchMessageW(&message);
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));

    // UpdateWindow sends the paint request straight to the procedure, once.
    SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    // After hiding and showing again, the window needs paint, which UpdateWindow then delivers.
    SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    // Cleared so that only what UpdateWindow sends is counted.
    received_.clear();
    UpdateWindow(window_);
    // The first paint already validated the window, so this second call sends nothing.
    UpdateWindow(window_);
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].message, WM_PAINT);
}

TEST_F(MessageTest, ClosingThroughTheDefaultProcedureEndsTheLoop)
{
    // The default procedure destroys the window on WM_CLOSE; our procedure sees WM_DESTROY.
    PostMessageW(window_, WM_CLOSE, 0, 0);
    Pump();
    ASSERT_EQ(received_.size(), 2u);
    EXPECT_EQ(received_[0].message, WM_CLOSE);
    EXPECT_EQ(received_[1].message, WM_DESTROY);
    RECT rect;
    // The handle no longer names a window, so the query fails; window_ is cleared after it.
    EXPECT_FALSE(GetClientRect(window_, &rect));
    window_ = nullptr;
}

} // namespace
