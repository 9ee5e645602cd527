// Ballistics: the flight curve and its end, impacts that post damage, ricochets by the game
// material with the energy rule, their effects and sounds, the impact-node ring, and projectiles
// through state images with counts and lengths refused.
#include "collisionfixture.h"
#include "core/stream/memorystream.h"
#include "engine/render/camera.h"
#include "engine/render/dynamicmesh.h"
#include "engine/render/rendermanager.h"
#include "engine/render/shader.h"
#include "engine/render/shaderlink.h"
#include "engine/system/statemanager.h"
#include "igame/ballistics/ballisticsmanager.h"
#include "igame/ballistics/trailvertex.h"
#include "igame/damage/damagemanager.h"
#include "igame/gamematerial/gamematerialmanager.h"
#include "ifx/ifxparticlemanager.h"
#include "ifx/particle.h"
#include "xaudio2/xaudio2soundmanager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
void ExpectNear(const TVector& v, f32 x, f32 y, f32 z, f32 tolerance = 1e-4f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

class BallisticsTest : public CollisionTest
{
protected:
    void SetUp() override
    {
        CollisionTest::SetUp();
        // As the game begins it: listening to the cluster, registered with the state manager.
        [[maybe_unused]] static const bool s_bBegun = (Ballistics().BeginManager(), true);
        Place("ground", Ground("ground_mesh"), 0.0f, 0.0f, 0.0f);
        m_Material.nName = g_NameDefault.GetId();
    }
    void TearDown() override
    {
        g_pParticleManager->Flush();
        Ballistics().OnClusterUnload();
        g_pGameMaterialManager->Materials().SetCount(0);
        g_pGameMaterialManager->RebuildKeys();
        g_pDamageManager->OnClusterUnload();
        CollisionTest::TearDown();
    }

    static TBallisticsManager& Ballistics() { return *g_pBallisticsManager; }

    void UseMaterial()
    {
        g_pGameMaterialManager->Materials().SetCount(0);
        g_pGameMaterialManager->Materials().Add(&m_Material);
        g_pGameMaterialManager->RebuildKeys();
    }

    // Launched at the point along the direction (up: +y, or +z for a vertical shot).
    static TProjectile Launch(const TVector& at, const TVector& forward, f32 range = 10.0f, f32 lifetime = 1.0f)
    {
        TProjectile p;
        const bool vertical = std::fabs(forward.y) > 0.99f;
        p.frame.SetOrientation(forward.Normalized(), vertical ? TVector(0, 0, 1, 0) : TVector(0, 1, 0, 0));
        p.frame.Translation() = TVector(at.x, at.y, at.z, 1.0f);
        p.range = range;
        p.lifetime = lifetime;
        p.trailLength = 2.0f;
        p.trailWidth = 0.1f;
        p.damage = {10.0f, 4.0f, 8.0f, 0.0f, 0.0f, 0.0f};
        p.prevPosition = p.frame.Translation();
        return p;
    }

    // An effect's data, as a level's material holds it.
    static TParticleEmitterData* Effect()
    {
        const u32 id = TName("sparks", true).GetId();
        return g_pParticleManager->CreateEmitterData(&id);
    }
    // How many one-shot effects run, each expected at the point with its y axis the ground's normal.
    static u32 EffectsAt(f32 x, f32 y, f32 z)
    {
        const auto& particles = static_cast<const TIFXParticleManager&>(*g_pParticleManager);
        for (u32 i = 0; i < particles.GetActiveCount(); ++i)
        {
            const TMatrix& at = *particles.GetActiveSystem(i)->pEmitter->pNode->GetWorldMatrix();
            ExpectNear(at.Translation(), x, y, z, 1e-3f);
            ExpectNear(at.AxisY(), 0.0f, 1.0f, 0.0f);
        }
        return particles.GetActiveCount();
    }

    TGameMaterial m_Material = {};
};

// The sound service as the game has it, noting what it is asked to play.
struct TRecordingSoundManager : TXAudio2SoundManager
{
    void PlaySound(TSound*& sound, TSoundData* data, TNode* node, i32, u32 play) override
    {
        plays.emplace_back(data, node, play);
        sound = nullptr;
    }
    std::vector<std::tuple<TSoundData*, TNode*, u32>> plays;
};

} // namespace

