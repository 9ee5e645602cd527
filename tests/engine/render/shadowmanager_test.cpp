// The shadow manager, its settings and the directional cascades: the enable refusal, the map size,
// the slots of the casting lights, the split distances and counts, the directional pass, and the
// local lights' field of view and caster lists.
#include "deferredscene.h"

#include "engine/render/imposter.h"
#include "engine/render/pipelinerecorder.h"
#include "engine/render/shadowcascades.h"
#include "engine/render/shadowsettings.h"
#include "engine/system/command/variable.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
class ShadowManagerTest : public DeferredSceneTest
{
protected:
    ShadowManagerTest()
    {
        g_pShadowManager->SetEnabled(0);
        g_pShadowManager->SetEnabled(1);
        camera.m_fFarClip = 1000.0f;
        camera.m_Placement = TMatrix(1.0f);
        camera.m_View = TMatrix::MultiplyInverse(TMatrix(1.0f), camera.m_Placement);
        ResetSplitCasters();
    }
    ~ShadowManagerTest() override
    {
        Run("set shadow.map.size 1024");
        Run("set shadow.distance.factor 1");
        Run("set shadow.map.splits 0");
        Run("set shadow.map.splitweight 0.8");
        Run("set shadow.soften 1");
        ResetSplitCasters();
    }
    static std::vector<f32> MapSize()
    {
        return {g_pShadowManager->GetMapWidth(), g_pShadowManager->GetMapHeight()};
    }
    static i32 Variable(const char* name)
    {
        return TCommandManager::Instance().FindVariable(TName(name))->GetValue().ToInt();
    }
    // A sun above the scene shining down (+z of its node along -y).
    TLight& Sun()
    {
        TMatrix down(1.0f);
        down.aRow[1] = TVector(0.0f, 0.0f, 1.0f, 0.0f);
        down.aRow[2] = TVector(0.0f, -1.0f, 0.0f, 0.0f);
        down.aRow[3] = TVector(0.0f, 100.0f, 0.0f, 1.0f);
        TLight& sun = Light(LIGHT_DIRECTIONAL, 2.0f, down);
        sun.m_nCastsShadows = 1;
        return sun;
    }
};

TEST_F(ShadowManagerTest, ShadowsAreRefusedUnderTheForwardRendererAndTheVariableReadsZero)
{
    for (const u32 deferred : {0u, 1u})
    {
        Run(deferred ? "set deferredrendering.disable 0" : "set deferredrendering.disable 1");
        Run("set shadow.enable 1");
        EXPECT_EQ(g_pShadowManager->IsEnabled(), deferred);
        EXPECT_EQ(Variable("shadow.enable"), static_cast<i32>(deferred));
    }
}

TEST_F(ShadowManagerTest, TheMapSizeTakesItsWidthForAMissingHeightIgnoresOtherTypesAndIsCutToTheDevice)
{
    Run("set shadow.map.size 2048");
    EXPECT_EQ(MapSize(), (std::vector<f32>{2048, 2048}));
    g_pShadowManager->RenderShadows();
    const auto* map = static_cast<TRecordingTarget*>(g_pShadowManager->GetTarget(SHADOW_TARGET_MAP));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ((std::vector<i32>{map->m_Texture.m_nWidth, map->m_Texture.m_nHeight}), (std::vector<i32>{2048, 2048}));

    // A negative height, or a value of another type (a size of (0, 0)): nothing changes.
    Run("set shadow.map.size 1024 -5");
    EXPECT_EQ(MapSize(), (std::vector<f32>{2048, 2048}));
    TVariable* size = TCommandManager::Instance().FindVariable(TName("shadow.map.size"));
    size->SetInt(512);
    EXPECT_EQ(MapSize(), (std::vector<f32>{2048, 2048}));
    size->Store(2048.0f, 0.0f, 0.0f, 1.0f);
    // The last size the device makes, and the first beyond it.
    Run("set shadow.map.size 4096 1024");
    EXPECT_EQ(MapSize(), (std::vector<f32>{4096, 1024}));
    Run("set shadow.map.size 4097");
    EXPECT_EQ(MapSize(), (std::vector<f32>{4096, 4096}));
}

