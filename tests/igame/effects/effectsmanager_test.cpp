// The effects manager's settings and their transitions.
#include "core/cluster/cluster.h"
#include "core/stream/memorystream.h"
#include "engine/system/command/commandmanager.h"
#include "engine/system/managermanager.h"
#include "engine/system/node.h"
#include "engine/system/statemanager.h"
#include "igame/effects/atmosphere.h"
#include "igame/effects/atmospheremanager.h"
#include "igame/effects/effectsmanager.h"
#include "support/scratchworkingfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Registers two settings records with the manager and makes the calm one current at once. Each
// test leaves the manager with no records and an empty current record.
class EffectsManagerTest : public ::testing::Test
{
protected:
    EffectsManagerTest()
    {
        m_Calm.nName = TName("Effects", true).GetId();
        m_Calm.nFlags = EFFECT_FLAG_HAZE;
        m_Calm.aHaze[0][0] = 0.2f;
        m_Calm.aHaze[1][3] = 0.5f;
        m_Calm.aWeather[0] = 2.0f;
        // m_Rain starts as a copy of m_Calm, so only the fields set below differ. aHaze[1][3]
        // stays 0.5 in both records, which lets the transition test see the forced w.
        m_Rain = m_Calm;
        m_Rain.nName = TName("Effects_Rain", true).GetId();
        m_Rain.nFlags = EFFECT_FLAG_HAZE | EFFECT_FLAG_DOF;
        // A transition started with a time of -1 takes this duration.
        m_Rain.fTransitionTime = 10.0f;
        m_Rain.aHaze[0][0] = 0.6f;
        m_Rain.aWeather[0] = 4.0f;
        m_Rain.aAtmosphere[0] = 0.7f;
        m_Rain.aAtmosphere[1] = 1.0f;
        Manager().Settings().Add(&m_Calm);
        Manager().Settings().Add(&m_Rain);
        // A time of 0 ends the transition at once, so m_Calm is current before any test body runs.
        Manager().Transition().Start(m_Calm, 0.0f);
    }
    ~EffectsManagerTest() override
    {
        // The records are fixture members, so the list is emptied before they are destroyed.
        Manager().Settings().SetCount(0);
        Manager().Transition().Start(TEffectSettings(), 0.0f);
    }

    static TEffectsManager& Manager() { return *g_pEffectsManager; }
    // The record the transition blends into. GetData hands out this same object.
    static TEffectSettings& Current() { return Manager().Transition().Current(); }
    static void Run(const char* line) { TCommandManager::Instance().ExecuteText(line); }

    // The scratch folder holds the system log that the tests search for refusal lines.
    TScratchWorkingFolder m_Folder{"effects"};
    TEffectSettings m_Calm;
    TEffectSettings m_Rain;
};

TEST_F(EffectsManagerTest, ATransitionBlendsItsFieldsAndSwitchesFlagsAtTheEnd)
{
    TEffectTransition& t = Manager().Transition();
    // -1 asks for the record's own fTransitionTime, which is 10 s.
    t.Start(m_Rain, -1.0f);
    ASSERT_EQ(t.IsRunning(), 1u);
    EXPECT_EQ(t.GetDuration(), 10.0f);
    // 2.5 of 10 s is a quarter. Haze becomes 0.2 + 0.25 × 0.4 = 0.3 and the first atmosphere field
    // 0.25 × 0.7 = 0.175, which the atmosphere manager takes as cloud density. The haze's w reads
    // 1 while the transition runs, although both records hold 0.5.
    Manager().UpdateManager(2.5f);
    // A quarter of the way: blended values move, the flags and name are the old record's.
    // The atmosphere has the blended cloud density and rain.
    for (auto [value, expected] : {std::pair{Current().aHaze[0][0], 0.3f}, {Current().aWeather[0], 4.0f * 0.25f + 2.0f * 0.75f},
                                   {Current().aHaze[1][3], 1.0f}, {Current().aAtmosphere[0], 0.175f},
                                   {g_pAtmosphereManager->GetCloudDensity(), 0.175f}, {g_pAtmosphereManager->GetRain(), 0.25f}})
        EXPECT_FLOAT_EQ(value, expected);
    // Flags and name are not blended: they switch only when the transition ends.
    EXPECT_TRUE(Current().nFlags == m_Calm.nFlags && Current().nName == m_Calm.nName);
    // 2.5 + 7.5 reaches the 10 s duration. The clock returns to 0 and m_Rain's values become
    // current unblended.
    Manager().UpdateManager(7.5f);
    // The record's own w, not the forced one, once it is the current record.
    EXPECT_EQ(std::vector<f32>({static_cast<f32>(t.IsRunning()), t.GetClock(), static_cast<f32>(Current().nFlags == m_Rain.nFlags),
                                Current().aHaze[0][0], Current().aHaze[1][3]}),
              std::vector<f32>({0.0f, 0.0f, 1.0f, 0.6f, 0.5f}));
}

