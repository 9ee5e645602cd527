// SDL events, synthesised, through the translator: raw-input records and messages as the
// raw-input driver and the window procedure read them.
#include "platform/window/sdleventtranslator.h"
#include "windowfixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace
{
// Each test starts with a shown, validated window. The helpers fill zeroed SDL events and push
// them through the translator into window_'s queue. Trace renders the drained queue as strings, so
// whole sequences compare at once.
class RawInputTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        // The base set-up creates window_, which everything below needs.
        WindowFixture::SetUp();
        // Shown first, the window is the active one and has the keyboard focus.
        ShowWindow(window_, SW_SHOW);
        // Validating removes the paint request that showing made, so no WM_PAINT appears in the
        // traces.
        ValidateRect(window_, nullptr);
    }

    // An SDL event of `type`, filled in by `fill`, through the translator.
    template <class TFill> void Send(Uint32 type, TFill fill)
    {
        // Zeroed, so every field that fill leaves alone reads 0, such as the key modifiers and the
        // event's window id.
        SDL_Event event = {};
        event.type = type;
        fill(event);
        translator_.Translate(event, window_);
    }

    void Key(SDL_Scancode scancode, bool down, SDL_Keycode sym = SDLK_UNKNOWN)
    {
        Send(down ? SDL_KEYDOWN : SDL_KEYUP, [&](SDL_Event& e) {
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            // The keysym is the scancode, the key code, no modifiers and a zero unused field.
            e.key.keysym = {scancode, sym, 0, 0};
        });
    }

    void Motion(int x, int y, int dx, int dy)
    {
        // x and y are the pointer position; xrel and yrel are the motion, which the raw record
        // reports.
        Send(SDL_MOUSEMOTION, [&](SDL_Event& e) { e.motion.x = x, e.motion.y = y, e.motion.xrel = dx, e.motion.yrel = dy; });
    }

    void WindowEvent(SDL_WindowEventID id, int data1 = 0, int data2 = 0)
    {
        Send(SDL_WINDOWEVENT, [&](SDL_Event& e) { e.window.event = id, e.window.data1 = data1, e.window.data2 = data2; });
    }

    // Reads a WM_INPUT record the way the raw-input driver does: the size, then the record.
    static RAWINPUT Read(const MSG& message)
    {
        EXPECT_EQ(message.message, WM_INPUT);
        const HRAWINPUT handle = reinterpret_cast<HRAWINPUT>(message.lParam);
        UINT size = 0;
        // The first call, with no buffer, returns 0 and stores the size the record needs.
        EXPECT_EQ(GetRawInputData(handle, RID_INPUT, nullptr, &size, sizeof(RAWINPUTHEADER)), 0u);
        RAWINPUT record = {};
        // The second call copies the record and returns the bytes written, which must equal that
        // size.
        EXPECT_EQ(GetRawInputData(handle, RID_INPUT, &record, &size, sizeof(RAWINPUTHEADER)), size);
        EXPECT_EQ(record.header.dwSize, size);
        return record;
    }

    // Each keyboard record as "raw" make code, flags, virtual key and message; each mouse record
    // as "raw" flags, button flags and data, motion; each other message as message, wParam and
    // lParam.
    std::vector<std::string> Trace()
    {
        std::vector<std::string> lines;
        for (const MSG& message : Drain())
        {
            // 64 bytes hold the longest line, a mouse record with signed values.
            char line[64];
            if (message.message != WM_INPUT)
                std::snprintf(line, sizeof line, "%04X %02X %08X", message.message, unsigned(message.wParam),
                              unsigned(message.lParam));
            else if (const RAWINPUT record = Read(message); record.header.dwType == RIM_TYPEKEYBOARD)
            {
                // A fixed size checks that a whole keyboard record came back, as 40 does below for
                // a mouse record.
                EXPECT_EQ(record.header.dwSize, 32u);
                const RAWKEYBOARD& k = record.data.keyboard;
                std::snprintf(line, sizeof line, "raw %02X %X %02X %04X", k.MakeCode, k.Flags, k.VKey, k.Message);
            }
            else
            {
                EXPECT_EQ(record.header.dwType, RIM_TYPEMOUSE);
                EXPECT_EQ(record.header.dwSize, 40u);
                const RAWMOUSE& m = record.data.mouse;
                std::snprintf(line, sizeof line, "raw %X %X %d %d %d", m.usFlags, m.usButtonFlags,
                              short(m.usButtonData), int(m.lLastX), int(m.lLastY));
            }
            // Every record here comes with RIM_INPUT while the window has the focus; background
            // input is tested separately.
            EXPECT_TRUE(message.message != WM_INPUT || message.wParam == RIM_INPUT);
            lines.push_back(line);
        }
        return lines;
    }

    // Every helper sends through this one translator and window_.
    TSdlEventTranslator translator_;
};

