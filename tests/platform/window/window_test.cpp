// Windows of the headless back end: creation, placement, style, monitors and the services of
// the device layer.
#include "platform/window/window.h"
#include "windowfixture.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using WindowTest = WindowFixture;

// The headless layer has one display: the desktop is the monitor.
RECT Monitor(HWND window)
{
    // The record must carry its own size in cbSize before GetMonitorInfoA fills it;
    // MONITOR_DEFAULTTOPRIMARY resolves the window to the one monitor even when it lies off the
    // desktop.
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    EXPECT_TRUE(GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor));
    return monitor.rcMonitor;
}

TEST_F(WindowTest, OverlappedWindowHasTheRequestedClientArea)
{
    // The fixture asks for a client size, so the frame grows around it rather than the client area
    // shrinking inside a given frame.
    EXPECT_EQ(ClientSize(window_), (std::pair<LONG, LONG>(kClientWidth, kClientHeight)));

    // The frame difference is what AdjustWindowRect adds, on every side.
    RECT adjusted = {0, 0, 0, 0};
    // Adjusting an empty rectangle yields the frame alone: left and top go negative, right and
    // bottom positive, so its width and height are the frame's total thickness on each axis.
    AdjustWindowRect(&adjusted, WS_OVERLAPPEDWINDOW, FALSE);
    RECT frame;
    ASSERT_TRUE(GetWindowRect(window_, &frame));
    EXPECT_EQ(std::vector<LONG>({frame.left, frame.top, frame.right - frame.left - kClientWidth, frame.bottom - frame.top - kClientHeight}),
              std::vector<LONG>({50, 50, adjusted.right - adjusted.left, adjusted.bottom - adjusted.top}));
    WINDOWPLACEMENT placement = {};
    // GetWindowPlacement refuses a record whose length field is still zero.
    EXPECT_FALSE(GetWindowPlacement(window_, &placement)) << "length not set";
    placement.length = sizeof(placement);
    ASSERT_TRUE(GetWindowPlacement(window_, &placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    // The normal position of a restored window matches its window rectangle in screen coordinates.
    EXPECT_EQ(std::vector<LONG>({placement.rcNormalPosition.left, placement.rcNormalPosition.top,
                                 placement.rcNormalPosition.right, placement.rcNormalPosition.bottom}),
              std::vector<LONG>({frame.left, frame.top, frame.right, frame.bottom}));

    POINT origin = {0, 0};
    ASSERT_TRUE(ClientToScreen(window_, &origin));
    // The client origin sits inside the frame; adjusted.left is negative, so if the left border
    // were -8 the origin would be at 58.
    EXPECT_EQ(std::pair(origin.x, origin.y), std::pair(50 - adjusted.left, 50 - adjusted.top));
}

// A class without its size, procedure or name is refused, and so is a name already taken.
TEST_F(WindowTest, RegisterClassRefusesAnIncompleteClassOrATakenName)
{
    // Rows run in order against classes already registered: the first "refusals" row that is
    // complete is accepted and the next identical one is refused as a duplicate, while "vestam0r"
    // is refused because the fixture's window class already has that name.
    const struct
    {
        UINT size;
        WNDPROC procedure;
        LPCWSTR name;
        bool accepted;
    } classes[] = {
        {sizeof(WNDCLASSEXW) - 1, DefWindowProcW, u"refusals", false}, {sizeof(WNDCLASSEXW), nullptr, u"refusals", false},
        {sizeof(WNDCLASSEXW), DefWindowProcW, nullptr, false},         {sizeof(WNDCLASSEXW), DefWindowProcW, u"", false},
        {sizeof(WNDCLASSEXW), DefWindowProcW, u"vestam0r", false},     {sizeof(WNDCLASSEXW), DefWindowProcW, u"refusals", true},
        {sizeof(WNDCLASSEXW), DefWindowProcW, u"refusals", false},
    };
    // A null class pointer returns 0 rather than faulting.
    EXPECT_EQ(RegisterClassExW(nullptr), 0);
    for (const auto& [size, procedure, name, accepted] : classes)
    {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = size;
        windowClass.lpfnWndProc = procedure;
        windowClass.lpszClassName = name;
        // The first character of the name tells the rows apart in a failure message; a null name
        // prints 0.
        EXPECT_EQ(RegisterClassExW(&windowClass) != 0, accepted) << size << " " << (name ? name[0] : 0);
    }
}

TEST_F(WindowTest, AdjustWindowRectSaturates)
{
    // Every border added to this rectangle would overflow a 32-bit LONG, so the result must stay
    // pinned at the limits.
    RECT huge = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    AdjustWindowRect(&huge, WS_OVERLAPPEDWINDOW, FALSE);
    EXPECT_EQ(std::pair(huge.left, huge.right), std::pair(LONG{INT32_MIN}, LONG{INT32_MAX})) << "saturates rather than wrapping";
}

TEST_F(WindowTest, HostilePlacementIsKeptInRange)
{
    received_.clear();
    // The origin is clamped into plus or minus 32767 and the negative height becomes zero, so
    // bottom equals top.
    SetWindowPos(window_, nullptr, INT32_MAX, INT32_MIN, INT32_MAX, -5, SWP_NOZORDER);
    RECT frame;
    GetWindowRect(window_, &frame);
    // A negative size is empty: no room inside the frame.
    EXPECT_EQ(std::vector<LONG>({frame.left, frame.top, frame.bottom, ClientSize(window_).second}),
              std::vector<LONG>({32767, -32767, -32767, 0}));
    // A client point already at INT32_MAX stays there instead of overflowing when the window's
    // offset is added.
    POINT point = {INT32_MAX, 0};
    ClientToScreen(window_, &point);
    EXPECT_EQ(point.x, INT32_MAX);
    // The whole call produces exactly one message, the WM_SIZE for the new empty client area.
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].message, WM_SIZE);
}

