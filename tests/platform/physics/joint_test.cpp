#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "physicstestsupport.h"

namespace {
// A break is answered by the dynamics manager's listeners: its tests break joints in the simulation.
class Joints : public ::testing::Test, public TPhysicsTest
{
protected:
    // A joint of a box at the origin to the world, anchored at the box's centre along an axis.
    template <class Desc> NxJoint* toWorld(NxActor* box, Desc& desc, const NxVec3& axis)
    {
        desc.actor[0] = nullptr;
        desc.actor[1] = box;
        NxJointDesc_SetGlobalAnchor(desc, box->getGlobalPosition());
        NxJointDesc_SetGlobalAxis(desc, axis);
        return scene->createJoint(desc);
    }
};
} // namespace

TEST_F(Joints, ARevoluteMotorReachesItsVelocityAndItsLimitsHold)
{
    NxActor* wheel = addBox(NxVec3(0, 5, 0), NxVec3(0.5f, 0.5f, 0.5f));
    NxRevoluteJointDesc desc;
    desc.motor.velTarget = 2;
    desc.motor.maxForce = 100;
    desc.flags = NX_RJF_MOTOR_ENABLED;
    NxRevoluteJoint* motor = toWorld(wheel, desc, NxVec3(0, 0, 1))->isRevoluteJoint();
    ASSERT_EQ(motor->getState(), NX_JS_SIMULATING);
    run(1);
    // Held against gravity at its anchor.
    EXPECT_THAT(std::vector<NxReal>({motor->getVelocity(), wheel->getAngularVelocity().z, wheel->getGlobalPosition().y}),
                testing::Pointwise(testing::FloatNear(0.05f), std::vector<NxReal>({2, 2, 5})));

    NxActor* flap = addBox(NxVec3(5, 5, 0), NxVec3(0.5f, 0.5f, 0.5f));
    NxRevoluteJointDesc limited = desc;
    limited.motor.velTarget = 5;
    limited.limit.low.value = -0.3f;
    limited.limit.high.value = 0.6f;
    limited.flags = NX_RJF_MOTOR_ENABLED | NX_RJF_LIMIT_ENABLED;
    NxRevoluteJoint* stop = toWorld(flap, limited, NxVec3(0, 0, 1))->isRevoluteJoint();
    run(1);
    EXPECT_THAT(std::vector<NxReal>({stop->getAngle(), flap->getAngularVelocity().z}),
                testing::Pointwise(testing::FloatNear(0.03f), std::vector<NxReal>({0.6f, 0})));
    // The state survives a trip through the descriptor.
    NxRevoluteJointDesc saved;
    stop->saveToDesc(saved);
    NxJointLimitPairDesc limits;
    EXPECT_TRUE(stop->getLimits(limits));
    EXPECT_EQ(std::vector<NxReal>({saved.limit.high.value, limits.low.value}), std::vector<NxReal>({0.6f, -0.3f}));
    saved.motor.velTarget = -5;
    stop->loadFromDesc(saved);
    run(1);
    EXPECT_NEAR(stop->getAngle(), -0.3f, 0.02f);
    // Turned by hand, it reads its new angle before any step.
    flap->setGlobalPose(NxMat34(NxMat33(NxQuat(-10, NxVec3(0, 0, 1))), flap->getGlobalPosition()));
    EXPECT_NEAR(stop->getAngle(), -10 * 0.017453292f, 1e-4f);
}

TEST_F(Joints, WithoutAListenerABrokenJointStaysBroken)
{
    NxActor* held = addBox(NxVec3(0, 5, 0), NxVec3(0.5f, 0.5f, 0.5f), 10);
    NxFixedJointDesc desc;
    desc.maxForce = 50; // less than the weight
    NxJoint* joint = toWorld(held, desc, NxVec3(0, 1, 0));
    run(0.1f);
    EXPECT_TRUE(joint->getState() == NX_JS_BROKEN && scene->getNbJoints() == 1u);
    EXPECT_LT(held->getGlobalPosition().y, 5);
}

