/*
 * Checks how dynamics bodies and wheel geometries drive skeleton bones. The fixture builds a
 * two-bone skeleton on a node at z = 10. A body bound to a bone carries its simulated motion into
 * the pose's working matrices. A wheel writes its roll, suspension travel and position into its
 * bone, and takes its steering from a pose constraint's bone heading.
 */
#include "dynamicsfixture.h"
#include <gmock/gmock.h>
#include "engine/system/skeleton.h"
#include "engine/system/skeletondata.h"
#include "engine/system/skeletonpose.h"
#include "platform/physics/nxwheelshape.h"

#include <cmath>
#include <memory>

namespace
{
// A skeleton of two bones on its own node, with a loaded pose.
class SkeletonBindingTest : public DynamicsTest
{
protected:
    void SetUp() override
    {
        DynamicsTest::SetUp();
        // Both bones get identity bind and rest matrices, so any change in a working matrix comes
        // from the simulation alone.
        m_pData = std::make_unique<TSkeletonData>();
        m_pData->m_nBoneCount = 2;
        for (TSkeletonBone& bone : m_pData->aBone)
        {
            bone.Bind = TMatrix(1.0f);
            bone.Rest = TMatrix(1.0f);
        }
        // Bone 1 hangs under bone 0; bone 0 keeps its default parent.
        m_pData->aBone[1].nParent = 0;
        m_pPose = std::make_unique<TSkeletonPose>();
        m_pPose->m_nBoneCount = 2;
        // The bone count is set before Load is called on the pose.
        m_pPose->Load();
        m_pSkeleton = std::make_unique<TSkeleton>();
        m_pSkeleton->pSkeletonData = m_pData.get();
        m_pSkeleton->pSkeletonPose = m_pPose.get();
        TNode* node = g_pNodeManager->CreateNode("skeleton");
        node->SetLocalMatrix(Translation(0.0f, 0.0f, 10.0f), TNode::OrdinaryCause());
        node->AddObject(m_pSkeleton.get());
    }
    void TearDown() override
    {
        // The skeleton is detached before the base teardown, so its node does not keep a pointer
        // to an object the fixture then destroys.
        m_pSkeleton->GetNode()->DeleteObject(m_pSkeleton.get());
        DynamicsTest::TearDown();
    }

    std::unique_ptr<TSkeletonData> m_pData;
    std::unique_ptr<TSkeletonPose> m_pPose;
    std::unique_ptr<TSkeleton> m_pSkeleton;
};
} // namespace

TEST_F(SkeletonBindingTest, ABodyBoundToABoneMovesItWithTheSimulation)
{
    Manager().SetGravity(TVector(0.0f, -9.8f, 0.0f, 0.0f));
    TNxDynamicsBody* body = Box("bonebody", 1.0f, 2.0f, 3.0f);
    // Binding stores the bone's position in the data's bone array: bone 1 gives index 1.
    body->SetSkeletonJoint(m_pSkeleton.get(), &m_pData->aBone[1]);
    EXPECT_EQ(1, body->m_nSkeletonIndex);
    Manager().ThreadUpdateManager(0.1f);
    Manager().UpdateManager(0.1f);
    // The fall is measured from a height of 2.0; one 0.1 s step under gravity must drop the body
    // noticeably.
    const f32 fallen = NodePosition(body).y - 2.0f;
    ASSERT_LT(fallen, -0.01f);
    // The bone moves by what the body moved, in the skeleton node's frame.
    const TVector& bone = m_pPose->m_pWorking[1].aRow[3];
    EXPECT_THAT(std::vector<f32>({bone.x, bone.y, bone.z, m_pPose->m_pWorking[0].aRow[3].y}),
                testing::Pointwise(testing::FloatNear(1e-5f), std::vector<f32>({0.0f, fallen, 0.0f, 0.0f})));

    // A record from elsewhere binds nothing.
    TSkeletonBone stranger{};
    // The bone record is not in the skeleton's array, so no index is found and -1 is kept.
    TNxDynamicsBody* other = Box("lost", 0.0f, 0.0f, 0.0f);
    other->SetSkeletonJoint(m_pSkeleton.get(), &stranger);
    EXPECT_EQ(-1, other->m_nSkeletonIndex);
}