TEST_F(WindowTest, NoWindowGrowsBeyondTheDesktopAroundItsClientArea)
{
    const RECT monitor = Monitor(window_);
    const LONG desktopWidth = monitor.right - monitor.left;
    const LONG desktopHeight = monitor.bottom - monitor.top;

    // A 99999-square request is cut so that the client area equals the monitor, which leaves the
    // frame reaching past the desktop.
    SetWindowPos(window_, nullptr, 10, 20, 99999, 99999, SWP_NOZORDER);
    EXPECT_EQ(ClientSize(window_), (std::pair<LONG, LONG>(desktopWidth, desktopHeight)));

    // Without a frame the window itself is the limit; so is it for a window made that large.
    SetWindowLongW(window_, GWL_STYLE, 0);
    // With style 0 there is no frame, so the window and client rectangles coincide and both stop
    // at the desktop size.
    SetWindowPos(window_, nullptr, 0, 0, 40000, 40000, SWP_NOZORDER);
    RECT rect;
    GetWindowRect(window_, &rect);
    EXPECT_EQ(std::pair(rect.right - rect.left, rect.bottom - rect.top), std::pair(desktopWidth, desktopHeight));
    // Creation applies the same limit as SetWindowPos: a 9000-pixel request in a framed style ends
    // with a desktop-sized client area.
    HWND large = CreateWindowExW(0, u"vestam0r", u"large", WS_OVERLAPPEDWINDOW, 0, 0, 9000, 9000, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(ClientSize(large), (std::pair<LONG, LONG>(desktopWidth, desktopHeight)));
    DestroyWindow(large);
}

TEST_F(WindowTest, SetWindowPosSendsTheNewClientSizeAtOnce)
{
    RECT frame;
    GetWindowRect(window_, &frame);
    // The frame thickness is measured from the live window, so the next request yields exactly 640
    // by 480 inside.
    const int frameWidth = frame.right - frame.left - kClientWidth;
    const int frameHeight = frame.bottom - frame.top - kClientHeight;

    ASSERT_TRUE(SetWindowPos(window_, nullptr, 100, 120, 640 + frameWidth, 480 + frameHeight, SWP_NOZORDER));
    // received_ is filled by the window procedure during the call, so the size message is there as
    // soon as SetWindowPos returns, with no message pump.
    ASSERT_EQ(received_.size(), 1u) << "WM_SIZE is sent, not posted";
    EXPECT_EQ(std::tuple(received_[0].message, received_[0].wParam, received_[0].lParam),
              std::tuple(UINT{WM_SIZE}, WPARAM{SIZE_RESTORED}, LPARAM{MAKELPARAM(640, 480)}));
    GetWindowRect(window_, &frame);
    EXPECT_EQ(std::pair(frame.left, frame.top), std::pair(LONG{100}, LONG{120}));

    received_.clear();
    // SWP_NOSIZE keeps the 640-wide frame while the window moves to the origin; the second call
    // only changes the z-order, and neither call sends a message.
    SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW);
    EXPECT_TRUE(received_.empty()) << "moving or re-ordering keeps the size";
    GetWindowRect(window_, &frame);
    EXPECT_EQ(std::pair(frame.left, frame.right), std::pair(LONG{0}, LONG{640 + frameWidth}));
    // A handle the layer never issued makes SetWindowPos fail.
    EXPECT_FALSE(SetWindowPos(reinterpret_cast<HWND>(0x1234), nullptr, 0, 0, 1, 1, 0));
}

