// The DirectInput layer over fake controllers: enumeration, the joystick data format, ranges,
// acquisition and the cooperative levels.
#include "platform/dinput/dinput.h"
#include "platform/dinput/fakejoystick.h"
#include "platform/dinput/joysticklist.h"
#include "platform/dinput/sdljoystick.h"
#include "platform/window/winuser.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
// Window procedure for the test class registered in Window(); it passes every message to
// DefWindowProcW.
LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// A controller whose unplugging shows only when it is read, as SDL's do: its update sees it.
class TGoneAtRead : public TFakeJoystick
{
public:
    using TFakeJoystick::TFakeJoystick;
    // Once the test sets gone, every read fails without consulting the base fake, while its
    // attached flag stays true; only an actual read can notice the loss.
    bool Read(TJoystickReading& out) override { return !gone && TFakeJoystick::Read(out); }
    bool gone = false;
};

// Each test gets a fresh IDirectInput8A, and every fake and device it makes is recorded so
// TearDown can give it back.
class DirectInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        void* created = nullptr;
        // The interface arrives through a void pointer and is cast to the ANSI interface named by
        // IID_IDirectInput8A; an ASSERT here ends the test early if creation fails.
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &created, nullptr), DI_OK);
        m_pInput = static_cast<IDirectInput8A*>(created);
    }

    // Devices are released before the DirectInput object that made them. Fakes are detached from
    // the process-wide TJoystickList so no later test sees them. Any window is destroyed and the
    // message queue is drained so no message carries into the next test.
    void TearDown() override
    {
        for (IDirectInputDevice8A* device : m_aDevice)
            device->Release();
        for (const auto& fake : m_aFake)
            TJoystickList::Get().Detach(fake.get());
        m_pInput->Release();
        if (m_hWindow)
            DestroyWindow(m_hWindow);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
        }
    }

    // The fake's identity is "fake/" plus its name; Create and ListDevice build instance GUIDs
    // from that same string. The shared_ptr kept in m_aFake keeps the fake alive until TearDown
    // detaches it. TFake lets a test attach a subclass such as TGoneAtRead.
    template <class TFake = TFakeJoystick>
    TFake& Attach(const char* name, int axes = 6, int hats = 1, int buttons = 12)
    {
        auto fake = std::make_shared<TFake>(name, (std::string("fake/") + name).c_str(), axes, hats, buttons);
        m_aFake.push_back(fake);
        TJoystickList::Get().Attach(fake);
        return *fake;
    }

    IDirectInputDevice8A* Create(const char* name)
    {
        IDirectInputDevice8A* device = nullptr;
        // EXPECT rather than ASSERT, so a failed creation still returns (null), and only non-null
        // devices are queued for release.
        EXPECT_EQ(m_pInput->CreateDevice(TJoystickList::MakeInstanceGuid(std::string("fake/") + name), &device,
                                         nullptr),
                  DI_OK);
        if (device)
            m_aDevice.push_back(device);
        return device;
    }

    // A device read through the extended joystick format, acquired without a window.
    IDirectInputDevice8A* Acquired(const char* name)
    {
        IDirectInputDevice8A* device = Create(name);
        EXPECT_EQ(device->SetDataFormat(&c_dfDIJoystick2), DI_OK);
        EXPECT_EQ(device->Acquire(), DI_OK);
        return device;
    }

    static DIJOYSTATE2 State(IDirectInputDevice8A* device)
    {
        DIJOYSTATE2 state;
        // The 0x5A fill makes any field the device leaves unwritten show up as that pattern, so an
        // expected 0 proves the device wrote the zero.
        std::memset(&state, 0x5A, sizeof state);
        // Poll comes first: the state returned is the one taken at the poll.
        EXPECT_EQ(device->Poll(), DI_OK);
        EXPECT_EQ(device->GetDeviceState(sizeof state, &state), DI_OK);
        return state;
    }

    static DIPROPRANGE Range(DWORD object, DWORD how, LONG min, LONG max)
    {
        // Header fields in order: dwSize, dwHeaderSize, dwObj, dwHow, then lMin and lMax. With
        // DIPH_DEVICE the object must be 0 and the range covers every axis.
        return {{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), object, how}, min, max};
    }

    // A shown window: it is the active one.
    HWND Window()
    {
        // The class is registered only on the first call in the process; later calls and later
        // tests reuse the atom.
        static const ATOM atom = [] {
            WNDCLASSEXW windowClass = {};
            windowClass.cbSize = sizeof(windowClass);
            windowClass.lpfnWndProc = Procedure;
            windowClass.lpszClassName = u"dinputtest";
            return RegisterClassExW(&windowClass);
        }();
        EXPECT_NE(atom, 0);
        // The handle is kept in m_hWindow so TearDown destroys it; a second call in one test would
        // replace the stored handle.
        m_hWindow = CreateWindowExW(0, u"dinputtest", u"dinput", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                                    nullptr, nullptr, nullptr);
        ShowWindow(m_hWindow, SW_SHOW);
        return m_hWindow;
    }

    IDirectInput8A* m_pInput = nullptr;
    std::vector<std::shared_ptr<TFakeJoystick>> m_aFake;
    std::vector<IDirectInputDevice8A*> m_aDevice;
    HWND m_hWindow = nullptr;
};