// Atmospheres both records name cross-fade with the transition; with one record naming none,
// every weight stays as it was.
TEST_F(EffectsManagerTest, AtmospheresCrossFadeOnlyWhenBothRecordsNameOne)
{
    // The manager's managers are initialized here so that g_pAtmosphereManager can hold the two
    // atmospheres.
    g_ManagerManager.Initialize();
    TNode dayNode, rainNode;
    dayNode.m_Name = TName("sky_day", true);
    rainNode.m_Name = TName("sky_rain", true);
    TAtmosphere day, rain;
    dayNode.AddObject(&day);
    rainNode.AddObject(&rain);
    g_pAtmosphereManager->Atmospheres().Add(&day);
    g_pAtmosphereManager->Atmospheres().Add(&rain);
    day.m_fWeight = 0.4f;
    rain.m_fWeight = 0.6f;

    m_Rain.CrossFade.nUserId = rainNode.m_Name.GetId();
    // Only m_Rain names an atmosphere and m_Calm names none, so this 4 s transition leaves both
    // weights at 0.4 and 0.6.
    Manager().Transition().Start(m_Rain, 4.0f);
    for (const f32 step : {1.0f, 3.0f})
    {
        Manager().UpdateManager(step);
        EXPECT_EQ(std::pair(day.m_fWeight, rain.m_fWeight), std::pair(0.4f, 0.6f)) << step;
    }

    // From the rain (now current) to a clear record naming the day: the rain fades out.
    m_Calm.CrossFade.nUserId = dayNode.m_Name.GetId();
    Manager().Transition().Start(m_Calm, 4.0f);
    // After 1 of 4 s, rain fades from 1 to 0.75 and day rises from 0 to 0.25; the weights set
    // earlier play no part.
    Manager().UpdateManager(1.0f);
    EXPECT_FLOAT_EQ(rain.m_fWeight, 0.75f);
    EXPECT_FLOAT_EQ(day.m_fWeight, 0.25f);
    Manager().UpdateManager(3.0f);
    EXPECT_EQ(std::pair(rain.m_fWeight, day.m_fWeight), std::pair(0.0f, 1.0f));

    // The records' links let go of these atmospheres before they go.
    Manager().Transition().Start(TEffectSettings(), 0.0f);
    // The atmospheres leave the manager's list before their nodes delete them.
    Manager().Transition().Reset();
    g_pAtmosphereManager->Atmospheres().SetCount(0);
    dayNode.DeleteObject(&day);
    rainNode.DeleteObject(&rain);
}

TEST_F(EffectsManagerTest, TheCommandNeedsOneKnownNameAndStartsItsTransition)
{
    // No name, two names and an unknown name each start nothing.
    Run("effect.transition");
    Run("effect.transition Effects_Rain Effects");
    Run("effect.transition Effects_Snow");
    EXPECT_EQ(Manager().Transition().IsRunning(), 0u);
    EXPECT_NE(m_Folder.SystemLog().find("effects not found"), std::string::npos);
    // One known name starts its record's transition with that record's 10 s.
    Run("effect.transition Effects_Rain");
    EXPECT_EQ(std::pair(Manager().Transition().IsRunning(), Manager().Transition().GetDuration()), std::pair(1u, 10.0f));
}

TEST_F(EffectsManagerTest, TheDataBlockIsTheCurrentRecordAndRefusesOtherSizes)
{
    void* data = nullptr;
    i32 size = 0;
    EXPECT_EQ(Manager().GetData(0, data, size), 0);
    // 244 bytes is the record's size, and data points at the live current record.
    EXPECT_TRUE(data == &Current() && size == 244);
    // One byte short: SetData returns 1, and the current record keeps m_Calm's name.
    EXPECT_EQ((std::pair{Manager().SetData(0, &m_Rain, 243), Current().nName}), std::pair(1, m_Calm.nName));
    EXPECT_NE(m_Folder.SystemLog().find("settings block of 243 bytes (244 expected) refused"), std::string::npos);
    EXPECT_EQ((std::pair{Manager().SetData(0, &m_Rain, 244), Current().nName}), std::pair(0, m_Rain.nName));
}