TEST_F(SkeletonBindingTest, SimulatedWheelsRollAndSteerTheirBones)
{
    TNode* cart = g_pNodeManager->CreateNode("cart");
    auto* body = static_cast<TNxDynamicsBody*>(Manager().CreateBody(cart));
    body->__CreateGeometry(cart, GEOMETRY_BOX)->SetSize(TVector(1.0f, 0.5f, 2.0f, 1.0f));
    TNode* hub = g_pNodeManager->CreateNode("hub");
    hub->SetLocalMatrix(Translation(1.0f, 0.0f, 10.0f), TNode::OrdinaryCause());
    auto* wheel = static_cast<TNxDynamicsGeometry*>(body->__CreateGeometry(hub, GEOMETRY_WHEEL));
    wheel->m_Local = TMatrix(1.0f);
    wheel->pSkeleton = m_pSkeleton.get();
    wheel->m_anBone[0] = 0;
    // The body is built before the wheel parameters are set, so the wheel already has its shape.
    body->__Create();
    wheel->SetWheelParameter(WHEEL_FLAG_AXLE_SPEED_OVERRIDE, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    wheel->SetWheelParameter(WHEEL_AXLE_SPEED, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ(body, Manager().GetFirstAwake());
    // A wheel added to the built body has no shape before the next build: its bone waits.
    static_cast<TNxDynamicsGeometry*>(body->__CreateGeometry(hub, GEOMETRY_WHEEL))->pSkeleton = m_pSkeleton.get();

    // Axle speed 2 for 0.5 s gives 1 radian of roll, which is 57.29578 degrees.
    Manager().UpdateManager(0.5f);
    // One radian of roll, no steering; the wheel hangs at the end of its travel (1).
    EXPECT_NEAR(57.29578f, wheel->GetWheelParameter(WHEEL_ROLL_ANGLE), 1e-3f);
    const TMatrix& bone = m_pPose->m_pWorking[0];
    // Roll turns rows 1 and 2 about x by 1 radian. The translation (1, -1, 0) is the hub's x
    // offset from the skeleton node, plus one unit of downward travel.
    EXPECT_THAT(std::vector<f32>({bone.aRow[1].y, bone.aRow[1].z, bone.aRow[2].y, bone.aRow[3].x, bone.aRow[3].y, bone.aRow[3].z}),
                testing::Pointwise(testing::FloatNear(1e-5f),
                                   std::vector<f32>({std::cos(1.0f), std::sin(1.0f), -std::sin(1.0f), 1.0f, -1.0f, 0.0f})));

    // Bone index 1 naming constraint 0: the steering follows the heading of its bone.
    m_pPose->m_nConstraintCount = 1;
    m_pPose->aConstraint[0].nBone = 1;
    // The heading (0.5, 0, 0.8660254) lies 30 degrees off z, which is 0.5235988 radians of steer.
    m_pPose->m_pWorkingPrevious[1].aRow[2] = TVector(0.5f, 0.0f, 0.8660254f, 0.0f);
    wheel->m_anBone[1] = -10;
    Manager().UpdateManager(0.0f);
    EXPECT_NEAR(0.5235988f, static_cast<NxWheelShape*>(wheel->GetShape())->getSteerAngle(), 1e-5f);

    // Codes -2 to -9 name no constraint.
    m_pPose->m_pWorkingPrevious[1].aRow[2] = TVector(0.0f, 0.0f, 1.0f, 0.0f);
    wheel->m_anBone[1] = -2;
    // Code -2 names no constraint, so the straight heading is ignored and the steer keeps its
    // previous angle.
    Manager().UpdateManager(0.0f);
    EXPECT_NEAR(0.5235988f, static_cast<NxWheelShape*>(wheel->GetShape())->getSteerAngle(), 1e-5f);
}
