// The player's driving actions fed from key and joystick inputs, and the joystick's faults the
// driving model guards against.
#include "vehiclefixture.h"

#include "engine/system/command/commandmanager.h"
#include "engine/system/command/variable.h"

#include <limits>

namespace
{
class VehicleInputTest : public VehicleTest
{
protected:
    void SetUp() override
    {
        VehicleTest::SetUp();
        m_pSensitivity = TCommandManager::Instance().FindVariable(TName("joystick.sensitivity", true));
        ASSERT_NE(nullptr, m_pSensitivity);
        m_fSensitivity = m_pSensitivity->GetValue().ToFloat();
        m_pSensitivity->SetFloat(1.0f);
        g_pVehicleManager->SetActiveVehicle(m_pCart);
        for (u32 action = 0; action < VEHICLE_ACTION_COUNT; ++action)
            m_apInput[action] = &Bind(static_cast<EVehicleAction>(action), g_aVehicleActionName[action]);
        Step(60);
    }
    void TearDown() override
    {
        m_pSensitivity->SetFloat(m_fSensitivity);
        VehicleTest::TearDown();
    }

    TVehicleTestInput& Input(EVehicleAction action) { return *m_apInput[action]; }
    // The action's input moved to the amount, then frames.
    void Press(EVehicleAction action, f32 amount, i32 frames = 1)
    {
        Input(action).Set(amount);
        Step(frames);
    }

    TVariable* m_pSensitivity = nullptr;
    f32 m_fSensitivity = 1.0f;
    TVehicleTestInput* m_apInput[VEHICLE_ACTION_COUNT] = {};
};
} // namespace

