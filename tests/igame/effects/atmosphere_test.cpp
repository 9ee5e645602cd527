// Atmosphere changes: a timed blend ending exactly on its target, weighing the skies and the
// blend meshes; stored sky keys, records and vertex pools cut or refused; the transition's
// console and the time of day.
#include "engine/render/mesh.h"
#include "engine/system/command/commandmanager.h"
#include "engine/system/command/variable.h"
#include "igame/effects/atmosphere.h"
#include "igame/effects/atmospherechange.h"
#include "igame/effects/atmospheremanager.h"
#include "igame/effects/atmospherevertexpool.h"
#include "igame/effects/skyelement.h"
#include "engine/system/repository.h"
#include "repositorywriter.h"
#include "support/scratchworkingfolder.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

class AtmosphereChanges : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Change.pDay = &m_Day;
        m_Change.pNight = &m_Night;
        m_Change.m_fDuration = 4.0f;
        m_Change.aDayMeshBlend.Add(&m_DayMesh);
        m_Change.aNightMeshBlend.Add(&m_NightMesh);
        m_NightMesh.m_fBlendOffset = 5.0f;
    }
    // The day sky's and the day and night blend meshes' weights.
    std::vector<f32> Weights() const
    {
        return {m_Day.m_fWeight, m_DayMesh.m_fBlendWeight, m_NightMesh.m_fBlendWeight, m_NightMesh.m_fBlendOffset};
    }

    TAtmosphere m_Day;
    TAtmosphere m_Night;
    TMesh m_DayMesh;
    TMesh m_NightMesh;
    TAtmosphereChange m_Change;
};
} // namespace

TEST_F(AtmosphereChanges, ATimedBlendStepsOverTheDurationAndEndsExactlyOnItsTarget)
{
    // A sky no change has weighed yet is drawn whole (a weight of 0 is not drawn at all).
    EXPECT_EQ(m_Night.m_fWeight, 1.0f);
    // The second argument decides the path: 1 sets the blend at once to 0.3, while the 0 in the
    // next call starts a timed move toward 1.0 that leaves the current blend where it is.
    m_Change.SetBlend(0.3f, 1);
    m_Change.SetBlend(1.0f, 0);
    EXPECT_EQ(std::pair(m_Change.IsMoving() != 0, m_Change.GetBlend()), std::pair(true, 0.3f));
    m_Change.Step(1.0f);
    // One second of a four-second duration covers a quarter of the remaining 0.7, so the blend
    // goes from 0.3 to 0.475, and the night sky's weight follows the blend.
    EXPECT_FLOAT_EQ(m_Change.GetBlend(), 0.3f + 0.25f * 0.7f);
    EXPECT_FLOAT_EQ(m_Night.m_fWeight, m_Change.GetBlend());
    // Steps that do not add up to the duration exactly still end on the target.
    for (i32 i = 0; i < 10; ++i)
        m_Change.Step(0.33f);
    // The earlier second and ten steps of 0.33 add up to 4.3 seconds, past the duration of 4, so
    // the blend stops moving and lands on exactly 1.0 rather than overshooting.
    EXPECT_EQ(std::pair(m_Change.IsMoving() != 0, m_Change.GetBlend()), std::pair(false, 1.0f));
    // At a blend of 1 the day sky and the day mesh weigh 0 and the night mesh weighs 1. The night
    // mesh's offset, set to 5 in SetUp, has been brought back to 0.
    EXPECT_EQ(Weights(), std::vector<f32>({0.0f, 0.0f, 1.0f, 0.0f}));
    m_Change.SetBlend(0.0f, 0);
    // A step far longer than the duration ends the move and lands on 0, which swaps every weight
    // back to the day side.
    m_Change.Step(100.0f);
    EXPECT_EQ(Weights(), std::vector<f32>({1.0f, 1.0f, 0.0f, 0.0f}));
    // A change without a duration ends at its first step.
    m_Change.m_fDuration = 0.0f;
    m_Change.SetBlend(1.0f, 0);
    // With a zero duration, even a step of zero time finishes the move.
    m_Change.Step(0.0f);
    EXPECT_EQ(m_Change.GetBlend(), 1.0f);
}