TEST_F(ShadowManagerTest, CastingLightsTakeSlotsInOrderAndTheFifthHasNoChannel)
{
    std::vector<TLight*> lights;
    for (u32 i = 0; i < 5; ++i)
        lights.push_back(&Sun());
    TLight& weak = Sun();
    weak.m_fPower = 0.49f;
    weak.m_aChannel[0][0] = 5.0f;
    Object(0.0f, 0.0f, 20.0f, 1.0f);
    g_pShadowManager->RenderShadows();
    EXPECT_EQ(g_pShadowManager->GetShadowCount(), 4u);
    // Slot i selects channel i of the eight; the fifth light none.
    for (u32 light = 0; light < 5; ++light)
        for (u32 k = 0; k < 8; ++k)
            EXPECT_EQ(lights[light]->m_aChannel[k / 4][k % 4], k == light && light < 4 ? 1.0f : 0.0f) << light;
    // Below half power a light casts nothing and its selectors stay as they were.
    EXPECT_EQ(weak.m_aChannel[0][0], 5.0f);
    // The pass leaves the camera it found current.
    EXPECT_EQ(g_pCameraManager->GetCurrentCamera(), &camera);
    EXPECT_EQ(TShadowManager::HaveCasterListsChanged(), 0u);
}

// An imposter coming into view or leaving it changes what casts shadows: the lists are made
// anew at the next shadow pass, each time; one that stays in view leaves them.
TEST_F(ShadowManagerTest, AnImposterEnteringOrLeavingTheViewRemakesTheCasterLists)
{
    Sun();
    TImposter imposter;
    const std::pair<f32, u32> fades[] = {{0.5f, 1}, {0.8f, 0}, {0.0f, 1}, {0.0f, 0}, {0.5f, 1}, {0.0f, 1}};
    for (const auto& fade : fades)
    {
        g_pShadowManager->RenderShadows();
        imposter.SetFade(1.0f, fade.first);
        EXPECT_EQ(TShadowManager::HaveCasterListsChanged(), fade.second) << &fade - fades;
    }
}

// Each pass first clears both masks, also once no light is left: the last casting light's
// shadows do not stay on the ground.
TEST_F(ShadowManagerTest, EachPassFirstClearsBothMasksAlsoWithoutLights)
{
    Sun();
    Object(0.0f, 0.0f, 5.0f, 1.0f);
    for (const bool lit : {true, false})
    {
        if (!lit)
            g_pLightManager->Lights().SetCount(0);
        Take();
        g_pShadowManager->RenderShadows();
        Lines journal = Take();
        journal.resize(std::min<size_t>(journal.size(), 8));
        EXPECT_EQ(journal, (Lines{"bind Shadow Mask 0 -", "clear 1 00000000", "begin", "end", "bind Shadow Mask 1 -",
                                  "clear 1 00000000", "begin", "end"}))
            << lit;
    }
}

// The soften switch makes one filter target while on, lets it go when off, and the blur follows.
TEST_F(ShadowManagerTest, TheSoftenSwitchKeepsOneFilterTargetWhileOn)
{
    const struct
    {
        const char* line;
        i32 made;
        u32 released;
        i32 blurred;
    } steps[] = {{"set shadow.soften 1", 0, 0, 1},
                 {"set shadow.soften 0", 0, 1, 0},
                 {"set shadow.soften 1", 1, 0, 1},
                 {"set shadow.soften 1", 0, 0, 1}};
    const auto releases = [this] {
        u32 count = 0;
        for (i32 i = 0; i < m_Device.Targets().GetRenderTargetCount(); ++i)
            count += static_cast<TRecordingTarget*>(m_Device.Targets().GetRenderTarget(i))->nReleased;
        return count;
    };
    Sun();
    g_pShadowManager->RenderShadows();
    for (const auto& step : steps)
    {
        const i32 before = m_Device.Targets().GetRenderTargetCount();
        const u32 releasedBefore = releases();
        Run(step.line);
        EXPECT_EQ(m_Device.Targets().GetRenderTargetCount() - before, step.made) << &step - steps;
        EXPECT_EQ(releases() - releasedBefore, step.released) << &step - steps;
        Take();
        g_pShadowManager->RenderShadows();
        const Lines journal = Take();
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "bind Shadow Filter -"), step.blurred) << &step - steps;
    }
    // Shadows switched off let their targets go.
    Run("set shadow.enable 0");
    EXPECT_EQ(g_pShadowManager->GetTarget(SHADOW_TARGET_MAP), nullptr);
}

