// Emission: the rate with its interval timer, a second start after the duration, bursts, where
// each shape places its particles, the random start frame and no emission without a camera.
#include "particlefixture.h"

#include "core/system/timer.h"
#include "engine/system/command/commandmanager.h"
#include "ifx/particlearea.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using EmitterTest = ParticleTest;
constexpr f32 kFrame = 1.0f / 60.0f;

TEST_F(EmitterTest, HalfAParticleASecondComesEveryTwoSecondsThroughTheIntervalTimer)
{
    TIParticleEmitterData* data = MakeData("slow");
    data->Rate = {0.5f, 0.0f};
    data->Lifetime = {100.0f, 0.0f};
    TIParticleSystem* system = MakeSystem(data);
    system->Start();
    std::vector<int> births;
    i32 live = 0;
    for (int frame = 1; frame <= 20 * 60 + 2; ++frame)
    {
        system->Update(kFrame);
        if (system->m_nLive > live)
            births.push_back(frame);
        live = system->m_nLive;
    }
    // Two seconds apart, within the frame the timer's float steps may add.
    ASSERT_GE(births.size(), 9u);
    EXPECT_LE(births[0], 122);
    for (size_t i = 1; i < births.size(); ++i)
        EXPECT_NEAR(births[i] - births[i - 1], 120.5, 0.5) << i;

    // The rate doubled half a second into a wait: the new second's wait is half over.
    const f32 twice = 2.0f;
    for (int k = 0; k < 200 && system->m_nLive == live; ++k)
        system->Update(kFrame);
    live = system->m_nLive;
    int frame = 0;
    for (; frame < 120 && system->m_nLive == live; ++frame)
    {
        if (frame == 30)
            data->SetParameter(PARTICLE_PARAMETER_RATE_SCALE, &twice, 0.0f, 1);
        system->Update(kFrame);
    }
    EXPECT_NEAR(frame, 60, 1.5);
}

// Started again after its duration, the emitter waits out its delay and emits its duration again.
TEST_F(EmitterTest, AStartAfterTheDurationRunsTheDelayAndTheDurationAgain)
{
    TIParticleEmitterData* data = MakeData("twice", 256);
    data->Rate = {30.0f, 0.0f};
    data->Lifetime = {100.0f, 0.0f};
    data->StartDelay = {0.5f, 0.0f};
    data->m_fDuration = 1.5f;
    TIParticleSystem* system = MakeSystem(data);
    std::vector<std::pair<int, int>> runs; // first birth frame, particles born
    for (int run = 0; run < 2; ++run)
    {
        system->Start();
        const i32 before = LiveCount(system);
        int first = 0;
        for (int frame = 1; frame <= 150; ++frame)
        {
            const i32 live = LiveCount(system);
            system->Update(kFrame);
            if (!first && LiveCount(system) > live)
                first = frame;
        }
        EXPECT_FALSE(system->IsRunning()) << run;
        runs.emplace_back(first, LiveCount(system) - before);
    }
    // The delay's 30 frames, then the interval timer's wait for half a particle a frame.
    EXPECT_NEAR(runs[0].first, 31.5, 1.5);
    EXPECT_NEAR(runs[0].second, 30, 1);
    EXPECT_EQ(runs[1], runs[0]);
}

// The delay's last instant already emits: a frame that ends exactly on it emits that frame's share.
TEST_F(EmitterTest, EmissionBeginsInTheFrameThatEndsOnTheDelay)
{
    TIParticleEmitterData* data = MakeData("ontime", 64);
    data->Rate = {60.0f, 0.0f};
    data->Lifetime = {100.0f, 0.0f};
    data->StartDelay = {0.5f, 0.0f};
    TIParticleSystem* system = MakeSystem(data);
    system->Start();
    system->Update(0.25f);
    EXPECT_EQ(LiveCount(system), 0);
    system->Update(0.25f);
    EXPECT_GT(LiveCount(system), 0);
}