TEST(SkyColorKeys, NoKeyWritesNothingAndACountAbove48ReadsOnly48)
{
    TAtmosphere sky;
    TVector light(9.0f, 9.0f, 9.0f, 9.0f), a = light, b = light;
    // With no keys the lookup returns 0 and leaves the light colour at its old value of 9.
    EXPECT_EQ(std::pair(sky.LookUpColors(0.5f, light, a, b), light.x), std::pair(0u, 9.0f));
    sky.m_nColorKeyCount = 3;
    sky.aLightColorKey[0] = TVector(0.0f, 0.0f, 0.0f, 0.0f);
    sky.aLightColorKey[1] = TVector(1.0f, 0.5f, 0.0f, 0.0f);
    sky.aLightColorKey[2] = TVector(0.0f, 0.0f, 1.0f, 0.0f);
    // 0.25 lies halfway between the first two keys, so x comes out as 0.5. w comes out as 1 even
    // though every key's w is 0.
    EXPECT_EQ(std::tuple(sky.LookUpColors(0.25f, light, a, b), light.x, light.w), std::tuple(1u, 0.5f, 1.0f));
    EXPECT_EQ(std::pair(sky.LookUpColors(1.0f, light, a, b), light.z), std::pair(1u, 1.0f));
    // Only the first 48 keys are read, so time 1.0 lands on key 47 rather than on key 199.
    sky.m_nColorKeyCount = 200;
    sky.aLightColorKey[47] = TVector(0.25f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(std::pair(sky.LookUpColors(1.0f, light, a, b), light.x), std::pair(1u, 0.25f));
}

TEST(SkyRecords, CountsAboveCapacityAreCut)
{
    TAtmosphere sky;
    sky.aStars.SetCount(ATMOSPHERE_STAR_CAPACITY);
    // A count equal to the capacity is kept, and nothing is reported as cut.
    EXPECT_EQ(sky.CutCounts(), 0u);
    // A damaged record's count: the first refused is one past the capacity.
    reinterpret_cast<u32&>(sky.aStars) = ATMOSPHERE_STAR_CAPACITY + 1;
    EXPECT_EQ(sky.CutCounts(), 1u);
    EXPECT_EQ(sky.aStars.GetCount(), ATMOSPHERE_STAR_CAPACITY);
    TAtmosphereChange change;
    // The change's entries follow the same rule as the sky's records: a count at the limit is
    // kept, and a count one past it is cut back to the limit.
    reinterpret_cast<u32&>(change.aDayLight) = ATMOSPHERE_CHANGE_ENTRIES;
    EXPECT_EQ(change.CutCounts(), 0u);
    reinterpret_cast<u32&>(change.aDayLight) = ATMOSPHERE_CHANGE_ENTRIES + 1;
    EXPECT_EQ(change.CutCounts(), 1u);
    EXPECT_EQ(change.aDayLight.GetCount(), ATMOSPHERE_CHANGE_ENTRIES);
}

TEST(SkyVertexPool, ABlockMustHoldItsTableAndWholeVertices)
{
    TScratchWorkingFolder folder{"skypool"};
    TLogLines lines;
    // One template of two vertices; the broken block has one byte more.
    std::vector<u8> block(sizeof(TSkyElementTemplate) + 2 * sizeof(TSkyVertex) + 1, 0);
    const TSkyElementTemplate quad = {0, 2};
    std::memcpy(block.data(), &quad, sizeof quad);
    TSkyVertex corner = {};
    corner.x = 1.0f;
    // The marked vertex is written as the second one, which is why the checks below read out[1].
    std::memcpy(block.data() + sizeof quad + sizeof(TSkyVertex), &corner, sizeof corner);
    TRepositoryWriter writer(72, REPOSITORY_STREAMED);
    TAtmosphereVertexPool whole, broken;
    whole.m_Name = TName("quads", true);
    broken.m_Name = TName("broken", true);
    whole.m_nTemplateCount = broken.m_nTemplateCount = 1;
    // The whole pool gets the block without its extra byte, and the broken pool gets all of it.
    writer.AddBlock(&whole, block.data(), static_cast<u32>(block.size() - 1));
    writer.AddBlock(&broken, block.data(), static_cast<u32>(block.size()));
    ASSERT_TRUE(writer.Write("sky.data", nullptr, 0, false));
    TRepository repository(72, REPOSITORY_STREAMED, TName("sky.data", true));
    ASSERT_TRUE(repository.OpenStreamed("sky.data", false));
    // The offsets and sizes that the writer filled in tell each pool where its block sits in the
    // streamed repository.
    whole.SetData(&repository, whole.m_nDataOffset, whole.m_nDataSize);
    broken.SetData(&repository, broken.m_nDataOffset, broken.m_nDataSize);

    TSkyElement element = {};
    element.World = TMatrix(1.0f);
    TSkyVertex out[2] = {};
    const TVector eye(0.0f, 10.0f, 0.0f, 1.0f);
    // Not loaded: nothing drawn.
    EXPECT_EQ(whole.Instance(element, eye, out, 2), 0u);
    whole.Load();
    // The pool holds two vertices, so a buffer with room for one gets nothing.
    EXPECT_EQ(std::pair(whole.GetPoolVertexCount(), whole.Instance(element, eye, out, 1)), std::pair(2u, 0u));
    // With an identity world matrix, the second vertex keeps its x of 1 and takes y from the eye's
    // height of 10.
    EXPECT_EQ(std::tuple(whole.Instance(element, eye, out, 2), out[1].x, out[1].y), std::tuple(2u, 1.0f, 10.0f));
    broken.Load();
    // The odd byte makes the broken block refused whole. It loads no templates and no vertices and
    // logs its size once.
    EXPECT_EQ(std::pair(broken.GetTemplateCount(), broken.GetPoolVertexCount()), std::pair(0u, 0u));
    EXPECT_EQ(lines.Count("'broken': a block of 65 bytes is no table"), 1u);
    whole.Release();
    // After Release the pool draws nothing again, just as before Load.
    EXPECT_EQ(whole.Instance(element, eye, out, 2), 0u);
}

TEST(AtmosphereConsole, ATransitionWithoutAChangeSaysSoAndChangesNothing)
{
    TScratchWorkingFolder folder{"skyconsole"};
    TVariable* transition = TCommandManager::Instance().FindVariable(TName("atmosphere.transition"));
    ASSERT_NE(transition, nullptr);
    // No change is registered, so the transition variable has nothing to drive.
    ASSERT_EQ(g_pAtmosphereManager->GetFirstChange(), nullptr);
    TLogLines lines;
    transition->SetFloat(1.0f);
    EXPECT_EQ(lines.Count("no atmosphere transition exists"), 1u);
    // With a change: a timed blend to the value held within [0, 1].
    TAtmosphere day, night;
    TAtmosphereChange change;
    change.pDay = &day;
    change.pNight = &night;
    change.m_fDuration = 2.0f;
    g_pAtmosphereManager->Changes().Add(&change);
    // The value 3 is held to 1. A step equal to the duration of 2 then brings the blend exactly
    // there, and no new message is logged.
    transition->SetFloat(3.0f);
    change.Step(2.0f);
    EXPECT_EQ(change.GetBlend(), 1.0f);
    EXPECT_EQ(lines.Count("no atmosphere transition exists"), 1u);
    // The change lives on the stack, so it is taken off the manager's list before the test
    // returns.
    g_pAtmosphereManager->Changes().SetCount(0);
}

TEST(AtmosphereConsole, TheTimeOfDayIsHeldWithinADay)
{
    TVariable* time = TCommandManager::Instance().FindVariable(TName("atmosphere.timeofday"));
    ASSERT_NE(time, nullptr);
    // Values above a day are held at 1 and negative ones at 0, while 1.0 itself is kept.
    for (auto [given, held] : {std::pair{0.9f, 0.9f}, {1.0f, 1.0f}, {1.5f, 1.0f}, {-0.25f, 0.0f}})
    {
        time->SetFloat(given);
        EXPECT_EQ(g_pAtmosphereManager->GetTimeOfDay(), held) << given;
    }
    // The time of day is set back to 0 for the tests that follow.
    time->SetFloat(0.0f);
}