// A global because ListDevice is a plain callback; each test clears it before an enumeration whose
// result it checks.
std::vector<std::string> s_aListed;

// stopAfter is used as a count, not a pointer. With null (0) the size, at least 1 after the push,
// never matches, so enumeration runs to the end. With 1, it stops right after the first device.
BOOL ListDevice(const DIDEVICEINSTANCEA* instance, void* stopAfter)
{
    s_aListed.push_back(instance->tszInstanceName);
    EXPECT_EQ(instance->dwSize, sizeof(DIDEVICEINSTANCEA));
    EXPECT_TRUE(SameGuid(instance->guidInstance,
                         TJoystickList::MakeInstanceGuid(std::string("fake/") + instance->tszInstanceName)));
    return s_aListed.size() == reinterpret_cast<std::size_t>(stopAfter) ? DIENUM_STOP : DIENUM_CONTINUE;
}

// Whole records are copied, so they can be inspected after EnumObjects returns.
std::vector<DIDEVICEOBJECTINSTANCEA> s_aObjects;

BOOL ListObject(const DIDEVICEOBJECTINSTANCEA* object, void*)
{
    s_aObjects.push_back(*object);
    return DIENUM_CONTINUE;
}
} // namespace

TEST_F(DirectInputTest, EnumerationListsAttachedControllersUntilTheCallbackStops)
{
    // A reference given back while another is held keeps the object.
    EXPECT_EQ(m_pInput->AddRef(), 2u);
    // With the fixture's reference still held, the Release brings the count back to 1 and the
    // object stays alive.
    EXPECT_EQ(m_pInput->Release(), 1u);
    s_aListed.clear();
    EXPECT_EQ(m_pInput->EnumDevices(DI8DEVCLASS_GAMECTRL, ListDevice, nullptr, DIEDFL_ATTACHEDONLY), DI_OK);
    EXPECT_TRUE(s_aListed.empty()) << "without a display no controller of the machine is listed";

    Attach("first");
    // The second fake is attached but marked unplugged: enumeration skips it and Refresh removes
    // it from the list.
    Attach("second").attached = false;
    Attach("third");
    m_pInput->EnumDevices(DI8DEVCLASS_GAMECTRL, ListDevice, nullptr, DIEDFL_ATTACHEDONLY);
    EXPECT_EQ(s_aListed, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(TJoystickList::Get().Refresh().size(), 2u) << "an unplugged controller leaves the list";

    s_aListed.clear();
    // The class filter is widened to all devices, and the stop count of 1 ends enumeration after
    // "first".
    m_pInput->EnumDevices(DI8DEVCLASS_ALL, ListDevice, reinterpret_cast<void*>(1), DIEDFL_ATTACHEDONLY);
    EXPECT_EQ(s_aListed, (std::vector<std::string>{"first"}));
    s_aListed.clear();
    // Only game controllers exist here, so a keyboard enumeration lists nothing.
    m_pInput->EnumDevices(DI8DEVCLASS_KEYBOARD, ListDevice, nullptr, DIEDFL_ATTACHEDONLY);
    EXPECT_TRUE(s_aListed.empty());
}

TEST_F(DirectInputTest, TheExtendedFormatCarriesAxesSlidersHatsAndButtons)
{
    // Seven axes, two hats and twenty buttons, so both the slider and the out-of-range hat and
    // button slots get exercised.
    TFakeJoystick& stick = Attach("stick", 7, 2, 20);
    IDirectInputDevice8A* device = Acquired("stick");
    // The range can only be set while the device is unacquired (DIERR_ACQUIRED otherwise, as the
    // scaling test shows), so the device is released and acquired again around it.
    device->Unacquire();
    DIPROPRANGE range = Range(0, DIPH_DEVICE, -10000, 10000);
    ASSERT_EQ(device->SetProperty(DIPROP_RANGE, &range.diph), DI_OK);
    ASSERT_EQ(device->Acquire(), DI_OK);
    stick.reading.axes = {100, -200, 300, -400, 500, -600, 10000};
    stick.reading.hats = {JOYSTICK_HAT_CENTRED, 9000};
    stick.reading.buttons[0] = stick.reading.buttons[19] = true;

    // A seventh axis is the first slider; a hat the controller lacks reads centred.
    const DIJOYSTATE2 s = State(device);
    // lRz is the sixth axis (-600) and slider 0 the seventh (10000); slider 1 is 0. POV 0 and POV
    // 2 read 0xFFFFFFFF (centred). Buttons 0 and 19 read 0x80, and button 20, past the
    // controller's twenty, reads 0. lVX is 0 despite the 0x5A fill.
    EXPECT_EQ(std::vector<long long>({s.lX, s.lRz, s.rglSlider[0], s.rglSlider[1], s.rgdwPOV[0], s.rgdwPOV[1], s.rgdwPOV[2],
                                s.rgbButtons[0], s.rgbButtons[1], s.rgbButtons[19], s.rgbButtons[20], s.lVX}),
              std::vector<long long>({100, -600, 10000, 0, 0xFFFFFFFF, 9000, 0xFFFFFFFF, 0x80, 0, 0x80, 0, 0}));

    DIJOYSTATE2 shorter;
    // A buffer four bytes short of DIJOYSTATE2 is refused outright.
    EXPECT_EQ(device->GetDeviceState(sizeof shorter - 4, &shorter), DIERR_INVALIDPARAM);
}

// Worked values for the default 0..65535 range over -32768..32767: Y at 32767 gives 65535, and Rx
// at 16384 gives 16384+32768 = 49152. X with -10000..10000 maps -32768 to -10000.
TEST_F(DirectInputTest, AxesAreScaledFromTheControllersRangeToTheirOwn)
{
    TFakeJoystick& stick = Attach("stick");
    stick.description.axisMin = -32768;
    stick.description.axisMax = 32767;
    stick.reading.axes = {-32768, 32767, 0, 16384, 0, 0};
    IDirectInputDevice8A* device = Create("stick");
    ASSERT_EQ(device->SetDataFormat(&c_dfDIJoystick2), DI_OK);
    // X is named by type and instance (DIPH_BYID); Z below is named by its DIJOYSTATE2 offset
    // (DIPH_BYOFFSET). The two tests cover both ways of naming an axis.
    DIPROPRANGE x = Range(DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(0), DIPH_BYID, -10000, 10000);
    ASSERT_EQ(device->SetProperty(DIPROP_RANGE, &x.diph), DI_OK);
    DIPROPRANGE z = Range(offsetof(DIJOYSTATE2, lZ), DIPH_BYOFFSET, -10000, 10000);
    ASSERT_EQ(device->SetProperty(DIPROP_RANGE, &z.diph), DI_OK);
    // Z's range, named by its offset, puts its middle at 0; the axes left alone keep the default
    // range of 0 to 65535.
    ASSERT_EQ(device->Acquire(), DI_OK);
    const DIJOYSTATE2 state = State(device);
    EXPECT_EQ(std::vector<LONG>({state.lX, state.lY, state.lZ, state.lRx}), std::vector<LONG>({-10000, 65535, 0, 49152}));

    // Once the device is acquired, the same range request is refused.
    EXPECT_EQ(device->SetProperty(DIPROP_RANGE, &x.diph), DIERR_ACQUIRED);
}

TEST_F(DirectInputTest, ObjectsAreListedWithTheirTypesAndFormatOffsets)
{
    // Three axes, one hat and two buttons give six objects: X, Y, Z, the hat at index 3, and
    // buttons 0 and 1 at indexes 4 and 5.
    TFakeJoystick& wheel = Attach("wheel", 3, 1, 2);
    // Bit 0 marks only the first axis as force-feedback, so X carries DIDOI_FFACTUATOR and a force
    // resolution while Z has neither.
    wheel.description.forceFeedbackAxes = 0x1;
    IDirectInputDevice8A* device = Create("wheel");
    device->SetDataFormat(&c_dfDIJoystick2);
    s_aObjects.clear();
    ASSERT_EQ(device->EnumObjects(ListObject, nullptr, DIDFT_ALL), DI_OK);
    ASSERT_EQ(s_aObjects.size(), 6u);
    const auto& o = s_aObjects;
    EXPECT_EQ(std::vector<bool>({SameGuid(o[0].guidType, GUID_XAxis), o[0].dwFFForceResolution != 0,
                                 SameGuid(o[2].guidType, GUID_ZAxis), o[2].dwFFForceResolution == 0,
                                 SameGuid(o[3].guidType, GUID_POV)}),
              std::vector<bool>(5, true));
    EXPECT_EQ(std::vector<std::string>({o[3].tszName, o[5].tszName}), std::vector<std::string>({"Hat Switch", "Button 1"}));
    // Offsets are positions in DIJOYSTATE2, the layout set just before: Z at lZ, the hat at
    // rgdwPOV, button 1 one byte into rgbButtons. Button 1's type carries instance 1, and its
    // usage page is 1.
    EXPECT_EQ(std::vector<DWORD>({o[5].dwSize, o[5].wUsagePage, o[0].dwFlags, o[2].dwFlags, o[2].dwOfs, o[3].dwOfs, o[5].dwType, o[5].dwOfs}),
              std::vector<DWORD>({sizeof(DIDEVICEOBJECTINSTANCEA), 1, DIDOI_ASPECTPOSITION | DIDOI_FFACTUATOR, DIDOI_ASPECTPOSITION, offsetof(DIJOYSTATE2, lZ),
                                  offsetof(DIJOYSTATE2, rgdwPOV), DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(1),
                                  offsetof(DIJOYSTATE2, rgbButtons) + 1}));
}

TEST_F(DirectInputTest, OnlyAnAcquiredDeviceIsReadAndAnUnpluggedOneIsLost)
{
    TFakeJoystick& stick = Attach("stick");
    IDirectInputDevice8A* device = Create("stick");
    DIJOYSTATE2 state;
    device->SetDataFormat(&c_dfDIJoystick2);
    // Braced-list elements are evaluated left to right, so the calls run in the listed order.
    // Reads fail before acquisition, a repeated Acquire has no effect, and the format cannot
    // change while the device is acquired.
    EXPECT_EQ(std::vector<HRESULT>({device->Poll(), device->GetDeviceState(sizeof state, &state), device->Acquire(),
                                    device->Acquire(), device->SetDataFormat(&c_dfDIJoystick2), device->Poll()}),
              std::vector<HRESULT>({DIERR_NOTACQUIRED, DIERR_NOTACQUIRED, DI_OK, DI_NOEFFECT, DIERR_ACQUIRED, DI_OK}));
    // A lost device is no longer acquired.
    stick.attached = false;
    // The first poll after unplugging reports the loss and drops the acquisition, so the second
    // poll only reports not acquired. Acquire on an unplugged device reports the loss again.
    EXPECT_EQ(std::vector<HRESULT>({device->Poll(), device->Poll(), device->Acquire()}),
              std::vector<HRESULT>({DIERR_INPUTLOST, DIERR_NOTACQUIRED, DIERR_INPUTLOST}));
    stick.attached = true;
    // Plugged back in, the device acquires again, and the second Unacquire has nothing left to
    // undo.
    EXPECT_EQ(std::vector<HRESULT>({device->Acquire(), device->Unacquire(), device->Unacquire()}),
              std::vector<HRESULT>({DI_OK, DI_OK, DI_NOEFFECT}));
    // Unplugged, and only the read finds out: lost all the same, at a poll or an acquisition.
    TGoneAtRead& late = Attach<TGoneAtRead>("late");
    IDirectInputDevice8A* other = Acquired("late");
    late.gone = true;
    // Here the loss shows only when the fake is read, yet the sequence matches: Acquire reads too,
    // reports the loss, and leaves the device unacquired for the next poll.
    EXPECT_EQ(std::vector<HRESULT>({other->Poll(), other->Poll(), other->Acquire(), other->Poll()}),
              std::vector<HRESULT>({DIERR_INPUTLOST, DIERR_NOTACQUIRED, DIERR_INPUTLOST, DIERR_NOTACQUIRED}));
}

std::vector<GUID> s_aListedGuid;

// Collects instance GUIDs so the test can compare identities across listings.
BOOL ListGuid(const DIDEVICEINSTANCEA* instance, void*)
{
    s_aListedGuid.push_back(instance->guidInstance);
    return DIENUM_CONTINUE;
}

// With a display the list is SDL's controllers: SDL started for them, each opened once, two
// alike told apart, an unplugged one gone.
TEST_F(DirectInputTest, WithADisplayTheControllersSdlSeesAreListed)
{
    struct TDisplayNamed
    {
        // These variables make the layer act as if a display were present. The destructor only
        // sets headless mode back; DISPLAY stays as set.
        TDisplayNamed() { setenv("VESTAMOR_HEADLESS", "0", 1), setenv("DISPLAY", ":97", 1); }
        ~TDisplayNamed() { setenv("VESTAMOR_HEADLESS", "1", 1); }
    } display;
    const auto listed = [this] {
        s_aListedGuid.clear();
        m_pInput->EnumDevices(DI8DEVCLASS_GAMECTRL, ListGuid, nullptr, DIEDFL_ATTACHEDONLY);
        return s_aListedGuid;
    };
    // The first listing with a display starts SDL's joystick subsystem (checked next), even though
    // there are no controllers yet.
    EXPECT_TRUE(listed().empty());
    ASSERT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    int pads[2];
    for (int& pad : pads)
        pad = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 3, 1);
    const std::vector<GUID> both = listed();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_FALSE(SameGuid(both[0], both[1]));
    EXPECT_EQ(listed().size(), 2u) << "a controller already listed is not opened again";
    SDL_JoystickDetachVirtual(pads[1]);
    const std::vector<GUID> left = listed();
    ASSERT_EQ(left.size(), 1u);
    // The pad that stays keeps the GUID it had while both were listed.
    EXPECT_TRUE(SameGuid(left[0], both[0]));
    SDL_JoystickDetachVirtual(pads[0]);
    EXPECT_TRUE(listed().empty());
}

