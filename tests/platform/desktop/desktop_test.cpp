// The headless decision and the message box that never waits without a display.
#include "platform/desktop/clipboard.h"
#include "platform/desktop/display.h"
#include "platform/desktop/messagebox.h"
#include "support/silentdisplay.h"

// Before Xlib, whose macros (None, Bool) would rename GoogleTest's own names.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Sets the display variables for one test and restores them after.
class TDisplayEnvironment
{
public:
    TDisplayEnvironment(const char* display, const char* wayland, const char* headless)
    {
        const char* values[3] = {display, wayland, headless};
        for (int i = 0; i < 3; ++i)
        {
            if (const char* old = std::getenv(kNames[i]))
                m_Old[i] = old;
            Apply(kNames[i], values[i]);
        }
    }
    ~TDisplayEnvironment()
    {
        for (int i = 0; i < 3; ++i)
            Apply(kNames[i], m_Old[i] ? m_Old[i]->c_str() : nullptr);
    }

private:
    static void Apply(const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); }
    static constexpr const char* kNames[3] = {"DISPLAY", "WAYLAND_DISPLAY", "VESTAMOR_HEADLESS"};
    std::optional<std::string> m_Old[3];
};
} // namespace

TEST(Display, HeadlessWithoutDisplayVariablesOrWhenAsked)
{
    const struct
    {
        const char *display, *wayland, *headless;
        bool shown;
    } cases[] = {{nullptr, nullptr, nullptr, false},
                 {":0", nullptr, nullptr, true},
                 {nullptr, "wayland-0", "0", true},
                 {":0", "wayland-0", "1", false}};
    for (const auto& c : cases)
    {
        TDisplayEnvironment environment(c.display, c.wayland, c.headless);
        EXPECT_EQ(PlatformHasDisplay(), c.shown) << (c.display ? c.display : "-") << (c.headless ? c.headless : "-");
    }
}

// Without a display the clipboard is the program's own: each read gives the text set last.
TEST(Clipboard, HeadlessKeepsTheTextSetLast)
{
    TDisplayEnvironment environment(nullptr, nullptr, "1");
    EXPECT_EQ(PlatformClipboardGetText(), "");
    for (const char* text : {"17.4.1998", "second"})
    {
        PlatformClipboardSetText(text);
        EXPECT_EQ(PlatformClipboardGetText(), text);
        EXPECT_EQ(PlatformClipboardGetText(), text);
    }
}

// With a display the clipboard is SDL's, which other programs share (SDL's own store here, on a
// display it cannot open). A suite of its own: the choice is made once per process.
TEST(ClipboardOnADisplay, IsSdlsClipboard)
{
    TDisplayEnvironment environment(":987", nullptr, nullptr);
    PlatformClipboardSetText("17.4.1998");
    char* held = SDL_GetClipboardText();
    EXPECT_STREQ(held, "17.4.1998") << SDL_GetCurrentVideoDriver();
    SDL_free(held);
}