TEST_F(VehicleInputTest, TheElevenActionsDriveTheCart)
{
    TVehicle& cart = *m_pCart;
    const TVector start = Position(&cart);
    const f32 heading = Heading(&cart);
    // Keys: forwards and to the left.
    Input(VEHICLE_ACTION_MOVE_UP).Set(1.0f);
    Press(VEHICLE_ACTION_MOVE_LEFT, 1.0f, 120);
    EXPECT_FLOAT_EQ(30.0f, cart.Parameters.fSteerAngle);
    EXPECT_TRUE(cart.GetSpeed() > 5.0f && Heading(&cart) - heading > 5.0f && Position(&cart).z - start.z > 1.0f);
    // Released, the drive and the steering end with the frame; coasting, it keeps its gear.
    const i32 gear = cart.Parameters.nGear;
    Input(VEHICLE_ACTION_MOVE_UP).Set(0.0f);
    Press(VEHICLE_ACTION_MOVE_LEFT, 0.0f);
    EXPECT_FALSE(cart.IsFlag(VEHICLE_DRIVING | VEHICLE_STEERING | VEHICLE_STEER_LEFT_KEY));
    Step();
    EXPECT_TRUE(gear > 0 && cart.Parameters.nGear == gear) << gear;
    // Right, and the joystick's right half-axis, steer the other way.
    Press(VEHICLE_ACTION_MOVE_RIGHT, 1.0f, 180);
    EXPECT_LT(cart.Parameters.fSteerAngle, 0.0f);
    Press(VEHICLE_ACTION_MOVE_RIGHT, 0.0f, 70);
    EXPECT_FLOAT_EQ(0.0f, cart.Parameters.fSteerAngle);
    Press(VEHICLE_ACTION_JOY_MOVE_RIGHT, 0.5f, 60);
    EXPECT_EQ(std::make_tuple(0.5f, -15.0f), std::make_tuple(cart.steerInput, cart.Parameters.fSteerAngle));
    Input(VEHICLE_ACTION_JOY_MOVE_RIGHT).Set(0.0f);

    // Lights and the handbrake lock toggle on their press.
    Press(VEHICLE_ACTION_TOGGLE_LIGHTS, 1.0f, 3);
    EXPECT_TRUE(cart.IsFlag(VEHICLE_LIGHTS));
    Input(VEHICLE_ACTION_TOGGLE_LIGHTS).Set(0.0f);
    Step();
    EXPECT_TRUE(cart.IsFlag(VEHICLE_LIGHTS));
    Press(VEHICLE_ACTION_TOGGLE_HANDBRAKE, 1.0f);
    EXPECT_TRUE(cart.IsFlag(VEHICLE_HANDBRAKE | VEHICLE_HANDBRAKE_LOCK) ==
                (VEHICLE_HANDBRAKE | VEHICLE_HANDBRAKE_LOCK));
    Press(VEHICLE_ACTION_TOGGLE_HANDBRAKE, 0.0f, 120);
    EXPECT_TRUE(std::fabs(cart.GetSpeed()) < 0.01f && cart.IsFlag(VEHICLE_HANDBRAKE));
    Press(VEHICLE_ACTION_TOGGLE_HANDBRAKE, 1.0f);
    EXPECT_FALSE(cart.IsFlag(VEHICLE_HANDBRAKE | VEHICLE_HANDBRAKE_LOCK));
    // The handbrake key holds while it is down.
    Press(VEHICLE_ACTION_HANDBRAKE, 1.0f, 2);
    EXPECT_TRUE(cart.IsFlag(VEHICLE_HANDBRAKE));
    Press(VEHICLE_ACTION_HANDBRAKE, 0.0f);
    EXPECT_FALSE(cart.IsFlag(VEHICLE_HANDBRAKE));

    // The joystick's forward half-axis drives; its backward half-axis reverses from a stand.
    Press(VEHICLE_ACTION_JOY_MOVE_FORWARD, 1.0f, 60);
    EXPECT_GT(cart.GetSpeed(), 1.0f);
    Input(VEHICLE_ACTION_JOY_MOVE_FORWARD).Set(0.0f);
    // The brake key brakes the moving cart with the whole brake.
    Press(VEHICLE_ACTION_MOVE_DOWN, 1.0f);
    EXPECT_TRUE(cart.IsFlag(VEHICLE_BRAKING) && cart.Parameters.fBrakeTorque == cart.Parameters.fBrakingTorque);
    Input(VEHICLE_ACTION_MOVE_DOWN).Set(0.0f);
    cart.SetHandbrake(1.0f);
    Step(60);
    cart.SetHandbrake(0.0f);
    Press(VEHICLE_ACTION_JOY_MOVE_BACKWARD, 1.0f, 90);
    EXPECT_LT(cart.GetSpeed(), -0.5f);
}

TEST_F(VehicleInputTest, JoystickBrakeIsDividedByTheSensitivityOnceAndNeverByZero)
{
    TVehicle& cart = *m_pCart;
    cart.Parameters.nGear = 1;
    // A whole number is a sensitivity as much as a fraction.
    for (f32 sensitivity : {2.0f, 0.0f, std::numeric_limits<f32>::quiet_NaN(), 4.0f})
    {
        if (sensitivity == 4.0f)
            m_pSensitivity->SetInt(4);
        else
            m_pSensitivity->SetFloat(sensitivity);
        const f32 divisor = sensitivity > 1.0f ? sensitivity : 1.0f;
        Input(VEHICLE_ACTION_JOY_MOVE_BACKWARD).Set(0.4f);
        cart.ReadInput();
        EXPECT_FLOAT_EQ(-0.4f / divisor, cart.accelInput) << sensitivity;
        // Moving: the input brakes by its amount.
        cart.Parameters.fSpeed = 10.0f;
        cart.flags &= ~VEHICLE_REVERSE;
        cart.Update(kFrame, 1);
        EXPECT_FLOAT_EQ(0.4f / divisor * 50.0f, cart.Parameters.fBrakingTorque) << sensitivity;
        EXPECT_TRUE(std::isfinite(cart.Parameters.fDriveTorque));
    }
    Input(VEHICLE_ACTION_JOY_MOVE_BACKWARD).Set(0.0f);
}

