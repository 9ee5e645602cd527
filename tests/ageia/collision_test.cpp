#include "ageia/collisionfilter.h"
#include "collisionfixture.h"
#include "core/system/memory.h"
#include "platform/physics/nxheightfield.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>
#include <vector>

namespace
{
TCollisionHit Cleared(u32 filter = 1)
{
    TCollisionHit hit;
    std::memset(&hit, 0, sizeof hit);
    hit.nFilter = filter;
    return hit;
}
} // namespace

TEST_F(CollisionTest, RayCastsExcludingANodeSkipShapesBelowItButNotItsOwn)
{
    TNxCollisionMeshData* cube = Cube("cube");
    TNxCollisionMesh* body = Place("vehicle", cube, 6.0f, 0.0f, 0.0f);
    TNxCollisionMesh* wheel = Place("vehicle_wheel", cube, -3.0f, 0.0f, 0.0f, body->pNode);
    ASSERT_TRUE(body->GetActor() && wheel->GetActor());
    const TRay ray = Ray(TVector(-5.0f, 0.0f, 0.0f, 1.0f), TVector(20.0f, 0.0f, 0.0f, 1.0f));

    // The child's cube (x from 2 to 4) is nearest.
    TCollisionHit hit = Cleared();
    ASSERT_EQ(1u, Collision().RayCast(ray, hit, 0));
    EXPECT_TRUE(hit.pOwner == wheel && hit.Point.x == 2.0f && hit.nHit == 1u);

    hit = Cleared();
    ASSERT_EQ(1u, Collision().RayCastExcludingNode(ray, hit, body->pNode));
    EXPECT_TRUE(hit.pOwner == body && hit.pGeometry == nullptr);
    EXPECT_EQ(std::vector<f32>({5.0f, -1.0f}), std::vector<f32>({hit.Point.x, hit.Normal.x}));

    TNode* other = g_pNodeManager->CreateNode("other");
    TNode* const list[] = {other, body->pNode, nullptr};
    TNode* const none[] = {other, nullptr};
    for (auto [nodes, owner] : {std::pair{list, static_cast<void*>(body)}, {none, wheel}})
    {
        hit = Cleared();
        ASSERT_EQ(1u, Collision().RayCastExcludingNodes(ray, hit, nodes));
        EXPECT_EQ(owner, hit.pOwner);
    }

    // Shapes on disabled nodes are not hit by filtered casts; a miss leaves the record alone.
    body->pNode->Enable(0, 0);
    hit = Cleared();
    hit.pOwner = &hit;
    EXPECT_EQ(0u, Collision().RayCastExcludingNode(ray, hit, other));
    EXPECT_TRUE(hit.pOwner == &hit && hit.nHit == 0u);
    // Moved with their node, the shapes are hit where they now stand once a state is loaded (a
    // Continue copies its nodes over, telling no object).
    body->pNode->Enable(1, 0);
    body->pNode->SetLocalMatrix(Translation(16.0f, 0.0f, 0.0f), TNode::OrdinaryCause());
    SaveAndContinue();
    hit = Cleared();
    ASSERT_EQ(1u, Collision().RayCast(ray, hit, 0));
    EXPECT_TRUE(hit.pOwner == wheel && hit.Point.x == 12.0f);
}

