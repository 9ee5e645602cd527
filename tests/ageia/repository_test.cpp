/*
 * Exercises the dynamics manager through repositories that are written and loaded again. The
 * fixture starts resource handling before each test and closes the repositories after it. Its
 * writer stores the scene's managers plus the dynamics manager in a file, then clears the cluster,
 * so a later LoadRepository rebuilds only what the file holds. The tests load the test scene and
 * let it settle, capture and apply state snapshots over a node tree, check that a stored geometry
 * count past a body's array is cut, and check that stored joints are rebuilt from their saved kind
 * and settings.
 */
#include "ageia/dynamicsstatesave.h"
#include "ageia/nxcollisionmesh.h"
#include "ageia/nxjoint.h"
#include "dynamicsfixture.h"
#include <gmock/gmock.h>
#include "repositorywriter.h"
#include "scenerepositories.h"
#include "support/scratchworkingfolder.h"

#include <cstring>
#include <tuple>
#include <vector>

namespace
{
class DynamicsRepositoryTest : public DynamicsTest
{
protected:
    void SetUp() override
    {
        DynamicsTest::SetUp();
        // Resource handling starts only after the base fixture is set up.
        BeginResources();
    }
    void TearDown() override
    {
        DynamicsTest::TearDown();
        // Repositories are closed after the base teardown, the reverse of the setup order.
        g_pResourceManager->CloseRepositories(0);
    }

    // The scene's managers and the dynamics manager written as a repository, the cluster cleared.
    static void WriteAndClear(u32 id, const char* file)
    {
        // The managers array holds nine: SceneManagers fills the front and the dynamics manager is
        // appended last, so the scene may supply at most eight.
        TRepositoryWriter writer(id, 0);
        TClusterManager* managers[9];
        i32 count = TRepositoryWriter::SceneManagers(managers);
        managers[count++] = &Manager();
        ASSERT_TRUE(writer.Write(file, managers, count, false));
        // Clearing the cluster removes the live objects, so the load that follows shows the file
        // alone restores them.
        g_pCluster->Clear();
    }

    TScratchWorkingFolder m_Folder{"dynamicsrepository"};
};
} // namespace

TEST_F(DynamicsRepositoryTest, TheGamesTestSceneCarriesGroundBodiesAndACart)
{
    // The scene's repositories are written into the scratch folder, and each repository id is
    // bound to its file before main.data is loaded.
    ASSERT_TRUE(WriteSceneRepositories("."));
    for (u32 id : {COMMON_REPOSITORY_ID, MAPPED_REPOSITORY_ID, STREAMED_REPOSITORY_ID})
        g_pResourceManager->Associate(id, id == COMMON_REPOSITORY_ID   ? "common.data"
                                          : id == MAPPED_REPOSITORY_ID ? "mapped.data"
                                                                       : "streamed.data");
    ASSERT_EQ(0, g_pResourceManager->LoadRepository("main.data", 0));
    TVector gravity;
    Manager().GetGravity(gravity);
    EXPECT_FLOAT_EQ(-9.8f, gravity.y);
    ASSERT_EQ(4, Manager().GetBodyCount());
    // Geometries are counted by type index, so every type the scene uses must index below 8.
    u32 shapes[8] = {};
    TDynamicsBody* cart = nullptr;
    for (i32 i = 0; i < Manager().GetBodyCount(); ++i)
    {
        TDynamicsBody* body = Manager().GetBody(i);
        EXPECT_NE(nullptr, static_cast<TNxDynamicsBody*>(body)->GetActor()) << i;
        for (i32 g = 0; g < body->GetGeometryCount(); ++g)
            ++shapes[body->GetGeometry(g)->GetGeometryType()];
        if (std::strcmp(body->pNode->m_Name.GetText(), "cart") == 0)
            cart = body;
    }
    // Boxes, spheres, capsules and wheels.
    EXPECT_EQ(std::vector<u32>({2, 1, 1, 4}), std::vector<u32>({shapes[GEOMETRY_BOX], shapes[GEOMETRY_SPHERE],
                                                                shapes[GEOMETRY_CAPSULE], shapes[GEOMETRY_WHEEL]}));
    ASSERT_NE(nullptr, cart);

    // The ground and the terminal are cooked meshes read back from the streamed repository.
    TNxCollisionManager& collision = *g_pNxCollisionManager;
    ASSERT_EQ(2, collision.GetCollisionMeshCount());
    for (i32 i = 0; i < 2; ++i)
        EXPECT_NE(nullptr, collision.GetCollisionMesh(i)->GetActor()) << i;
    // Filter 1 is set on the hit, and each ray runs down from y 20 to y -1 at its x and z. The
    // terminal is met at y 8 and the ground at y 0, and the owner's node name tells which mesh
    // answered.
    TCollisionHit hit{};
    hit.nFilter = 1;
    for (auto [x, z, y, name] : {std::tuple{40.0f, -30.0f, 8.0f, "terminal"}, {-50.0f, 50.0f, 0.0f, "ground"}})
    {
        ASSERT_EQ(1u, collision.RayCast(TRay(TVector(x, 20.0f, z, 1.0f), TVector(x, -1.0f, z, 1.0f)), hit, 0));
        EXPECT_NEAR(y, hit.Point.y, 1e-5f);
        EXPECT_STREQ(name, static_cast<TNxCollisionMesh*>(hit.pOwner)->pNode->m_Name.GetText());
    }

    // Everything settles: the cart stands on its wheels above the ground, the others on it.
    for (i32 frame = 0; frame < 40; ++frame)
    {
        // Forty steps of 0.1 s, four seconds in all, each running the simulation step first and
        // then the frame update.
        Manager().ThreadUpdateManager(0.1f);
        Manager().UpdateManager(0.1f);
    }
    // Resting on its wheels, the cart's node settles between 0.3 and 1.0; a crate centre at 0.5
    // means the crate lies on the ground.
    const f32 cartHeight = cart->pNode->GetWorldMatrix()->aRow[3].y;
    EXPECT_GT(cartHeight, 0.3f);
    EXPECT_LT(cartHeight, 1.0f);
    EXPECT_NEAR(0.5f, g_pNodeManager->FindNode(TName("crate").GetId())->GetWorldMatrix()->aRow[3].y, 0.05f);
}