TEST_F(RawInputTest, KeysBecomeRecordsThenKeyMessages)
{
    struct TKey
    {
        SDL_Scancode scancode;
        bool down;
        SDL_Keycode sym = SDLK_UNKNOWN;
    };
    // For A, make code 1E and virtual key 41 give WM_KEYDOWN with lParam 001E0001, a repeat count
    // of 1 and the scan code in bits 16 to 23. A repeat adds bit 30 (401E0001), and the release
    // adds bit 31 as well (C01E0001) with raw flag 1. Extended keys add raw flag 2 and lParam bit
    // 24, as 014D0001 for Right. With Alt held the message is 0104 and bit 29 is set, as in
    // 20380001.
    const struct
    {
        const char* name;
        std::vector<TKey> keys;
        std::vector<std::string> trace;
    } cases[] = {
        {"press, repeat, release", {{SDL_SCANCODE_A, true}, {SDL_SCANCODE_A, true}, {SDL_SCANCODE_A, false}},
         {"raw 1E 0 41 0100", "0100 41 001E0001", "raw 1E 0 41 0100", "0100 41 401E0001", "raw 1E 1 41 0101",
          "0101 41 C01E0001"}},
        {"extended keys: E0 and bit 24; Enter also types a carriage return",
         {{SDL_SCANCODE_RIGHT, true}, {SDL_SCANCODE_KP_ENTER, true}, {SDL_SCANCODE_RETURN, true}},
         {"raw 4D 2 27 0100", "0100 27 014D0001", "raw 1C 2 0D 0100", "0100 0D 011C0001", "0102 0D 011C0001",
          "raw 1C 0 0D 0100", "0100 0D 001C0001", "0102 0D 001C0001"}},
        {"Pause and Print Screen send their PC sequences",
         {{SDL_SCANCODE_PAUSE, true}, {SDL_SCANCODE_PRINTSCREEN, true}, {SDL_SCANCODE_PRINTSCREEN, false}},
         {"raw 1D 4 13 0100", "raw 45 0 FF 0100", "0100 13 00450001", "raw 2A 2 FF 0100", "raw 37 2 2C 0100",
          "0100 2C 01370001", "raw 37 3 2C 0101", "raw 2A 3 FF 0101", "0101 2C C1370001"}},
        {"AltGr is the left Ctrl with the right Alt, not a system key",
         {{SDL_SCANCODE_RALT, true, SDLK_MODE}, {SDL_SCANCODE_Q, true}, {SDL_SCANCODE_RALT, false, SDLK_MODE}},
         {"raw 1D 0 11 0100", "0100 11 001D0001", "raw 38 2 12 0100", "0100 12 01380001", "raw 10 0 51 0100",
          "0100 51 00100001", "raw 38 3 12 0101", "0101 12 C1380001", "raw 1D 1 11 0101", "0101 11 C01D0001"}},
        {"Ctrl with Alt is not a system key; F10 alone is; Alt's own press has the context bit",
         {{SDL_SCANCODE_LALT, true}, {SDL_SCANCODE_F4, true}, {SDL_SCANCODE_LCTRL, true}, {SDL_SCANCODE_W, true},
          {SDL_SCANCODE_LCTRL, false}, {SDL_SCANCODE_LALT, false}, {SDL_SCANCODE_F10, true}},
         {"raw 38 0 12 0104", "0104 12 20380001", "raw 3E 0 73 0104", "0104 73 203E0001", "raw 1D 0 11 0100",
          "0100 11 001D0001", "raw 11 0 57 0100", "0100 57 00110001", "raw 1D 1 11 0105", "0105 11 E01D0001",
          "raw 38 1 12 0105", "0105 12 E0380001", "raw 44 0 79 0104", "0104 79 00440001"}},
        {"control keys type control characters, a plain C only through text input",
         {{SDL_SCANCODE_BACKSPACE, true}, {SDL_SCANCODE_LCTRL, true}, {SDL_SCANCODE_C, true},
          {SDL_SCANCODE_LCTRL, false}, {SDL_SCANCODE_C, true}},
         {"raw 0E 0 08 0100", "0100 08 000E0001", "0102 08 000E0001", "raw 1D 0 11 0100", "0100 11 001D0001",
          "raw 2E 0 43 0100", "0100 43 002E0001", "0102 03 002E0001", "raw 1D 1 11 0101", "0101 11 C01D0001",
          "raw 2E 0 43 0100", "0100 43 402E0001"}},
        {"a right Alt that is plain Alt sends no Ctrl", {{SDL_SCANCODE_RALT, true}}, {"raw 38 2 12 0104", "0104 12 21380001"}},
    };
    // Registers raw input with no flags, so each key yields a WM_INPUT record ahead of its key
    // message.
    RegisterRawInput(0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const TKey& key : c.keys)
            Key(key.scancode, key.down, key.sym);
        // Trace drains the queue, so each case's messages are compared alone.
        EXPECT_EQ(Trace(), c.trace);
    }
}

