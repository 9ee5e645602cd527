// The engine sound of the vehicle the player drives, as the sound service records its calls:
// the start, acceleration, the brakes' squeal and release, reversing and the stop.
#include "vehiclefixture.h"

#include "xaudio2/xaudio2sound.h"

#include <algorithm>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
// Each call as "slot play", "slot stop" or "slot id=value", by the game sound owning the instance.
class TSlotRecorder : public TSoundCallListener
{
public:
    void OnSoundCall(TXAudio2Sound* sound, ESoundCall call, i32 id, f32 value) override
    {
        i32 slot = -1;
        for (u32 i = 0; i < pVehicle->Sound.aSound.GetCount(); ++i)
            if (sound->pOwner == pVehicle->Sound.aSound[i])
                slot = static_cast<i32>(i);
        std::string line = std::to_string(slot);
        if (call == SOUND_CALL_PARAMETER)
        {
            line += " " + std::to_string(id) + "=";
            values.push_back(value);
        }
        else
        {
            line += call == SOUND_CALL_PLAY ? " play" : " stop";
            values.push_back(0.0f);
        }
        calls.push_back(line);
    }

    // The starts and stops, in order.
    std::vector<std::string> Events() const
    {
        std::vector<std::string> events;
        for (const std::string& call : calls)
            if (call.find('=') == std::string::npos)
                events.push_back(call);
        return events;
    }
    // The index of the first call of the text at or after from; -1 when none.
    i32 Find(const std::string& text, i32 from = 0) const
    {
        for (i32 i = from; i < static_cast<i32>(calls.size()); ++i)
            if (calls[static_cast<u32>(i)] == text)
                return i;
        return -1;
    }
    // The value of the first such call at or after from; no number when there is none.
    f32 Value(const std::string& text, i32 from = 0) const
    {
        const i32 at = Find(text, from);
        EXPECT_GE(at, 0) << text;
        return at >= 0 ? values[static_cast<u32>(at)] : std::numeric_limits<f32>::quiet_NaN();
    }
    void Clear()
    {
        calls.clear();
        values.clear();
    }

    // The vehicle whose slots name the calls.
    const TVehicle* pVehicle = nullptr;
    std::vector<std::string> calls;
    std::vector<f32> values;
};

class EngineSoundTest : public VehicleTest
{
protected:
    void SetUp() override
    {
        VehicleTest::SetUp();
        UseTestClock();
        m_Recorder.pVehicle = m_pCart;
        TXAudio2Sound::s_pCallListener = &m_Recorder;
        Step(30);
    }
    void TearDown() override
    {
        TXAudio2Sound::s_pCallListener = nullptr;
        VehicleTest::TearDown();
    }

    TSlotRecorder m_Recorder;
};

} // namespace