// Each shape about an emitter moved off the origin: its particles lie where the shape says, and
// leave along its axis (the frame's Y, or outwards from an ellipsoid's centre).
TEST_F(EmitterTest, EachShapePlacesItsParticlesAboutTheMovedEmitter)
{
    TMatrix placed(1.0f);
    placed.aRow[3] = TVector(10.0f, 20.0f, 30.0f, 1.0f);
    m_Node.SetLocalMatrix(placed, TNode::OrdinaryCause());
    const TVector centre(10.0f, 20.0f, 30.0f, 1.0f);
    const f32 extent[3] = {1.0f, 2.0f, 3.0f};
    enum Place { Centre, Corners2, Corners3, Surface, Volume, Box };
    const std::tuple<u32, Place, size_t> rows[] = {
        {PARTICLE_SHAPE_POINT, Centre, 1},
        {PARTICLE_SHAPE_RECTANGLE_CORNERS, Corners2, 4},
        {PARTICLE_SHAPE_BOX_CORNERS, Corners3, 8},
        {PARTICLE_SHAPE_ELLIPSOID_SURFACE, Surface, 0},
        {PARTICLE_SHAPE_ELLIPSOID_VOLUME, Volume, 0},
        {PARTICLE_SHAPE_BOX_VOLUME, Box, 0},
    };
    for (const auto& [shape, place, corners] : rows)
    {
        SCOPED_TRACE(shape);
        TIParticleEmitterData* data = MakeData("shaped", 256);
        data->m_nShape = shape;
        data->Speed = {0.0f, 0.0f};
        for (u32 k = 0; k < 3; ++k)
            data->aExtent[k] = {extent[k], 0.0f};
        TIParticleSystem* system = MakeSystem(data);
        system->ResetParticles();
        ASSERT_EQ(EmitterOf(system)->Emit(256), 256u);
        std::set<std::tuple<f32, f32, f32>> seen;
        f32 reach[3] = {}, meanRadius = 0.0f;
        for (i32 i = 0; i < 256; ++i)
        {
            const TParticle& p = system->aParticle[i];
            const f32 d[3] = {p.aPosition[0] - centre.x, p.aPosition[1] - centre.y, p.aPosition[2] - centre.z};
            seen.emplace(d[0], d[1], d[2]);
            f32 radius = 0.0f;
            for (u32 k = 0; k < 3; ++k)
            {
                reach[k] = std::max(reach[k], std::fabs(d[k]));
                radius += (d[k] / extent[k]) * (d[k] / extent[k]);
            }
            radius = std::sqrt(radius);
            meanRadius += radius / 256.0f;
            f32 axis[3] = {0.0f, 1.0f, 0.0f};
            for (u32 k = 0; k < 3; ++k)
            {
                const f32 corner = (place == Corners2 && k < 2) || place == Corners3 ? extent[k] : 0.0f;
                EXPECT_TRUE(place == Box ? std::fabs(d[k]) <= extent[k] : place >= Surface || std::fabs(d[k]) == corner)
                    << i << " " << k << " " << d[k];
            }
            EXPECT_TRUE(place == Surface ? std::fabs(radius - 1.0f) < 1e-4f : place != Volume || radius <= 1.0f + 1e-4f)
                << i << " " << radius;
            const f32 length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if ((place == Surface || place == Volume) && length > 1e-3f)
                for (u32 k = 0; k < 3; ++k)
                    axis[k] = d[k] / length;
            for (u32 k = 0; k < 3; ++k)
                EXPECT_NEAR(p.aDirection[k], axis[k], 1e-3f) << i << " " << k;
        }
        EXPECT_TRUE(!corners || seen.size() == corners) << seen.size();
        // The volumes fill out to their sides; the ellipsoid's radius is drawn evenly from 0 to 1.
        for (u32 k = 0; k < 3 && (place == Volume || place == Box); ++k)
            EXPECT_GT(reach[k], 0.8f * extent[k]) << k;
        EXPECT_TRUE(place != Volume || std::fabs(meanRadius - 0.5f) < 0.06f) << meanRadius;
    }
    // Born spread over the frame from half a frame back along the base velocity: 0.1 s frames at
    // 10 a second up keep them within half a unit either side.
    TTimer timer;
    timer.SetFixedStep(0.1f);
    timer.Update();
    TTimer* const held = std::exchange(g_pTimer, &timer);
    TIParticleEmitterData* carried = MakeData("carried");
    carried->m_BaseVelocity = TVector(0.0f, 10.0f, 0.0f, 0.0f);
    carried->Speed = {0.0f, 0.0f};
    TIParticleSystem* system = MakeSystem(carried);
    system->ResetParticles();
    EmitterOf(system)->Emit(64);
    g_pTimer = held;
    for (i32 i = 0; i < 64; ++i)
        EXPECT_LE(std::fabs(system->aParticle[i].aPosition[1] - centre.y), 0.5f) << i;
}

