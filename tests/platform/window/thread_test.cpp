// The SDL back end under SDL's dummy video driver: events pumped only by the thread that started
// the layer, the queue read from any thread, and native windows that follow the layer's.
#include "platform/window/headlessbackend.h"
#include "platform/window/sdlbackend.h"
#include "platform/window/textconversion.h"
#include "platform/window/window.h"
#include "platform/window/windowsystem.h"
#include "windowfixture.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <thread>
#include <vector>

// SDL's dummy driver keeps no border or maximised state and lists one display mode; a desktop's
// SDL does. The layer's calls for these are answered here as there, the rest reach SDL.
namespace
{
constexpr Uint32 kDesktopKept = SDL_WINDOW_BORDERLESS | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN_DESKTOP;
std::map<SDL_Window*, Uint32> g_desktopFlags; // border and maximised state, as a desktop keeps them
std::vector<SDL_DisplayMode> g_modes;          // the first display's modes; none: SDL's own
std::vector<SDL_Event> g_desktopEvents;        // what the desktop hands SDL at its next pump

template <class Function>
Function Sdl(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
} // namespace

Uint32 SDL_GetWindowFlags(SDL_Window* window)
{
    static const auto real = Sdl<decltype(&SDL_GetWindowFlags)>("SDL_GetWindowFlags");
    const auto kept = g_desktopFlags.find(window);
    const Uint32 flags = real(window);
    return kept == g_desktopFlags.end()
               ? flags
               : (flags & ~(SDL_WINDOW_BORDERLESS | SDL_WINDOW_MAXIMIZED)) | kept->second;
}

void SDL_PumpEvents()
{
    static const auto real = Sdl<decltype(&SDL_PumpEvents)>("SDL_PumpEvents");
    real();
    for (SDL_Event& event : g_desktopEvents)
        SDL_PushEvent(&event);
    g_desktopEvents.clear();
}

void SDL_SetWindowBordered(SDL_Window* window, SDL_bool bordered)
{
    static const auto real = Sdl<decltype(&SDL_SetWindowBordered)>("SDL_SetWindowBordered");
    const Uint32 flags = SDL_GetWindowFlags(window);
    if (!(flags & SDL_WINDOW_FULLSCREEN))
        g_desktopFlags[window] = (flags & SDL_WINDOW_MAXIMIZED) | (bordered ? 0 : SDL_WINDOW_BORDERLESS);
    real(window, bordered);
}

void SDL_RestoreWindow(SDL_Window* window)
{
    static const auto real = Sdl<decltype(&SDL_RestoreWindow)>("SDL_RestoreWindow");
    g_desktopFlags[window] = SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS;
    real(window);
}

int SDL_GetNumDisplayModes(int display)
{
    static const auto real = Sdl<decltype(&SDL_GetNumDisplayModes)>("SDL_GetNumDisplayModes");
    return display == 0 && !g_modes.empty() ? static_cast<int>(g_modes.size()) : real(display);
}

int SDL_GetDisplayMode(int display, int index, SDL_DisplayMode* mode)
{
    static const auto real = Sdl<decltype(&SDL_GetDisplayMode)>("SDL_GetDisplayMode");
    if (display != 0 || g_modes.empty())
        return real(display, index, mode);
    if (index < 0 || index >= static_cast<int>(g_modes.size()))
        return SDL_SetError("no mode %d", index);
    *mode = g_modes[index];
    return 0;
}

namespace
{
class SdlBackendTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::unique_ptr<TWindowBackend> backend = TSdlBackend::Start();
        ASSERT_NE(backend, nullptr) << SDL_GetError();
        ASSERT_TRUE(TWindowSystem::Get().SetBackend(std::move(backend)));
        WindowFixture::SetUp();
        ShowWindow(window_, SW_SHOW);
        ValidateRect(window_, nullptr);
        RegisterRawInput(0);
    }

    void TearDown() override
    {
        WindowFixture::TearDown();
        g_desktopFlags.clear();
        g_modes.clear();
        g_desktopEvents.clear();
        EXPECT_TRUE(TWindowSystem::Get().SetBackend(std::make_unique<THeadlessBackend>()));
    }

    // A key the desktop hands SDL at its next pump.
    static void DesktopKey(SDL_Scancode scancode)
    {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.scancode = scancode;
        g_desktopEvents.push_back(event);
    }
};

TEST_F(SdlBackendTest, OnlyTheStartingThreadPumpsSdl)
{
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    DesktopKey(SDL_SCANCODE_A);

    BOOL otherFound = TRUE;
    std::thread([&] {
        MSG message;
        otherFound = PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
    }).join();
    EXPECT_FALSE(otherFound);
    EXPECT_EQ(g_desktopEvents.size(), 1u) << "the other thread did not pump SDL";

    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_INPUT, WM_INPUT, PM_REMOVE));
    EXPECT_TRUE(g_desktopEvents.empty());

    // What the starting thread pumped is read from anywhere.
    MSG keyMessage = {};
    std::thread([&] { otherFound = PeekMessageW(&keyMessage, nullptr, 0, 0, PM_REMOVE); }).join();
    EXPECT_TRUE(otherFound);
    EXPECT_EQ(keyMessage.message, WM_KEYDOWN);
    EXPECT_EQ(keyMessage.wParam, static_cast<WPARAM>('A'));
}