TEST_F(BallisticsTest, AProjectileFliesItsArcAndEndsAfterOneAndAHalfLifetimes)
{
    TProjectile p = Launch(TVector(0, 5, 0, 1), TVector(1, 0, 0, 0));
    p.arcHeight = 2.0f;
    p.fadeRate = 0.5f;
    ASSERT_EQ(Ballistics().Step(p, 0.5f), 0u);
    ExpectNear(p.position, 5.0f, 7.0f, 0.0f);
    ExpectNear(p.prevPosition, 5.0f, 7.0f, 0.0f);
    EXPECT_TRUE(std::fabs(p.direction.Length() - 1.0f) < 1e-5f && std::fabs(p.direction.y) < 0.02f);
    EXPECT_FLOAT_EQ(p.fade, 1.0f - 0.5f * 0.51f);
    // Without a bounce the trail grows by the distance flown.
    EXPECT_NEAR(p.trailProgress, std::sqrt(25.0f + 4.0f), 1e-4f);
    EXPECT_EQ(Ballistics().Step(p, 0.99f), 0u);
    EXPECT_EQ(Ballistics().Step(p, 0.02f), 1u);
    EXPECT_EQ(std::pair(p.time, p.lifetime), std::pair(0.0f, 0.0f));
    // A record without a lifetime (a damaged image) ends at once.
    TProjectile still = Launch(TVector(0, 5, 0, 1), TVector(1, 0, 0, 0), 10.0f, 0.0f);
    EXPECT_EQ(Ballistics().Step(still, 0.1f), 1u);
}

TEST_F(BallisticsTest, AnImpactPostsDamageAtTheHitAndEndsTheProjectile)
{
    TProjectile p = Launch(TVector(1, 5, 2, 1), TVector(0, -1, 0, 0));
    for (u32 step = 0; step < 2; ++step)
        EXPECT_EQ((std::tuple{Ballistics().Step(p, 0.3f), g_pDamageManager->GetPostedCount()}), std::make_tuple(step, step));
    // No game material at all: the neutral one, after the lookup's line.
    EXPECT_NE(m_Folder.SystemLog().find("'Default:Default' undeclared idenfifier"), std::string::npos);
    // The material's impact effect stands at the hit, its y axis the surface's normal, as often
    // as its probability says.
    m_Material.pImpactEffect = Effect();
    for (auto [probability, effects] : {std::pair{1.0f, 1u}, {0.0f, 0u}})
    {
        m_Material.impactEffectProbability = probability;
        UseMaterial();
        g_pParticleManager->Flush();
        p = Launch(TVector(1, 5, 2, 1), TVector(0, -1, 0, 0));
        ASSERT_EQ(Ballistics().Step(p, 0.6f), 1u);
        EXPECT_EQ(EffectsAt(1.0f, 0.0f, 2.0f), effects) << probability;
    }
}

TEST_F(BallisticsTest, ARicochetReflectsAndKeepsTheRangeByTheEnergyRule)
{
    m_Material.ricochetMaxCos = 1.0f;
    m_Material.ricochetProbability = 1.0f;
    m_Material.pRicocheSoundData = reinterpret_cast<TSoundData*>(&m_Material);
    m_Material.pRicocheEffect = Effect();
    m_Material.ricochetEffectProbability = 1.0f;
    UseMaterial();
    const TVector forward = TVector(1, -0.25f, 0.5f, 0).Normalized();
    const f32 c = std::fabs(forward.y);
    for (f32 loss : {0.0f, 0.5f})
    {
        m_Material.ricochetEnergyLoss = loss;
        TProjectile p = Launch(TVector(-5, 1, 0, 1), forward, 8.0f);
        // The ground lies 4 along the flight: the second step crosses it.
        EXPECT_TRUE(Ballistics().Step(p, 0.25f) == 0u && !p.HasBouncePoint());
        ASSERT_TRUE(Ballistics().Step(p, 0.35f) == 0u && p.HasBouncePoint());
        ExpectNear(p.bouncePoint, -1.0f, 0.0f, 2.0f, 1e-3f);
        ExpectNear(p.position, -1.0f, 0.01f, 2.0f, 1e-3f);
        ExpectNear(p.direction, forward.x, -forward.y, forward.z);
        EXPECT_EQ(p.time, 0.0f);
        // range x (1 - loss x (1 - |c|)): a material without loss keeps it all.
        EXPECT_NEAR(p.range, 8.0f * (1.0f - loss * (1.0f - c)), 1e-4f) << loss;
        ExpectNear(TVector(p.bounceDirection[0], p.bounceDirection[1], p.bounceDirection[2], 0.0f), forward.x,
                   forward.y, forward.z, 1e-5f);
        // After the bounce the trail grows by the share of its length flown; once whole it
        // forgets the bounce and is the trail's length again.
        const f32 progress = p.trailProgress;
        const TVector from = p.position;
        ASSERT_TRUE(Ballistics().Step(p, 0.01f) == 0u && p.HasBouncePoint());
        EXPECT_NEAR(p.trailProgress, progress + TVector::Subtract(p.position, from).Length() / p.trailLength, 1e-5f);
        // Whole to the last hair (a step that does not move), it forgets the bounce too.
        TProjectile whole = p;
        whole.trailProgress = 1.0f;
        EXPECT_TRUE(Ballistics().Step(whole, 0.0f) == 0u && !whole.HasBouncePoint());
        for (int step = 0; step < 100 && p.HasBouncePoint(); ++step)
            ASSERT_EQ(Ballistics().Step(p, 0.01f), 0u);
        EXPECT_TRUE(!p.HasBouncePoint() && p.trailProgress == p.trailLength);
    }
    // No damage; each bounce's sound waits for the main thread, its effect stands at the bounce.
    EXPECT_EQ(std::make_tuple(g_pDamageManager->GetPostedCount(), Ballistics().GetPendingSoundCount()), std::make_tuple(0u, 2u));
    EXPECT_EQ(EffectsAt(-1.0f, 0.0f, 2.0f), 2u);
    // A bounce needs both a hit flatter than the material's steepest and the draw: either one
    // missing, the same shot hits.
    for (auto [steepest, probability] : {std::pair{c, 1.0f}, {1.0f, 0.0f}})
    {
        m_Material.ricochetMaxCos = steepest;
        m_Material.ricochetProbability = probability;
        TProjectile p = Launch(TVector(-5, 1, 0, 1), forward, 8.0f);
        EXPECT_EQ(Ballistics().Step(p, 0.25f), 0u);
        EXPECT_TRUE(Ballistics().Step(p, 0.35f) == 1u && !p.HasBouncePoint()) << steepest;
    }
    EXPECT_EQ(g_pDamageManager->GetPostedCount(), 2u);
}