TEST_F(EmitterTest, ABurstNeedsASpreadAndEmissionStopsAtTheFreeParticles)
{
    TIParticleEmitterData* data = MakeData("burst", 8);
    TIParticleSystem* system = MakeSystem(data);
    // Without a spread no burst; a burst of one is the least that makes a particle.
    for (const auto& [base, spread, born] :
         {std::tuple{5.0f, 0.0f, 0}, {0.99999994f, 1e-9f, 0}, {1.0f, 1e-9f, 1}, {5.0f, 1.0f, 5}})
    {
        data->StartBurst = {base, spread};
        system->Restart();
        EXPECT_EQ(LiveCount(system), born) << base;
    }

    // Only the free ones: three left of eight.
    EXPECT_EQ((std::tuple{EmitterOf(system)->Emit(20), LiveCount(system), EmitterOf(system)->Emit(1), system->m_nFreeHead}),
              std::tuple(3u, 8, 0u, PARTICLE_LIST_END));
    // Particles are taken from the highest index down; the rank is the new head's modulo 16.
    EXPECT_EQ(std::vector<u32>({system->aParticle[7].nLodRank, system->aParticle[0].nLodRank}), std::vector<u32>({6, 15}));
}

// A particle is born with the data's draws times the emitter's multipliers, its spin signed by the
// data's mode; its sheet then wraps, or stops on its last frame.
TEST_F(EmitterTest, AParticleIsBornWithTheDrawsTimesTheMultipliersAndItsSheetWrapsOrStops)
{
    TTimer still;
    TTimer* const held = std::exchange(g_pTimer, &still);
    for (const auto& [sign, spin, sheet, frame, rate] :
         {std::tuple{1u, 15.0f, 0u, 0.5f, 6.0f}, {2u, -15.0f, PARTICLE_SHEET_STOP, 3.0f, 0.0f}})
    {
        TIParticleEmitterData* data = MakeData("born", 16);
        data->Lifetime = {2.0f, 0.0f};
        data->Speed = {3.0f, 0.0f};
        data->Acceleration = {4.0f, 0.0f};
        data->Spin = {5.0f, 0.0f};
        data->m_nSpinSignMode = sign;
        data->MiddleSizeAge = {0.3f, 0.0f};
        for (u32 k = 0; k < 3; ++k)
        {
            data->aAngle[k] = {10.0f + static_cast<f32>(k), 0.0f};
            data->aSize[k] = {1.0f + static_cast<f32>(k), 0.0f};
            data->aScale[k] = {0.25f * static_cast<f32>(k + 1), 0.0f};
        }
        data->m_nFlags = PARTICLE_SHEET_ANIMATED | sheet;
        data->FrameRate = {6.0f, 0.0f};
        data->m_nSheetFrames = 4;
        TIParticleSystem* system = MakeSystem(data);
        system->ResetParticles();
        TIParticleEmitter* emitter = EmitterOf(system);
        for (const auto& [index, value] : {std::pair{PARTICLE_MULTIPLIER_SPEED, 2.0f}, {PARTICLE_MULTIPLIER_ACCELERATION, 2.0f},
                                          {PARTICLE_MULTIPLIER_SPIN, 3.0f}, {PARTICLE_MULTIPLIER_SIZE, 0.5f}})
            emitter->SetMultiplier(index, value);
        ASSERT_EQ(emitter->Emit(1), 1u);
        // The highest slot first; the next free one (14) gives the rank.
        const TParticle expected = {0.5f, 0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 6.0f, 8.0f,
                                    {10.0f, 11.0f, 12.0f}, {spin, spin, spin}, {0.25f, 0.5f, 0.75f}, 0.3f,
                                    {0.5f, 1.0f, 1.5f}, 6.0f, 0.0f, 0.0f, 14u, PARTICLE_ALIVE};
        const TParticle& p = system->aParticle[15];
        EXPECT_EQ(std::memcmp(&p, &expected, sizeof p), 0) << sign;
        // A sheet of four at six frames a second, 0.75 s on: past its end.
        system->Update(0.75f);
        EXPECT_EQ(std::pair(p.fFrame, p.fFrameRate), std::pair(frame, rate)) << sign;
    }
    g_pTimer = held;
}

