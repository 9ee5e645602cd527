#include "engine/render/lightset.h"
#include "engine/render/rendercontext.h"
#include "engine/render/renderobject.h"
#include "engine/render/renderqueue.h"
#include "engine/render/renderscene.h"
#include "engine/render/renderscenemanager.h"
#include "engine/system/managermanager.h"
#include "engine/system/scenetypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class TTestObject : public TRenderObject
{
public:
    TTestObject(i32 id, std::vector<i32>* log, f32 z) : m_nId(id), m_pLog(log)
    {
        m_World = TMatrix(1.0f);
        m_World.aRow[3] = TVector(0.0f, 0.0f, z, 1.0f);
    }
    const TMatrix* GetMatrix() override { return &m_World; }
    void Draw(TRenderContext* context) override
    {
        m_pLog->push_back(m_nId);
        if (m_pDefines)
            m_pDefines->push_back(context->GetDefineCount());
    }

    i32 m_nId;
    std::vector<i32>* m_pLog;
    std::vector<u32>* m_pDefines = nullptr;
    TMatrix m_World;
};

struct RenderQueueTest : testing::Test
{
    TRenderQueue queue{};
    std::vector<i32> log;
    TRenderContext context;
};

// Writes down each queue it hears of and how many members had been drawn by then.
class TQueueListener : public TRenderSceneMethods
{
public:
    TQueueListener(const char* name, std::vector<std::string>* heard, const std::vector<i32>* drawn)
        : m_pName(name), m_pHeard(heard), m_pDrawn(drawn)
    {
    }
    void BeforeQueue(TRenderQueue* queue) override { Note("before", queue); }
    void AfterQueue(TRenderQueue* queue) override { Note("after", queue); }

private:
    void Note(const char* when, TRenderQueue* queue)
    {
        m_pHeard->push_back(std::string(m_pName) + " " + when + " " + queue->m_Name.GetText() + " " +
                            std::to_string(m_pDrawn->size()));
    }

    const char* m_pName;
    std::vector<std::string>* m_pHeard;
    const std::vector<i32>* m_pDrawn;
};

// A scene of three queues drawn as a viewport draws every scene, with two listeners: "Normal"
// and "Feather blend" (drawn twice) flagged to be heard, "Quiet" not but drawn with a define of
// its own; one member each, inside the view of no camera, noting how many defines it draws with.
struct QueueListenerTest : RenderQueueTest
{
    QueueListenerTest()
    {
        g_ManagerManager.Initialize();
        const char* names[] = {"Normal", "Quiet", "Feather blend"};
        const u32 flags[] = {RENDER_QUEUE_NOTIFY, RENDER_QUEUE_DEFINE, RENDER_QUEUE_NOTIFY};
        scene.m_nQueueCount = 3;
        for (u32 i = 0; i < 3; ++i)
        {
            queues[i].m_Name = TName(names[i], true);
            queues[i].m_nFlags = RENDER_QUEUE_ENABLED | flags[i];
            scene.aRenderQueue[i] = &queues[i];
            members.push_back(std::make_unique<TTestObject>(static_cast<i32>(i), &log, 0.5f));
            members.back()->SetQueue(&queues[i]);
            members.back()->m_pDefines = &defines;
        }
        queues[1].m_Define = TName("DQuiet");
        g_pRenderSceneManager->Scenes().Add(&scene);
        g_pRenderSceneManager->AddListener(&first);
        g_pRenderSceneManager->AddListener(&second);
    }
    ~QueueListenerTest() override
    {
        g_pRenderSceneManager->RemoveListener(&first);
        g_pRenderSceneManager->RemoveListener(&second);
        g_pRenderSceneManager->Scenes().SetCount(0);
        for (auto& member : members)
            member->RemoveFromQueue();
    }

    TRenderQueue queues[3]{};
    TRenderScene scene{};
    std::vector<std::unique_ptr<TTestObject>> members;
    std::vector<std::string> heard;
    std::vector<u32> defines;
    TQueueListener first{"1", &heard, &log};
    TQueueListener second{"2", &heard, &log};
};
} // namespace

TEST_F(RenderQueueTest, UnsortedQueuesKeepListOrderAndSortedOnesDrawNearestFirstAndAtMost2048)
{
    std::vector<std::unique_ptr<TTestObject>> objects;
    const auto fill = [&](i32 count, auto distance) {
        for (auto& o : objects)
            o->RemoveFromQueue();
        objects.clear();
        log.clear();
        for (i32 i = 0; i < count; ++i)
        {
            objects.push_back(std::make_unique<TTestObject>(i, &log, distance(i)));
            objects.back()->SetQueue(&queue);
        }
    };
    const auto passAll = [](TRenderObject*, const TMatrix*, void*) -> u32 { return 1; };
    const f32 distances[] = {5.0f, 1.0f, 9.0f, 3.0f, 7.0f, 2.0f, 8.0f};
    fill(7, [&](i32 i) { return distances[i]; });
    queue.Render(&context, [](TRenderObject* o, const TMatrix*, void*) -> u32 { return o->GetMatrix()->aRow[3].z > 2.0f; },
                 nullptr);
    EXPECT_EQ((std::vector<i32>{0, 2, 3, 4, 6}), log);
    log.clear();
    queue.m_nFlags = RENDER_QUEUE_SORTED;
    queue.Render(&context, passAll, nullptr);
    EXPECT_EQ((std::vector<i32>{1, 5, 3, 0, 4, 6, 2}), log);
    // The first 2,048 in list order are drawn; the rest wait for another pass. The nearest
    // member comes last in the list and is left out.
    fill(2050, [](i32 i) { return 3000.0f - static_cast<f32>(i); });
    queue.Render(&context, passAll, nullptr);
    ASSERT_EQ(2048u, log.size());
    EXPECT_EQ(2047, log.front());
    EXPECT_EQ(0, log.back());
    fill(0, [](i32) { return 0.0f; });
}