TEST_F(DynamicsRepositoryTest, SnapshotsCaptureAndApplyTheBodiesAndJointsOfAPropTree)
{
    // Builds a root, prop, with three children at x 0, 1 and 2. arm0 and arm1 each get a body with
    // a sphere, and hinge gets no body.
    TNode* root = g_pNodeManager->CreateNode("prop");
    const char* const names[3] = {"arm0", "arm1", "hinge"};
    for (i32 i = 0; i < 3; ++i)
    {
        TNode* node = g_pNodeManager->CreateNode(names[i]);
        root->AddChild(node);
        node->SetLocalMatrix(Translation(static_cast<f32>(i), 0.0f, 0.0f), TNode::OrdinaryCause());
        if (i < 2)
            Manager().CreateBody(node)->__CreateGeometry(node, GEOMETRY_SPHERE);
    }
    // The tree is written and loaded again so it comes back from a repository; the nodes must then
    // be found again by name.
    WriteAndClear(61, "prop.data");
    ASSERT_EQ(0, g_pResourceManager->LoadRepository("prop.data", 0));
    TNode* prop = g_pNodeManager->FindNode(TName("prop").GetId());
    TNode* arm0 = g_pNodeManager->FindNode(TName("arm0").GetId());
    TNode* hinge = g_pNodeManager->FindNode(TName("hinge").GetId());
    ASSERT_TRUE(prop && arm0 && hinge);
    // The joint lives on the stack and is attached to the loaded hinge node, so it must be deleted
    // from the node before the test returns.
    TNxDynamicsJoint joint;
    hinge->AddObject(&joint);

    TDynamicsStateSave record{};
    // Initialize makes one entry per child: count 3, body mask 3 for the two bodies (bits 0 and
    // 1), and a first offset equal to arm0's byte distance from the root.
    TDynamicsStateSave::Initialize(prop, &record);
    EXPECT_EQ(std::vector<u32>({3u, 3u, 240u, static_cast<u32>(reinterpret_cast<u8*>(arm0) - reinterpret_cast<u8*>(prop))}),
              std::vector<u32>({static_cast<u32>(record.nCount), record.nBodyMask, record.nFlags, record.anNodeOffset[0]}));

    // Never captured: nothing happens.
    arm0->SetLocalMatrix(Translation(5.0f, 0.0f, 0.0f), TNode::OrdinaryCause());
    // Apply on a record never captured returns 0 and leaves arm0 at the x of 5 just set.
    EXPECT_EQ(0, TDynamicsStateSave::Apply(prop, &record));
    EXPECT_FLOAT_EQ(5.0f, arm0->GetLocalMatrix().aRow[3].x);

    joint.m_nBroken = 1;
    // Captured with the joint marked broken: all three nodes are enabled, which gives mask 7, and
    // the rest mask 4 is bit 2, hinge's entry.
    TDynamicsStateSave::Capture(prop, &record);
    EXPECT_EQ(std::vector<u32>({STATE_SAVE_CAPTURED, 7u, 4u}),
              std::vector<u32>({record.nFlags & (STATE_SAVE_CAPTURED | STATE_SAVE_APPLIED), record.nEnabledMask, record.nRestMask}));

    arm0->SetLocalMatrix(Translation(9.0f, 0.0f, 0.0f), TNode::OrdinaryCause());
    // arm0, moved to 9, is put back at its captured x of 5.
    EXPECT_EQ(0, TDynamicsStateSave::Apply(prop, &record));
    // The joint broken at capture stays off; every body is held at rest.
    EXPECT_EQ(std::make_tuple(5.0f, 1u, 0u), std::make_tuple(arm0->GetLocalMatrix().aRow[3].x, arm0->IsEnabled(), hinge->IsEnabled()));
    auto* body = static_cast<TNxDynamicsBody*>(arm0->FindObject(g_NameTDynamicsBody.GetId()));
    EXPECT_NE(0u, body->m_nState & BODY_STATE_HOLD_STILL);
    TMatrix at;
    // For this record GetPosition answers with arm0.
    EXPECT_EQ(arm0, TDynamicsStateSave::GetPosition(prop, &record, at));

    // Captured again with the joint mended, its rest bit goes; with the caller's world-matrix
    // flag the entries hold world matrices, the moved root's place in them.
    joint.m_nBroken = 0;
    prop->SetLocalMatrix(Translation(0.0f, 0.0f, 10.0f), TNode::OrdinaryCause());
    record.nFlags |= STATE_SAVE_WORLD_MATRICES;
    TDynamicsStateSave::Capture(prop, &record);
    EXPECT_TRUE(!(record.nRestMask & 4u) && (record.nFlags & STATE_SAVE_WORLD_MATRICES));
    // Entry 2 is hinge: x 2 comes from its local place, and z 10 comes from the root moved to z
    // 10.
    EXPECT_EQ(std::make_tuple(2.0f, 10.0f), std::make_tuple(record.aMatrix[2].aRow[3].x, record.aMatrix[2].aRow[3].z));
    // The flag and the root are reset, so later applies use local matrices with the root at the
    // origin.
    record.nFlags &= ~STATE_SAVE_WORLD_MATRICES;
    prop->SetLocalMatrix(Translation(0.0f, 0.0f, 0.0f), TNode::OrdinaryCause());
    // A used record initialized again holds what a fresh one does; for a root outside the node
    // array, no entry.
    TNode outside;
    // For prop the count and body mask return to 3, and for a node outside the node manager's
    // array both are 0. Either way the flags return to 240 and the enabled and rest masks to 0.
    for (TNode* root : {prop, &outside})
    {
        TDynamicsStateSave used = record;
        TDynamicsStateSave::Initialize(root, &used);
        EXPECT_EQ(std::vector<u32>({240u, root == prop ? 3u : 0u, root == prop ? 3u : 0u, 0u, 0u}),
                  std::vector<u32>({used.nFlags, static_cast<u32>(used.nCount), used.nBodyMask, used.nEnabledMask,
                                    used.nRestMask}));
    }

    // Stored offsets that name no node of the array are refused, whole.
    for (u32 offset : {100u, 224u * 1000u, static_cast<u32>(-224 * 1000)})
    {
        TDynamicsStateSave bad = record;
        bad.anNodeOffset[1] = offset;
        arm0->SetLocalMatrix(Translation(7.0f, 0.0f, 0.0f), TNode::OrdinaryCause());
        EXPECT_EQ(1, TDynamicsStateSave::Apply(prop, &bad)) << offset;
        EXPECT_FLOAT_EQ(7.0f, arm0->GetLocalMatrix().aRow[3].x);
    }
    // The node one past the array's last is refused; 32 entries are taken, 33 refused.
    i32 rootIndex = 0;
    while (g_pNodeManager->GetNode(rootIndex) != prop)
        ++rootIndex;
    TDynamicsStateSave past = record;
    // The root's index is found by scanning. The node count less that index, times sizeof(TNode),
    // is the offset of the slot just past the last node.
    past.anNodeOffset[1] = static_cast<u32>((g_pNodeManager->GetNodeCount() - rootIndex) * sizeof(TNode));
    EXPECT_EQ(1, TDynamicsStateSave::Apply(prop, &past));
    TDynamicsStateSave many = record;
    // Entries from 3 up repeat the three valid ones, so only the count decides: the capacity is
    // applied and the capacity plus one is refused.
    for (i32 i = 3; i < STATE_SAVE_ENTRY_CAPACITY; ++i)
    {
        many.anNodeOffset[i] = record.anNodeOffset[i % 3];
        many.aMatrix[i] = record.aMatrix[i % 3];
    }
    many.nCount = STATE_SAVE_ENTRY_CAPACITY;
    EXPECT_EQ(0, TDynamicsStateSave::Apply(prop, &many));
    many.nCount = STATE_SAVE_ENTRY_CAPACITY + 1;
    EXPECT_EQ(1, TDynamicsStateSave::Apply(prop, &many));
    // The stack joint is taken off the node before it goes out of scope.
    hinge->DeleteObject(&joint);
}