TEST_F(EmitterTest, TheRandomStartFrameStaysInsideTheSheet)
{
    TIParticleEmitterData* data = MakeData("sheet", 512);
    data->m_nFlags = PARTICLE_SHEET_RANDOM_START | PARTICLE_SHEET_ANIMATED;
    data->FrameRate = {2.0f, 0.0f};
    data->m_nSheetFrames = 4;
    TIParticleSystem* system = MakeSystem(data);
    system->ResetParticles();
    EmitterOf(system)->Emit(512);
    std::set<std::pair<f32, f32>> frames;
    for (i32 i = 0; i < 512; ++i)
        frames.insert({system->aParticle[i].fFrame, system->aParticle[i].fFrameRate});
    EXPECT_EQ(frames, (std::set<std::pair<f32, f32>>{{0.0f, 2.0f}, {1.0f, 2.0f}, {2.0f, 2.0f}, {3.0f, 2.0f}}));
    // Without frames, frame 0.
    data->m_nSheetFrames = 0;
    system->ResetParticles();
    EmitterOf(system)->Emit(64);
    for (i32 i = 448; i < 512; ++i)
        EXPECT_EQ(system->aParticle[i].fFrame, 0.0f);
}

// Nothing without a camera; the console's factor and the data's fade with the distance from the
// camera (from its start, 40 by default, by the log of its scale, 10) each scale the rate.
TEST_F(EmitterTest, WithoutACameraNothingIsEmittedAndTheLodFactorAndDistanceScaleTheRate)
{
    TIParticleEmitterData* data = MakeData("blind", 128);
    data->Rate = {100.0f, 0.0f};
    TIParticleSystem* system = MakeSystem(data);
    system->Start();
    g_pDxCameraManager->SetCamera(nullptr);
    system->Update(0.5f);
    EXPECT_EQ(LiveCount(system), 0);
    g_pDxCameraManager->SetCamera(&m_Camera);
    i32 live = 0;
    for (const auto& [factor, distance, born] : {std::tuple{"1", 0.5f, 25}, {"0.5", 0.5f, 12}, {"1", 49.0f, 12}})
    {
        TCommandManager::Instance().ExecuteText((std::string("set ifx.lod ") + factor).c_str());
        TMatrix placed(1.0f);
        placed.aRow[3] = TVector(0.0f, 0.0f, distance, 1.0f);
        m_Node.SetLocalMatrix(placed, TNode::OrdinaryCause());
        system->Update(0.25f);
        EXPECT_EQ(LiveCount(system) - live, born) << factor << " " << distance;
        live = LiveCount(system);
    }
    TCommandManager::Instance().ExecuteText("set ifx.lod 1");
}

// A depth-sorted effect draws back to front: each update's pass carries the particle nearest
// the camera to the end of the list, whatever slot it was born in.
TEST_F(EmitterTest, ADepthSortedEffectEndsItsListWithTheNearestParticle)
{
    TIParticleEmitterData* data = MakeData("sorted");
    data->m_nFlags |= PARTICLE_DEPTH_SORT;
    data->Rate = {20.0f, 0.0f};
    data->Lifetime = {100.0f, 0.0f};
    data->Speed = {0.0f, 0.0f};
    TIParticleSystem* system = MakeSystem(data);
    system->Start();
    // The emitter walks towards the camera: each particle is born nearer than the last.
    for (int frame = 0; frame < 20; ++frame)
    {
        TMatrix placed(1.0f);
        placed.aRow[3] = TVector(0.0f, 0.0f, 40.0f - static_cast<f32>(frame), 1.0f);
        m_Node.SetLocalMatrix(placed, TNode::OrdinaryCause());
        system->Update(0.05f);
    }
    std::vector<f32> depths;
    for (i32 i = 0; i < system->aParticle.GetCount(); ++i)
        if (!system->aParticle[i].IsFree())
            depths.push_back(system->aParticle[i].aPosition[2]);
    ASSERT_GE(depths.size(), 10u);
    EXPECT_EQ(depths.back(), *std::min_element(depths.begin(), depths.end()));
}