// Every listener hears a flagged queue once before and once after each pass over its members,
// in the order they were added, frame after frame; a queue's defines (the feather blend's second
// pass sets two) are gone once it has drawn.
TEST_F(QueueListenerTest, ListenersHearAFlaggedQueueBeforeAndAfterEachPass)
{
    for (i32 frame = 0; frame < 2; ++frame)
    {
        heard.clear();
        log.clear();
        defines.clear();
        g_pRenderSceneManager->RenderAllScenes(&context);
        EXPECT_EQ((std::vector<i32>{0, 1, 2, 2}), log) << frame;
        EXPECT_EQ((std::vector<u32>{0, 1, 0, 2}), defines) << frame;
        EXPECT_EQ(0u, context.GetDefineCount()) << frame;
        EXPECT_EQ((std::vector<std::string>{"1 before Normal 0", "2 before Normal 0", "1 after Normal 1",
                                            "2 after Normal 1", "1 before Feather blend 2", "2 before Feather blend 2",
                                            "1 after Feather blend 3", "2 after Feather blend 3",
                                            "1 before Feather blend 3", "2 before Feather blend 3",
                                            "1 after Feather blend 4", "2 after Feather blend 4"}),
                  heard)
            << frame;
    }
}

// A scene draws its enabled queues in table order up to its count (cut to the table), after
// switching its light set on; its queues are found by name within the count alone.
TEST_F(QueueListenerTest, AScenesEnabledQueuesUpToItsCountDrawAfterItsLightSetIsOn)
{
    TLightSet lights{};
    scene.pLightSet = &lights;
    const struct
    {
        i32 count;
        u32 quietFlags;
        std::vector<i32> drawn;
    } cases[] = {{3, 0, {0, 2, 2}},
                 {2, RENDER_QUEUE_ENABLED, {0, 1}},
                 {-1, RENDER_QUEUE_ENABLED, {}},
                 {static_cast<i32>(RENDER_SCENE_QUEUE_CAPACITY) + 1, RENDER_QUEUE_ENABLED, {0, 1, 2, 2}}};
    for (const auto& c : cases)
    {
        scene.m_nQueueCount = c.count;
        queues[1].m_nFlags = c.quietFlags;
        lights.m_nFlags = 0;
        log.clear();
        g_pRenderSceneManager->RenderAllScenes(&context);
        EXPECT_EQ(c.drawn, log) << c.count;
        EXPECT_EQ(LIGHT_SET_ON, lights.m_nFlags) << c.count;
        EXPECT_EQ(c.count > 2 ? &queues[2] : nullptr, scene.FindQueue(TName("Feather blend"))) << c.count;
    }
    scene.pLightSet = nullptr;
}

// The manager keeps 32 listeners (a 33rd is refused with an error line), drops one from the
// middle keeping the others' order, and a new scene array forgets the current scene.
TEST_F(QueueListenerTest, ListenersAreKeptInOrderUpToTheirCapacityAndANewSceneArrayDropsTheCurrentScene)
{
    std::vector<TQueueListener> more(RENDER_SCENE_LISTENER_CAPACITY - 1, TQueueListener("more", &heard, &log));
    for (u32 i = 0; i + 2 < RENDER_SCENE_LISTENER_CAPACITY; ++i)
        EXPECT_EQ(0u, g_pRenderSceneManager->AddListener(&more[i])) << i;
    EXPECT_EQ(1u, g_pRenderSceneManager->AddListener(&more.back()));
    EXPECT_EQ(RENDER_SCENE_LISTENER_CAPACITY, g_pRenderSceneManager->GetListenerCount());
    g_pRenderSceneManager->RemoveListener(&more[3]);
    EXPECT_EQ(RENDER_SCENE_LISTENER_CAPACITY - 1, g_pRenderSceneManager->GetListenerCount());
    EXPECT_EQ(&more[4], g_pRenderSceneManager->GetListener(5));
    EXPECT_EQ(&more[RENDER_SCENE_LISTENER_CAPACITY - 3], g_pRenderSceneManager->GetListener(RENDER_SCENE_LISTENER_CAPACITY - 2));
    for (TQueueListener& listener : more)
        g_pRenderSceneManager->RemoveListener(&listener);
    EXPECT_EQ(2u, g_pRenderSceneManager->GetListenerCount());

    g_pRenderSceneManager->SetCurrentScene(&scene);
    g_pRenderSceneManager->SetArray(RenderQueueDecl().GetTypeId(), nullptr, 0);
    EXPECT_EQ(&scene, g_pRenderSceneManager->GetCurrentScene());
    g_pRenderSceneManager->SetArray(RenderSceneDecl().GetTypeId(), nullptr, 0);
    EXPECT_EQ(nullptr, g_pRenderSceneManager->GetCurrentScene());
}
