// The particle manager: the spawn pool (full, reuse, order, sub-effects), the frame update and
// its switch, the console, and the particle budget.
#include "particlefixture.h"

#include "core/stream/memorystream.h"
#include "engine/render/canvasmanager.h"
#include "engine/system/command/commandinstruction.h"
#include "engine/system/command/commandmanager.h"
#include "engine/system/command/variable.h"
#include "support/consolelines.h"
#include "support/recordingcanvas.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
class TCountingCanvas : public TRecordingCanvas
{
public:
    void Flush() override { ++flushes; }
    u32 flushes = 0;
};

class ManagerTest : public ParticleTest
{
protected:
    // An effect that is over at its first update (no rate), and one that lasts.
    void SetUp() override
    {
        ParticleTest::SetUp();
        m_pBrief = MakeData("brief", 1);
        m_pLasting = MakeData("lasting", 1);
        m_pLasting->Rate = {1.0f, 0.0f};
    }
    TParticleSystem* Spawn(TParticleEmitterData* data)
    {
        const TMatrix at(1.0f);
        return Manager().SpawnEffect(data, nullptr, nullptr, nullptr, &at, nullptr);
    }
    std::vector<TParticleSystem*> Active() const
    {
        std::vector<TParticleSystem*> active;
        for (u32 i = 0; i < Manager().GetActiveCount(); ++i)
            active.push_back(Manager().GetActiveSystem(i));
        return active;
    }

    TIParticleEmitterData* m_pBrief = nullptr;
    TIParticleEmitterData* m_pLasting = nullptr;
};
} // namespace

TEST_F(ManagerTest, The513thSpawnIsRefusedAndTheLastFreedRecordComesBackFirst)
{
    std::vector<TParticleSystem*> spawned;
    for (u32 i = 0; i < PARTICLE_POOL_SIZE; ++i)
        spawned.push_back(Spawn(i % 100 == 7 ? m_pBrief : m_pLasting));
    EXPECT_EQ(Spawn(m_pLasting), nullptr);
    EXPECT_EQ(std::pair(Manager().GetActiveCount(), Manager().GetFreeCount()), std::pair(512u, 0u));
    EXPECT_EQ(Manager().GetPoolHighWater(), PARTICLE_POOL_SIZE);

    // The brief ones end at the first update; the others keep their order.
    Manager().Update(0.1f);
    std::vector<TParticleSystem*> kept;
    for (u32 i = 0; i < PARTICLE_POOL_SIZE; ++i)
        if (i % 100 != 7)
            kept.push_back(spawned[i]);
    EXPECT_EQ(Active(), kept);
    EXPECT_EQ(std::tuple(Manager().GetFreeCount(), spawned[507]->m_nState, Manager().GetFrameList().GetCount()),
              std::tuple(6u, PARTICLE_SYSTEM_RELEASED, 506));
    // The last one freed (the 508th spawned) is taken again first.
    EXPECT_EQ(Spawn(m_pLasting), spawned[507]);
    EXPECT_EQ(Spawn(m_pLasting), spawned[407]);
    EXPECT_EQ(Active().back(), spawned[407]);
}