TEST_F(DirectInputTest, CooperativeLevelsDecideWhoMayAcquire)
{
    Attach("stick");
    IDirectInputDevice8A* first = Create("stick");
    IDirectInputDevice8A* second = Create("stick");
    // Exclusive or foreground access needs a window.
    for (DWORD flags : {DISCL_EXCLUSIVE | DISCL_FOREGROUND, DISCL_EXCLUSIVE | DISCL_BACKGROUND,
                        DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND})
        EXPECT_EQ(first->SetCooperativeLevel(nullptr, flags), flags & (DISCL_EXCLUSIVE | DISCL_FOREGROUND) ? DIERR_INVALIDPARAM : DI_OK)
            << flags;

    const HWND window = Window();
    for (IDirectInputDevice8A* device : {first, second})
    {
        ASSERT_EQ(device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        device->SetDataFormat(&c_dfDIJoystick2);
    }
    ASSERT_EQ(GetFocus(), window);
    EXPECT_EQ(first->Acquire(), DI_OK);
    // Both devices open the same controller in exclusive mode, so the second is refused while the
    // first holds it.
    EXPECT_EQ(second->Acquire(), DIERR_OTHERAPPHASPRIO);
    // A reference given back while another is held keeps the device, and its hold.
    EXPECT_EQ(first->AddRef(), 2u);
    EXPECT_EQ(first->Release(), 1u);
    // The AddRef/Release pair leaves the first device alive and still holding its exclusive claim.
    EXPECT_EQ(second->Acquire(), DIERR_OTHERAPPHASPRIO);
    first->Unacquire();
    EXPECT_EQ(second->Acquire(), DI_OK);

    // Another window takes the focus: the foreground device is lost.
    SetFocus(nullptr);
    // Losing focus loses a foreground device at its next poll, and it cannot be acquired again
    // until its window has the focus back.
    EXPECT_EQ(second->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(second->Acquire(), DIERR_OTHERAPPHASPRIO);
    SetFocus(window);
    EXPECT_EQ(second->Acquire(), DI_OK);
}

// A controller SDL opens (a virtual one here), read as the game reads it, through a DirectInput
// device: its description, its positions, then unplugged.
TEST(SdlJoystick, IsReadThroughItsDeviceUntilUnplugged)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    SDL_VirtualJoystickDesc virtualPad = {};
    virtualPad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    virtualPad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    virtualPad.naxes = 2;
    virtualPad.nbuttons = 3;
    virtualPad.nhats = 1;
    virtualPad.vendor_id = 0x045E;
    virtualPad.product_id = 0x028E;
    virtualPad.name = "Virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&virtualPad);
    ASSERT_GE(index, 0) << SDL_GetError();
    std::shared_ptr<TSdlJoystick> joystick = TSdlJoystick::Open(index);
    ASSERT_TRUE(joystick);
    // The raw SDL handle lets the test drive the virtual pad's axes, hat and buttons directly.
    SDL_Joystick* handle = SDL_JoystickFromInstanceID(joystick->GetInstanceId());
    ASSERT_NE(handle, nullptr);
    // The joystick must be in the list before CreateDevice can find it by the GUID made from its
    // identity.
    TJoystickList::Get().Attach(joystick);

    void* created = nullptr;
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &created, nullptr), DI_OK);
    auto* input = static_cast<IDirectInput8A*>(created);
    IDirectInputDevice8A* device = nullptr;
    ASSERT_EQ(input->CreateDevice(TJoystickList::MakeInstanceGuid(joystick->Describe().identity), &device, nullptr), DI_OK);
    DIDEVICEINSTANCEA info = {};
    // A zero dwSize is refused before anything is written.
    EXPECT_EQ(device->GetDeviceInfo(&info), DIERR_INVALIDPARAM) << "the record's size is checked";
    info.dwSize = sizeof info;
    ASSERT_EQ(device->GetDeviceInfo(&info), DI_OK);
    // The product GUID carries the ids.
    EXPECT_EQ(info.guidProduct.Data1, 0x028E045Eu);
    EXPECT_EQ(std::memcmp(info.guidProduct.Data4 + 2, "PIDVID", 6), 0);
    EXPECT_EQ(info.dwDevType, static_cast<DWORD>(DI8DEVTYPE_GAMEPAD));
    EXPECT_STREQ(info.tszProductName, "Virtual pad");
    ASSERT_EQ(device->SetDataFormat(&c_dfDIJoystick2), DI_OK);
    ASSERT_EQ(device->Acquire(), DI_OK);
    // SDL's -32768..32767 onto the default 0..65535.
    for (const auto& [axis, hat, angle, scaled] :
         {std::tuple{-32768, SDL_HAT_LEFTUP, 31500u, 0}, {32767, SDL_HAT_CENTERED, JOYSTICK_HAT_CENTRED, 65535},
          {32767, SDL_HAT_UP, 0u, 65535}, {32767, SDL_HAT_RIGHTUP, 4500u, 65535}, {32767, SDL_HAT_RIGHT, 9000u, 65535},
          {32767, SDL_HAT_RIGHTDOWN, 13500u, 65535}, {32767, SDL_HAT_DOWN, 18000u, 65535},
          {32767, SDL_HAT_LEFTDOWN, 22500u, 65535}, {32767, SDL_HAT_LEFT, 27000u, 65535}})
    {
        SDL_JoystickSetVirtualAxis(handle, 1, static_cast<Sint16>(axis));
        SDL_JoystickSetVirtualHat(handle, 0, static_cast<Uint8>(hat));
        // Button 2 is pressed only in the first row, so button 1's slot checks that presses don't
        // spill into the wrong index.
        SDL_JoystickSetVirtualButton(handle, 2, hat == SDL_HAT_LEFTUP);
        DIJOYSTATE2 state;
        ASSERT_EQ(device->Poll(), DI_OK);
        ASSERT_EQ(device->GetDeviceState(sizeof state, &state), DI_OK);
        EXPECT_EQ(std::vector<LONG>({state.lX, state.lY}), std::vector<LONG>({32768, scaled}));
        EXPECT_EQ(state.rgdwPOV[0], angle);
        EXPECT_EQ(std::vector<int>({state.rgbButtons[1], state.rgbButtons[2]}),
                  std::vector<int>({0, hat == SDL_HAT_LEFTUP ? 0x80 : 0}));
    }
    SDL_JoystickDetachVirtual(index);
    // Detaching the virtual pad makes the next poll report the loss.
    EXPECT_EQ(device->Poll(), DIERR_INPUTLOST);
    // Teardown runs in reverse: COM objects are released, the list entry is detached and the
    // test's reference dropped, and only then is SDL's joystick subsystem shut down.
    device->Release();
    input->Release();
    TJoystickList::Get().Detach(joystick.get());
    joystick.reset();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}