// The joystick's throttle drives only past its dead zone: two hundredths of the half-axis do not,
// three do.
TEST_F(VehicleInputTest, TheJoystickThrottleDrivesOnlyPastItsDeadZone)
{
    TVehicle& cart = *m_pCart;
    for (auto [amount, drives] : {std::pair{0.02f, false}, {0.03f, true}})
    {
        Press(VEHICLE_ACTION_JOY_MOVE_FORWARD, amount);
        EXPECT_EQ(drives, cart.Parameters.fDriveTorque > 0.0f) << amount << ": " << cart.Parameters.fDriveTorque;
    }
    Input(VEHICLE_ACTION_JOY_MOVE_FORWARD).Set(0.0f);
}

// The crawler turns by its tracks: from a stand the outer side drives forwards and the inner one
// backwards, each by 1.4 times the drive; driving and braking at once holds both sides with the
// handbrake. A wheel past the stored count is never driven.
TEST_F(VehicleInputTest, TheCrawlersTracksTakeTheirTorquesByTheTurningCase)
{
    TVehicle& crawler = *m_pCrawler;
    g_pVehicleManager->SetActiveVehicle(&crawler);
    crawler.wheelCount = 3;
    TCountedWheels wheels(&crawler);
    Step(30);
    // Each wheel's drive and brake factors are 6.
    Press(VEHICLE_ACTION_MOVE_LEFT, 1.0f);
    const f32 drive = crawler.Parameters.fDriveTorque;
    ASSERT_GT(drive, 0.0f);
    EXPECT_NEAR(6.0f * 1.4f * drive, crawler.rightTorque, 1e-3f);
    EXPECT_NEAR(-6.0f * 1.4f * drive, crawler.leftTorque, 1e-3f);
    EXPECT_TRUE(wheels.wheels[3]->CountSent(WHEEL_MOTOR_TORQUE) == 0u && wheels.wheels[2]->CountSent(WHEEL_MOTOR_TORQUE) > 0u);
    crawler.wheelCount = 4;
    Press(VEHICLE_ACTION_MOVE_LEFT, 0.0f, 60);
    Input(VEHICLE_ACTION_MOVE_UP).Set(1.0f);
    Press(VEHICLE_ACTION_MOVE_DOWN, 1.0f);
    EXPECT_EQ(std::vector<f32>(2, 6.0f * crawler.Parameters.fHandbrakeTorque),
              std::vector<f32>({crawler.leftBrakeTorque, crawler.rightBrakeTorque}));
    for (EVehicleAction action : {VEHICLE_ACTION_MOVE_UP, VEHICLE_ACTION_MOVE_DOWN})
        Input(action).Set(0.0f);
    // Reversing into a left turn: the outer (right) side brakes, the inner one drives back at
    // twice the drive.
    Step(60);
    Input(VEHICLE_ACTION_JOY_MOVE_BACKWARD).Set(1.0f);
    Press(VEHICLE_ACTION_MOVE_LEFT, 1.0f, 3);
    ASSERT_TRUE(crawler.shownDriveback && !crawler.shownBraking);
    const f32 back = crawler.Parameters.fDriveTorque;
    ASSERT_LT(back, 0.0f);
    EXPECT_EQ(std::vector<f32>({6.0f * 2.0f * back, 0.0f, 6.0f * crawler.Parameters.fBrakeTorque}),
              std::vector<f32>({crawler.leftTorque, crawler.rightTorque, crawler.rightBrakeTorque}));
    Input(VEHICLE_ACTION_MOVE_LEFT).Set(0.0f);
    Input(VEHICLE_ACTION_JOY_MOVE_BACKWARD).Set(0.0f);
    // Braking into a left turn at speed: the inner (left) side holds with the handbrake, the outer
    // one with the brake.
    Step(60);
    Press(VEHICLE_ACTION_MOVE_UP, 1.0f, 90);
    Input(VEHICLE_ACTION_MOVE_UP).Set(0.0f);
    Input(VEHICLE_ACTION_MOVE_DOWN).Set(1.0f);
    Press(VEHICLE_ACTION_MOVE_LEFT, 1.0f, 2);
    ASSERT_TRUE(crawler.shownBraking && crawler.shownSteering) << crawler.GetSpeed();
    EXPECT_EQ(std::vector<f32>({6.0f * crawler.Parameters.fHandbrakeTorque, 6.0f * crawler.Parameters.fBrakeTorque}),
              std::vector<f32>({crawler.leftBrakeTorque, crawler.rightBrakeTorque}));
    Input(VEHICLE_ACTION_MOVE_LEFT).Set(0.0f);
    Input(VEHICLE_ACTION_MOVE_DOWN).Set(0.0f);
}