TEST_F(Joints, AD6VelocityDriveTurnsAboutItsTwistAxis)
{
    NxActor* rotor = addBox(NxVec3(0, 5, 0), NxVec3(0.5f, 0.1f, 0.5f));
    NxD6JointDesc desc;
    desc.xMotion = desc.yMotion = desc.zMotion = NX_D6JOINT_MOTION_LOCKED;
    desc.swing1Motion = desc.swing2Motion = NX_D6JOINT_MOTION_LOCKED;
    desc.twistMotion = NX_D6JOINT_MOTION_FREE;
    desc.twistDrive.driveType = NX_D6JOINT_DRIVE_VELOCITY;
    desc.twistDrive.forceLimit = 1000;
    NxD6Joint* d6 = toWorld(rotor, desc, NxVec3(0, 1, 0))->isD6Joint();
    ASSERT_NE(d6, nullptr);
    run(0.5f);
    EXPECT_NEAR(rotor->getAngularVelocity().magnitude(), 0, 0.01f);
    d6->setDriveAngularVelocity(NxVec3(3, 0, 0));
    run(1);
    EXPECT_THAT(std::vector<NxReal>({rotor->getAngularVelocity().y, rotor->getGlobalPosition().y}),
                testing::Pointwise(testing::FloatNear(0.05f), std::vector<NxReal>({3, 5})));
}

TEST_F(Joints, APulleyRopeLiftsTheLighterSideAndJointsGoWithTheirActors)
{
    // Two boxes 5 m below their pulleys on a 10 m rope: the heavier one goes down, the other up.
    NxActor* heavy = addBox(NxVec3(0, 5, 0), NxVec3(0.5f, 0.5f, 0.5f));
    NxActor* light = addBox(NxVec3(4, 5, 0), NxVec3(0.5f, 0.5f, 0.5f));
    heavy->setMass(3);
    NxPulleyJointDesc pulley;
    pulley.actor[0] = heavy;
    pulley.actor[1] = light;
    pulley.pulley[0].set(0, 10, 0);
    pulley.pulley[1].set(4, 10, 0);
    pulley.distance = 10;
    ASSERT_EQ(scene->createJoint(pulley)->getType(), NX_JOINT_PULLEY);
    run(1);
    const NxReal down = heavy->getGlobalPosition().y, up = light->getGlobalPosition().y;
    EXPECT_TRUE(down < 4.5f && up > 5.5f);
    EXPECT_NEAR((10 - down) + (10 - up), 10, 0.05f);
    NxFixedJointDesc fixed;
    fixed.actor[0] = heavy;
    scene->createJoint(fixed);
    EXPECT_EQ(scene->getNbJoints(), 2u);
    scene->releaseActor(*heavy);
    EXPECT_EQ(scene->getNbJoints(), 0u);
}

