// The keyboard and mouse driver fed with synthetic raw-input records and window messages
// through the device window, as the main loop's pump delivers them.
#include "directx/input/wininputdriver.h"
#include "inputfixture.h"
#include "engine/render/device.h"
#include "platform/window/sdleventtranslator.h"
#include "platform/window/windowsystem.h"


namespace
{
class WinInputTest : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        Frame();
    }

    static TWinInputDriver& Win() { return Driver<TWinInputDriver>("TWinInputDriver"); }
    static void Frame() { Win().UpdateDriver(); }

    static RAWINPUT KeyRecord(USHORT makeCode, USHORT flags)
    {
        RAWINPUT record = {};
        record.header.dwType = RIM_TYPEKEYBOARD;
        record.data.keyboard.MakeCode = makeCode;
        record.data.keyboard.Flags = flags;
        return record;
    }
    static void Key(USHORT makeCode, bool down, USHORT flags = 0)
    {
        TWindowSystem::Get().PostRawInput(KeyRecord(makeCode, static_cast<USHORT>(flags | (down ? 0 : RI_KEY_BREAK))));
        Pump();
    }
    // A record that arrives while another application is in the foreground.
    static void BackgroundKey(USHORT makeCode, bool down)
    {
        TWindowSystem::Get().PostRawInput(KeyRecord(makeCode, down ? RI_KEY_MAKE : RI_KEY_BREAK));
        MSG message;
        ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_INPUT, WM_INPUT, PM_REMOVE));
        Win().OnDeviceMessage(WM_INPUT, RIM_INPUTSINK, message.lParam);
    }
    static void Mouse(LONG dx, LONG dy, USHORT buttons = 0, i16 wheel = 0, USHORT flags = MOUSE_MOVE_RELATIVE)
    {
        RAWINPUT record = {};
        record.header.dwType = RIM_TYPEMOUSE;
        record.data.mouse.usFlags = flags;
        record.data.mouse.lLastX = dx;
        record.data.mouse.lLastY = dy;
        record.data.mouse.usButtonFlags = static_cast<USHORT>(buttons | (wheel ? RI_MOUSE_WHEEL : 0));
        record.data.mouse.usButtonData = static_cast<USHORT>(wheel);
        TWindowSystem::Get().PostRawInput(record);
        Pump();
    }
    static void Message(UINT message, WPARAM wParam, LPARAM lParam)
    {
        PostMessageW(g_pDeviceManager->GetWindowHandle(), message, wParam, lParam);
        Pump();
    }
    static LPARAM KeyParameter(u32 scanCode, bool extended = false)
    {
        return static_cast<LPARAM>(1u | (scanCode << 16) | (extended ? 1u << 24 : 0u));
    }
    static bool Edges(const char* name, bool pressed, bool released)
    {
        return Input(name).WasPressed() == pressed && Input(name).WasReleased() == released;
    }
};
} // namespace

// Each frame of a script: the records before it ('+' down, '-' up, in order), then what the
// frame shows: P pressed (1 and a press edge), R released (0 and a release edge), H held (1, no
// edge), U up (0, no edge). A tap shorter than a frame is a press in the next frame and a release
// in the one after; a held key let go and pressed again within a frame is a release, then a press.
TEST_F(WinInputTest, KeysAndButtonsChangeOncePerFrameByTheEdgeRule)
{
    const struct
    {
        const char* name;
        USHORT makeCode;
        std::vector<std::pair<const char*, char>> frames;
    } cases[] = {
        {"A", 0x1E, {{"+", 'P'}, {"+", 'H'}, {"-", 'R'}, {"", 'U'}}}, // a repeat of a held key is no new press
        {"S", 0x1F, {{"-+", 'P'}, {"-", 'R'}}},                        // a release of a key that is up
        {"F", 0x21, {{"+-+-", 'P'}, {"", 'R'}, {"+-+", 'P'}, {"", 'H'}, {"++", 'H'}, {"-+", 'R'}, {"", 'P'}, {"-", 'R'}}},
        {"mbRightButton", 0, {{"+-", 'P'}, {"", 'R'}, {"", 'U'}}},
    };
    for (const auto& c : cases)
        for (size_t f = 0; f < c.frames.size(); ++f)
        {
            SCOPED_TRACE(testing::Message() << c.name << " frame " << f);
            for (const char* record = c.frames[f].first; *record; ++record)
                if (c.makeCode)
                    Key(c.makeCode, *record == '+');
                else
                    Mouse(0, 0, *record == '+' ? RI_MOUSE_RIGHT_BUTTON_DOWN : RI_MOUSE_RIGHT_BUTTON_UP);
            if (f == 0 && c.makeCode)
            {
                EXPECT_EQ(Value(c.name), 0.0f) << "raw keys wait for the frame";
            }
            Frame();
            const char shown = c.frames[f].second;
            EXPECT_EQ(Value(c.name), shown == 'P' || shown == 'H' ? 1.0f : 0.0f);
            EXPECT_TRUE(Edges(c.name, shown == 'P', shown == 'R'));
            if (!c.makeCode)
            {
                EXPECT_TRUE(Edges("mbRightButton_0", shown == 'P', shown == 'R'));
            }
        }
}

