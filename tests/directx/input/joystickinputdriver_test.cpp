// The joystick driver over fake controllers of the DirectInput layer.
#include "directx/input/joystickinputdriver.h"
#include "directx/input/joystickvariables.h"
#include "inputfixture.h"
#include "platform/dinput/fakejoystick.h"
#include "platform/dinput/joysticklist.h"
#include "support/consolelines.h"

#include <cmath>
#include <memory>

namespace
{
// Positions in the fake controller's axes array, in the order the tests set them.
enum
{
    AXIS_X,
    AXIS_Y,
    AXIS_Z,
    AXIS_RX,
};

// Each test attaches its fakes to the shared controller list; TearDown detaches them, finalises
// the driver and puts the tuning variables back, so the next test starts with no controllers and
// default tuning.
class JoystickTest : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        // Zeroed so that ids left in the device variables by an earlier test do not choose the
        // sets of new controllers.
        for (u32 set = 0; set < JOYSTICK_COUNT; ++set)
            JoystickDeviceVariable(set).SetInt(0);
    }

    void TearDown() override
    {
        for (const auto& fake : m_aFake)
            TJoystickList::Get().Detach(fake.get());
        Joy().FinalizeDriver();
        // Without joysticks a calibration only clears the offsets.
        Joy().Calibrate();
        Frame();
        // Restores the three variables the tests change, which are global.
        g_joystick_threshold.SetFloat(JOYSTICK_DEFAULT_THRESHOLD);
        g_joystick_acceleration.SetFloat(JOYSTICK_DEFAULT_ACCELERATION);
        g_joystick_sensitivity.SetFloat(JOYSTICK_DEFAULT_SENSITIVITY);
        InputTest::TearDown();
    }

    static TJoystickInputDriver& Joy() { return Driver<TJoystickInputDriver>("TJoystickInputDriver"); }

    // The fake is kept shared in m_aFake so a test can still change its reading or unplug it after
    // the list holds it. Its path, "joystick/" plus the name, is the same one DeviceId hashes.
    TFakeJoystick& Attach(const char* name, int axes = 4, int hats = 1, int buttons = 16)
    {
        auto fake = std::make_shared<TFakeJoystick>(name, (std::string("joystick/") + name).c_str(), axes, hats,
                                                    buttons);
        m_aFake.push_back(fake);
        TJoystickList::Get().Attach(fake);
        return *fake;
    }

    // CRC-32, seeded with 0, of the instance GUID the list makes from the path Attach gives, which
    // is the id the tests compare with links and device variables.
    static u32 DeviceId(const char* name)
    {
        const GUID guid = TJoystickList::MakeInstanceGuid(std::string("joystick/") + name);
        return CalculateCrc32(&guid, sizeof guid, 0);
    }

    // Enumerates again, as the console's command does; the next frame acquires and the one after
    // reads.
    void Refresh()
    {
        Run("joystick.refresh");
        Joy().UpdateDriver();
    }
    static void Frame() { Joy().UpdateDriver(); }
    void Run(const char* line) { m_Console.Run(line); }

    std::vector<std::shared_ptr<TFakeJoystick>> m_aFake;
    TConsoleLines m_Console;
};
} // namespace

// X at 10000 reads 1. Y at -5000, half of that, reads as Up 0.5^1.2 under the default curve. Z at
// 40 is inside the dead zone. RotateUp stays 0 because a four-axis fake has no axis for it.
TEST_F(JoystickTest, AxesPassTheDeadZoneAndTheCurveAndHatsPointUpOrDown)
{
    TFakeJoystick& stick = Attach("stick");
    Refresh();
    stick.reading.axes[AXIS_X] = 10000;
    stick.reading.axes[AXIS_Y] = -5000;
    stick.reading.axes[AXIS_Z] = 40;
    stick.reading.axes[AXIS_RX] = 5000;
    Frame();
    // Forward inside the dead zone; up a rotation the controller lacks.
    EXPECT_EQ(Values({"Joy0PosRight", "Joy0PosLeft", "Joy0PosUp", "Joy0PosDown", "Joy0PosForward", "Joy0RotateRight", "Joy0RotateUp"}),
              std::vector<f32>({1.0f, 0.0f, std::pow(0.5f, 1.2f), 0.0f, 0.0f, std::pow(0.5f, 1.2f), 0.0f}));
    EXPECT_TRUE(Input("Joy0PosRight").WasPressed());

    // With sensitivity 2, acceleration 1 and threshold 0.6, X at 1 scales to 2, while Y at 0.5
    // falls under the 0.6 dead zone, so Up drops to 0.
    g_joystick_sensitivity.SetFloat(2.0f);
    g_joystick_acceleration.SetFloat(1.0f);
    g_joystick_threshold.SetFloat(0.6f);
    Frame();
    // Up let go is released; down, at rest both frames, is not.
    EXPECT_EQ(Values({"Joy0PosRight", "Joy0PosUp"}), (std::vector<f32>{2, 0}));
    EXPECT_EQ(std::vector<bool>({Input("Joy0PosRight").WasPressed(), Input("Joy0PosUp").WasReleased(), Input("Joy0PosDown").WasReleased()}),
              std::vector<bool>({false, true, false}));

    // A hat is 1 on up or down by its half, nothing when centred or exactly sideways.
    const struct
    {
        // Hat angles are in hundredths of a degree, and 0xFFFFFFFF is the centred hat. Up holds
        // below 9000 or above 27000, and down between them. Exactly 9000 and 27000 count as
        // neither.
        DWORD angle;
        f32 up, down;
    } hats[] = {{0xFFFFFFFFu, 0, 0}, {0, 1, 0},     {8999, 1, 0},  {9000, 0, 0},
                {9001, 0, 1},        {18000, 0, 1}, {27000, 0, 0}, {27001, 1, 0}};
    for (const auto& hat : hats)
    {
        stick.reading.hats[0] = hat.angle;
        Frame();
        EXPECT_EQ(std::pair(Value("Joy0Pov0Up"), Value("Joy0Pov0Down")), std::pair(hat.up, hat.down)) << hat.angle;
    }
}

