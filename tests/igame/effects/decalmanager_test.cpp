// The decal manager's pools: one per {object, decal data} in byte order, rings of 16,000
// vertices, the 65th pool refused, clearing, the cluster load's reset and the console; baked
// pools whose vertex count their block cannot hold.
#include "engine/render/decal.h"
#include "engine/render/decaldata.h"
#include "engine/render/staticdecalpool.h"
#include "engine/system/command/commandmanager.h"
#include "igame/effects/decalmanager.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

namespace
{
class DecalManagerTest : public ::testing::Test
{
protected:
    ~DecalManagerTest() override { g_pDecalManager->OnClusterLoad(); }

    // An object at that address (only the address is a key).
    static const void* Object(uintptr_t at) { return reinterpret_cast<const void*>(at); }

    TDecalData m_aData[2]{};
    TDecal m_aDecal[2]{};
    void SetUp() override
    {
        g_pDecalManager->OnClusterLoad();
        m_aDecal[0].pDecalData = &m_aData[0];
        m_aDecal[1].pDecalData = &m_aData[1];
    }
};
} // namespace

TEST_F(DecalManagerTest, OnePoolAKeyKeptInByteOrder)
{
    TDecalManager& manager = *g_pDecalManager;
    // Same data on the same object share a pool; on another object it makes another.
    TDecalPool* a = manager.GetPool(Object(0x1000), &m_aDecal[0]);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(manager.GetPool(Object(0x1000), &m_aDecal[0]), a);
    EXPECT_NE(manager.GetPool(Object(0x2000), &m_aDecal[0]), a);
    EXPECT_NE(manager.GetPool(Object(0x1000), &m_aDecal[1]), a);
    EXPECT_EQ(manager.GetPoolCount(), 3u);
    EXPECT_EQ(manager.GetPool(Object(0x1000), nullptr), nullptr);

    // Keys that differ only in high bytes (the byte order is not the numeric one) are all found
    // after inserts in any order; a float-step search misses some of these.
    std::vector<uintptr_t> addresses;
    for (u32 i = 0; i < 40; ++i)
        addresses.push_back((i * 0x9E3779B1u) & 0xFFFFFF00u);
    for (uintptr_t at : addresses)
        manager.GetPool(Object(at), &m_aDecal[1]);
    for (uintptr_t at : addresses)
    {
        const TDecalPool* pool = manager.FindPool(Object(at), &m_aData[1]);
        EXPECT_EQ(pool ? pool->GetObject() : nullptr, Object(at));
    }
    EXPECT_EQ(manager.FindPool(Object(0x3000), &m_aData[0]), nullptr);
}

TEST_F(DecalManagerTest, TheRingWrapsTheDrawnCountStaysAndTheSixtyFifthPoolIsRefused)
{
    TDecalPool* pool = g_pDecalManager->GetPool(Object(0x10), &m_aDecal[0]);
    ASSERT_NE(pool, nullptr);
    const TDecalVertex* const first = pool->GetVertices();
    using TAt = std::vector<const TDecalVertex*>;
    // The last batch that fits behind, then one that does not: it starts again at vertex 0, all
    // stays drawn.
    EXPECT_EQ(TAt({pool->Reserve(15999), pool->Reserve(1)}), TAt({first, first + 15999}));
    EXPECT_EQ(pool->GetDrawnCount(), DECAL_POOL_VERTICES);
    EXPECT_EQ(TAt({pool->Reserve(3), pool->Reserve(DECAL_POOL_VERTICES + 1)}), TAt({first, nullptr}));
    EXPECT_EQ(std::pair(pool->GetWritePosition(), pool->GetDrawnCount()), std::pair(3u, DECAL_POOL_VERTICES));

    // Cleared: nothing drawn, pools and keys stay, writing starts again at 0.
    const u32 pools = g_pDecalManager->GetPoolCount();
    // Only a run clears.
    TCommand* clear = TCommandManager::Instance().FindCommand(TName("effect.decals.clear"));
    ASSERT_NE(clear, nullptr);
    TCommandInstruction instruction = {};
    clear->Execute(instruction, COMMAND_LINK);
    EXPECT_EQ(pool->GetDrawnCount(), DECAL_POOL_VERTICES);
    TCommandManager::Instance().ExecuteText("effect.decals.clear");
    EXPECT_EQ(std::pair(pool->GetDrawnCount(), g_pDecalManager->GetPoolCount()), std::pair(0u, pools));
    EXPECT_EQ(g_pDecalManager->GetPool(Object(0x10), &m_aDecal[0]), pool);
    EXPECT_EQ(pool->Reserve(6), first);
    // A cluster load forgets them.
    g_pDecalManager->OnClusterLoad();
    EXPECT_EQ(std::tuple(g_pDecalManager->GetPoolCount(), g_pDecalManager->FindPool(Object(0x10), &m_aData[0]),
                         g_pDecalManager->GetDynamicDecalCount()),
              std::tuple(0u, static_cast<TDecalPool*>(nullptr), 0u));

    // The sixty-fifth pool is refused with one line.
    TLogLines lines;
    for (u32 i = 0; i < DECAL_POOL_CAPACITY; ++i)
        ASSERT_NE(g_pDecalManager->GetPool(Object(0x100 * (i + 1)), &m_aDecal[0]), nullptr) << i;
    for (uintptr_t at : {0x100000, 0x200000})
        EXPECT_EQ(g_pDecalManager->GetPool(Object(at), &m_aDecal[0]), nullptr);
    EXPECT_EQ(std::pair(lines.Count("all 64 decal pools in use"), g_pDecalManager->GetPoolCount()),
              std::pair(1u, DECAL_POOL_CAPACITY));
    // Known keys still answer.
    EXPECT_NE(g_pDecalManager->GetPool(Object(0x100), &m_aDecal[0]), nullptr);
}

TEST_F(DecalManagerTest, ABakedPoolMustFitItsBlockInWholeTriangles)
{
    TLogLines lines;
    TStaticDecalPool pool;
    pool.m_Name = TName("stains", true);
    pool.m_nDataSize = 6 * 64;
    pool.m_nVertexCount = 7;
    pool.Load();
    EXPECT_TRUE(!pool.GetVertices() && pool.GetVertexCount() == 0);
    EXPECT_EQ(lines.Count("'stains': 7 vertices do not fit its block of 384 bytes"), 1u);
    pool.m_nVertexCount = 4;
    pool.Load();
    EXPECT_EQ(pool.GetVertexCount(), 0u);
    EXPECT_EQ(lines.Count("4 vertices do not fit"), 1u);
}