TEST_F(ManagerTest, SubEffectsTakeARecordEachAndEndOnTheirOwn)
{
    TIParticleEmitterData* parent = MakeData("parent", 4);
    parent->Rate = {1.0f, 0.0f};
    parent->aSubEmitter[0] = m_pBrief;
    parent->aSubEmitter[1] = m_pLasting;
    parent->m_nSubEmitterCount = 2;
    TParticleSystem* system = Spawn(parent);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(Manager().GetActiveCount(), 3u);
    ASSERT_EQ(system->m_nSubSystemCount, 2);
    TParticleSystem* second = system->aSubSystem[1];
    EXPECT_EQ(second->pEmitter->pEmitterData, m_pLasting);
    // The sub-effects hang on the effect's node, and stop and start again with it, but for one
    // whose flag word is 0.
    EXPECT_EQ(second->pEmitter->GetNode()->GetParent(), system->pEmitter->GetNode());
    TParticleSystem* first = system->aSubSystem[0];
    first->m_nFlags = 0;
    system->Stop(1);
    EXPECT_EQ(std::pair(first->IsRunning(), second->IsRunning()), std::pair(1u, 0u));
    first->Stop(1);
    system->Start();
    EXPECT_EQ(std::pair(first->IsRunning(), second->IsRunning()), std::pair(0u, 1u));

    Manager().Update(0.1f);
    EXPECT_EQ(Manager().GetActiveCount(), 2u);
    // The released one is no longer the parent's: its record may carry another effect now.
    EXPECT_TRUE(!system->aSubSystem[0] && system->aSubSystem[1] == second);
    TParticleSystem* another = Spawn(m_pLasting);
    EXPECT_TRUE(another == Manager().GetActiveSystem(2) && !system->aSubSystem[0]);

    // A data whose sub-emitter leads back to itself spawns each once down the path.
    TIParticleEmitterData* looped = MakeData("looped", 1);
    looped->Rate = {1.0f, 0.0f};
    looped->aSubEmitter[0] = looped;
    looped->m_nSubEmitterCount = 1;
    Manager().Flush();
    TParticleSystem* cycle = Spawn(looped);
    ASSERT_NE(cycle, nullptr);
    EXPECT_EQ(std::pair(Manager().GetActiveCount(), cycle->m_nSubSystemCount), std::pair(1u, 0));

    // Ten levels: eight below the top are spawned, the ninth not; the brief top stays while its
    // sub-effects run.
    Manager().Flush();
    std::vector<TIParticleEmitterData*> chain{MakeData("chain0", 1)};
    for (int level = 1; level <= 9; ++level)
    {
        chain.push_back(MakeData(("chain" + std::to_string(level)).c_str(), 1));
        chain.back()->Rate = {1.0f, 0.0f};
        chain[level - 1]->aSubEmitter[0] = chain.back();
        chain[level - 1]->m_nSubEmitterCount = 1;
    }
    TParticleSystem* top = Spawn(chain[0]);
    EXPECT_EQ(Manager().GetActiveCount(), 9u);
    Manager().Update(0.1f);
    EXPECT_EQ(std::pair(Manager().GetActiveCount(), top->m_nState), std::pair(9u, PARTICLE_SYSTEM_RUNNING));
}

TEST_F(ManagerTest, TheEnableSwitchStopsUpdatesReleasesAndTheCanvasFlush)
{
    TCountingCanvas canvas;
    TCanvasManager* previous = g_pCanvasManager;
    g_pCanvasManager = &canvas;
    TParticleSystem* brief = Spawn(m_pBrief);
    TCommandManager::Instance().FindVariable(TName("ifx.enable"))->SetInt(0);
    EXPECT_FALSE(Manager().IsEnabled());
    Manager().Update(0.1f);
    Manager().RenderManager();
    EXPECT_EQ(std::tuple(EmitterOf(brief)->m_fElapsed, Manager().GetActiveCount(), Manager().GetFrameList().GetCount(),
                         canvas.flushes),
              std::tuple(0.0f, 1u, 0, 0u));

    TCommandManager::Instance().FindVariable(TName("ifx.enable"))->SetInt(1);
    Manager().Update(0.1f);
    Manager().RenderManager();
    EXPECT_EQ(std::pair(Manager().GetActiveCount(), canvas.flushes), std::pair(0u, 1u));
    g_pCanvasManager = previous;
}

TEST_F(ManagerTest, TheConsoleListsAndRestartsTheSystems)
{
    TIParticleEmitterData* data = MakeData("listed", 8);
    data->StartBurst = {3.0f, 1.0f};
    TIParticleSystem* first = MakeSystem(data);
    first->m_Name = TName("smoke_first", true);
    TIParticleSystem* second = MakeSystem(data);
    second->m_Name.SetId(TName("unnamed_text").GetId());
    TConsoleLines printed;
    EXPECT_EQ(printed.Run("ifx.list"), (std::vector<std::string>{"smoke_first", ""}));

    // Only a run executes them.
    printed.lines.clear();
    TCommand* list = TCommandManager::Instance().FindCommand(TName("ifx.list"));
    ASSERT_NE(list, nullptr);
    TCommandInstruction instruction = {};
    list->Execute(instruction, COMMAND_LINK);
    EXPECT_TRUE(printed.lines.empty());
    TCommand* restart = TCommandManager::Instance().FindCommand(TName("ifx.restart"));
    ASSERT_NE(restart, nullptr);
    restart->Execute(instruction, COMMAND_LINK);
    EXPECT_FALSE(first->IsRunning());
    TCommandManager::Instance().ExecuteText("ifx.restart");
    EXPECT_TRUE(first->IsRunning() && second->IsRunning());
    EXPECT_EQ(LiveCount(first), 3);
}