// The calibrate command takes where the stick rests as its centre; calibrated again at the
// middle, the raw values come back.
TEST_F(JoystickTest, TheCalibrateCommandTakesTheRestingPlaceAsTheCentre)
{
    TFakeJoystick& stick = Attach("stick");
    Refresh();
    const struct
    {
        LONG rest;
        f32 full;
    } cases[] = {{5000, 1.0f - std::pow(0.5f, 1.2f)}, {0, 1.0f}};
    for (const auto& c : cases)
    {
        stick.reading.axes[AXIS_X] = c.rest;
        Run("joystick.calibrate");
        Frame();
        Frame();
        EXPECT_EQ(Value("Joy0PosRight"), 0.0f) << c.rest;
        stick.reading.axes[AXIS_X] = 10000;
        Frame();
        EXPECT_FLOAT_EQ(Value("Joy0PosRight"), c.full) << c.rest;
    }
}

TEST_F(JoystickTest, ControllersAreLinkedToSetsByIdAndSwapped)
{
    TFakeJoystick& first = Attach("first");
    TFakeJoystick& second = Attach("second");
    Refresh();
    // With every device variable zeroed, the controllers take sets 0 and 1 in the order they were
    // attached. The driver writes the first one's id into device0 and marks it changed.
    ASSERT_EQ(Joy().GetJoystickCount(), 2u);
    EXPECT_EQ(Joy().GetJoystick(0).nSet, 0);
    EXPECT_EQ(Joy().GetJoystick(1).nSet, 1);
    EXPECT_EQ(g_joystick_device0.GetValue().nInt, static_cast<i32>(DeviceId("first")));
    EXPECT_TRUE(g_joystick_device0.GetFlags() & VARIABLE_CHANGED);
    first.reading.axes[AXIS_X] = 10000;
    second.reading.axes[AXIS_X] = -10000;

    // Swap numbers start at 1, so "1 2" exchanges sets 0 and 1. The full-right first controller
    // now shows on Joy1, and the full-left second controller shows on Joy0.
    Run("joystick.swap 1 2");
    Frame();
    Frame();
    EXPECT_EQ(Values({"Joy1PosRight", "Joy0PosLeft"}), (std::vector<f32>{1, 1}));
    EXPECT_EQ(Joy().GetLink(0), DeviceId("second"));
    EXPECT_EQ(Joy().GetLink(1), DeviceId("first"));
    EXPECT_EQ(g_joystick_device1.GetValue().nInt, static_cast<i32>(DeviceId("first")));

    // The links survive enumeration.
    Refresh();
    EXPECT_EQ(Joy().GetJoystick(0).nSet, 1);
    // Listed each once: six lines of its own, then the inputs of the set it drives now; only a
    // run lists, a link of the line says nothing.
    m_Console.lines.clear();
    TCommandInstruction link = {};
    TCommandManager::Instance().FindCommand(TName("joystick.list"))->Execute(link, COMMAND_LINK);
    EXPECT_TRUE(m_Console.lines.empty());
    Run("joystick.list");
    ASSERT_EQ(m_Console.lines.size(), 32u);
    EXPECT_EQ(std::vector<std::string>({m_Console.lines[16], m_Console.lines[21], m_Console.lines[31]}),
              std::vector<std::string>({"Joystick 2/2", "   input index|2000", "      Joy0Pov0Down|300"}));

    // Indices must lie from 1 to the controller count. The message names which argument is wrong
    // and how many controllers there are, and a missing argument is reported as a parameter count.
    for (auto [line, said] : {std::pair{"joystick.swap 3 1", "invalid joystick 1 index 3 (only 2 joystick(s))"},
                              {"joystick.swap 1 0", "invalid joystick 2 index 0 (only 2 joystick(s))"},
                              {"joystick.swap 1 3", "invalid joystick 2 index 3 (only 2 joystick(s))"},
                              {"joystick.swap 1", "command does not take 1 parameter (2 expected)"}})
        EXPECT_EQ(m_Console.Run(line), std::vector<std::string>{std::string("! ^Ierror: ") + said}) << line;
}

