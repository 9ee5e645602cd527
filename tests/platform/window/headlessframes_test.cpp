// VESTAMOR_HEADLESS_FRAMES and VESTAMOR_HEADLESS_FOCUS_LOST: the headless back end closes the
// window, or takes its focus, at its N-th presented frame.
#include "platform/window/headlessbackend.h"
#include "platform/window/window.h"
#include "platform/window/windowsystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace
{
LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

class HeadlessFrames : public ::testing::Test
{
protected:
    // A fresh headless back end reading the variable as given, and one shown window presenting.
    void Start(const char* variable, const char* frames)
    {
        if (frames)
            setenv(variable, frames, 1);
        auto backend = std::make_unique<THeadlessBackend>();
        closesItself_ = backend->ClosesItself();
        ASSERT_TRUE(TWindowSystem::Get().SetBackend(std::move(backend)));
        unsetenv(variable);
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = Procedure;
        windowClass.lpszClassName = u"headlessframes";
        RegisterClassExW(&windowClass);
        window_ = CreateWindowExW(0, u"headlessframes", u"", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        ShowWindow(window_, SW_SHOW);
    }
    void TearDown() override
    {
        if (window_)
            DestroyWindow(window_);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
        }
        TWindowSystem::Get().SetBackend(std::make_unique<THeadlessBackend>());
    }
    // Presents one frame; answers how many WM_CLOSE and focus-losing WM_ACTIVATEAPP messages wait
    // in the queue afterwards.
    std::pair<int, int> PresentAndCountClosesAndLosses()
    {
        const unsigned pixels[4] = {};
        EXPECT_TRUE(WindowPresentPixels(window_, pixels, 2, 2, 8));
        std::pair<int, int> counts;
        MSG message;
        while (PeekMessageW(&message, window_, 0, 0, PM_REMOVE))
        {
            if (message.message == WM_PAINT)
                ValidateRect(window_, nullptr);
            counts.first += message.message == WM_CLOSE;
            counts.second += message.message == WM_ACTIVATEAPP && !message.wParam;
        }
        return counts;
    }

    HWND window_ = nullptr;
    bool closesItself_ = false; // without, the layer warns that nothing ends the run
};

// The window closes, or loses its focus, once, at the given frame; a missing, zero or malformed
// count never does.
TEST_F(HeadlessFrames, ClosesTheWindowOrTakesItsFocusOnceAtTheGivenFrame)
{
    constexpr const char* kClose = "VESTAMOR_HEADLESS_FRAMES";
    constexpr const char* kFocus = "VESTAMOR_HEADLESS_FOCUS_LOST";
    const struct
    {
        const char* variable;
        const char* frames;
        int frame; // 0: never
    } cases[] = {{kClose, "3", 3}, {kClose, "1", 1},  {kClose, nullptr, 0}, {kClose, "0", 0}, {kClose, "-2", 0},
                 {kClose, "5x", 0}, {kClose, "", 0}, {kFocus, "2", 2},      {kFocus, "0", 0}};
    for (const auto& [variable, frames, frame] : cases)
    {
        Start(variable, frames);
        const std::string trace = std::string(variable) + "=" + (frames ? frames : "(unset)");
        EXPECT_EQ(closesItself_, variable == kClose && frame > 0) << trace;
        for (int presented = 1; presented <= 8; ++presented)
        {
            const bool due = presented == frame;
            EXPECT_EQ(PresentAndCountClosesAndLosses(),
                      std::pair(due && variable == kClose ? 1 : 0, due && variable == kFocus ? 1 : 0))
                << trace << " " << presented;
        }
        DestroyWindow(window_);
        window_ = nullptr;
    }
}
} // namespace