TEST_F(Joints, SpringsAndLinearDrivesPullTowardsTheirTargets)
{
    // A revolute spring turns the flap to its target angle.
    NxActor* flap = addBox(NxVec3(0, 5, 0), NxVec3(0.5f, 0.1f, 0.5f));
    flap->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    NxRevoluteJointDesc hinge;
    hinge.spring.spring = 50;
    hinge.spring.damper = 5;
    hinge.spring.targetValue = 0.7f;
    hinge.flags = NX_RJF_SPRING_ENABLED;
    NxRevoluteJoint* sprung = toWorld(flap, hinge, NxVec3(0, 0, 1))->isRevoluteJoint();
    // A D6 joint free along its three axes slides at its drives' velocity along two and is
    // pulled to its drive position along the third.
    NxActor* sled = addBox(NxVec3(5, 5, 0), NxVec3(0.2f, 0.2f, 0.2f));
    sled->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    NxD6JointDesc rail;
    rail.xMotion = rail.yMotion = rail.zMotion = NX_D6JOINT_MOTION_FREE;
    rail.swing1Motion = rail.swing2Motion = rail.twistMotion = NX_D6JOINT_MOTION_LOCKED;
    for (NxJointDriveDesc* drive : {&rail.xDrive, &rail.zDrive}) {
        drive->driveType = NX_D6JOINT_DRIVE_VELOCITY;
        drive->forceLimit = 100;
    }
    rail.yDrive.driveType = NX_D6JOINT_DRIVE_POSITION;
    rail.yDrive.spring = 20;
    rail.yDrive.damping = 2;
    rail.drivePosition = NxVec3(0, 0.6f, 0);
    rail.driveLinearVelocity = NxVec3(0.5f, 0, -0.4f);
    toWorld(sled, rail, NxVec3(1, 0, 0));
    // A spherical joint's swing limit stops a swing.
    NxActor* bob = addBox(NxVec3(10, 4, 0), NxVec3(0.1f, 0.1f, 0.1f));
    NxSphericalJointDesc cone;
    cone.actor[1] = bob;
    NxJointDesc_SetGlobalAnchor(cone, NxVec3(10, 5, 0));
    NxJointDesc_SetGlobalAxis(cone, NxVec3(0, -1, 0));
    cone.swingLimit.value = 0.3f;
    cone.flags = NX_SJF_SWING_LIMIT_ENABLED;
    scene->createJoint(cone);
    bob->setLinearVelocity(NxVec3(3, 0, 0));
    run(3);
    EXPECT_NEAR(sprung->getAngle(), 0.7f, 0.02f);
    // (The joint's frame about an axis along x has its y along the world's -z, its z along y.)
    const NxVec3 slide = sled->getLinearVelocity();
    EXPECT_THAT(std::vector<NxReal>({slide.x, slide.y, slide.z, sled->getGlobalPosition().z}),
                testing::Pointwise(testing::FloatNear(0.01f), std::vector<NxReal>({0.5f, -0.4f, 0, -0.6f})));
    const NxVec3 arm = bob->getGlobalPosition() - NxVec3(10, 5, 0);
    EXPECT_LT(std::atan2(std::fabs(arm.x), -arm.y), 0.35f); // free, it would swing up to 1 radian
}

// A rope between two free bodies, fixed to the first one's top: pulled apart they stop at its
// length, and the pull at the first one's top turns it.
TEST_F(Joints, ARopeHoldsTwoBodiesWithinItsLengthAndTurnsTheOneItIsFixedOffCentre)
{
    NxActor* a = addBox(NxVec3(0, 5, 0), NxVec3(0.2f, 0.2f, 0.2f));
    NxActor* b = addBox(NxVec3(1, 5, 0), NxVec3(0.2f, 0.2f, 0.2f));
    for (NxActor* actor : {a, b})
        actor->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    NxDistanceJointDesc rope;
    rope.actor[0] = a;
    rope.actor[1] = b;
    rope.localAnchor[0] = NxVec3(0, 0.2f, 0);
    rope.minDistance = 0.5f;
    rope.maxDistance = 2;
    rope.flags = NX_DJF_MAX_DISTANCE_ENABLED | NX_DJF_MIN_DISTANCE_ENABLED;
    ASSERT_NE(scene->createJoint(rope), nullptr);
    // The anchors' distance, longest and shortest over a second of frames.
    bool turned = false;
    const auto span = [&] {
        NxReal longest = 0, shortest = 1e9f;
        for (int i = 0; i < 60; ++i) {
            run(1.0f / 60.0f);
            const NxReal d = (b->getGlobalPosition() - a->getGlobalPose() * NxVec3(0, 0.2f, 0)).magnitude();
            longest = std::max(longest, d);
            shortest = std::min(shortest, d);
            turned = turned || a->getAngularVelocity().z < -0.01f;
        }
        return std::pair(longest, shortest);
    };
    b->setLinearVelocity(NxVec3(4, 0, 0));
    EXPECT_NEAR(span().first, 2, 0.05f);
    EXPECT_TRUE(turned);
    // Pushed together they stop at its least length.
    b->setLinearVelocity(NxVec3(-6, 0, 0));
    a->setLinearVelocity(NxVec3(0, 0, 0));
    EXPECT_NEAR(span().second, 0.5f, 0.05f);
    // Put closer than it at rest, they are pushed apart past it.
    b->setGlobalPosition(a->getGlobalPose() * NxVec3(0.2f, 0.2f, 0));
    for (NxActor* actor : {a, b}) {
        actor->setLinearVelocity(NxVec3(0, 0, 0));
        actor->setAngularVelocity(NxVec3(0, 0, 0));
    }
    EXPECT_GT(span().first, 0.5f);
}