TEST_F(JoystickTest, AVariableMovesItsControllerAFifthIdTakesSetThreeAndAFifthControllerIsLeftOut)
{
    // All four variables hold ids of no attached controller. The new one ends in set 3, and set 2
    // keeps the id 1002 as its link.
    for (u32 set = 0; set < JOYSTICK_COUNT; ++set)
        JoystickDeviceVariable(set).SetInt(static_cast<i32>(1000 + set));
    Attach("late");
    Refresh();
    EXPECT_EQ(Joy().GetJoystick(0).nSet, 3);
    EXPECT_EQ(Joy().GetLink(3), DeviceId("late"));
    EXPECT_EQ(g_joystick_device3.GetValue().nInt, static_cast<i32>(DeviceId("late")));
    EXPECT_EQ(Joy().GetLink(2), 1002u);

    // Writing a controller's id into another set's variable moves it at once, without a refresh,
    // and set 3's link becomes 0.
    g_joystick_device1.SetInt(static_cast<i32>(DeviceId("late")));
    EXPECT_EQ(Joy().GetJoystick(0).nSet, 1);
    EXPECT_EQ(Joy().GetLink(3), 0u);
    // A float written to a device variable is stored as an int, 7.9 becoming 7, and becomes set
    // 2's link.
    g_joystick_device2.SetFloat(7.9f);
    EXPECT_EQ(g_joystick_device2.GetValue().nType, VALUE_INT);
    EXPECT_EQ(Joy().GetLink(2), 7u);
    // Unplugged at a refresh, a controller is moved by no variable: its set keeps its link.
    m_aFake[0]->attached = false;
    Refresh();
    g_joystick_device2.SetInt(static_cast<i32>(DeviceId("late")));
    EXPECT_EQ(Joy().GetLink(1), DeviceId("late"));
    m_aFake[0]->attached = true;
    TJoystickList::Get().Attach(m_aFake[0]);
    // A fifth controller is left out.
    for (const char* name : {"one", "two", "three", "four"})
        Attach(name);
    // "late" plus four more make five attached fakes. Only four are kept, and the log says so.
    Refresh();
    EXPECT_EQ(Joy().GetJoystickCount(), 4u);
    EXPECT_NE(m_Folder.SystemLog().find("too many joysticks (only 4 supported)"), std::string::npos);
}

TEST_F(JoystickTest, CaptureReportsButtonsAndValuesThatMovedFarEnough)
{
    TFakeJoystick& stick = Attach("stick");
    Refresh();
    // Y at 5000 before Capture becomes the reference, so holding it there reports nothing.
    stick.reading.axes[AXIS_Y] = 5000;
    Frame();
    Capture();
    Frame();
    EXPECT_TRUE(m_Recorder.captured.empty()) << "where the controller rests is the reference";

    // -2000 is 0.2 of full travel, which is not far enough to count as a move.
    stick.reading.axes[AXIS_X] = -2000;
    Frame();
    EXPECT_TRUE(m_Recorder.captured.empty()) << "0.2 or less is no move";
    // X at -3000 passes 0.2. Y moving from 5000 back to 0 is reported as PosUp. Button index 2 is
    // named Button3, and the button comes first in the expected list.
    stick.reading.axes[AXIS_X] = -3000;
    stick.reading.axes[AXIS_Y] = 0;
    stick.reading.axes[AXIS_RX] = 3000;
    stick.reading.buttons[2] = true;
    Frame();
    EXPECT_EQ(m_Recorder.captured,
              (std::vector<std::string>{"Joy0Button3", "Joy0PosLeft", "Joy0PosUp", "Joy0RotateRight"}));
}

TEST_F(JoystickTest, AnUnpluggedControllerIsTriedOncePerFrame)
{
    TFakeJoystick& stick = Attach("stick");
    Refresh();
    stick.reading.axes[AXIS_X] = 10000;
    Frame();
    EXPECT_EQ(Value("Joy0PosRight"), 1.0f);
    stick.attached = false;
    // The fake needs 20 looks before it answers, so after two frames it is still unplugged, one
    // try per frame.
    stick.looksUntilPlugged = 20;
    Frame();
    Frame();
    EXPECT_FALSE(stick.attached) << "a frame tries a lost controller once, not until it answers";
    stick.attached = true;
    Frame();
    // The frame after it is plugged back only acquires it; the next frame reads it.
    EXPECT_EQ(stick.reads, 3) << "acquired again, not read yet";
    Frame();
    EXPECT_EQ(stick.reads, 4);
}