TEST_F(EffectsManagerTest, TheStateKeepsATransitionMidwayAndRefusesADamagedBlock)
{
    TEffectTransition& t = Manager().Transition();
    t.Start(m_Rain, 4.0f);
    Manager().UpdateManager(1.0f);
    TMemoryStream other;
    // A pass other than EFFECTS_STATE_PASS writes nothing and still returns 0.
    EXPECT_EQ(std::pair(Manager().SaveState(2, other), other.GetSize()), std::pair(0, 0));
    TMemoryStream saved;
    ASSERT_EQ(Manager().SaveState(EFFECTS_STATE_PASS, saved), 0);
    ASSERT_EQ(saved.GetSize(), 744);
    // The 744 saved bytes are the base from which the damaged blocks below are made.
    std::vector<u8> block(saved.GetData(), saved.GetData() + 744);

    // Through the game's state image, as a saved game keeps it.
    Manager().BeginManager();
    TMemoryStream image;
    ASSERT_EQ(g_pStateManager->_Save(image), STATE_DONE);
    // The instant calm start replaces the running transition, so the load must bring it back.
    t.Start(m_Calm, 0.0f);
    image.Seek(0, 0);
    ASSERT_EQ(g_pStateManager->_Load(image), STATE_DONE);
    EXPECT_EQ(std::pair(t.IsRunning(), t.GetClock()), std::pair(1u, 1.0f));
    // At clock 1 of 4: 0.2 + 0.25 × (0.6 − 0.2) = 0.3.
    EXPECT_FLOAT_EQ(Current().aHaze[0][0], 0.3f);
    Manager().UpdateManager(3.0f);
    EXPECT_EQ(Current().nFlags, m_Rain.nFlags);

    // A short block, a running flag of 2 and an endless duration are refused; what runs stays.
    const auto load = [](const std::vector<u8>& bytes, i32 size) {
        TMemoryStream stream;
        stream.Write(bytes.data(), size);
        stream.Seek(0, 0);
        return Manager().LoadState(EFFECTS_STATE_PASS, stream);
    };
    // One byte short of the 744 expected.
    EXPECT_EQ(load(block, 743), 1);
    // Offset 4 holds the running flag and offset 8 the duration. 0x7F800000 is the bit pattern of
    // float infinity.
    for (const auto& [at, word] : {std::pair<u32, u32>{4, 2}, {8, 0x7F800000}})
    {
        std::vector<u8> damaged = block;
        std::memcpy(damaged.data() + at, &word, 4);
        EXPECT_EQ(load(damaged, 744), 1) << at;
    }
    // The refused loads leave the finished rain transition as it was: not running, with rain's
    // flags.
    EXPECT_EQ(std::pair(t.IsRunning(), Current().nFlags), std::pair(0u, m_Rain.nFlags));
    EXPECT_NE(m_Folder.SystemLog().find("damaged effect transition block refused"), std::string::npos);

    // A level's load ends a transition where it stands: the next level does not go on with it.
    t.Start(m_Calm, 4.0f);
    Manager().UpdateManager(1.0f);
    // Notifying the cluster's listeners stops the transition after 1 of 4 s. The haze stays at 0.6
    // − 0.25 × 0.4 = 0.5, and the flags stay rain's because the end was never reached.
    g_pCluster->NotifyListeners();
    Manager().UpdateManager(3.0f);
    EXPECT_EQ(std::tuple(t.IsRunning(), t.GetClock(), Current().nFlags), std::tuple(0u, 0.0f, m_Rain.nFlags));
    EXPECT_FLOAT_EQ(Current().aHaze[0][0], 0.5f);
}

TEST_F(EffectsManagerTest, TheOcclusionFactorIsKeptWithinItsRange)
{
    // Both ends and just past them; a text is no factor.
    for (auto [value, kept] : {std::pair{"5", 1.0f}, {"1", 1.0f}, {"1.01", 1.0f}, {"0", 0.1f}, {"0.1", 0.1f},
                               {"0.09", 0.1f}, {"0.3", 0.3f}, {"\"half\"", 0.1f}})
    {
        // Values are kept between 0.1 and 1: "5" and "1.01" give 1, while "0", "0.09" and the
        // quoted text give 0.1.
        Run(("set ambient.occlusion.rtsizefactor " + std::string(value)).c_str());
        EXPECT_FLOAT_EQ(Manager().GetAmbientOcclusionFactor(), kept) << value;
    }
    // Puts the factor back to 0.5 for the tests that follow.
    Run("set ambient.occlusion.rtsizefactor 0.5");
}
} // namespace