TEST_F(BallisticsTest, TheImpactNodeRingReusesNodeZeroAfter128Impacts)
{
    Ballistics().OnClusterLoad();
    TNode* first = Ballistics().TakeImpactNode(TVector(1, 2, 3, 1));
    EXPECT_EQ(first, &Ballistics().GetImpactNode(0));
    for (u32 i = 1; i < BALLISTICS_IMPACT_NODES; ++i)
        EXPECT_EQ(Ballistics().TakeImpactNode(TVector(0, 0, 0, 1)), &Ballistics().GetImpactNode(i));
    TNode* again = Ballistics().TakeImpactNode(TVector(4, 5, 6, 1));
    EXPECT_EQ(again, first);
    ExpectNear(again->GetWorldMatrix()->Translation(), 4, 5, 6);
    // Sounds wait for the main thread.
    m_Material.pImpactSoundData = reinterpret_cast<TSoundData*>(&m_Material);
    UseMaterial();
    TProjectile p = Launch(TVector(2, 5, 0, 1), TVector(0, -1, 0, 0));
    ASSERT_EQ(Ballistics().Step(p, 0.6f), 1u);
    EXPECT_EQ(Ballistics().GetPendingSoundCount(), 1u);
    // The main thread's update plays it on the next node of the ring, placed at the hit.
    static TRecordingSoundManager s_Sounds;
    TSoundManager* const sounds = std::exchange(g_pSoundManager, &s_Sounds);
    Ballistics().UpdateManager(1.0f / 60.0f);
    g_pSoundManager = sounds;
    EXPECT_EQ(s_Sounds.plays, (decltype(s_Sounds.plays){{m_Material.pImpactSoundData, &Ballistics().GetImpactNode(1), 1u}}));
    EXPECT_EQ(std::make_tuple(Ballistics().GetPendingSoundCount(), Ballistics().GetImpactNodeIndex()), std::make_tuple(0u, 2u));
    ExpectNear(Ballistics().GetImpactNode(1).GetWorldMatrix()->Translation(), 2, 0, 0, 1e-3f);
    // A level's unload takes the projectiles still flying and the sounds still waiting.
    p = Launch(TVector(2, 5, 0, 1), TVector(0, -1, 0, 0));
    ASSERT_EQ(Ballistics().Step(p, 0.6f), 1u);
    Ballistics().Projectiles().Add(Launch(TVector(0, 5, 0, 1), TVector(1, 0, 0, 0)));
    g_pCluster->Clear();
    EXPECT_EQ(std::make_tuple(Ballistics().Projectiles().GetCount(), Ballistics().GetPendingSoundCount()), std::make_tuple(0u, 0u));
}

