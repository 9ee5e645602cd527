/*
 * Builds, checks and round-trips the shared test graph for the cluster tests. SetUp resets the
 * cluster and the shape manager; BuildGraph fills four shapes and the group, link and texture
 * arrays with references of every member kind, and ExpectGraph checks that graph once an image is
 * loaded. Save and Load go through g_pCluster, and the free helpers read, patch and search the
 * 32-bit words of a saved image.
 */
#include "clusterfixture.h"

#include <cstring>
#include <new>

void ClusterTest::SetUp()
{
    g_pCluster->LinkTypes();
    g_pCluster->ClearListeners();
    g_pCluster->Clear();
    // Tests change the block count and content; these values match TShapeManager's defaults, so
    // each test saves the same block.
    g_ShapeManager.nBlocks = 1;
    g_ShapeManager.block = "shape block";
}

void ClusterTest::TearDown()
{
    // Listeners go first, so none registered by the finished test is still in the cluster when it
    // is cleared.
    g_pCluster->ClearListeners();
    g_pCluster->Clear();
}

void ClusterTest::BuildGraph()
{
    // Each managed array is refilled with zeroed objects, and the returned pointer is the
    // manager's own storage, so the writes below land in what the save reads.
    TTestGroup* groups = MakeDynObjects<TTestGroup>(g_pGroupManager, 3);
    TTestLink* links = MakeDynObjects<TTestLink>(g_pLinkManager, 4);
    TTestTexture* textures = MakeDynObjects<TTestTexture>(g_pTextureManager, 3);
    // m_Shapes owns the shapes and aShape gets only raw pointers; clearing first destroys the
    // previous shapes before they are replaced.
    m_Shapes.clear();
    g_ShapeManager.aShape.SetCount(4);
    for (i32 i = 0; i < 4; ++i)
    {
        m_Shapes.push_back(std::make_unique<TTestShape>());
        g_ShapeManager.aShape[i] = m_Shapes.back().get();
    }
    TTestShape** s = g_ShapeManager.aShape.GetData();
    for (i32 i = 0; i < 4; ++i)
    {
        s[i]->nId = 100 + i;
        s[i]->pNext = s[(i + 1) % 4];
        s[i]->part.nValue = 7;
    }
    s[0]->pGroup = &groups[1];
    s[0]->pAny = &textures[2];
    for (i32 j = 0; j < 3; ++j)
        s[0]->aGroup[j] = &groups[j];
    s[0]->pLinks = &links[0];
    s[0]->nLinkCount = 2;
    s[1]->pAny = &groups[0];
    s[1]->pLinks = &links[2];
    s[1]->nLinkCount = 2;
    // A typed reference holding the uninitialised marker; ExpectGraph expects s[2]->pGroup to read
    // null.
    s[2]->pGroup = reinterpret_cast<TTestGroup*>(uintptr_t{CLUSTER_UNINITIALISED});
    s[2]->pAny = s[3];
    s[3]->pAny = &links[1];
    for (i32 j = 0; j < 3; ++j)
        groups[j] = {s[j], &groups[0], 200u + j, 0};
    links[0] = {300, s[1]};
    links[1] = {301, &textures[2]};
    links[2] = {302, &groups[2]};
    links[3] = {303, nullptr};
    for (i32 t = 0; t < 3; ++t)
        (new (&textures[t]) TTestTexture())->nId = 400 + t;
}

void ClusterTest::ExpectGraph()
{
    i32 groupCount = 0, linkCount = 0, textureCount = 0;
    TTestGroup* groups = DynObjects<TTestGroup>(g_pGroupManager, &groupCount);
    TTestLink* links = DynObjects<TTestLink>(g_pLinkManager, &linkCount);
    TTestTexture* textures = DynObjects<TTestTexture>(g_pTextureManager, &textureCount);
    ASSERT_EQ(std::vector<i32>({g_ShapeManager.aShape.GetCount(), groupCount, linkCount, textureCount}),
              std::vector<i32>({4, 3, 4, 3}));
    TTestShape** s = g_ShapeManager.aShape.GetData();
    // Virtual tables, the object's own and the embedded part's, come from the prototypes.
    for (i32 i = 0; i < 4; ++i)
        EXPECT_EQ(std::tuple(s[i]->nId, s[i]->pNext, s[i]->GetSides(), s[i]->part.GetKind(), s[i]->part.nValue),
                  std::tuple(100u + i, s[(i + 1) % 4], 3, TEST_PART_TYPE, 7u)) << i;
    const std::vector<const void*> expected = {&groups[1], &textures[2], &groups[0], &groups[1], &groups[2], &links[0],
                                               nullptr,    &groups[0],   &links[2],  nullptr,    nullptr,    s[3],
                                               &links[1]};
    EXPECT_EQ(std::vector<const void*>({s[0]->pGroup, s[0]->pAny, s[0]->aGroup[0], s[0]->aGroup[1], s[0]->aGroup[2],
                                        s[0]->pLinks, s[1]->pGroup, s[1]->pAny, s[1]->pLinks, s[1]->aGroup[0],
                                        s[2]->pGroup, s[2]->pAny, s[3]->pAny}),
              expected);
    EXPECT_EQ(std::vector<const void*>({groups[0].pFirst, groups[1].pFirst, groups[2].pFirst, groups[0].pParent,
                                        groups[1].pParent, groups[2].pParent, links[0].pTarget, links[1].pTarget,
                                        links[2].pTarget, links[3].pTarget}),
              std::vector<const void*>({s[0], s[1], s[2], &groups[0], &groups[0], &groups[0], s[1], &textures[2],
                                        &groups[2], nullptr}));
    for (i32 t = 0; t < 3; ++t)
        EXPECT_EQ(std::tuple(groups[t].nId, textures[t].nId, textures[t].GetWidth()), std::tuple(200u + t, 400u + t, 64));
}