TEST_F(SdlBackendTest, NativeWindowFollowsTheLayer)
{
    RECT rect = {0, 0, 640, 480};
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
    SetWindowPos(window_, nullptr, 10, 10, rect.right - rect.left, rect.bottom - rect.top, SWP_NOZORDER);
    // The only SDL window there is.
    SDL_Window* native = nullptr;
    for (Uint32 id = 1; id < 64 && !native; ++id)
        native = SDL_GetWindowFromID(id);
    ASSERT_NE(native, nullptr);
    int width = 0, height = 0;
    SDL_GetWindowSize(native, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);

    const DWORD pixels[4 * 4] = {0x00FF0000, 0x0000FF00};
    EXPECT_TRUE(WindowPresentPixels(window_, pixels, 4, 4, 16));
    Drain();
    EXPECT_EQ(ClientSize(window_).first, 640) << "SDL's own size events agree with the layer";
    // A texture-backed surface would make SDL re-create the window at its first present.
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), "0") << "frames drawn in software";

    EXPECT_EQ(SDL_GetWindowFlags(native) & (SDL_WINDOW_RESIZABLE | SDL_WINDOW_BORDERLESS), Uint32{SDL_WINDOW_RESIZABLE})
        << "a sizing frame";
    // Events name their window by SDL's id: the layer's window takes its own only.
    for (Uint32 id : {SDL_GetWindowID(native) + 1, SDL_GetWindowID(native)})
    {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        event.window.windowID = id;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        EXPECT_EQ(Drain(window_, WM_CLOSE, WM_CLOSE).size(), id == SDL_GetWindowID(native) ? 1u : 0u) << id;
    }
    // The frame follows the style; no frame over a whole display is full screen on the desktop, a
    // frame or less than a display windowed. A window the player maximised is restored before the
    // game sizes it.
    SDL_Rect display = {};
    SDL_GetDisplayBounds(0, &display);
    const struct
    {
        DWORD style;
        SDL_Rect rect;
        bool maximised;
        Uint32 flags;
    } steps[] = {
        {0, display, false, SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP},
        {WS_OVERLAPPEDWINDOW, display, false, 0},
        {0, {display.x, display.y, 0, 0}, false, SDL_WINDOW_BORDERLESS},
        {0, {display.x + 8, display.y + 8, display.w - 8, display.h - 8}, false, SDL_WINDOW_BORDERLESS},
        {WS_OVERLAPPEDWINDOW, {10, 10, rect.right - rect.left, rect.bottom - rect.top}, true, 0},
    };
    for (const auto& [style, place, maximised, flags] : steps)
    {
        if (maximised)
            g_desktopFlags[native] |= SDL_WINDOW_MAXIMIZED;
        SetWindowLongW(window_, GWL_STYLE, static_cast<LONG>(style));
        SetWindowPos(window_, HWND_TOPMOST, place.x, place.y, place.w, place.h, SWP_SHOWWINDOW);
        EXPECT_EQ(SDL_GetWindowFlags(native) & kDesktopKept, flags) << style << " " << place.x << " " << place.w;
    }
    Drain();

    for (const char* title : {"Vestamor \xC3\xA9", "second"})
    {
        SetWindowTextW(window_, Utf8ToUtf16(title).c_str());
        EXPECT_STREQ(SDL_GetWindowTitle(native), title);
    }
    // The clip in screen co-ordinates, taken by its corners, confines the pointer to the part over
    // the client area, which starts at (18, 41); none over it, no confinement.
    const RECT clips[] = {{5000, 241, 118, 61}, {700, 0, 900, 100}};
    const SDL_Rect* confined = nullptr;
    ClipCursor(&clips[0]);
    ASSERT_NE(confined = SDL_GetWindowMouseRect(native), nullptr);
    EXPECT_EQ(std::vector<int>({confined->x, confined->y, confined->w, confined->h}),
              std::vector<int>({100, 20, 540, 180}));
    ClipCursor(&clips[1]);
    EXPECT_EQ(SDL_GetWindowMouseRect(native), nullptr);
    ClipCursor(&clips[0]);
    ClipCursor(nullptr);
    EXPECT_EQ(SDL_GetWindowMouseRect(native), nullptr);
    for (BOOL show : {FALSE, TRUE})
    {
        ShowCursor(show);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), show ? SDL_ENABLE : SDL_DISABLE);
    }
    const Uint32 id = SDL_GetWindowID(native);
    DestroyWindow(window_);
    window_ = nullptr;
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr) << "the native window goes with its window";
}
// SDL lists a mode once per pixel format: the device layer sees each size and rate once, an
// unknown rate taken as 60 Hz.
TEST_F(SdlBackendTest, DisplayModesAreListedOnceEach)
{
    const int modes[][3] = {{1920, 1080, 60}, {1920, 1080, 60}, {1920, 1080, 0},
                            {1920, 1080, 75}, {1680, 1080, 60}, {1920, 1050, 60}};
    for (const auto& [w, h, rate] : modes)
        g_modes.push_back({g_modes.size() == 1 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888, w, h, rate, nullptr});
    std::vector<std::vector<int>> listed;
    int width = 0, height = 0, refresh = 0;
    for (int i = 0; WindowGetDisplayMode(0, i, &width, &height, &refresh); ++i)
        listed.push_back({width, height, refresh});
    EXPECT_EQ(listed, (std::vector<std::vector<int>>{{1920, 1080, 60}, {1920, 1080, 75}, {1680, 1080, 60}, {1920, 1050, 60}}));
    EXPECT_EQ(WindowGetDisplayModeCount(0), 4);
}
} // namespace
