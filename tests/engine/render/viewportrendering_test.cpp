// The viewport manager's entries: the scenes a viewport lists, or every scene.
#include "litscene.h"

#include "engine/render/pipelinerecorder.h"
#include "engine/render/viewportrendering.h"

namespace
{
// The forward renderer draws the scenes inline in the pass of its one directional light, which
// is off.
struct ViewportRenderingTest : LitSceneTest
{
    ViewportRenderingTest() : LitSceneTest({}) { Light(LIGHT_DIRECTIONAL).pNode->Enable(0, 0); }
};
} // namespace

TEST_F(ViewportRenderingTest, AViewportDrawsTheScenesItListsOrEveryScene)
{
    Object(0.0f, 0.0f, 10.0f, 1.0f);
    TRenderQueue otherQueue{};
    otherQueue.m_nFlags = RENDER_QUEUE_ENABLED;
    TRenderScene other{};
    other.m_nQueueCount = 1;
    other.aRenderQueue[0] = &otherQueue;
    Lines drawnElsewhere;
    TBoxObject elsewhere(1.0f, drawnElsewhere);
    Node(Translation(0.0f, 0.0f, 10.0f)).AddObject(&elsewhere);
    elsewhere.SetQueue(&otherQueue);
    g_pRenderSceneManager->Scenes().Add(&other);
    TTestViewport first;
    g_pRenderManager->RenderViewport(&first);
    EXPECT_EQ(1u, Drawn().size());
    EXPECT_EQ(1u, drawnElsewhere.size());
    first.aRenderScene[0] = &other;
    g_pRenderManager->RenderViewport(&first);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(2u, drawnElsewhere.size());
    elsewhere.RemoveFromQueue();
    elsewhere.pNode->DeleteObject(&elsewhere);
}

// A frame's viewport set draws each viewport marked rendered, in its order, with its own camera
// or else the frame's, and stays current while it holds any; the overlay step draws the first
// scene's overlay queues that hold objects, and names the step only when one drew.
TEST_F(ViewportRenderingTest, ASetDrawsItsRenderedViewportsWithTheirCamerasAndOverlaysTheFirstScenes)
{
    Object(0.0f, 0.0f, 10.0f, 1.0f);
    TCamera own;
    TTestViewport skipped, withOwn, withFrames;
    withOwn.m_nFlags = withFrames.m_nFlags = VIEWPORT_FLAG_2 | VIEWPORT_FLAG_RENDERED;
    const struct
    {
        TViewportSet set;
        size_t drawn;
        TCamera* camera;
        TViewport* viewport;
    } cases[] = {{{0, 3, {&withFrames, &skipped, &withOwn}}, 2, &own, &withOwn},
                 {{0, 3, {&withOwn, &withFrames, &skipped}}, 2, &camera, &withFrames},
                 {{0, 0, {&withOwn}}, 0, nullptr, nullptr}};
    for (const auto& c : cases)
    {
        withOwn.pCamera = &own;
        g_pRenderManager->SetCurrentCamera(nullptr);
        g_pRenderManager->SetCurrentViewport(nullptr);
        TViewportSet set = c.set;
        RenderViewports(VIEWPORT_MODE_SET, &set, &camera);
        EXPECT_EQ(Drawn().size(), c.drawn) << &c - cases;
        EXPECT_EQ(
            (std::vector<void*>{g_pRenderManager->GetCurrentCamera(), g_pRenderManager->GetCurrentViewport(),
                                g_pRenderManager->GetCurrentViewportSet()}),
            (std::vector<void*>{c.camera, c.viewport, c.drawn ? &set : nullptr}))
            << &c - cases;
    }

    TRenderQueue overlays[2] = {};
    overlays[0].m_Name = TName("Overlay add", true);
    overlays[1].m_Name = TName("Overlay mul", true);
    scene.aRenderQueue[1] = &overlays[0];
    scene.aRenderQueue[2] = &overlays[1];
    scene.m_nQueueCount = 3;
    g_pRenderManager->SetCurrentCamera(&camera);
    g_PipelineRecorder.SetRecording(1);
    for (const size_t drawn : {0u, 1u})
    {
        if (drawn)
            Object(0.0f, 0.0f, 20.0f, 1.0f).SetQueue(&overlays[0]);
        g_PipelineRecorder.Reset();
        RenderViewports(VIEWPORT_MODE_OVERLAY, nullptr, nullptr);
        EXPECT_EQ(Drawn().size(), drawn);
        EXPECT_EQ(g_PipelineRecorder.GetStepCount(), drawn);
    }
    g_PipelineRecorder.Reset();
    g_PipelineRecorder.SetRecording(0);
}