// The physics step may run on another worker: a projectile's ray waits for it to end.
TEST_F(BallisticsTest, ARayWaitsForThePhysicsStepToEnd)
{
    std::atomic<bool> held = false;
    std::thread step([&] {
        g_pDynamicsManager->Lock();
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        g_pDynamicsManager->Unlock();
    });
    while (!held)
        std::this_thread::yield();
    const auto start = std::chrono::steady_clock::now();
    TProjectile p = Launch(TVector(0, 5, 0, 1), TVector(1, 0, 0, 0));
    EXPECT_EQ(Ballistics().Step(p, 0.1f), 0u);
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.25);
    step.join();
}

namespace
{
// A stand-in for the device's trail buffer: what each draw was given.
struct TRecordingMesh : TDynamicMesh
{
    void* LockVertices(u32 count) override { return vertices.data(); }
    void Draw(u32 count, TShader* shader) override { draws.push_back({count, shader->aTexture[0]}); }
    void Reset() override { ++resets; }
    void Release() override {}

    std::vector<TTrailVertex> vertices = std::vector<TTrailVertex>(TRAIL_BATCH_VERTICES);
    std::vector<std::pair<u32, TTexture*>> draws;
    u32 resets = 0;
};

struct TStubShader : TShader
{
    i32 Begin(TNodeObject*, const TMeshDescription*, TMaterial*) override { return 0; }
    void End() override {}
    void SetDefine(const TName&, const TName&) override {}
    void RemoveDefine(const TName&) override {}
};
} // namespace

// Each material's vertices draw with its texture bound for the draw only; a full batch draws
// before more is taken, and more than a batch is refused.
TEST(TrailBatch, DrawsEachMaterialsVerticesWithItsTexture)
{
    TRecordingMesh mesh;
    TStubShader shader;
    u8 textures[3];
    TTexture* const shown = reinterpret_cast<TTexture*>(&textures[0]);
    TTexture* const smoke = reinterpret_cast<TTexture*>(&textures[1]);
    TTexture* const tracer = reinterpret_cast<TTexture*>(&textures[2]);
    shader.SetTexture(0, shown);
    TTrailBatch batch;
    batch.Attach(&mesh);
    batch.SetMaterial(&shader, smoke);
    ASSERT_NE(batch.Reserve(6), nullptr);
    batch.SetMaterial(&shader, smoke);
    EXPECT_EQ(batch.GetPending(), 6u);
    batch.SetMaterial(&shader, tracer);
    ASSERT_NE(batch.Reserve(TRAIL_BATCH_VERTICES - 6), nullptr);
    ASSERT_NE(batch.Reserve(6), nullptr);
    ASSERT_NE(batch.Reserve(1), nullptr);
    EXPECT_EQ(batch.Reserve(TRAIL_BATCH_VERTICES + 1), nullptr);
    batch.Flush();
    using TDraws = std::vector<std::pair<u32, TTexture*>>;
    EXPECT_EQ(mesh.draws, (TDraws{{6, smoke}, {TRAIL_BATCH_VERTICES, tracer}, {1, tracer}}));
    EXPECT_EQ(shader.aTexture[0], shown);
    // What was taken and never drawn is dropped at a reset.
    ASSERT_NE(batch.Reserve(3), nullptr);
    batch.Reset();
    batch.Flush();
    EXPECT_EQ(std::make_tuple(mesh.draws.size(), mesh.resets), std::make_tuple(std::size_t(3), 1u));
}