TEST_F(CollisionTest, DataThatCannotBeCookedOrLoadedMakesNoActor)
{
    // No triangles: nothing is cooked or stored.
    TNxCollisionMeshData* empty = Cook("empty", {{{0, 0, 0}, {0, 1, 0}}}, {}, COLLISION_DATA_TRIANGLES);
    EXPECT_EQ(0u, empty->m_nCookedSize);
    EXPECT_NE(m_Folder.SystemLog().find("'empty': the mesh could not be cooked"), std::string::npos);
    TNxCollisionMesh* mesh = Place("empty", empty, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(nullptr, mesh->GetActor());

    // Damaged cooked bytes: logged, no mesh, no actor.
    TNxCollisionMeshData* cube = Cube("damaged");
    std::vector<u8> garbage(cube->m_nCookedSize, 0xEE);
    TRepository bytes(garbage.data(), static_cast<u32>(garbage.size()));
    cube->SetData(&bytes, 0, static_cast<u32>(garbage.size()));
    TNxCollisionMesh* broken = Place("damaged", cube, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(!broken->GetActor() && !cube->ConvexMesh());
    cube->SetData(nullptr, 0, 0);

    // Cooked bytes cut short: the mesh would be completed with zeros, so none is made.
    TNxCollisionMeshData* cut = Cube("cut");
    std::vector<u8> whole(cut->GetData(0, cut->m_nCookedSize), cut->GetData(0, cut->m_nCookedSize) + cut->m_nCookedSize);
    TRepository shorter(whole.data(), static_cast<u32>(whole.size() - 4));
    cut->m_nCookedSize -= 4;
    cut->SetData(&shorter, 0, cut->m_nCookedSize);
    EXPECT_EQ(nullptr, Place("cut", cut, 0.0f, 0.0f, 0.0f)->GetActor());
    cut->SetData(nullptr, 0, 0);
}

// A repository file cut short, so that a record's block reaches past its end (its cooked bytes,
// or the tables after them): the load is refused as a damaged repository's, rather than the
// level playing on without that collision. A file that ends with the block is whole.
TEST_F(CollisionTest, CollisionDataPastTheEndOfACutRepositoryIsRefused)
{
    for (const bool tables : {false, true})
    {
        SCOPED_TRACE(tables ? "into the tables" : "into the cooked bytes");
        const std::string name = tables ? "ground" : "cube";
        TNxCollisionMeshData* data = tables ? Ground(name.c_str()) : Cube(name.c_str());
        const u32 size = data->m_nDataSize;
        ASSERT_EQ(tables, size > data->m_nCookedSize);
        const u8* block = data->GetData(0, size);
        ASSERT_NE(nullptr, block);
        const std::vector<u8> whole(block, block + size);
        TRepository cut(whole.data(), size - 1);
        cut.SetName(TName("level.cooked.data", true));
        data->SetData(&cut, 0, size);
        EXPECT_DEATH(Place("cut", data, 0.0f, 0.0f, 0.0f),
                     "'level.cooked.data' is damaged: the collision data of '" + name + "' lie past its end");
        TRepository exact(whole.data(), size);
        data->SetData(&exact, 0, size);
        EXPECT_NE(nullptr, Place("exact", data, 0.0f, 0.0f, 0.0f)->GetActor());
        data->SetData(nullptr, 0, 0);
    }
    // A stored kind that is neither a hull nor triangles is refused as well.
    TNxCollisionMeshData* odd = Cube("odd");
    odd->m_nDataType = 7;
    EXPECT_DEATH(Place("odd", odd, 0.0f, 0.0f, 0.0f), "invalid resource data type");
}

TEST_F(CollisionTest, ACookedMeshStoredInARepositoryAndReloadedCollides)
{
    TNxCollisionMeshData* data = Ground("runway", false);
    EXPECT_EQ(COOKED_REPOSITORY_ID, data->m_nRepositoryId);
    EXPECT_EQ(data->m_nCookedSize + 4 * 12 + 6 * 2, data->m_nDataSize);
    TNode* node = g_pNodeManager->CreateNode("runway");
    node->SetLocalMatrix(Translation(0.0f, 2.0f, 0.0f), TNode::OrdinaryCause());
    TNxCollisionMesh* mesh = Collision().CreateCollisionMesh(node, data, 0);
    mesh->SetGroupsMask(1);
    mesh->m_nMaterialIndex = 2;
    // A mesh saved with its actor: the word means nothing to the program that loads it.
    ASSERT_NE(nullptr, Place("saved_with_actor", Cube("cube"), 0.0f, -20.0f, 0.0f)->GetActor());
    m_pCooked.reset();
    {
        TRepositoryWriter writer(71, 0);
        writer.AddDependency(COOKED_REPOSITORY_ID);
        TClusterManager* managers[9];
        i32 count = TRepositoryWriter::SceneManagers(managers);
        managers[count++] = &Collision();
        ASSERT_TRUE(writer.Write("level.data", managers, count, false));
    }
    g_pCluster->Clear();
    ASSERT_EQ(0, Collision().GetCollisionMeshCount());

    g_pResourceManager->Associate(COOKED_REPOSITORY_ID, "cooked.data");
    ASSERT_EQ(0, g_pResourceManager->LoadRepository("level.data", 0));
    ASSERT_EQ(2, Collision().GetCollisionMeshCount());
    TNxCollisionMesh* loaded = Collision().GetCollisionMesh(0);
    // Its data lay in a repository the loading program does not have: no actor, and no stale one.
    EXPECT_EQ(nullptr, Collision().GetCollisionMesh(1)->GetActor());
    ASSERT_TRUE(loaded->GetActor() && loaded->pCollisionMeshData->m_pIndices);
    EXPECT_EQ(std::make_tuple(4u, u16(3), NxMaterialIndex(2)),
              std::make_tuple(loaded->pCollisionMeshData->m_nNormalCount, loaded->pCollisionMeshData->m_pIndices[5],
                              loaded->GetShape()->getMaterial()));

    TCollisionHit hit = Cleared();
    ASSERT_EQ(1u, Collision().RayCast(Ray(TVector(-5.0f, 9.0f, 5.0f, 1.0f), TVector(-5.0f, -9.0f, 5.0f, 1.0f)), hit, 0));
    EXPECT_TRUE(hit.pOwner == loaded && hit.nFace == 1u && std::fabs(hit.Point.y - 2.0f) < 1e-5f);

    // A crate dropped on it comes to rest there.
    g_pNxDynamicsManager->SetGravity(TVector(0.0f, -9.8f, 0.0f, 0.0f));
    TNxDynamicsBody* crate = Box("crate", 0.0f, 4.0f, 0.0f);
    crate->GetGeometry(0)->SetGroupsMask(1);
    // One whose groups mask shares no bit with the runway's falls through it.
    TNxDynamicsBody* ghost = Box("ghost", 3.0f, 4.0f, 0.0f);
    ghost->GetGeometry(0)->SetGroupsMask(2);
    for (i32 frame = 0; frame < 30; ++frame)
    {
        Manager().ThreadUpdateManager(0.1f);
        Manager().UpdateManager(0.1f);
    }
    EXPECT_NEAR(2.5f, NodePosition(crate).y, 0.05f);
    EXPECT_LT(NodePosition(ghost).y, 0.0f);
}

TEST_F(CollisionTest, HeightFieldsMeetClosestRaysOnlyAndGoWithTheCluster)
{
    auto* field = static_cast<TNxHeightField*>(Collision().CreateHeightField());
    ASSERT_EQ(field, Collision().GetHeightField(0));
    auto* samples = static_cast<NxHeightFieldSample*>(MemoryAllocate(8 * 4 * 4));
    for (u32 i = 0; i < 8 * 4; ++i)
        samples[i] = {0, 0, 0};
    const f32 extents[4] = {64.0f, 200.0f, 32.0f, 0.0f};
    field->Build(TMatrix(1.0f), 8, 4, extents, samples, 0);
    Manager().UpdateManager(0.0f);
    ASSERT_EQ(1u, field->IsBuilt());
    const u32 actors = Scene().getNbActors();

    // No node: a closest cast hits it (with no owner), a filtered one passes it by.
    const TRay ray = Ray(TVector(10.0f, 150.0f, 10.0f, 1.0f), TVector(10.0f, -150.0f, 10.0f, 1.0f));
    TCollisionHit hit = Cleared(HEIGHT_FIELD_GROUPS_MASK);
    hit.pOwner = &hit;
    ASSERT_EQ(1u, Collision().RayCast(ray, hit, 0));
    EXPECT_EQ(nullptr, hit.pOwner);
    TNode* nobody = g_pNodeManager->CreateNode("nobody");
    hit = Cleared(HEIGHT_FIELD_GROUPS_MASK);
    EXPECT_EQ(0u, Collision().RayCastExcludingNode(ray, hit, nobody));

    g_pCluster->Clear();
    EXPECT_EQ(0, Collision().GetHeightFieldCount());
    EXPECT_EQ(actors - 1, Scene().getNbActors());
}

TEST_F(CollisionTest, BatchedRayCastsKeepTheFilterEachWasQueuedWith)
{
    TNxCollisionMeshData* cube = Cube("cube");
    TNxCollisionMesh* near = Place("near", cube, 3.0f, 0.0f, 0.0f);
    near->SetGroupsMask(1);
    TNxCollisionMesh* far = Place("far", cube, 8.0f, 0.0f, 0.0f);
    far->SetGroupsMask(2);
    const TRay ray = Ray(TVector(0.0f, 0.0f, 0.0f, 1.0f), TVector(20.0f, 0.0f, 0.0f, 1.0f));
    TCollisionHit first = Cleared(1);
    TCollisionHit second = Cleared(2);
    TCollisionHit none = Cleared(4);
    // A ray down onto a ground off the split of its triangles, where the two barycentric
    // coordinates differ: the batched hit carries them as a direct cast finds them.
    TNxCollisionMesh* ground = Place("ground", Ground("ground"), 0.0f, -5.0f, 0.0f);
    ground->SetGroupsMask(8);
    const TRay down = Ray(TVector(3.0f, 0.0f, -6.0f, 1.0f), TVector(3.0f, -20.0f, -6.0f, 1.0f));
    TCollisionHit direct = Cleared(8);
    ASSERT_EQ(1u, Collision().RayCast(down, direct, 0));
    TCollisionHit onGround = Cleared(8);
    Collision().QueueRayCast(ray, first);
    Collision().QueueRayCast(ray, second);
    Collision().QueueRayCast(ray, none);
    Collision().QueueRayCast(down, onGround);
    EXPECT_EQ(0u, first.nHit);
    Collision().ExecuteQueries();
    EXPECT_EQ(1u, Collision().FinishQueries(1));
    EXPECT_EQ(std::make_tuple(static_cast<void*>(near), 2.0f, static_cast<void*>(far), 7.0f, 0u, static_cast<void*>(ground)),
              std::make_tuple(first.pOwner, first.Point.x, second.pOwner, second.Point.x, none.nHit, onGround.pOwner));
    EXPECT_NE(direct.Barycentric.x, direct.Barycentric.y);
    EXPECT_EQ(std::vector<f32>({direct.Barycentric.x, direct.Barycentric.y}),
              std::vector<f32>({onGround.Barycentric.x, onGround.Barycentric.y}));
    // Answered once: the next frame's batch has nothing of these.
    first = Cleared(1);
    Collision().ExecuteQueries();
    Collision().FinishQueries(1);
    EXPECT_EQ(0u, first.nHit);
}

TEST_F(CollisionTest, MeshesUnderABodyBecomeItsShapesAndNeverStaticActors)
{
    TNxDynamicsBody* cart = Box("cart", 0.0f, 5.0f, 0.0f);
    TNode* bumper = g_pNodeManager->CreateNode("bumper");
    cart->pNode->AddChild(bumper);
    TNxCollisionMesh* mesh = Collision().CreateCollisionMesh(bumper, Cube("bumper"), 1);
    ASSERT_TRUE(mesh->m_nBodyOwned && mesh->GetDynamicsGeometry());
    EXPECT_EQ(std::make_tuple(u32(GEOMETRY_CONVEX), 2), std::make_tuple(u32(mesh->GetDynamicsGeometry()->GetGeometryType()), cart->GetGeometryCount()));
    mesh->__Create();
    Collision().OnClusterLoad();
    EXPECT_EQ(nullptr, mesh->GetActor());
    // Its groups mask reaches the body's shape.
    mesh->SetGroupsMask(4);
    EXPECT_EQ(4u, mesh->GetDynamicsGeometry()->GetGroupsMask());

    // Triangle meshes on a body are warned about; without a body above, nothing is attached.
    TNode* deck = g_pNodeManager->CreateNode("deck");
    cart->pNode->AddChild(deck);
    EXPECT_EQ(1u, Collision().CreateCollisionMesh(deck, Ground("deck"), 1)->m_nBodyOwned);
    EXPECT_NE(m_Folder.SystemLog().find("'cart/deck': dynamics body with triangle mesh collision have have significant "
                                        "performace penalty"),
              std::string::npos)
        << m_Folder.SystemLog();
    TNode* alone = g_pNodeManager->CreateNode("alone");
    EXPECT_EQ(0u, Collision().CreateCollisionMesh(alone, Cube("alone"), 1)->m_nBodyOwned);
}

// Decals take the triangles of the static meshes in a box: each mesh first (its node, kind and
// object), then each triangle with the normals the mesh's data stores.
TEST_F(CollisionTest, BoxTrianglesComeAfterTheirMeshWithItsStoredNormals)
{
    TNxCollisionMesh* apron = Place("apron", Ground("apron"), 0.0f, 1.0f, 0.0f);
    struct TSeen
    {
        std::vector<u32> indices;
        std::vector<const void*> owners;
        std::vector<f32> normals;
    } seen;
    auto record = [](u32 index, TNode* node, u32 kind, void* object, const TVector* positions, const TVector* normals,
                     u32, void* user) -> i32 {
        auto& s = *static_cast<TSeen*>(user);
        s.indices.push_back(index);
        for (i32 k = 0; positions && k < 3; ++k)
            s.normals.insert(s.normals.end(), {positions[k].x, positions[k].z, normals[k].x});
        if (!positions)
            s.owners.insert(s.owners.end(), {node, object, reinterpret_cast<const void*>(uintptr_t(kind))});
        return 0;
    };
    // Only triangle 0 (vertices 0, 1 and 2) reaches into a small box near the corner (10, -10).
    TBoundBox box{};
    box.centre[0] = 8.0f;
    box.centre[1] = 1.0f;
    box.centre[2] = -5.0f;
    box.size[0] = box.size[1] = box.size[2] = 0.5f;
    TCollisionHit hit = Cleared();
    EXPECT_EQ(1u, Collision().EnumerateBoxTriangles(TMatrix(1.0f), box, hit, record, &seen));
    EXPECT_EQ(std::vector<u32>({1u, 0u}), seen.indices);
    EXPECT_EQ(std::vector<const void*>({apron->pNode, apron, reinterpret_cast<const void*>(uintptr_t(COLLISION_USER_MESH))}),
              seen.owners);
    // Each corner with its own normal, whichever order the cooked triangle keeps.
    using TCorner = std::tuple<f32, f32, f32>;
    std::vector<TCorner> corners;
    for (size_t i = 0; i + 2 < seen.normals.size(); i += 3)
        corners.emplace_back(seen.normals[i], seen.normals[i + 1], seen.normals[i + 2]);
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(std::vector<TCorner>({{-10.0f, -10.0f, 0.0f}, {10.0f, -10.0f, 1.0f}, {10.0f, 10.0f, 2.0f}}),
              corners);
}

// The overlaps and checks the game asks: each finds the mesh its volume touches, with its owner,
// and nothing in the gap between the cubes (x 2 to 4 and, under the first, 7 to 9). The filtered
// boxes leave out the meshes below an excluded node; the sphere and box take the filter as the
// active groups, the capsule as a groups mask (the far cube's is 2).
TEST_F(CollisionTest, OverlapsAndChecksFindTheMeshTheirVolumeTouches)
{
    TNxCollisionMeshData* cube = Cube("cube");
    TNxCollisionMesh* near = Place("near", cube, 3.0f, 0.0f, 0.0f);
    TNxCollisionMesh* far = Place("far", cube, 5.0f, 0.0f, 0.0f, near->pNode);
    far->SetGroupsMask(2);
    // Each volume asked as an overlap and, where there is one, as a check.
    using TAsk = std::function<u32(TCollisionHit&, bool)>;
    const auto sphere = [](f32 x, f32 radius) -> TAsk {
        return [=](TCollisionHit& h, bool check) {
            const TVector centre(x, 0.5f, 0.0f, 1.0f);
            return check ? Collision().CheckSphere(centre, radius, h) : Collision().OverlapSphere(centre, radius, h);
        };
    };
    const auto box = [](f32 x, f32 length, TNode* const* excluded = nullptr, TNode* below = nullptr) -> TAsk {
        TBoundBox b{};
        b.centre[0] = x;
        b.size[0] = length;
        b.size[1] = b.size[2] = 1.0f;
        return [=](TCollisionHit& h, bool check) {
            const TMatrix at(1.0f);
            return excluded ? Collision().OverlapBoxExcludingNodes(at, b, h, excluded)
                   : below  ? Collision().OverlapBoxExcludingNode(at, b, h, below)
                   : check  ? Collision().CheckBox(at, b, h)
                            : Collision().OverlapBox(at, b, h);
        };
    };
    // The radius is the start's w.
    const auto capsule = [](f32 x) -> TAsk {
        return [=](TCollisionHit& h, bool check) {
            const TVector start(x, 0.0f, -5.0f, 0.2f), end(x, 0.0f, 5.0f, 1.0f);
            return check ? Collision().CheckCapsule(start, end, h) : Collision().OverlapCapsule(start, end, h);
        };
    };
    TNode* other = g_pNodeManager->CreateNode("other");
    TNode* const excluded[] = {other, near->pNode, nullptr};
    const struct
    {
        const char* query;
        u32 filter;
        TAsk ask;
        const void* owner;
        bool checked;
    } cases[] = {
        {"sphere", 1, sphere(8.5f, 0.5f), far, true},
        {"sphere in the gap", 1, sphere(5.5f, 0.4f), nullptr, true},
        {"sphere, by its radius", 1, sphere(5.0f, 1.5f), near, true},
        {"box", 1, box(8.0f, 1.0f), far, true},
        {"box in the gap", 1, box(5.5f, 2.8f), nullptr, true},
        {"box over both, below near excluded", 3, box(6.0f, 8.0f, nullptr, near->pNode), near, false},
        {"box, below the list excluded", 3, box(8.0f, 1.0f, excluded), nullptr, false},
        {"box, below another excluded", 3, box(8.0f, 1.0f, nullptr, other), far, false},
        {"capsule", 1, capsule(3.0f), near, true},
        {"capsule, by its radius", 1, capsule(4.1f), near, true},
        {"capsule in the gap", 1, capsule(4.7f), nullptr, true},
        {"capsule, far's mask", 3, capsule(8.0f), far, true},
        {"capsule, another mask", 1, capsule(8.0f), nullptr, false},
    };
    for (const auto& c : cases)
        for (const bool check : {false, c.checked})
        {
            TCollisionHit hit = Cleared(c.filter);
            hit.pOwner = &hit;
            EXPECT_EQ(c.owner ? 1u : 0u, c.ask(hit, check)) << c.query << " " << check;
            EXPECT_EQ(c.owner && !check ? c.owner : &hit, hit.pOwner) << c.query << " " << check;
        }
    // A box turned a quarter about Y lies across the gap.
    TMatrix turned(1.0f);
    turned.aRow[0] = TVector(0.0f, 0.0f, -1.0f, 0.0f);
    turned.aRow[2] = TVector(1.0f, 0.0f, 0.0f, 0.0f);
    turned.aRow[3] = TVector(5.5f, 0.0f, 0.0f, 1.0f);
    TBoundBox across{};
    across.size[0] = 6.0f;
    across.size[1] = across.size[2] = 1.0f;
    TCollisionHit hit = Cleared(1);
    EXPECT_EQ(0u, Collision().CheckBox(turned, across, hit));
    // Pairs and groups switched off reach the scene.
    Collision().SetMeshPairCollision(near, far, 0);
    EXPECT_EQ(NxU32(NX_IGNORE_PAIR), Scene().getActorPairFlags(*near->GetActor(), *far->GetActor()) & NX_IGNORE_PAIR);
    Collision().SetMeshPairCollision(near, far, 1);
    EXPECT_EQ(0u, Scene().getActorPairFlags(*near->GetActor(), *far->GetActor()) & NX_IGNORE_PAIR);
    Collision().SetGroupCollision(3, 4, 0);
    EXPECT_FALSE(Scene().getGroupCollisionFlag(3, 4));
}