TEST_F(ShadowManagerTest, SplitDistancesAreUniformForWeightZeroAndLogarithmicForOne)
{
    f32 d[5];
    ShadowSplitDistances(1.0f, 401.0f, 4, 0.0f, d);
    EXPECT_EQ((std::vector<f32>(d, d + 5)), (std::vector<f32>{1.0f, 101.0f, 201.0f, 301.0f, 401.0f}));
    ShadowSplitDistances(1.0f, 16.0f, 4, 1.0f, d);
    EXPECT_FLOAT_EQ(d[1], 2.0f);
    EXPECT_FLOAT_EQ(d[2], 4.0f);
    EXPECT_FLOAT_EQ(d[3], 8.0f);

    TLight& sun = Sun();
    EXPECT_EQ(ShadowSplitCount(sun), 4u);
    Run("set shadow.map.splits 2");
    EXPECT_EQ(ShadowSplitCount(sun), 2u);
    // Counts beyond 1 to 4 are clamped.
    Run("set shadow.map.splits 9");
    EXPECT_EQ(ShadowSplitCount(sun), 4u);
    Run("set shadow.map.splits 0");
    sun.m_nSplitCount = -3;
    EXPECT_EQ(ShadowSplitCount(sun), 1u);
    Run("set shadow.map.splitweight 0.25");
    EXPECT_EQ(ShadowSplitWeight(), 0.25f);
}

TEST_F(ShadowManagerTest, TheDirectionalPassDrawsEachSplitWithCastersAndCoversTheRestBeyondTheLast)
{
    // Each projection's bias: a split's its depth bias times its number and a map texel, w 0; the
    // pass beyond them none, w 1.
    struct TBiasCanvas : TRecordingCanvasManager
    {
        using TRecordingCanvasManager::TRecordingCanvasManager;
        void DrawFullScreen(TShader* shader, const TColor& colour) override
        {
            const TVector& bias = g_ShadowParameters.aVector[SHADOW_BIAS];
            if (shader == TShadowManager::ProjectionShader())
                aBias.push_back({bias.x, bias.z, bias.w});
            TRecordingCanvasManager::DrawFullScreen(shader, colour);
        }
        std::vector<std::vector<f32>> aBias;
    } canvas(m_Device.journal);
    TCanvasManager* const saved = std::exchange(g_pCanvasManager, &canvas);
    TLight& sun = Sun();
    sun.m_fDepthBias = 0.5f;
    Object(0.0f, 0.0f, 5.0f, 1.0f);
    // Above the view, it throws its shadow down into it; beside the view, its shadow misses; just
    // past the first split's far distance (17.05), within its sphere's reach, the second split's.
    Object(0.0f, 20.0f, 5.0f, 1.0f);
    Object(30.0f, 20.0f, 5.0f, 1.0f);
    Object(0.0f, 20.0f, 18.25f, 1.0f);
    g_PipelineRecorder.SetRecording(1);
    Take();
    g_pShadowManager->RenderShadows();
    const Lines journal = Take();
    std::vector<u32> steps;
    for (u32 i = 0; i < g_PipelineRecorder.GetStepCount(); ++i)
        steps.push_back(g_PipelineRecorder.GetStep(i).nStep);
    g_PipelineRecorder.Reset();
    g_PipelineRecorder.SetRecording(0);
    // The boxes lie in the first two splits: a map and a projection each, then the final projection.
    const u32 map0 = TName("Directional shadow buffer (split 0)").GetId(),
              map1 = TName("Directional shadow buffer (split 1)").GetId(),
              projection = TName("Directional shadow projection").GetId();
    EXPECT_EQ(steps, (std::vector<u32>{map0, projection, map1, projection}));
    EXPECT_EQ((std::vector<i32>{SplitCasters(0).aCaster.GetCount(), SplitCasters(1).aCaster.GetCount(),
                                SplitCasters(3).aCaster.GetCount()}),
              (std::vector<i32>{2, 1, 0}));
    // The projections are drawn into the masks: the splits' and the one beyond them.
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& line) { return line.rfind("quad Shader_shadow_projection", 0) == 0; }),
              3);
    const f32 texel = 1.0f / g_pShadowManager->GetMapWidth();
    EXPECT_EQ(canvas.aBias, (std::vector<std::vector<f32>>{{0.5f, texel, 0.0f}, {1.0f, texel, 0.0f}, {0.0f, 0.0f, 1.0f}}));
    g_pCanvasManager = saved;
    const TVector& range = g_ShadowParameters.aVector[SHADOW_RANGE];
    const TVector& bias = g_ShadowParameters.aVector[SHADOW_BIAS];
    EXPECT_EQ(bias.w, 1.0f);
    EXPECT_EQ(range.y, 1000.0f);
    EXPECT_EQ(range.w, sun.m_fShadowDistance);
    // The last split's map reaches back to its nearest caster: the top of the sphere about its box
    // lies at depth 0 there, a unit below it deeper.
    const TMatrix& toMap = g_ShadowParameters.projection;
    const auto depth = [&](f32 y) { return y * toMap.aRow[1].z + 5.0f * toMap.aRow[2].z + toMap.aRow[3].z; };
    const f32 top = 20.0f + std::sqrt(3.0f);
    EXPECT_NEAR(depth(top), 0.0f, 1e-4f);
    EXPECT_GT(depth(top - 1.0f), 0.01f);
    // Its rows start at the split's near distance, nearer than its caster reaches: the last row.
    f32 d[5];
    ShadowSplitDistances(camera.m_fNearClip, std::min(sun.m_fShadowDistance, camera.m_fFarClip), 4,
                         ShadowSplitWeight(), d);
    EXPECT_NEAR(d[1] * toMap.aRow[2].y + 20.0f * toMap.aRow[1].y + toMap.aRow[3].y,
                1.0f + 0.5f / g_pShadowManager->GetMapHeight(), 1e-4f);

    // A shadow distance beyond the camera's far distance: the splits end at the far distance,
    // vector 3.w keeps the whole distance.
    camera.m_fFarClip = 200.0f;
    sun.m_fShadowDistance = 500.0f;
    ResetSplitCasters();
    g_pShadowManager->RenderShadows();
    EXPECT_EQ(range.w, 500.0f);
    EXPECT_LE(range.y, 200.0f);
}