// A count past the array is cut to it, a negative one to none: the geometries it leaves out are
// built into no actor and keep no stored shape word.
TEST_F(DynamicsRepositoryTest, AStoredGeometryCountPastTheBodysArrayIsCut)
{
    // Two boxes are filled with spheres up to the body's capacity; after the loop, damaged points
    // at the second box, placed at x 5.
    TNxDynamicsBody* damaged = nullptr;
    for (const char* name : {"full", "damaged"})
    {
        damaged = Box(name, damaged ? 5.0f : 0.0f, 0.0f, 0.0f);
        while (damaged->GetGeometryCount() < BODY_GEOMETRY_CAPACITY)
            damaged->__CreateGeometry(damaged->pNode, GEOMETRY_SPHERE);
    }
    TNxDynamicsBody* negative = Box("negative", 10.0f, 0.0f, 0.0f);
    // Only the stored record holds the count past the array.
    damaged->m_nGeometryCount = BODY_GEOMETRY_CAPACITY + 1;
    // negative keeps its single geometry but stores a count of -1.
    negative->m_nGeometryCount = -1;
    {
        TRepositoryWriter writer(62, 0);
        TClusterManager* managers[9];
        i32 count = TRepositoryWriter::SceneManagers(managers);
        managers[count++] = &Manager();
        const bool written = writer.Write("damaged.data", managers, count, false);
        // The counts are put back before the assert, so a failed write does not leave live bodies
        // with counts past their arrays.
        damaged->m_nGeometryCount = BODY_GEOMETRY_CAPACITY;
        negative->m_nGeometryCount = 1;
        ASSERT_TRUE(written);
    }
    g_pCluster->Clear();
    ASSERT_EQ(0, g_pResourceManager->LoadRepository("damaged.data", 0));
    // The bodies load in order full, damaged, negative: the first two at capacity, negative with
    // none.
    ASSERT_EQ(3, Manager().GetBodyCount());
    EXPECT_EQ(std::vector<i32>({BODY_GEOMETRY_CAPACITY, BODY_GEOMETRY_CAPACITY, 0}),
              std::vector<i32>({Manager().GetBody(0)->GetGeometryCount(), Manager().GetBody(1)->GetGeometryCount(),
                                Manager().GetBody(2)->GetGeometryCount()}));
    // negative's one geometry still sits on its node but, left out of the count, has no shape.
    auto* left = static_cast<TNxDynamicsGeometry*>(
        g_pNodeManager->FindNode(TName("negative").GetId())->FindObject(g_NameTDynamicsGeometry.GetId()));
    ASSERT_NE(nullptr, left);
    EXPECT_EQ(nullptr, left->GetShape());
    const std::string log = m_Folder.SystemLog();
    // The log gives each cut with its stored and kept counts, here 43 to 42 and -1 to 0, and says
    // nothing of full.
    EXPECT_NE(log.find("body 'damaged': 43 geometries cut to 42"), std::string::npos) << log;
    EXPECT_NE(log.find("body 'negative': -1 geometries cut to 0"), std::string::npos) << log;
    EXPECT_EQ(log.find("body 'full'"), std::string::npos);
}