TEST_F(RawInputTest, TextBecomesUtf16CharactersWithTheKeyParameter)
{
    // No raw input is registered here, so the key press gives only its WM_KEYDOWN, whose lParam
    // every WM_CHAR below repeats.
    Key(SDL_SCANCODE_E, true);
    // e acute, euro sign, a face outside the BMP; then a broken sequence
    for (const char* text : {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xFF"})
        Send(SDL_TEXTINPUT, [&](SDL_Event& e) { std::strncpy(e.text.text, text, sizeof(e.text.text) - 1); });
    const std::vector<MSG> messages = Drain();
    // Six messages: the key press and five characters, the face taking two UTF-16 units and the
    // broken byte one replacement character.
    ASSERT_EQ(messages.size(), 6u);
    // 0xD83D and 0xDE00 are the surrogate pair for U+1F600; 0xFFFD is the replacement character.
    const WPARAM expected[] = {0xE9, 0x20AC, 0xD83D, 0xDE00, 0xFFFD};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(messages[1 + i].message, WM_CHAR);
        EXPECT_EQ(messages[1 + i].wParam, expected[i]);
        EXPECT_EQ(messages[1 + i].lParam, messages[0].lParam);
    }
}

TEST_F(RawInputTest, MouseEventsBecomeRecordsThenMouseMessages)
{
    // Each press and release happens at (10, 20), which the messages carry as lParam 0014000A,
    // with y in the high word and x in the low word.
    const auto button = [&](Uint8 which) {
        for (bool down : {true, false})
            Send(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP,
                 [&](SDL_Event& e) { e.button.button = which, e.button.x = 10, e.button.y = 20; });
    };
    const auto wheel = [&](int notches, SDL_MouseWheelDirection direction) {
        Send(SDL_MOUSEWHEEL, [&](SDL_Event& e) { e.wheel.y = notches, e.wheel.direction = direction; });
    };
    // Motion to (-5, 30) gives lParam 001EFFFB, with x as a signed low word, while the raw record
    // keeps only the relative (-7, 12). Side buttons put 1 or 2 in wParam's high word. One normal
    // notch gives raw data 120 and wParam high word 0078; two flipped notches give -240, FF10;
    // zero notches send nothing. Held Shift and Ctrl add 4 and 8 to the button mask, giving 0D on
    // press and 0C on release.
    const struct
    {
        const char* name;
        std::function<void()> send;
        std::vector<std::string> trace;
    } cases[] = {
        {"motion is relative, its message signed", [&] { Motion(-5, 30, -7, 12); }, {"raw 0 0 0 -7 12", "0200 00 001EFFFB"}},
        {"left button", [&] { button(SDL_BUTTON_LEFT); },
         {"raw 0 1 0 0 0", "0201 01 0014000A", "raw 0 2 0 0 0", "0202 00 0014000A"}},
        {"right button", [&] { button(SDL_BUTTON_RIGHT); },
         {"raw 0 4 0 0 0", "0204 02 0014000A", "raw 0 8 0 0 0", "0205 00 0014000A"}},
        {"middle button", [&] { button(SDL_BUTTON_MIDDLE); },
         {"raw 0 10 0 0 0", "0207 10 0014000A", "raw 0 20 0 0 0", "0208 00 0014000A"}},
        {"first side button", [&] { button(SDL_BUTTON_X1); },
         {"raw 0 40 0 0 0", "020B 10020 0014000A", "raw 0 80 0 0 0", "020C 10000 0014000A"}},
        {"second side button", [&] { button(SDL_BUTTON_X2); },
         {"raw 0 100 0 0 0", "020B 20040 0014000A", "raw 0 200 0 0 0", "020C 20000 0014000A"}},
        {"wheel notches are wheel deltas at the pointer on screen, flipped ones turned round; no motion, "
         "no message",
         [&] {
             wheel(1, SDL_MOUSEWHEEL_NORMAL);
             Motion(100, 7, 0, 0);
             wheel(2, SDL_MOUSEWHEEL_FLIPPED);
             wheel(0, SDL_MOUSEWHEEL_NORMAL);
         },
         {"raw 0 400 120 0 0", "020A 780000 00650044", "raw 0 0 0 0 0", "0200 00 00070064", "raw 0 400 -240 0 0",
          "020A FF100000 0058009E"}},
        {"Shift and Ctrl held go with the buttons",
         [&] {
             Key(SDL_SCANCODE_LSHIFT, true);
             Key(SDL_SCANCODE_RCTRL, true);
             // Discards the key records and messages, so the trace holds only the button's output.
             Drain();
             button(SDL_BUTTON_LEFT);
         },
         {"raw 0 1 0 0 0", "0201 0D 0014000A", "raw 0 2 0 0 0", "0202 0C 0014000A"}},
    };
    RegisterRawInput(0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.send();
        EXPECT_EQ(Trace(), c.trace);
    }
}

TEST_F(RawInputTest, BackgroundInputNeedsTheInputSink)
{
    // Usage page 1 with usage 2 is the mouse and with usage 6 the keyboard; only the keyboard asks
    // for input in the background.
    const RAWINPUTDEVICE mouse = {1, 2, 0, window_};
    const RAWINPUTDEVICE keyboard = {1, 6, RIDEV_INPUTSINK | RIDEV_NOHOTKEYS, window_};
    ASSERT_TRUE(RegisterRawInputDevices(&mouse, 1, sizeof(RAWINPUTDEVICE)));
    ASSERT_TRUE(RegisterRawInputDevices(&keyboard, 1, sizeof(RAWINPUTDEVICE)));
    // Losing the focus leaves no focus window; the drain drops the activation messages it posts.
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Drain();
    EXPECT_EQ(GetFocus(), nullptr);

    Motion(1, 1, 1, 1);
    Key(SDL_SCANCODE_A, false);
    const std::vector<MSG> messages = Drain();
    // Only the sink keyboard gets a record. The mouse still yields WM_MOUSEMOVE, and the key
    // release yields no WM_KEYUP, since no window has the focus.
    ASSERT_EQ(messages.size(), 2u)
        << "the mouse motion of the background is dropped; no focus, no key message";
    // RIM_INPUTSINK marks background input in both the message's wParam and the record header.
    EXPECT_EQ(std::vector<WPARAM>({messages[0].message, messages[1].message, messages[1].wParam, Read(messages[1]).header.wParam}),
              std::vector<WPARAM>({WM_MOUSEMOVE, WM_INPUT, RIM_INPUTSINK, RIM_INPUTSINK}));
}

TEST_F(RawInputTest, RegistrationIsCheckedAsAWhole)
{
    const RAWINPUTDEVICE sinkWithoutWindow[] = {{1, 2, 0, window_}, {1, 6, RIDEV_INPUTSINK, nullptr}};
    // The second entry asks for a sink with no target window, so the whole call fails, the valid
    // first entry included.
    EXPECT_FALSE(RegisterRawInputDevices(sinkWithoutWindow, 2, sizeof(RAWINPUTDEVICE)));
    // A record size that is not sizeof(RAWINPUTDEVICE) is refused, even for the one valid entry.
    EXPECT_FALSE(RegisterRawInputDevices(sinkWithoutWindow, 1, sizeof(RAWINPUTDEVICE) + 4)) << "records of another size";
    Key(SDL_SCANCODE_A, true);
    Motion(0, 0, 1, 1);
    for (const MSG& message : Drain())
        EXPECT_NE(message.message, WM_INPUT) << "nothing of a refused call is registered";
    // A removal names no window: one that does is refused, and the keyboard stays registered.
    RegisterRawInput(0);
    for (HWND target : {window_, HWND{nullptr}})
    {
        const RAWINPUTDEVICE removal = {1, 6, RIDEV_REMOVE, target};
        // A removal is accepted only with a null target. After the refused removal, the key still
        // sends one record; after the accepted one, it sends none.
        EXPECT_EQ(RegisterRawInputDevices(&removal, 1, sizeof removal) != FALSE, target == nullptr);
        Key(SDL_SCANCODE_A, true);
        const std::vector<MSG> messages = Drain();
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(), [](const MSG& m) { return m.message == WM_INPUT; }),
                  target ? 1 : 0);
    }

    // A registration ends with its window: the next window gets no record until it registers.
    RegisterRawInput(RIDEV_INPUTSINK);
    // Destroying the window ends the sink registration along with it.
    DestroyWindow(window_);
    window_ = CreateWindowExW(0, u"vestam0r", u"next", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                              nullptr, nullptr, nullptr);
    Key(SDL_SCANCODE_A, true);
    for (const MSG& message : Drain())
        EXPECT_NE(message.message, WM_INPUT) << "no record for the window that is gone";
}