// Past its lifetime a particle dies, starts its life again, holds at its end or, ageless, never
// grows old, by the data's life mode.
TEST_F(EmitterTest, AParticlePastItsLifetimeFollowsTheLifeMode)
{
    for (u32 mode : {PARTICLE_LIFE_DIES, PARTICLE_LIFE_WRAPS, PARTICLE_LIFE_HOLDS, PARTICLE_LIFE_AGELESS})
    {
        SCOPED_TRACE(mode);
        TIParticleEmitterData* data = MakeData("aged", 1);
        data->m_nLifeMode = mode;
        data->Rate = {10.0f, 0.0f};
        TIParticleSystem* system = MakeSystem(data);
        system->Start();
        system->Update(0.1f);
        ASSERT_EQ(LiveCount(system), 1);
        data->Rate = {0.0f, 0.0f};
        for (int i = 0; i < 2; ++i)
            system->Update(0.6f);
        const TParticle& p = system->aParticle[0];
        const f32 age = p.IsFree() ? -1.0f : p.fAge;
        const auto [low, high] = mode == PARTICLE_LIFE_DIES    ? std::pair(-1.0f, -1.0f)
                                 : mode == PARTICLE_LIFE_WRAPS ? std::pair(0.15f, 0.35f)
                                 : mode == PARTICLE_LIFE_HOLDS ? std::pair(1.0f, 1.0f)
                                                               : std::pair(0.0f, 0.0f);
        EXPECT_TRUE(age >= low && age <= high) << age;
    }
}

// A pull area bends the flights towards its centre, but not along the axes it masks.
TEST_F(EmitterTest, APullAreaLeavesItsMaskedAxesAlone)
{
    // Above the emitter, then off to its side: the flight turns towards it, of unit direction.
    for (const auto [mask, side] : {std::pair{0u, 0.0f}, {PARTICLE_AREA_AXIS_Y, 0.0f}, {PARTICLE_AREA_AXIS_Y, 2.0f}})
    {
        SCOPED_TRACE(testing::Message() << mask << " " << side);
        // Enough particles for the steps that bend four at once.
        TIParticleEmitterData* data = MakeData("pulled", 32);
        data->Rate = {400.0f, 0.0f};
        const u32 id = 1;
        const f32 above[4] = {side, 3.0f, 0.0f, 1.0f};
        data->AddArea(&id, PARTICLE_AREA_PULL, above, 5.0f, 4.0f)->nAxisMask = mask;
        TIParticleSystem* system = MakeSystem(data);
        system->Start();
        for (int i = 0; i < 3; ++i)
            system->Update(0.05f);
        ASSERT_EQ(LiveCount(system), 32);
        for (i32 i = 0; i < system->aParticle.GetCount(); ++i)
            if (const TParticle& p = system->aParticle[i]; !p.IsFree())
            {
                const f32* d = p.aDirection;
                const f32 square = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
                EXPECT_EQ(std::tuple(mask == 0 || side != 0.0f, side != 0.0f, true),
                          std::tuple(p.fSpeed > 1.001f, d[0] > 0.0f, std::fabs(square - 1.0f) < 1e-4f))
                    << i << ": " << p.fSpeed;
            }
    }
}