// The render pass draws every flying trail in one batch on "TrailShader" (no camera or no
// shader: nothing), facing the camera: three quads for a straight trail, two after a bounce; the
// buffer is made in the trail layout (position, texture coordinates, colour).
TEST_F(BallisticsTest, TheRenderPassDrawsEachTrailFacingTheCamera)
{
    static TRecordingMesh s_Mesh;
    static TMeshDescription s_Made = {};
    static TStubShader s_Shader;
    auto* const create = std::exchange(g_pCreateDynamicMesh, [](u32, const TMeshDescription& format) -> TDynamicMesh* {
        s_Made = format;
        return &s_Mesh;
    });
    auto* const find = g_pFindShader;
    TProjectile p = Launch(TVector(0, 0, 8, 1), TVector(0, 0, 1, 0));
    p.position = TVector(0.0f, 0.0f, 10.0f, 1.0f);
    p.direction = TVector(0.0f, 0.0f, 1.0f, 1.0f);
    p.trailProgress = 5.0f;
    TProjectile bounced = p;
    bounced.bouncePoint = TVector(0.0f, 0.0f, 9.0f, 1.0f);
    bounced.bounceDirection[0] = 1.0f;
    bounced.trailProgress = 0.5f;
    Ballistics().Projectiles().Add(p);
    Ballistics().Projectiles().Add(bounced);
    TCamera camera;
    camera.m_Placement.Translation() = TVector(10.0f, 0.0f, 10.0f, 1.0f);
    for (auto [seen, shader] : {std::pair{(TCamera*)nullptr, true}, {&camera, false}, {&camera, true}})
    {
        g_pRenderManager->SetCurrentCamera(seen);
        g_pFindShader = shader ? +[](const TName& name) -> TShader* { return name == TName("TrailShader") ? &s_Shader : nullptr; }
                               : nullptr;
        Ballistics().RenderManager();
    }
    g_pRenderManager->SetCurrentCamera(nullptr);
    g_pFindShader = find;
    g_pCreateDynamicMesh = create;
    using TDraws = std::vector<std::pair<u32, TTexture*>>;
    EXPECT_EQ(s_Mesh.draws, (TDraws{{TRAIL_STRAIGHT_VERTICES + TRAIL_BOUNCE_VERTICES, nullptr}}));
    // The head quad reaches the whole length back, at the trail's width.
    const TTrailVertex* head = s_Mesh.vertices.data();
    EXPECT_EQ(std::vector<f32>({10.0f, 8.0f, 8.0f}), std::vector<f32>({head[0].aPosition[2], head[1].aPosition[2], head[2].aPosition[2]}));
    EXPECT_NEAR(0.2f, std::fabs(head[1].aPosition[1] - head[2].aPosition[1]), 1e-5f);
    std::vector<u32> elements = {s_Made.nStride, s_Made.nElementCount};
    for (u32 i = 0; i < 3; ++i)
        elements.insert(elements.end(), {s_Made.aElement[i].nFirst, s_Made.aElement[i].nUsage, s_Made.aElement[i].nType});
    EXPECT_EQ(elements, std::vector<u32>({24u, 3u, 0u, MESH_USAGE_POSITION, MESH_TYPE_FLOAT3, 12u, MESH_USAGE_TEXCOORD,
                                          MESH_TYPE_FLOAT2, 20u, MESH_USAGE_COLOUR, MESH_TYPE_COLOUR}));
}

TEST_F(BallisticsTest, ProjectilesGoThroughAStateImageAndBadImagesAreRefused)
{
    TBallisticsManager::TProjectiles& list = Ballistics().Projectiles();
    for (int i = 0; i < 3; ++i)
        list.Add(Launch(TVector(static_cast<f32>(i), 5, 0, 1), TVector(1, 0, 0, 0)));
    // Saved and loaded by the state manager: the count, then the records as they lie.
    const std::string records(reinterpret_cast<const char*>(list.GetData()), 3 * sizeof(TProjectile));
    TMemoryStream saved;
    ASSERT_EQ(g_pStateManager->_Save(saved), STATE_DONE);
    const std::string written(reinterpret_cast<const char*>(saved.GetData()), saved.GetSize());
    const size_t at = written.find(records);
    ASSERT_TRUE(at != std::string::npos && at >= 4);
    EXPECT_EQ(written.substr(at - 4, 4), std::string("\3\0\0\0", 4));
    list.SetCount(0);
    saved.Seek(0, 0);
    ASSERT_EQ(g_pStateManager->_Load(saved), STATE_DONE);
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(std::memcmp(list.GetData(), records.data(), records.size()), 0);

    // 512 records are the last count taken; 513 and a short image are refused, nothing changed.
    auto image = [](u32 count, u32 records) {
        TMemoryStream* stream = new TMemoryStream;
        stream->Write(&count, 4);
        const TProjectile p;
        for (u32 i = 0; i < records; ++i)
            stream->Write(&p, sizeof p);
        stream->Seek(0, 0);
        return std::unique_ptr<TMemoryStream>(stream);
    };
    for (const auto& [count, records, refused, kept] : {std::tuple{513u, 513u, true, 3u}, {2u, 1u, true, 3u}, {512u, 512u, false, 512u}})
    {
        EXPECT_EQ(Ballistics().LoadState(3, *image(count, records)) != 0, refused) << count;
        EXPECT_EQ(list.GetCount(), kept) << count;
    }
    const std::string log = m_Folder.SystemLog();
    for (const char* line : {"513 projectiles in the state image: at most 512 fly", "the state image ends before its 2 projectiles"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // A finished projectile's place goes to the last one.
    list.SetCount(0);
    list.Add(Launch(TVector(0, 5, 0, 1), TVector(0, -1, 0, 0)));
    list.Add(Launch(TVector(3, 5, 0, 1), TVector(1, 0, 0, 0)));
    Ballistics().ThreadUpdateManager(0.6f);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_NEAR(list[0].position.x, 9.0f, 1e-4f);
}