TEST_F(RawInputTest, DeviceListHoldsOneKeyboardAndOneMouse)
{
    RAWINPUTDEVICELIST list[64];
    // With room for one entry and two devices present, the call returns (UINT)-1 and stores the
    // count it needs, 2.
    UINT count = 1;
    EXPECT_EQ(std::vector<UINT>({GetRawInputDeviceList(list, &count, sizeof(RAWINPUTDEVICELIST)), count}),
              std::vector<UINT>({static_cast<UINT>(-1), 2}));
    count = 64;
    ASSERT_EQ(GetRawInputDeviceList(list, &count, sizeof(RAWINPUTDEVICELIST)), 2u);
    // The two entries have different types: one keyboard and one mouse.
    EXPECT_NE(list[0].dwType, list[1].dwType);

    // Every mouse record names the one listed mouse.
    RegisterRawInput(0);
    Motion(0, 0, 1, 0);
    const HANDLE mouse = list[0].dwType == RIM_TYPEMOUSE ? list[0].hDevice : list[1].hDevice;
    EXPECT_EQ(Read(Drain()[0]).header.hDevice, mouse);
}

TEST_F(RawInputTest, WindowEventsBecomeActivationSizeAndCloseMessages)
{
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // The window is already active from set-up, so gaining the focus posts nothing.
    EXPECT_TRUE(Drain().empty()) << "already active";
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // WM_ACTIVATE inactive, then WM_ACTIVATEAPP false; the second loss adds nothing; the gain
    // posts WM_ACTIVATEAPP true, then WM_ACTIVATE active.
    EXPECT_EQ(Trace(),
              (std::vector<std::string>{"0006 00 00000000", "001C 00 00000000", "001C 01 00000000", "0006 01 00000000"}));
    EXPECT_EQ(GetFocus(), window_);

    // In the trace below, 0005 is WM_SIZE with 1 for minimised, 0 for restored and 2 for
    // maximised, and lParam holds the height high and the width low, so 1024 by 700 is 02BC0400.
    // WM_ACTIVATE 10000 is inactive with the minimised flag in the high word, and WM_CLOSE 0010
    // comes before WM_PAINT 000F.
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(ClientSize(window_).first, 0) << "a minimised window has no client area";
    WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 160, 28); // the icon's: the restored size stays
    WindowEvent(SDL_WINDOWEVENT_RESTORED);
    WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 700);
    // Sent twice, yet the trace holds one WM_SIZE for it, so an unchanged size posts nothing.
    WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 700);
    WindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    WindowEvent(SDL_WINDOWEVENT_CLOSE);
    // Minimising deactivates; the resized window waits for paint.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"0005 01 00000000", "0006 10000 00000000", "001C 00 00000000",
                                                 "0005 00 03200500", "0005 00 02BC0400", "0005 02 02BC0400",
                                                 "0010 00 00000000", "000F 00 00000000"}));
    EXPECT_EQ(ClientSize(window_), (std::pair<LONG, LONG>(1024, 700)));
    // Moved on the screen, the client area starts where SDL says.
    WindowEvent(SDL_WINDOWEVENT_MOVED, 300, 200);
    POINT origin = {0, 0};
    ClientToScreen(window_, &origin);
    // ClientToScreen of (0, 0) gives the client origin, which must equal the moved position.
    EXPECT_EQ(std::pair(origin.x, origin.y), std::pair(LONG{300}, LONG{200}));
    // A size the desktop gives alone asks for paint again.
    WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    // 800 by 600 gives 02580320; wParam stays 2 because the window is still maximised, and a
    // WM_PAINT follows.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"0005 02 02580320", "000F 00 00000000"}));
}
} // namespace