// Four flights bent at once come out bit for bit as each bent alone (gravity and acceleration,
// then the areas up to the count given): inside and outside a pull, masked, a braking particle,
// a standing one at the centre (the plain way, with gravity or without), a noise area.
TEST(ParticleArea, FourAtOnceBendAsEachAlone)
{
    const TParticleAreaRecord pull = {1, PARTICLE_AREA_PULL, {}, 5.0f, 4.0f, 1.0f, 0},
                              masked = {2, PARTICLE_AREA_PULL, {}, 5.0f, 4.0f, 1.0f, PARTICLE_AREA_AXIS_Y},
                              noise = {3, PARTICLE_AREA_NOISE, {}, 5.0f, 4.0f, 1.0f, 0};
    const struct
    {
        f32 gravity;
        std::vector<const TParticleAreaRecord*> areas;
        u32 count;
        bool standing;
    } rows[] = {{18.0f, {&pull, &masked}, 1, false}, {0.0f, {&masked, &pull}, 2, false},
                {0.0f, {&pull, &pull}, 1, true},     {18.0f, {&pull, &pull}, 1, true},
                {18.0f, {&noise, &pull}, 1, false}};
    for (const auto& row : rows)
    {
        TParticleAreaStep steps[2];
        for (u32 a = 0; a < 2; ++a)
            ASSERT_TRUE(steps[a].Prepare(*row.areas[a], TVector(0.0f, 3.0f, 0.0f, 1.0f)));
        TParticle alone[4] = {}, four[4];
        const f32 places[4][3] = {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {-1.0f, 2.0f, 1.0f}, {0.5f, 9.0f, -0.5f}};
        const f32 speeds[4] = {1.0f, 2.0f, 0.5f, 3.0f}, accelerations[4] = {0.0f, 2.0f, -1.0f, -80.0f};
        for (u32 i = 0; i < 4; ++i)
        {
            std::copy(places[i], places[i] + 3, alone[i].aPosition);
            alone[i].aDirection[i % 3] = 1.0f;
            alone[i].fSpeed = speeds[i];
            alone[i].fAcceleration = accelerations[i];
        }
        // At the centre, still once gravity has pulled: the four take the plain way.
        if (row.standing)
        {
            alone[2] = {};
            alone[2].aDirection[1] = 1.0f;
            alone[2].aPosition[1] = 3.0f;
            alone[2].fSpeed = row.gravity * 0.1f;
        }
        std::copy(alone, alone + 4, four);
        TParticle* const pointers[4] = {&four[0], &four[1], &four[2], &four[3]};
        BendFourParticles(pointers, row.gravity, 0.1f, steps, row.count);
        for (u32 i = 0; i < 4; ++i)
        {
            AccelerateParticle(alone[i], row.gravity, 0.1f);
            for (u32 a = 0; a < row.count; ++a)
                steps[a].Apply(alone[i], 0.1f);
            EXPECT_EQ(std::memcmp(&alone[i], &four[i], sizeof(TParticle)), 0) << &row - rows << " " << i;
        }
    }
}

// A pre-warm runs a minute at most, however long it was asked to be; the data's pre-advance runs
// at the start.
TEST_F(EmitterTest, APreWarmRunsAMinuteAtMost)
{
    TIParticleEmitterData* data = MakeData("warm", 4);
    data->Rate = {1.0f, 0.0f};
    data->PreAdvance = {2.0f, 0.0f};
    TIParticleSystem* system = MakeSystem(data);
    system->Start();
    EXPECT_NEAR(EmitterOf(system)->m_fElapsed, 2.0f, 1e-3f);
    for (const auto [asked, run] : {std::pair{30.0f, 30.0f}, {600.0f, PARTICLE_PRESIMULATION_LIMIT}})
    {
        EmitterOf(system)->m_fElapsed = 0.0f;
        EmitterOf(system)->PreSimulate(asked, 1.0f);
        EXPECT_NEAR(EmitterOf(system)->m_fElapsed, run, 1e-3f) << asked;
    }
}

// Started while the manager's count is down (as many suspends as resumes), an effect marked so
// stays off and another pre-warms ten to fourteen seconds; with the count up, neither.
TEST_F(EmitterTest, WhileTheCountIsDownAQuietEffectStaysOffAndAWarmOnePreWarms)
{
    for (const auto& [up, flags, running, least, most] :
         {std::tuple{0, PARTICLE_QUIET_START_OFF, false, 0.0f, 0.0f}, {0, PARTICLE_QUIET_PREWARM, true, 10.0f, 14.0f},
          {1, PARTICLE_QUIET_START_OFF, true, 0.0f, 0.0f}, {1, PARTICLE_QUIET_PREWARM, true, 0.0f, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << up << " " << flags);
        Manager().Suspend(0, 0);
        if (up)
            Manager().Suspend(1, 0);
        ASSERT_EQ(Manager().GetSuspendCount(), up);
        TIParticleEmitterData* data = MakeData("quiet", 4);
        data->Rate = {1.0f, 0.0f};
        data->m_nFlags = flags;
        TIParticleSystem* system = MakeSystem(data);
        EmitterOf(system)->Start();
        const f32 elapsed = EmitterOf(system)->m_fElapsed;
        EXPECT_TRUE((EmitterOf(system)->IsRunning() != 0) == running && elapsed >= least && elapsed <= most) << elapsed;
        Manager().Suspend(1, 1);
    }
}