std::vector<u8> ClusterTest::Save(std::initializer_list<TClusterManager*> managers)
{
    TTestStream stream;
    const std::vector<TClusterManager*> list(managers);
    // The list is copied into a vector to pass a pointer and a count; a nonzero result fails the
    // test, but the bytes are still returned.
    EXPECT_EQ(g_pCluster->SaveToStream(stream, list.data(), static_cast<i32>(list.size())), 0);
    return stream.Bytes();
}

std::vector<u8> ClusterTest::SaveAll()
{
    return Save({&g_ShapeManager, g_pGroupManager, g_pLinkManager, g_pTextureManager});
}

i32 ClusterTest::Load(const std::vector<u8>& image, u32 flags)
{
    // The copy stays in m_Images for the fixture's life, so the buffer passed to Load is still
    // valid after the call returns.
    m_Images.push_back(std::make_unique<std::vector<u8>>(image));
    return g_pCluster->Load(m_Images.back()->data(), static_cast<u32>(image.size()), flags);
}

// Reads in host byte order; memcpy allows offsets that are not a multiple of 4, and offset + 4
// must lie within the image.
u32 ImageWord(const std::vector<u8>& image, u32 offset)
{
    u32 word;
    std::memcpy(&word, image.data() + offset, 4);
    return word;
}

void SetImageWord(std::vector<u8>& image, u32 offset, u32 word)
{
    std::memcpy(image.data() + offset, &word, 4);
}

bool FindImageArray(const std::vector<u8>& image, u32 type, u32& count, u32& offset)
{
    // The word at 12 counts the arrays, and their table starts at 20 with one 8-byte entry each, a
    // count and then a type. The objects follow the table, so with 4 arrays they begin at 20 + 32
    // = 52.
    const u32 arrays = ImageWord(image, 12);
    offset = 20 + 8 * arrays;
    for (u32 j = 0; j < arrays; ++j)
    {
        count = ImageWord(image, 20 + 8 * j);
        const u32 stored = ImageWord(image, 24 + 8 * j);
        if (stored == type)
            return true;
        // Skips each earlier array's objects, sized by the cluster's declaration of the stored
        // type. On failure, offset lies past all arrays and count holds the last entry's count.
        offset += count * g_pCluster->GetSlot(stored).pDecl->GetObjectSize();
    }
    return false;
}

void SetUserIds(std::vector<u8>& image, const std::vector<std::pair<u32, u32>>& pairs)
{
    // The last word of an image is the user-id count. The old count is dropped, and the new count
    // and its pairs are appended.
    const u32 old = ImageWord(image, image.size() - 4);
    EXPECT_EQ(old, 0u) << "images saved by the tests carry no user ids";
    image.resize(image.size() - 4);
    const u32 count = static_cast<u32>(pairs.size());
    image.insert(image.end(), reinterpret_cast<const u8*>(&count), reinterpret_cast<const u8*>(&count) + 4);
    for (const auto& [id, handle] : pairs)
    {
        image.insert(image.end(), reinterpret_cast<const u8*>(&id), reinterpret_cast<const u8*>(&id) + 4);
        image.insert(image.end(), reinterpret_cast<const u8*>(&handle),
                     reinterpret_cast<const u8*>(&handle) + 4);
    }
    // The image grew by 8 bytes per pair, and the word at 8 is raised by the same amount.
    SetImageWord(image, 8, ImageWord(image, 8) + 8 * count);
}