TEST_F(DynamicsRepositoryTest, StoredJointsAreBuiltAfterALoadWithTheirSavedState)
{
    // A door at the origin and a frame at z 2 are joined by a revolute hinge at z 1, with a motor
    // of velocity 3 and force 50 and limits of plus and minus 20 degrees.
    TNxDynamicsBody* door = Box("door", 0.0f, 0.0f, 0.0f);
    TNxDynamicsBody* frame = Box("frame", 0.0f, 0.0f, 2.0f);
    TNode* node = g_pNodeManager->CreateNode("hinge");
    node->SetLocalMatrix(Translation(0.0f, 0.0f, 1.0f), TNode::OrdinaryCause());
    auto* hinge = static_cast<TNxDynamicsJoint*>(Manager().CreateJoint(node, JOINT_REVOLUTE));
    hinge->SetBodyA(door);
    hinge->SetBodyB(frame);
    hinge->OnEnable(1);
    hinge->SetMotor(3.0f, 50.0f, -1);
    hinge->SetAngularLimits(-20.0f, 20.0f, 0.0f, 0.0f, 0.0f);
    // A joint whose physics joint the writing program had: the loaded record must not use it, nor
    // the kind word its stored descriptor holds.
    ASSERT_NE(nullptr, hinge->GetJoint());
    // The stored descriptor's kind is overwritten to D6; the checks below expect a revolute joint,
    // so the load must go by the record's own type.
    hinge->GetDescriptor().type = NX_JOINT_D6;
    // A stored joint of a kind past the known ones is never built, and the log says so.
    auto* stray = static_cast<TNxDynamicsJoint*>(Manager().CreateJoint(g_pNodeManager->CreateNode("stray"), JOINT_REVOLUTE));
    stray->SetBodyA(door);
    // stray's kind equals the count of kinds, one past the last known kind.
    stray->m_nType = JOINT_TYPE_COUNT;
    WriteAndClear(60, "joints.data");
    // No joint remains after the clear, so both joints seen later come from the file.
    ASSERT_EQ(0, Manager().GetJointCount());

    ASSERT_EQ(0, g_pResourceManager->LoadRepository("joints.data", 0));
    ASSERT_EQ(2, Manager().GetJointCount());
    // Joints load in stored order: hinge first and built, stray second and not built.
    auto* loaded = static_cast<TNxDynamicsJoint*>(Manager().GetJoint(0));
    ASSERT_NE(nullptr, loaded->GetJoint());
    EXPECT_EQ(nullptr, static_cast<TNxDynamicsJoint*>(Manager().GetJoint(1))->GetJoint());
    const std::string log = m_Folder.SystemLog();
    EXPECT_NE(log.find("joint 'stray' of type " + std::to_string(JOINT_TYPE_COUNT) + " is never built"), std::string::npos) << log;
    EXPECT_EQ(log.find("joint 'hinge'"), std::string::npos) << log;
    // The scene holds one joint. Its user data is the loaded record, its kind is revolute, and it
    // heads door's body-A list.
    EXPECT_EQ(std::make_tuple(1u, static_cast<void*>(loaded), u32(JOINT_REVOLUTE), static_cast<TDynamicsJoint*>(loaded)),
              std::make_tuple(Scene().getNbJoints(), loaded->GetJoint()->userData, u32(loaded->GetType()),
                              static_cast<TNxDynamicsBody*>(loaded->pBodyA)->lJointA.pFirst));
    EXPECT_STREQ("door", loaded->pBodyA->pNode->m_Name.GetText());
    ASSERT_NE(nullptr, loaded->GetJoint()->isRevoluteJoint());
    NxMotorDesc motor;
    loaded->GetJoint()->isRevoluteJoint()->getMotor(motor);
    NxJointLimitPairDesc limits;
    EXPECT_TRUE(loaded->GetJoint()->isRevoluteJoint()->getLimits(limits));
    // The limit comes back in radians, 20 degrees giving about 0.349, and the anchor stays at the
    // hinge node's z of 1.
    EXPECT_THAT(std::vector<f32>({motor.velTarget, motor.maxForce, limits.high.value, loaded->GetGlobalAnchor().z}),
                testing::Pointwise(testing::FloatNear(1e-5f), std::vector<f32>({3.0f, 50.0f, 20.0f * 0.017453292f, 1.0f})));
}