// Each side of the crawler runs at its slowest axle, coasting too; in a spot turn at speed the
// turn's inner side (on the left for a left turn) at its slowest, the other at its fastest
// forwards. Driving straight, the side behind by more than 0.1 gets ten times the ratio of the
// sides more torque.
TEST_F(VehicleInputTest, TheCrawlersSidesRunAtTheirAxlesSpeedsAndTheSlowerSideCatchesUp)
{
    TVehicle& crawler = *m_pCrawler;
    g_pVehicleManager->SetActiveVehicle(&crawler);
    TCountedWheels wheels(&crawler);
    Press(VEHICLE_ACTION_MOVE_UP, 1.0f, 90);
    struct TCase
    {
        const char* name;
        EVehicleAction held;
        f32 axle[4];  // left, left, right, right
        f32 leftSide, rightSide;
        f32 rightCatchUp;
        i32 wheels = 4;  // the stored count: a wheel past it is no side's
    };
    for (const TCase& c :
         {TCase{"straight", VEHICLE_ACTION_MOVE_UP, {-3.0f, -2.0f, -1.0f, -0.5f}, -3.0f, -1.0f, 10.0f / 3.0f},
          TCase{"spot turn at speed", VEHICLE_ACTION_MOVE_LEFT, {-3.0f, -2.0f, 1.0f, 0.5f}, -3.0f, 1.0f, 0.0f},
          TCase{"coasting", VEHICLE_ACTION_COUNT, {-3.0f, -2.0f, 1.0f, 0.5f}, -3.0f, 0.5f, 0.0f},
          TCase{"coasting on three wheels", VEHICLE_ACTION_COUNT, {-3.0f, -2.0f, 1.0f, 0.25f}, -3.0f, 1.0f, 0.0f, 3}})
    {
        crawler.wheelCount = c.wheels;
        for (u32 i = 0; i < 4; ++i)
            wheels.wheels[i]->fAxleSpeed = c.axle[i];
        for (EVehicleAction action : {VEHICLE_ACTION_MOVE_UP, VEHICLE_ACTION_MOVE_LEFT})
            Input(action).Set(action == c.held ? 1.0f : 0.0f);
        // (A key let go ends its drive with the next frame.)
        Step(2);
        if (c.held == VEHICLE_ACTION_MOVE_LEFT)
            ASSERT_GE(crawler.GetSpeed(), 2.0f) << c.name;
        EXPECT_EQ(std::make_tuple(c.leftSide, c.rightSide), std::make_tuple(crawler.leftSideSpeed, crawler.rightSideSpeed)) << c.name;
        if (c.held == VEHICLE_ACTION_MOVE_UP)
        {
            const f32 drive = crawler.Parameters.fDriveTorque;
            EXPECT_NEAR(6.0f * drive, crawler.leftTorque, 1e-3f) << c.name;
            EXPECT_NEAR(6.0f * (drive + c.rightCatchUp), crawler.rightTorque, 1e-3f) << c.name;
        }
    }
    // Coasting out of gear, both sides are held by the idle brake of 20.
    ASSERT_EQ(crawler.Parameters.nGear, 0);
    EXPECT_EQ(std::vector<f32>({crawler.leftBrakeTorque, crawler.rightBrakeTorque}), std::vector<f32>(2, 6.0f * 20.0f));
}