TEST(MessageBox, HeadlessTextGoesToStandardErrorAndAnswersTheDefaultButton)
{
    TDisplayEnvironment environment(":0", nullptr, "1");
    testing::internal::CaptureStderr();
    EXPECT_EQ(PlatformMessageBox("Vestamor engine", "Terminal error: 'x'", MESSAGE_BOX_ERROR),
              MESSAGE_BOX_BUTTON_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Vestamor engine\nTerminal error: 'x'\n");
}

// SDL's box runs zenity (a stand-in here that answers OK) with the icon of the box's kind; where
// it cannot be run and the display cannot be opened, the text still reaches standard error.
TEST(MessageBox, SdlsBoxShowsTheKindsIconAndFallsBackWithoutWaiting)
{
    TDisplayEnvironment environment(":987", nullptr, nullptr);
    const std::string folder = std::filesystem::temp_directory_path() / ("zenity" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = std::getenv("PATH");
    setenv("PATH", (folder + ":" + path).c_str(), 1);
    // SDL shows no icon as its information icon.
    const std::pair<int, const char*> kinds[] = {
        {MESSAGE_BOX_ERROR, "error"}, {MESSAGE_BOX_WARNING, "warning"}, {MESSAGE_BOX_NONE, "information"}};
    std::FILE* script = std::fopen((folder + "/zenity").c_str(), "w");
    std::fputs("#!/bin/sh\necho \"$*\" >>\"$(dirname \"$0\")/args\"\necho OK\n", script);
    std::fclose(script);
    std::filesystem::permissions(folder + "/zenity", std::filesystem::perms::owner_all);
    for (const auto& [kind, icon] : kinds)
        EXPECT_EQ(PlatformMessageBox("caption", "text", kind), MESSAGE_BOX_BUTTON_OK);
    std::ifstream args(folder + "/args");
    for (const auto& [kind, icon] : kinds)
    {
        std::string line;
        std::getline(args, line);
        EXPECT_EQ(line, std::string("--question --switch --no-wrap --no-markup --icon-name dialog-") + icon +
                            " --title caption --text text --extra-button OK");
    }
    std::filesystem::remove_all(folder);
    testing::internal::CaptureStderr();
    EXPECT_EQ(PlatformMessageBox("caption", "text", MESSAGE_BOX_WARNING), MESSAGE_BOX_BUTTON_OK);
    setenv("PATH", path.c_str(), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("caption\ntext\n"), std::string::npos);
}

namespace
{
// An X server of the test's own with only the built-in fonts, as a server started for the game
// alone has (SDL's box cannot be shown there), and a connection to it.
class TBareServer
{
public:
    TBareServer()
    {
        if (system("command -v Xvfb >/dev/null 2>&1") != 0)
            return;
        int number = 500 + getpid() % 400;
        while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
               std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            ++number;
        m_Name = ":" + std::to_string(number);
        m_nServer = fork();
        if (m_nServer == 0)
        {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            execlp("Xvfb", "Xvfb", m_Name.c_str(), "-fp", "built-ins", "-screen", "0", "640x480x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 1000 && !m_pDisplay; ++i, usleep(10000))
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
                m_pDisplay = XOpenDisplay(m_Name.c_str());
    }
    ~TBareServer()
    {
        if (m_pDisplay)
            XCloseDisplay(m_pDisplay);
        if (m_nServer > 0)
        {
            kill(m_nServer, SIGTERM);
            waitpid(m_nServer, nullptr, 0);
        }
    }
    Display* Get() const { return m_pDisplay; }
    const char* Name() const { return m_Name.c_str(); }

private:
    std::string m_Name;
    pid_t m_nServer = -1;
    Display* m_pDisplay = nullptr;
};

// A box the server shows from a thread of its own, found on the server by its caption.
class TServerBox
{
public:
    TServerBox(Display* display, const char* caption, const char* text) : m_pDisplay(display)
    {
        m_Thread = std::thread([this, caption, text] {
            m_nAnswer = PlatformMessageBox(caption, text, MESSAGE_BOX_ERROR);
            m_bEnded = true;
        });
        for (int i = 0; i < 1000 && !m_Window; ++i, usleep(10000))
            m_Window = Find(caption);
    }
    ~TServerBox()
    {
        if (!m_bEnded && m_Window)
            Key(XK_Escape);
        m_Thread.join();
    }
    Window Get() const { return m_Window; }
    XWindowAttributes Attributes() const
    {
        XWindowAttributes attributes = {};
        XGetWindowAttributes(m_pDisplay, m_Window, &attributes);
        return attributes;
    }
    void Key(KeySym key)
    {
        Send(KeyPress, KeyPressMask, [&](XEvent& event) { event.xkey.keycode = XKeysymToKeycode(m_pDisplay, key); });
    }
    void Click(unsigned button, int x, int y)
    {
        Send(ButtonRelease, ButtonReleaseMask,
             [&](XEvent& event) { event.xbutton.button = button, event.xbutton.x = x, event.xbutton.y = y; });
    }
    void Protocol(const char* name)
    {
        Send(ClientMessage, NoEventMask, [&](XEvent& event) {
            event.xclient.message_type = XInternAtom(m_pDisplay, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_pDisplay, name, False));
        });
    }
    // Whether the box ended, and with OK, within the wait.
    bool Ended(int milliseconds = 10000)
    {
        for (int i = 0; i < milliseconds / 10 && !m_bEnded; ++i)
            usleep(10000);
        return m_bEnded && m_nAnswer == MESSAGE_BOX_BUTTON_OK;
    }

private:
    Window Find(const char* caption) const
    {
        Window root, parent, *children = nullptr, found = 0;
        unsigned count = 0;
        XQueryTree(m_pDisplay, DefaultRootWindow(m_pDisplay), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count && !found; ++i)
        {
            char* name = nullptr;
            XWindowAttributes attributes;
            if (XFetchName(m_pDisplay, children[i], &name) && std::string(name) == caption &&
                XGetWindowAttributes(m_pDisplay, children[i], &attributes) && attributes.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
        XFree(children);
        return found;
    }
    // An event of the type, filled in by `fill`, sent to the box.
    template <class TFill> void Send(int type, long mask, TFill fill)
    {
        XEvent event = {};
        event.type = type;
        event.xany.display = m_pDisplay;
        event.xany.window = m_Window;
        fill(event);
        XSendEvent(m_pDisplay, m_Window, False, mask, &event);
        XFlush(m_pDisplay);
    }

    Display* m_pDisplay;
    Window m_Window = 0;
    std::thread m_Thread;
    std::atomic<bool> m_bEnded{false};
    std::atomic<int> m_nAnswer{0};
};
} // namespace

// The box of ours holds the text's lines, tabs expanded, cut to the screen, in the middle of it,
// takes the keyboard, and ends only on its button, Enter, Escape, Space or its close box.
TEST(MessageBox, ServerBoxFitsItsTextAndEndsOnlyWhenDismissed)
{
    TBareServer server;
    if (!server.Get())
        GTEST_SKIP() << "no Xvfb";
    TDisplayEnvironment environment(server.Name(), nullptr, nullptr);
    Display* display = server.Get();
    XFontStruct* font = XLoadQueryFont(display, "fixed");
    ASSERT_NE(font, nullptr);
    const int column = XTextWidth(font, "x", 1);
    const int line = font->ascent + font->descent;
    XFreeFont(display, font);
    // The screen holds (480 - 40 room - 3 margins of 16 - the button's 26) / line lines.
    const int screenLines = (480 - 40 - 48 - 26) / line;
    const std::string tall = [&] {
        std::string text(120, 'w');
        for (int i = 1; i <= screenLines; ++i)
            text += "\n" + std::to_string(i);
        return text;
    }();
    const auto ok = [](TServerBox& box, int left, int top) { box.Click(Button1, left, top); };
    const auto corner = [](TServerBox& box, int left, int top) { box.Click(Button1, left + 79, top + 25); };
    const auto key = [](KeySym sym) { return [sym](TServerBox& box, int, int) { box.Key(sym); }; };
    const struct
    {
        const char* text;
        int width, height; // text only, without margins and button
        std::function<void(TServerBox&, int, int)> dismiss;
    } cases[] = {
        {"\t\t\t\t\tx\r\nsecond\nlast", 41 * column, 3 * line, ok},
        {tall.c_str(), 640 - 40 - 32, screenLines * line, corner},
        {"x", 240 - 32, line, key(XK_Return)},
        {"x", 240 - 32, line, key(XK_KP_Enter)},
        {"x", 240 - 32, line, key(XK_Escape)},
        {"x", 240 - 32, line, key(XK_space)},
        {"x", 240 - 32, line, [](TServerBox& box, int, int) { box.Protocol("WM_DELETE_WINDOW"); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        TServerBox box(display, "Vestamor engine", c.text);
        ASSERT_NE(box.Get(), 0u) << "no box shown";
        const XWindowAttributes attributes = box.Attributes();
        const int width = c.width + 32, height = c.height + 3 * 16 + 26;
        EXPECT_EQ(std::vector<int>({attributes.x, attributes.y, attributes.width, attributes.height}),
                  std::vector<int>({(640 - width) / 2, (480 - height) / 2, width, height}));
        XSizeHints hints = {};
        long supplied = 0;
        ASSERT_TRUE(XGetWMNormalHints(display, box.Get(), &hints, &supplied));
        EXPECT_EQ(std::vector<int>({hints.min_width, hints.max_width, hints.min_height, hints.max_height}),
                  std::vector<int>({width, width, height, height}));
        const int left = (width - 80) / 2, top = height - 16 - 26;
        // Drawn: the button's outline, black on white, and nothing past its corners.
        bool drawn = false;
        for (int i = 0; i < 1000 && !drawn; ++i, usleep(10000))
            if (XImage* image = XGetImage(display, box.Get(), 0, 0, width, height, AllPlanes, ZPixmap))
            {
                const unsigned long black = BlackPixel(display, DefaultScreen(display));
                drawn = XGetPixel(image, left, top) == black && XGetPixel(image, left + 79, top + 25) == black &&
                        XGetPixel(image, left - 1, top) != black && XGetPixel(image, left + 80, top) != black &&
                        XGetPixel(image, left, top + 26) != black;
                XDestroyImage(image);
            }
        EXPECT_TRUE(drawn);
        Window focus = 0;
        int revert = 0;
        for (int i = 0; i < 1000 && focus != box.Get(); ++i, usleep(10000))
            XGetInputFocus(display, &focus, &revert);
        EXPECT_EQ(focus, box.Get()) << "the box takes the keyboard";

        // Beside the button, another button, another key, another protocol: the box waits.
        if (&c == cases)
        {
            box.Click(Button1, left - 1, top);
            box.Click(Button1, left, top - 1);
            box.Click(Button1, left + 80, top + 25);
            box.Click(Button1, left + 79, top + 26);
            box.Click(Button3, left, top);
            box.Key(XK_a);
            box.Protocol("WM_TAKE_FOCUS");
            EXPECT_FALSE(box.Ended(500));
        }
        c.dismiss(box, left, top);
        EXPECT_TRUE(box.Ended());
    }
}

namespace
{
// Whether a process of the group is still running (a zombie has ended). Looked up in /proc: a
// child subreaper would do, but qemu's user emulation does not pass that request on.
bool GroupRuns(pid_t group)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error))
    {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        const size_t name = std::getline(stat, line) ? line.rfind(')') : std::string::npos;
        char state = 0;
        int parent = 0, processGroup = 0;
        if (name != std::string::npos &&
            std::sscanf(line.c_str() + name + 1, " %c %d %d", &state, &parent, &processGroup) == 3 &&
            processGroup == group && state != 'Z')
            return true;
    }
    return false;
}

// A program shows a box on a display that never answers and is killed while the box waits (SDL
// shows it from a child it forks); ends with 0 when no process of the program outlives it.
[[noreturn]] void KillAProgramWhileItsBoxWaits()
{
    TSilentDisplay display;
    if (!display.IsOpen())
    {
        std::fprintf(stderr, "no loopback display port is free\n");
        _exit(2);
    }
    const pid_t program = fork();
    if (program == 0)
    {
        // A group of its own: whatever of it is left can be ended together.
        setpgid(0, 0);
        display.Close();
        setenv("DISPLAY", display.GetName(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("VESTAMOR_HEADLESS");
        PlatformMessageBox("caption", "text", MESSAGE_BOX_ERROR);
        _exit(0);
    }
    const bool opened = display.Accept(10000);
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    if (!opened)
    {
        std::fprintf(stderr, "the box never opened the display\n");
        _exit(3);
    }
    for (int wait = 0; wait < 500; ++wait)
    {
        if (!GroupRuns(program))
            _exit(0);
        usleep(10000);
    }
    std::fprintf(stderr, "a process of the box outlived its program\n");
    kill(-program, SIGKILL);
    _exit(1);
}
} // namespace

TEST(MessageBoxDeathTest, AProgramKilledWhileItsBoxWaitsLeavesNothingBehind)
{
    // A fresh process: the fork of the box stays out of this one.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(KillAProgramWhileItsBoxWaits(), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}
