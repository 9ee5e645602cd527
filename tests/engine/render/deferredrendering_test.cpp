// The deferred renderer: its support check, the current-light block of each light pass, and the
// scissor of the lights after a pass's first.
#include "deferredscene.h"

namespace
{
const char* const kPoint = "Shader_deferredrendering_light_point";

// Notes of each full-screen pass: whether a light's is cut, which targets each combine reads, and
// the rectangle each combine is cut to (none: the screen).
struct TPassCanvas : TRecordingCanvasManager
{
    explicit TPassCanvas(TJournal& journal) : TRecordingCanvasManager(journal), m_pSaved(g_pCanvasManager)
    {
        g_pCanvasManager = this;
    }
    ~TPassCanvas() override { g_pCanvasManager = m_pSaved; }
    void DrawFullScreen(TShader* shader, const TColor& colour) override
    {
        if (shader && std::string(shader->m_Name.GetText()).rfind("Shader_deferredrendering_light_", 0) == 0)
        {
            aScissor.push_back(g_pDeviceManager->GetScissorTest());
            aProjection.push_back(JournalName(shader->aTexture[DEFERRED_LIGHT_PROJECTION_SLOT]));
        }
        if (shader && shader->m_Name == TName("Shader_deferredrendering_combine"))
        {
            aCombined.push_back(JournalName(shader->aTexture[DEFERRED_COMBINE_COLOR_SLOT]) + " " +
                                JournalName(shader->aTexture[DEFERRED_COMBINE_LIGHT_SLOT]) + " " +
                                JournalName(shader->aTexture[DEFERRED_COMBINE_SCENE_SLOT]));
            const auto& device = static_cast<TRecordingDevice&>(*g_pDeviceManager);
            aCut.push_back(device.scissorTest ? device.scissorRect : std::vector<i32>{});
        }
        TRecordingCanvasManager::DrawFullScreen(shader, colour);
    }
    std::vector<u32> aScissor;
    Lines aProjection;
    Lines aCombined;
    std::vector<std::vector<i32>> aCut;

private:
    TCanvasManager* m_pSaved;
};

class DeferredRenderingTest : public DeferredSceneTest
{
protected:
    void Lights() { g_pDeferredRendering->RenderQueue(nullptr, RENDER_QUEUE_OPAQUE_LIGHTING); }
};

TEST_F(DeferredRenderingTest, EachRefusalOfTheDeviceIsLoggedAndClearsEnabled)
{
    g_pDeferredRendering->CheckSupport(TRendererCaps{4, 3000, 0});
    EXPECT_FALSE(Logged("does not support 4 MRT"));
    EXPECT_FALSE(Logged("does not support pixel shader 3"));
    EXPECT_TRUE(Logged("TDeferredRendering::CheckSupport(): disabled (device floating point RT capabilities are "
                       "inadequate)"));
    EXPECT_EQ((std::vector<u32>{g_pDeferredRendering->m_nSupported, g_pDeferredRendering->m_nEnabled}),
              (std::vector<u32>{0, 0}));
    EXPECT_EQ(g_pRenderManager->_SelectRenderer(nullptr), g_pForwardRendering);

    g_pDeferredRendering->CheckSupport(TRendererCaps{1, 2000, 0});
    EXPECT_TRUE(Logged("disabled (device does not support 4 MRT)") &&
                Logged("disabled (device does not support pixel shader 3)"));

    g_pDeferredRendering->m_nEnabled = 1;
    g_pDeferredRendering->CheckSupport(TRendererCaps{4, 3000, 1});
    EXPECT_EQ(g_pDeferredRendering->m_nSupported, 1u);
    EXPECT_EQ(g_pRenderManager->_SelectRenderer(nullptr), g_pDeferredRendering);
}

TEST_F(DeferredRenderingTest, TheLightBlockCarriesTheWorldToLightMatrixAndTheFifthShadowLightHasNoShadow)
{
    g_pShadowManager->SetEnabled(0);
    TMatrix at = Translation(1.0f, 2.0f, 3.0f);
    TLight& first = Light(LIGHT_POINT, 2.0f, at);
    first.m_aShadow[0] = 0.7f;
    first.m_nCastsShadows = 1;
    Lights();
    const f32* v = g_LightSettings.aValue;
    // Shadows off: value 24 is 0 whatever the light holds.
    EXPECT_EQ(v[LIGHT_SETTINGS_SHADOW], 0.0f);
    EXPECT_EQ((std::vector<f32>(v + LIGHT_SETTINGS_WORLD_TO_LIGHT + 12, v + LIGHT_SETTINGS_WORLD_TO_LIGHT + 16)),
              (std::vector<f32>{-1.0f, -2.0f, -3.0f, 1.0f}));

    // With shadows on, the fourth shadow-casting light keeps its value and the fifth has 0.
    g_pDeferredRendering->m_nEnabled = 1;
    g_pShadowManager->SetEnabled(1);
    ASSERT_EQ(g_pShadowManager->IsEnabled(), 1u);
    for (u32 i = 0; i < 3; ++i)
        Light(LIGHT_POINT, 2.0f, at).m_nCastsShadows = 1;
    for (TLight& light : m_aLight)
        light.m_aShadow[0] = 0.7f;
    Lights();
    EXPECT_FLOAT_EQ(v[LIGHT_SETTINGS_SHADOW], 0.7f);
    EXPECT_EQ(v[LIGHT_SETTINGS_DEFERRED_NUMBER], 3.0f);
    EXPECT_NE(Shader(kPoint).aTexture[6], nullptr);
    Light(LIGHT_POINT, 2.0f, at).m_nCastsShadows = 1;
    m_aLight.back().m_aShadow[0] = 0.7f;
    Lights();
    EXPECT_EQ(v[LIGHT_SETTINGS_SHADOW], 0.0f);
}

// A deferred frame: the G-buffer's targets cleared, the opaque scenes drawn with its shader, then
// the "Alpha blend" queue into the A-buffer and the transparent G-buffer, each pass a step.
TEST_F(DeferredRenderingTest, AFrameDrawsTheGBufferThenTheTransparentQueueInItsSteps)
{
    g_pShadowManager->SetEnabled(0);
    Object(0.0f, 0.0f, 20.0f, 1.0f);
    TRenderQueue alpha{};
    alpha.m_Name = TName("Alpha blend", true);
    scene.aRenderQueue[1] = &alpha;
    scene.m_nQueueCount = 2;
    Object(0.0f, 0.0f, 30.0f, 1.0f).SetQueue(&alpha);
    g_PipelineRecorder.SetRecording(1);
    g_PipelineRecorder.Reset();
    g_pDeferredRendering->BeginFrame(DEVICE_CLEAR_TARGET, 0);
    const Lines cleared = Take();
    for (const u32 id : {RENDER_QUEUE_OPAQUE, RENDER_QUEUE_OPAQUE_LIGHTING, RENDER_QUEUE_TRANSPARENT})
        g_pDeferredRendering->RenderQueue(&m_Viewport, id);
    Lines steps;
    for (u32 i = 0; i < g_PipelineRecorder.GetStepCount(); ++i)
    {
        TName step;
        step.SetId(g_PipelineRecorder.GetStep(i).nStep);
        steps.push_back(step.GetText());
    }
    g_PipelineRecorder.Reset();
    g_PipelineRecorder.SetRecording(0);
    EXPECT_EQ(cleared, (Lines{"bind Color .depthstencil", "begin", "clear 1 FF000000", "end",
                              "bind Normal Temp1 - - -", "clear 1 00000000", "begin", "end",
                              "bind Position -", "clear 1 00FFFFFF", "begin"}));
    EXPECT_EQ(steps, (Lines{"G-Buffer create (opaque)", "A-Buffer create", "Alpha blend combine",
                            "Opaque combine", "A-Buffer alpha combine 2", "G-Buffer create (transparent)"}));
    // The opaque box once, the transparent one in the A-buffer and the transparent G-buffer.
    EXPECT_EQ(Drawn(), Lines(3, "Shader_deferredrendering_gbuffer 0 0"));
    // Frame after frame, the A-buffer's, the alpha's and the transparency's combines are cut to the
    // transparent box on the screen (the opaque one never); one that leaves the view leaves them
    // nothing to cut to, one reaching behind the eye leaves them uncut, and each is measured anew.
    TPassCanvas canvas(m_Device.journal);
    const std::vector<i32> none, box = {492, 368, 532, 400}, empty = {0, 0, 0, 0};
    const struct
    {
        f32 x, z;
        std::vector<i32> cut;
    } frames[] = {{0.0f, 30.0f, box}, {100.0f, 30.0f, empty}, {0.0f, 1.0f, none}, {0.0f, 30.0f, box}};
    for (const auto& frame : frames)
    {
        m_aNode.back().SetLocalMatrix(Translation(frame.x, 0.0f, frame.z), TNode::OrdinaryCause());
        canvas.aCut.clear();
        for (const u32 id : {RENDER_QUEUE_OPAQUE, RENDER_QUEUE_OPAQUE_LIGHTING, RENDER_QUEUE_TRANSPARENT,
                             RENDER_QUEUE_TRANSPARENT_LIGHTING})
        {
            Take();
            g_pDeferredRendering->RenderQueue(&m_Viewport, id);
            // The alpha's second combine draws into "Temp3".
            const Lines journal = Take();
            if (id == RENDER_QUEUE_TRANSPARENT && journal.size() >= 4)
                EXPECT_EQ(Lines(journal.begin() + 1, journal.begin() + 4),
                          (Lines{"bind Temp3 -", "begin", "quad Shader_deferredrendering_combine DAlphaBlendAlphaCombine2=1|"}));
        }
        EXPECT_EQ(canvas.aCut, (std::vector<std::vector<i32>>{frame.cut, none, frame.cut, frame.cut})) << frame.x << " " << frame.z;
    }
    m_aObject.back().RemoveFromQueue();
}

// A light's rectangle on a 1024 x 768 target through a plain projection: its sphere's reach, 1 %
// wider, and two pixels more each way, held to the target's last row and column; a spot's is
// narrowed on every side to its cone's pyramid.
TEST_F(DeferredRenderingTest, ALightsRectangleIsItsReachOnTheScreenHeldToTheTarget)
{
    const struct
    {
        i32 type;
        f32 x, y;
        std::vector<i32> rect;
    } cases[] = {{LIGHT_POINT, 0.0f, 0.0f, {251, 188, 773, 580}}, {LIGHT_POINT, 0.9f, -0.9f, {712, 533, 1024, 768}},
                 {LIGHT_POINT, -0.9f, 0.9f, {0, 0, 312, 235}}, {LIGHT_SPOT, 0.0f, 0.0f, {429, 321, 595, 447}},
                 {LIGHT_SPOT, 0.5f, -0.5f, {685, 513, 851, 639}}};
    for (const auto& c : cases)
    {
        TLight& light = Light(c.type, 2.0f, Translation(c.x, c.y, 0.5f));
        light.m_fRange = 0.5f;
        std::vector<i32> rect(4, -1);
        ASSERT_TRUE(TDeferredRendering::LightScreenRect(light, TMatrix(1.0f), 1024, 768, rect.data()));
        EXPECT_EQ(rect, c.rect) << c.x << " " << c.y;
    }
}

// The pass's first light marks every drawn pixel lit: it alone is never cut to its reach; a
// directional light reaches every pixel and is never cut either. The combine then reads both.
// The second light carries a projection texture, which its pass alone reads.
TEST_F(DeferredRenderingTest, OnlyLightsAfterThePassesFirstAreCutToTheirReach)
{
    g_pShadowManager->SetEnabled(0);
    TPassCanvas canvas(m_Device.journal);
    TRecordingTexture cookie("Cookie");
    const struct
    {
        std::vector<i32> types;
        std::vector<u32> scissor;
    } cases[] = {{{LIGHT_POINT, LIGHT_POINT}, {0, 1}},
                 {{LIGHT_SPOT, LIGHT_SPOT, LIGHT_SPOT}, {0, 1, 1}},
                 {{LIGHT_POINT, LIGHT_DIRECTIONAL, LIGHT_SPOT}, {0, 0, 1}}};
    for (const auto& c : cases)
    {
        g_pLightManager->Lights().SetCount(0);
        canvas.aScissor.clear();
        canvas.aProjection.clear();
        canvas.aCombined.clear();
        for (i32 type : c.types)
            Light(type, 2.0f, Translation(0.0f, 0.0f, 20.0f)).m_fRange = 5.0f;
        m_aLight[m_aLight.size() - c.types.size() + 1].pProjection = &cookie;
        Lights();
        EXPECT_EQ(canvas.aScissor, c.scissor) << &c - cases;
        Lines projected(c.types.size(), "-");
        projected[1] = c.types[1] == LIGHT_POINT ? "-" : "Cookie";
        EXPECT_EQ(canvas.aProjection, projected) << &c - cases;
        // The lights lit "Temp2"; the combine lays them over the scene's colour. The transparent
        // pass's combine reads the scene copied to "Temp3" too, and lets go of it after.
        g_pDeferredRendering->RenderQueue(nullptr, RENDER_QUEUE_TRANSPARENT);
        g_pDeferredRendering->RenderQueue(nullptr, RENDER_QUEUE_TRANSPARENT_LIGHTING);
        EXPECT_EQ(canvas.aCombined, (Lines{"Temp2 - -", "Color Temp2 -", "Color - -", "Color Temp2 Temp3"}))
            << &c - cases;
        EXPECT_EQ(g_pDeviceManager->GetScissorTest(), 0u);
    }
}

} // namespace