TEST_F(EngineSoundTest, TheDrivenCartsEngineStartsAcceleratesSquealsAndStops)
{
    TVehicle& cart = *m_pCart;
    ASSERT_EQ(1, cart.Sound.nEnabled);
    // Not driven by the player: silent.
    EXPECT_TRUE(m_Recorder.calls.empty());
    g_pVehicleManager->SetActiveVehicle(&cart);
    TVehicleTestInput& up = Bind(VEHICLE_ACTION_MOVE_UP, "sound_up");
    TVehicleTestInput& down = Bind(VEHICLE_ACTION_MOVE_DOWN, "sound_down");

    // The start: the start clip, the idle loop fading in after the start, the drive loop.
    Step();
    EXPECT_EQ((std::vector<std::string>{"6 play", "3 play", "5 play"}), m_Recorder.Events());
    // The idle loop's fade-in and delay after its start, the loops' fades, and at idle both loops
    // heard at 0.2.
    const i32 idle = m_Recorder.Find("3 play"), drive = m_Recorder.Find("5 play");
    for (auto [call, from, value] : {std::tuple{"3 37=", idle, 1.0f}, {"3 40=", idle, 1.0f}, {"5 48=", 0, 1.01f},
                                     {"3 48=", drive, 1.01f}, {"3 47=", 0, 5.01f}, {"3 1=", drive, 0.2f}, {"5 1=", drive, 0.2f}})
        EXPECT_NEAR(value, m_Recorder.Value(call, from), 1e-5f) << call;
    m_Recorder.Clear();
    Step(10);
    EXPECT_TRUE(m_Recorder.Events().empty());

    // Accelerating: the acceleration clip with its pitch offset and volume, then its pitch
    // every frame; the drive loop grows louder.
    m_Recorder.Clear();
    up.Set(1.0f);
    Step(90);
    EXPECT_EQ((std::vector<std::string>{"4 play"}), m_Recorder.Events());
    const i32 accel = m_Recorder.Find("4 play");
    const f32 offset = m_Recorder.Value("4 5=", accel);
    EXPECT_TRUE(offset >= 0.8f && offset < 0.9f) << offset;
    EXPECT_GE(m_Recorder.Find("4 4=", accel), 0);
    // From idle the revs are at rest: the clip starts at full volume. The drive loop grows louder;
    // past the start's pulse the loops sound at least at their base pitch.
    EXPECT_FLOAT_EQ(1.0f, m_Recorder.Value("4 1=", accel));
    f32 loudest = 0.0f, pitch = 0.0f;
    for (u32 i = 0; i < m_Recorder.calls.size(); ++i)
    {
        loudest = m_Recorder.calls[i] == "5 1=" ? std::max(loudest, m_Recorder.values[i]) : loudest;
        pitch = m_Recorder.calls[i] == "5 " + std::to_string(SOUND_PARAMETER_PITCH) + "=" ? m_Recorder.values[i] : pitch;
    }
    EXPECT_TRUE(loudest > 0.3f && pitch >= 0.75f) << loudest << " " << pitch;

    // Off the throttle (the drive ends with the frame): the acceleration clip fades out over half
    // a second.
    m_Recorder.Clear();
    up.Set(0.0f);
    Step(2);
    EXPECT_EQ((std::vector<std::string>{"4 stop"}), m_Recorder.Events());
    EXPECT_FLOAT_EQ(0.5f, m_Recorder.Value("4 38="));

    // Braking at speed: the squeal with its random pitch; slowed down, the brakes' release.
    m_Recorder.Clear();
    ASSERT_GT(cart.GetSpeed(), 0.1f * cart.Parameters.fMaxSpeed);
    down.Set(1.0f);
    Step(120);
    const std::vector<std::string> braking = m_Recorder.Events();
    ASSERT_GE(braking.size(), 2u);
    EXPECT_EQ((std::vector<std::string>{"2 play", "1 play"}), std::vector<std::string>(braking.begin(), braking.begin() + 2));
    EXPECT_FLOAT_EQ(0.2f, m_Recorder.Value("2 9="));
    // Held at a stand, the brake pedal reverses, with the warning.
    EXPECT_NE(m_Recorder.Find("0 play"), -1);
    m_Recorder.Clear();
    down.Set(0.0f);
    Step(2);
    // Reversing counted as accelerating: its clip ends too.
    EXPECT_EQ((std::vector<std::string>{"4 stop", "0 stop"}), m_Recorder.Events());

    // Another vehicle taken: the cart's engine stops, its revs fall to 0.
    m_Recorder.Clear();
    ASSERT_GT(cart.Sound.fRev, 0.0f);
    g_pVehicleManager->SetActiveVehicle(m_pCrawler);
    EXPECT_EQ((std::vector<std::string>{"7 play", "3 stop", "5 stop"}), m_Recorder.Events());
    EXPECT_EQ(0.0f, cart.Sound.fRev);
}

// A squeal waits two whole seconds after the last one.
TEST_F(EngineSoundTest, TheBrakesSquealAtMostEveryTwoSeconds)
{
    TVehicle& cart = *m_pCart;
    g_pVehicleManager->SetActiveVehicle(&cart);
    Step(30);
    cart.Parameters.fSpeed = 0.5f * cart.Parameters.fMaxSpeed;
    cart.flags |= VEHICLE_BRAKING;
    cart.Sound.fBrakeSquealStartTime = 5.0f;
    for (const auto& [now, squeals] : {std::pair{7.0f, false}, {7.015625f, true}})
    {
        m_Recorder.Clear();
        cart.Sound.nBrakeSquealActive = 0;
        cart.Sound.Update(cart, now, kFrame);
        EXPECT_EQ(squeals, m_Recorder.Find("2 play") >= 0) << now;
    }
    cart.flags &= ~VEHICLE_BRAKING;
}

// The acceleration clip's dip of the loops fades over seconds and then ends at nothing.
TEST_F(EngineSoundTest, TheAccelerationsDipFadesAndEnds)
{
    TVehicle& cart = *m_pCart;
    g_pVehicleManager->SetActiveVehicle(&cart);
    TVehicleTestInput& up = Bind(VEHICLE_ACTION_MOVE_UP, "dip_up");
    Step(10);
    m_Recorder.Clear();
    up.Set(1.0f);
    Step();
    ASSERT_GE(m_Recorder.Find("4 play"), 0);
    for (auto [frames, low, high] : {std::tuple{60, 0.2f, 0.35f}, {180, 0.0f, 0.0f}})
    {
        Step(frames);
        EXPECT_TRUE(cart.Sound.fBlip >= low && cart.Sound.fBlip <= high) << frames << ": " << cart.Sound.fBlip;
    }
    // A second start of the drive pulses the revs again from its own start.
    up.Set(0.0f);
    Step(30);
    up.Set(1.0f);
    Step(2);
    EXPECT_LT(cart.Sound.fPulse, 0.9f);
    up.Set(0.0f);
    // Another vehicle taken in the dip, then this one again: its engine starts without it.
    ASSERT_GT(cart.Sound.fBlip, 0.5f);
    g_pVehicleManager->SetActiveVehicle(m_pCrawler);
    g_pVehicleManager->SetActiveVehicle(&cart);
    Step();
    EXPECT_EQ(cart.Sound.fBlip, 0.0f);
}