// A state saved or loaded takes every effect away at its first pass: no image keeps one.
TEST_F(ManagerTest, AStateSavedOrLoadedTakesTheEffectsAway)
{
    for (const auto& [load, pass, active] : {std::tuple{false, 1u, 1u}, {false, 0u, 0u}, {true, 1u, 1u}, {true, 0u, 0u}})
    {
        Manager().Flush();
        Spawn(m_pLasting);
        TMemoryStream stream;
        EXPECT_EQ(load ? Manager().LoadState(pass, stream) : Manager().SaveState(pass, stream), 0);
        EXPECT_EQ(Manager().GetActiveCount(), active) << load << " " << pass;
    }
}

// A stored system's particle-array words are the writing run's (its heap): a load forgets them,
// and the system takes storage of its own, given back when its level goes.
TEST_F(ManagerTest, ALoadedSystemNeverUsesItsStoredParticleWords)
{
    TIParticleEmitterData* data = MakeData("stored", 8);
    data->Rate = {10.0f, 0.0f};
    TParticleSystem* written = Manager().CreateSystem(Manager().CreateEmitter(nullptr, data));
    // An owned capacity, a count and an address that mean nothing in this run.
    const u32 garbage[3] = {8, 8, 0xDEAD0040u};
    u32 own[3];
    std::memcpy(own, static_cast<void*>(&written->aParticle), sizeof own);
    std::memcpy(static_cast<void*>(&written->aParticle), garbage, sizeof garbage);
    TMemoryStream stream;
    TClusterManager* managers[] = {&Manager()};
    const i32 saved = g_pCluster->SaveToStream(stream, managers, 1);
    std::memcpy(static_cast<void*>(&written->aParticle), own, sizeof own);
    ASSERT_EQ(saved, 0);
    const std::vector<u8> image(stream.GetData(), stream.GetData() + stream.GetSize());
    ASSERT_NE(std::search(image.begin(), image.end(), reinterpret_cast<const u8*>(garbage),
                          reinterpret_cast<const u8*>(garbage + 3)),
              image.end());

    g_pCluster->ClearListeners();
    g_pCluster->AddListener(&Manager());
    // Loaded twice as a level is, each load clearing the one before; a load gives back what the
    // pool's records held, so the loaded system's storage is all there is.
    std::vector<u8> loads[2] = {image, image};
    for (std::vector<u8>& level : loads)
    {
        ASSERT_EQ(g_pCluster->Load(level.data(), static_cast<u32>(level.size()), 0), 0);
        ASSERT_EQ(Manager().GetSystemCount(), 1);
        TParticleSystem* system = Manager().GetSystem(0);
        ASSERT_EQ(std::tuple(system->aParticle.GetData(), system->aParticle.GetCount(), system->aParticle.IsOwned()),
                  std::tuple(nullptr, 0, false));
        system->Start();
        Manager().Update(0.5f);
        EXPECT_EQ(std::tuple(system->aParticle.GetCount(), LiveCount(system), TIParticleSystem::GetReservedParticles()),
                  std::tuple(8, 5, 8));
    }
    g_pCluster->Clear();
    EXPECT_EQ(TIParticleSystem::GetReservedParticles(), 0);
    g_pCluster->ClearListeners();
}

TEST_F(ManagerTest, AllEffectsTogetherHoldABudgetOfParticles)
{
    TIParticleEmitterData* huge = MakeData("huge", PARTICLE_MAX_PARTICLES);
    huge->Rate = {1.0f, 0.0f};
    // Whatever earlier effects of the run keep, the rest of the budget is for these.
    std::vector<TParticleSystem*> systems;
    i32 held = 0;
    while (TIParticleSystem::GetReservedParticles() < PARTICLE_BUDGET && systems.size() < 8)
    {
        TParticleSystem* system = Spawn(huge);
        ASSERT_NE(system, nullptr);
        systems.push_back(system);
        held += system->aParticle.GetCount();
    }
    EXPECT_EQ(TIParticleSystem::GetReservedParticles(), PARTICLE_BUDGET);
    // One more gets what its record already holds, with a line.
    TParticleSystem* last = Spawn(huge);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->aParticle.GetCount() <= PARTICLE_MAX_PARTICLES &&
                TIParticleSystem::GetReservedParticles() == PARTICLE_BUDGET);
    // Flushed and given back at a load, the storage returns to the budget.
    Manager().OnClusterLoad();
    EXPECT_EQ(TIParticleSystem::GetReservedParticles(), 0);
    EXPECT_GT(held, PARTICLE_MAX_PARTICLES);
}