// The road of a real keyboard: SDL's key-down and key-up, through the window layer's
// translator and message queue, both before one frame.
TEST_F(WinInputTest, AKeyTappedThroughTheWindowIsPressedInTheNextFrameAndBackgroundPressesAreIgnored)
{
    TSdlEventTranslator translator;
    for (bool down : {true, false})
    {
        SDL_Event event = {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = SDL_SCANCODE_SPACE;
        translator.Translate(event, g_pDeviceManager->GetWindowHandle());
    }
    Pump();
    Frame();
    EXPECT_EQ(Value("Space"), 1.0f);
    EXPECT_TRUE(Edges("Space", true, false));
    Frame();
    EXPECT_EQ(Value("Space"), 0.0f);
    EXPECT_TRUE(Edges("Space", false, true));
    BackgroundKey(0x39, true);
    Frame();
    EXPECT_EQ(Value("Space"), 0.0f);

    Key(0x39, true);
    Frame();
    BackgroundKey(0x39, false);
    Frame();
    EXPECT_EQ(Value("Space"), 0.0f);
    EXPECT_TRUE(Edges("Space", false, true));
}

TEST_F(WinInputTest, ExtendedCodesNameTheirOwnInputsStayInsideTheTableAndAFrameTakesSixtyFour)
{
    Key(0x1D, true, RI_KEY_E0);
    Key(0xC5, true, RI_KEY_E0);
    Key(0x33, true);
    Frame();
    // One input under two names.
    EXPECT_EQ(Values({"RCtrl", "LCtrl", "Pause", "NumPadComma"}), (std::vector<f32>{1, 0, 1, 1}));
    EXPECT_EQ(&Input("Comma"), &Input("NumPadComma"));
    EXPECT_STREQ(Input("Comma").GetName()->GetText(), "NumPadComma");

    // Print Screen's fake shift, and E0 codes whose index lies beyond the table.
    Key(0x2A, true, RI_KEY_E0);
    for (USHORT code = 0xF0; code <= 0xFF; ++code)
        Key(code, true, RI_KEY_E0);
    Frame();
    EXPECT_EQ(Values({"LShift", "Esc"}), (std::vector<f32>{0, 0}));

    // A frame takes at most sixty-four keys: those past the queue's capacity are dropped.
    for (USHORT code = 1; code <= 0x58; ++code)
        Key(code, true);
    Frame();
    EXPECT_EQ(Values({"Esc", "F12"}), (std::vector<f32>{1, 0}));
    Key(0x58, true);
    Frame();
    EXPECT_EQ(Value("F12"), 1.0f);
}

TEST_F(WinInputTest, WheelNotchesAreOneEachAndCappedAtTen)
{
    Mouse(0, 0, 0, 120);
    Frame();
    EXPECT_EQ(Values({"mbWheelUp", "mbWheelUp_0"}), (std::vector<f32>{1, 1}));
    EXPECT_TRUE(Edges("mbWheelUp", true, false));
    Frame();
    EXPECT_EQ(Value("mbWheelUp"), 0.0f) << "the counts start again each frame";
    EXPECT_TRUE(Edges("mbWheelUp", false, true));

    for (int i = 0; i < 11; ++i)
        Mouse(0, 0, 0, -120);
    Frame();
    EXPECT_EQ(Values({"mbWheelDown", "mbWheelUp", "mbWheelLeft", "mbWheelRight_0"}), (std::vector<f32>{10, 0, 0, 0}));

    ASSERT_EQ(m_Recorder.events.size(), 12u);
    EXPECT_EQ(std::vector<u32>({m_Recorder.events[0].nCode, m_Recorder.events[0].nModifiers, m_Recorder.events[11].nCode}),
              std::vector<u32>({1003, WIN_EVENT_MOUSE, 1004}));
    Frame();
    EXPECT_EQ(Value("mbWheelDown"), 0.0f);
    // A tablet's absolute records move by their differences.
    Mouse(100, 50, 0, 0, MOUSE_MOVE_ABSOLUTE);
    Frame();
    Mouse(130, 40, 0, 0, MOUSE_MOVE_ABSOLUTE);
    Frame();
    EXPECT_EQ(Values({"MouseRight_0", "MouseBackward_0", "MouseLeft_0"}), (std::vector<f32>{30, 10, 0}));
}

// Typed characters carry their key (an extended one past 70) and Shift; with Alt only '@' is
// typed, and AltGr (Ctrl with Alt) types as Shift, its bits taken off the key.
TEST_F(WinInputTest, CharactersCarryTheirKeyAndShiftAndAltTypesOnlyTheAtSign)
{
    const LPARAM altGr = (1 << 18) | (1 << 19) | (1 << 21);
    const struct
    {
        UINT message;
        WPARAM key;
        LPARAM parameter;
    } messages[] = {{WM_CHAR, 'a', KeyParameter(0x1E)},           {WM_CHAR, '/', KeyParameter(0x35, true) | (1 << 25)},
                    {WM_KEYDOWN, VK_SHIFT, KeyParameter(0x2A)},   {WM_CHAR, 'A', KeyParameter(0x1E)},
                    {WM_KEYUP, VK_SHIFT, KeyParameter(0x2A)},     {WM_SYSKEYDOWN, VK_MENU, KeyParameter(0x38)},
                    {WM_CHAR, 'x', KeyParameter(0x2D)},           {WM_CHAR, '@', KeyParameter(0x10)},
                    {WM_KEYDOWN, VK_CONTROL, KeyParameter(0x1D)}, {WM_CHAR, '@', KeyParameter(0x10) | altGr},
                    {WM_KEYUP, VK_CONTROL, KeyParameter(0x1D)},   {WM_SYSKEYUP, VK_MENU, KeyParameter(0x38)},
                    {WM_CHAR, 'b', KeyParameter(0x30)},           {WM_MOUSEMOVE, 0, MAKELPARAM(320, -2)}};
    for (const auto& m : messages)
        Message(m.message, m.key, m.parameter);
    std::vector<std::vector<u32>> events;
    for (const TInputEvent& e : m_Recorder.events)
        events.push_back({e.nModifiers, e.nCode, e.nValue});
    EXPECT_EQ(events, (std::vector<std::vector<u32>>{{0, 0x1E, 'a'}, {0, 0x35 + 70, '/'}, {WIN_MODIFIER_SHIFT, 0x1E, 'A'},
                                                     {0, 0x10, '@'}, {WIN_MODIFIER_SHIFT, 0x10, '@'}, {0, 0x30, 'b'}}));
    const TVector& pointer = TInputManager::Instance().GetPointerPosition();
    EXPECT_EQ(std::pair(pointer.x, pointer.y), std::pair(320.0f, -2.0f));
}

TEST_F(WinInputTest, KeyMessagesMakeEventsAndCaptureReportsPressesButtonsWheelsAndLongMoves)
{
    Message(WM_KEYDOWN, 'A', KeyParameter(0x1E));
    Message(WM_KEYDOWN, VK_LEFT, KeyParameter(0x4B, true));
    Message(WM_KEYDOWN, VK_F1, KeyParameter(0x3B));
    Message(WM_KEYDOWN, VK_CONTROL, KeyParameter(0x1D));
    Message(WM_KEYDOWN, VK_DELETE, KeyParameter(0x53, true));
    Message(WM_KEYUP, VK_CONTROL, KeyParameter(0x1D));
    Message(WM_SYSKEYDOWN, 'X', KeyParameter(0x2D));
    // A navigation key on a scan code below F1's, without Ctrl or Alt; a number pad digit, which
    // is no navigation key, on a scan code above it.
    Message(WM_KEYDOWN, VK_HOME, KeyParameter(0x20));
    Message(WM_KEYDOWN, VK_NUMPAD0, KeyParameter(0x52));
    Message(WM_KEYDOWN, VK_F12, KeyParameter(0x58));
    // Button releases, each its own code.
    Message(WM_RBUTTONUP, 0, 0);
    Message(WM_MBUTTONUP, 0, 0);
    Message(WM_LBUTTONUP, 0, 0);
    ASSERT_EQ(m_Recorder.events.size(), 8u);
    // The left arrow's code and key, F1's code, Delete with Ctrl, X after Ctrl was let go, F12.
    const auto& e = m_Recorder.events;
    EXPECT_EQ(std::vector<u32>({e[0].nModifiers, e[0].nCode, e[0].nValue, e[1].nCode, e[2].nModifiers, e[3].nModifiers, e[3].nValue}),
              std::vector<u32>({WIN_EVENT_KEY, 0x4Bu + 70, VK_LEFT, 0x3Bu, WIN_EVENT_KEY | WIN_MODIFIER_CTRL, WIN_EVENT_KEY, 'X'}));
    EXPECT_EQ(std::vector<u32>({e[4].nCode, e[5].nModifiers, e[5].nCode, e[6].nCode, e[7].nCode}),
              std::vector<u32>({0x58, WIN_EVENT_MOUSE, 1001, 1002, 1000}));
    Capture();
    BackgroundKey(0x10, true);
    Key(0x10, false);
    Key(0x11, true);
    Mouse(300, 0);
    Mouse(300, 0, RI_MOUSE_RIGHT_BUTTON_DOWN);
    Mouse(0, -1000);
    Mouse(-2000, 2000);
    Mouse(0, 0, 0, -120);
    const std::vector<std::string> expected = {"W",          "MouseRight",     "mbRightButton", "MouseRight",
                                               "MouseBackward", "MouseLeft", "MouseForward", "mbWheelDown"};
    EXPECT_EQ(m_Recorder.captured, expected);

    // Without capture the totals start again.
    TInputManager::Instance().SetCapture(nullptr);
    Mouse(300, 0);
    Frame();
    Capture();
    Mouse(300, 0);
    EXPECT_EQ(m_Recorder.captured.size(), expected.size()) << "30 units is no move";
    // A move of exactly the capture distance is none; one unit more is one.
    for (const auto& [dy, moved] : {std::pair<LONG, bool>{500, false}, {510, true}})
    {
        TInputManager::Instance().SetCapture(nullptr);
        Mouse(0, 0);
        Frame();
        Capture();
        const size_t before = m_Recorder.captured.size();
        Mouse(0, dy);
        EXPECT_EQ(m_Recorder.captured.size(), before + (moved ? 1 : 0)) << dy;
    }
    // A frame's move to the right shows in its own input, not the left one.
    TInputManager::Instance().SetCapture(nullptr);
    Mouse(5000, 0);
    Frame();
    EXPECT_EQ(std::vector<bool>({Value("MouseLeft") == 0.0f, Value("MouseRight") > 0.0f}), std::vector<bool>({true, true}));
}

TEST_F(WinInputTest, AnInactiveDriverQueuesNothingResetClearsEveryInputAndBadRecordsAreIgnored)
{
    Key(0x1E, true);
    Message(WM_KEYDOWN, VK_SHIFT, KeyParameter(0x2A));
    Frame();
    Win().OnDeviceDeactivate();
    Key(0x1E, false);
    Frame();
    EXPECT_EQ(Value("A"), 1.0f) << "a key held when the window lost activation";
    EXPECT_EQ(Win().GetModifiers(), 0u);
    Win().OnDeviceActivate();
    Win().Reset();
    EXPECT_EQ(Value("A"), 0.0f);
    EXPECT_EQ(*Input("MouseLeft").GetFlags(), 0u);
    Win().OnDeviceMessage(WM_INPUT, RIM_INPUT, 0x7FFFFFF0);
    Frame();
    // A device made again registers its window's raw input and lists its one mouse again.
    Win().OnDeviceCreate();
    const std::string log = m_Folder.SystemLog();
    EXPECT_NE(log.find("TWinInputDriver::OnDeviceMessage(): error: incorrect data size"), std::string::npos);
    EXPECT_EQ(log.find("TWinInputDriver::Initialize(): error"), std::string::npos);
}