TEST_F(ShadowManagerTest, ALocalLightsFieldOfViewIsItsConeTwiceInDegreesWithAMarginWithinLimits)
{
    TLight& spot = Light(LIGHT_SPOT);
    spot.m_aConeAngle[0] = 0.5f;
    spot.m_aConeAngle[1] = 0.1f;
    EXPECT_FLOAT_EQ(ShadowLocalFieldOfView(spot), 2.0f * 0.5f * 57.29578f + 3.0f);
    spot.m_aConeAngle[1] = -0.1f;
    EXPECT_FLOAT_EQ(ShadowLocalFieldOfView(spot), 2.0f * 0.6f * 57.29578f + 3.0f);
    spot.m_aConeAngle[0] = 2.0f;
    EXPECT_EQ(ShadowLocalFieldOfView(spot), 170.0f);
    spot.m_aConeAngle[0] = -1.0f;
    spot.m_aConeAngle[1] = 0.0f;
    EXPECT_EQ(ShadowLocalFieldOfView(spot), 1.0f);
}

TEST_F(ShadowManagerTest, EachLocalLightKeepsItsOwnCasterListUpToItsCapacity)
{
    // A canvas that holds its quads, in parts of its aperture, until a flush, as the device's does.
    struct TBatchingCanvas : TRecordingCanvasManager
    {
        using TRecordingCanvasManager::TRecordingCanvasManager;
        void SetApertureSize(f32 width, f32 height, i32) override
        {
            fApertureWidth = width;
            fApertureHeight = height;
        }
        void DrawTexture(f32 x1, f32 y1, f32 x2, f32 y2, TShader*, const TColor&) override
        {
            aHeld.push_back({x1 / fApertureWidth, y1 / fApertureHeight, x2 / fApertureWidth, y2 / fApertureHeight});
        }
        void Flush() override
        {
            for (const auto& q : aHeld)
                TRecordingCanvasManager::DrawTexture(q[0], q[1], q[2], q[3], nullptr, {});
            aHeld.clear();
        }
        std::vector<std::array<f32, 4>> aHeld;
    } canvas(m_Device.journal);
    TCanvasManager* const saved = g_pCanvasManager;
    g_pCanvasManager = &canvas;
    // A caster that notes the lens it is drawn through: where it stands and how wide it sees.
    struct TLensBox : TBoxObject
    {
        using TBoxObject::TBoxObject;
        void Draw(TRenderContext* context) override
        {
            const TCamera& lens = *g_pCameraManager->GetCurrentCamera();
            aLens.push_back({lens.m_Placement.aRow[3].z, lens.m_fHorizontalFov});
            TBoxObject::Draw(context);
        }
        std::vector<std::vector<f32>> aLens;
    } probe(1.0f, m_Draws);
    Object(0.0f, 0.0f, 5.0f, 1.0f);
    Object(0.0f, 0.0f, 30.0f, 1.0f);
    TNode& probeNode = Node(Translation(0.0f, 0.0f, 400.0f));
    probeNode.AddObject(&probe);
    probe.SetQueue(&queue);
    const auto caster = [&](i32 type, f32 distance, const TMatrix& at) -> TLight& {
        TLight& light = Light(type, 2.0f, at);
        light.m_nCastsShadows = 1;
        light.m_fShadowDistance = distance;
        return light;
    };
    TLight& near = caster(LIGHT_SPOT, 50.0f, TMatrix(1.0f));
    TLight& far = caster(LIGHT_POINT, 50.0f, Translation(0.0f, 0.0f, 390.0f));
    Take();
    g_pShadowManager->RenderShadows();
    EXPECT_EQ(ShadowLocalCasterCount(0), 2u);
    EXPECT_EQ(ShadowLocalCasterCount(1), 1u);
    // The point light's caster is drawn from the light, through its cone.
    EXPECT_EQ(probe.aLens, (std::vector<std::vector<f32>>{{390.0f, ShadowLocalFieldOfView(far)}}));
    // The point light's map (the second) gets its lit border, each side a twentieth of it, drawn
    // on the map itself before it is left; the spot's gets none.
    const Lines journal = Take();
    const Lines map = {"bind Shadow RT Shadow BB", "clear 7 00000000", "begin"};
    auto at = std::search(journal.begin(), journal.end(), map.begin(), map.end());
    ASSERT_GE(journal.end() - at, 4);
    EXPECT_EQ(at[3], "end");
    at = std::search(at + 1, journal.end(), map.begin(), map.end());
    ASSERT_GE(journal.end() - at, 8);
    EXPECT_EQ(Lines(at + 3, at + 8), (Lines{"tile - 0 0 1 0.05", "tile - 0 0.95 1 1", "tile - 0 0 0.05 1",
                                            "tile - 0.95 0 1 1", "end"}));
    EXPECT_EQ((std::vector<f32>{canvas.fApertureWidth, canvas.fApertureHeight}), (std::vector<f32>{1024.0f, 768.0f}));
    // Another light taking the slot, where the first one stood, gathers its own casters.
    near.m_nCastsShadows = far.m_nCastsShadows = 0;
    TLight& close = caster(LIGHT_SPOT, 10.0f, TMatrix(1.0f));
    g_pShadowManager->RenderShadows();
    EXPECT_EQ(ShadowLocalCasterCount(0), 1u);
    // The list holds at most SHADOW_LOCAL_CASTERS of the casters in reach.
    for (u32 i = 0; i < SHADOW_LOCAL_CASTERS; ++i)
        Object(0.0f, 0.0f, 5.0f, 1.0f);
    TShadowManager::__ResetCasterLists();
    g_pShadowManager->RenderShadows();
    EXPECT_EQ(ShadowLocalCasterCount(0), SHADOW_LOCAL_CASTERS);
    close.m_nCastsShadows = 0;
    g_pCanvasManager = saved;
    probe.RemoveFromQueue();
    probeNode.DeleteObject(&probe);
}
// A caster destroyed while a light's kept list or a split's record holds it is never drawn again.
TEST_F(ShadowManagerTest, ACasterThatIsGoneLeavesTheKeptListsOfEveryLight)
{
    for (const bool sun : {false, true})
    {
        SCOPED_TRACE(sun ? "split record" : "local list");
        // Local: every light's list holds it.
        std::vector<TLight*> lights;
        for (u32 i = 0; i < (sun ? 1u : SHADOW_LIGHT_LIMIT); ++i)
        {
            lights.push_back(sun ? &Sun() : &Light(LIGHT_SPOT, 2.0f, TMatrix(1.0f)));
            lights.back()->m_nCastsShadows = 1;
            if (!sun)
                lights.back()->m_fShadowDistance = 50.0f;
        }
        Object(0.0f, 0.0f, 5.0f, 1.0f);
        // Its memory outlives it and is scribbled over: a list that still reaches it fails here.
        alignas(TBoxObject) static u8 s_Storage[sizeof(TBoxObject)];
        auto* gone = new (s_Storage) TBoxObject(1.0f, m_Draws);
        Node(Translation(0.0f, 0.0f, 6.0f)).AddObject(gone);
        gone->SetQueue(&queue);
        g_pShadowManager->RenderShadows();
        const auto kept = [&] { return sun ? u32(SplitCasters(0).aCaster.GetCount()) : ShadowLocalCasterCount(0); };
        // Every box is in reach of both lights.
        EXPECT_EQ(kept(), m_aObject.size() + 1);
        gone->~TBoxObject();
        std::memset(s_Storage, 0, sizeof s_Storage);
        for (int frame = 0; frame < 2; ++frame)
        {
            g_pShadowManager->RenderShadows();
            EXPECT_EQ(kept(), m_aObject.size());
        }
        for (TLight* light : lights)
            light->m_nCastsShadows = 0;
    }
}
} // namespace