TEST_F(WindowTest, FullScreenStyleCoversTheMonitorAndBack)
{
    const RECT monitor = Monitor(window_);
    // SetWindowLongW returns the previous style, which confirms the fixture made an overlapped
    // window.
    EXPECT_EQ(SetWindowLongW(window_, GWL_STYLE, 0), static_cast<LONG>(WS_OVERLAPPEDWINDOW));
    const std::pair<LONG, LONG> size(monitor.right - monitor.left, monitor.bottom - monitor.top);
    // SWP_SHOWWINDOW adds WS_VISIBLE, which is why the style read back afterwards is WS_VISIBLE
    // alone.
    SetWindowPos(window_, HWND_TOPMOST, monitor.left, monitor.top, size.first, size.second,
                 SWP_SHOWWINDOW | SWP_NOREDRAW);
    EXPECT_EQ(ClientSize(window_), size);
    EXPECT_EQ(GetWindowLongW(window_, GWL_STYLE), static_cast<LONG>(WS_VISIBLE))
        << "visible, otherwise style 0";

    // Back to windowed: the client area is the frame's inside again.
    SetWindowLongW(window_, GWL_STYLE, WS_OVERLAPPEDWINDOW);
    // The frame is recomputed from the client size so that the window returns to the fixture's
    // geometry at 50,50.
    RECT rect = {0, 0, kClientWidth, kClientHeight};
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
    SetWindowPos(window_, nullptr, 50, 50, rect.right - rect.left, rect.bottom - rect.top, SWP_NOZORDER);
    EXPECT_EQ(ClientSize(window_), (std::pair<LONG, LONG>(kClientWidth, kClientHeight)));
    // The topmost placement leaves the extended style at zero here.
    EXPECT_EQ(GetWindowLongW(window_, GWL_EXSTYLE), 0);
}

TEST_F(WindowTest, DestroyWindowSendsWmDestroyAndForgetsTheWindow)
{
    // The posted WM_USER is still queued when the window dies, and Drain must not deliver it.
    PostMessageW(window_, WM_USER, 1, 2);
    ASSERT_TRUE(DestroyWindow(window_));
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].message, WM_DESTROY);
    EXPECT_TRUE(Drain().empty()) << "messages of a destroyed window are dropped";
    RECT rect;
    // After destruction the handle is stale: every call on it fails, a second DestroyWindow
    // included.
    EXPECT_EQ(std::vector<BOOL>({GetClientRect(window_, &rect), DestroyWindow(window_), PostMessageW(window_, WM_USER, 0, 0)}),
              std::vector<BOOL>(3, FALSE));
    // window_ is reset because the handle no longer names a window.
    window_ = nullptr;
}

TEST_F(WindowTest, WindowMonitorIsTheAdapterMonitorWithItsModes)
{
    // MONITOR_DEFAULTTONULL shows that the window really lies on the monitor, not that a fallback
    // was taken.
    const HMONITOR monitor = MonitorFromWindow(window_, MONITOR_DEFAULTTONULL);
    ASSERT_NE(monitor, nullptr);
    // Adapter indices beyond the single adapter, including negative ones, give null.
    EXPECT_EQ(std::vector<HMONITOR>({WindowGetAdapterMonitor(0), WindowGetAdapterMonitor(1), WindowGetAdapterMonitor(-1)}),
              std::vector<HMONITOR>({monitor, nullptr, nullptr}));
    EXPECT_EQ(WindowGetAdapterCount(), 1);

    MONITORINFOEXA info = {};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetMonitorInfoA(monitor, &info));
    EXPECT_EQ(std::vector<LONG>({info.rcMonitor.right - info.rcMonitor.left, info.rcMonitor.bottom - info.rcMonitor.top, LONG(info.dwFlags)}),
              std::vector<LONG>({1920, 1080, MONITORINFOF_PRIMARY}));
    EXPECT_STREQ(info.szDevice, "\\\\.\\DISPLAY1");

    // Off every display: null, the primary or the nearest, as asked.
    SetWindowPos(window_, nullptr, 5000, 5000, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(MonitorFromWindow(window_, MONITOR_DEFAULTTONULL), nullptr);
    // With a fallback asked for, both the nearest monitor for the off-screen window and the
    // primary for a null window are the one monitor.
    EXPECT_EQ(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), monitor);
    EXPECT_EQ(MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY), monitor);
    // Display modes of the one adapter only, from the first to its count.
    const int count = WindowGetDisplayModeCount(0);
    // The outputs receive the mode, and null height and refresh pointers are accepted; indices
    // outside 0 to count-1, or any index on a second adapter, fail.
    int width = 0, height = 0, refresh = 0;
    EXPECT_EQ(std::vector<bool>({WindowGetDisplayMode(0, count - 1, &width, &height, &refresh), refresh > 0,
                                 WindowGetDisplayMode(0, 0, &width, nullptr, nullptr),
                                 WindowGetDisplayMode(0, -1, &width, nullptr, nullptr),
                                 WindowGetDisplayMode(0, count, &width, nullptr, nullptr),
                                 WindowGetDisplayMode(1, 0, &width, nullptr, nullptr), WindowGetDisplayModeCount(1) == 0}),
              std::vector<bool>({true, true, true, false, false, false, true}));
}

} // namespace
