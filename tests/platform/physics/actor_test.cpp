#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "physicstestsupport.h"

namespace {
class Actor : public ::testing::Test, public TPhysicsTest
{
};
} // namespace

TEST_F(Actor, MassAndInertiaComeFromVolumesTimesDensity)
{
    NxActor* box = addBox(NxVec3(0, 5, 0), NxVec3(0.5f, 1, 1.5f), 2);
    const NxVec3 inertia = box->getMassSpaceInertiaTensor();
    EXPECT_THAT(std::vector<NxReal>({box->getMass(), inertia.x, inertia.y, inertia.z}),
                testing::Pointwise(testing::FloatNear(1e-4f), std::vector<NxReal>({12, 13, 10, 5})));
    // Momentum over the mass: 24 along X is 2 a second.
    box->setLinearMomentum(NxVec3(24, 0, 0));
    EXPECT_NEAR(box->getLinearVelocity().x, 2, 1e-5f);

    // A body with only a trigger shape has no volume to weigh: unit inertia and mass.
    NxBodyDesc body;
    NxSphereShapeDesc trigger;
    trigger.shapeFlags |= NX_TRIGGER_ENABLE;
    NxActor* triggerOnly = addActor(NxVec3(0, 0, 0), {&trigger}, &body);
    EXPECT_EQ(std::make_tuple(triggerOnly->getMassSpaceInertiaTensor(), triggerOnly->getMass()), std::make_tuple(NxVec3(1, 1, 1), 1.0f));

    // A given mass scales the shapes' distribution.
    body.mass = 10;
    NxSphereShapeDesc sphere;
    sphere.radius = 2;
    NxActor* ball = addActor(NxVec3(0, 0, 0), {&sphere}, &body);
    EXPECT_THAT(std::vector<NxReal>({ball->getMass(), ball->getMassSpaceInertiaTensor().x}),
                testing::Pointwise(testing::FloatNear(1e-4f), std::vector<NxReal>({10, 16})));
}

TEST_F(Actor, CompoundKeepsShapeOrderAndFoldsTheMassFrame)
{
    NxBoxShapeDesc heavy, light;
    heavy.dimensions = light.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
    heavy.localPose.t = NxVec3(-1, 0, 0);
    heavy.density = 3;
    light.localPose.t = NxVec3(1, 0, 0);
    NxSphereShapeDesc ball;
    ball.radius = 0.25f;
    ball.localPose.t = NxVec3(0, 2, 0);
    ball.density = 0;
    NxBodyDesc body;
    body.sleepLinearVelocity = 0.2f;
    body.sleepAngularVelocity = 0.3f;
    NxActor* actor = addActor(NxVec3(1, 10, 2), {&heavy, &light, &ball}, &body);
    ASSERT_EQ(actor->getNbShapes(), 3u);
    EXPECT_EQ(std::make_tuple(actor->getSleepLinearVelocity(), actor->getSleepAngularVelocity(),
                              actor->getShapes()[0]->getType(), actor->getShapes()[2]->getType()),
              std::make_tuple(0.2f, 0.3f, NX_SHAPE_BOX, NX_SHAPE_SPHERE));
    // Centre of mass three quarters of the way to the heavy box; the actor's frame stays put.
    EXPECT_EQ(actor->getGlobalPose().t, NxVec3(1, 10, 2));
    EXPECT_THAT(std::vector<NxReal>({actor->getCMassLocalPose().t.x, actor->getShapes()[1]->getGlobalPose().t.x,
                                     actor->getShapes()[2]->getGlobalPose().t.y}),
                testing::Pointwise(testing::FloatNear(1e-5f), std::vector<NxReal>({-0.5f, 2, 12})));

    // Moving the mass frame keeps the actor and its shapes where they are.
    NxMat34 frame;
    frame.t = NxVec3(0, 1, 0);
    actor->setCMassOffsetLocalPose(frame);
    EXPECT_THAT(std::vector<NxReal>({actor->getGlobalPose().t.y, actor->getShapes()[2]->getGlobalPose().t.y,
                                     actor->getCMassGlobalPosition().y}),
                testing::Pointwise(testing::FloatNear(1e-5f), std::vector<NxReal>({10, 12, 11})));
}

TEST_F(Actor, GravityOffAndFreezesHold)
{
    NxActor* floating = addBox(NxVec3(0, 5, 0), NxVec3(0.5f, 0.5f, 0.5f));
    floating->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    NxActor* frozenY = addBox(NxVec3(5, 5, 0), NxVec3(0.5f, 0.5f, 0.5f));
    frozenY->raiseBodyFlag(NX_BF_FROZEN_POS_Y);
    NxActor* frozenRotation = addBox(NxVec3(10, 5, 0), NxVec3(0.5f, 0.5f, 0.5f));
    frozenRotation->raiseBodyFlag(NX_BF_FROZEN_ROT);
    NxActor* falling = addBox(NxVec3(15, 5, 0), NxVec3(0.5f, 0.5f, 0.5f));
    frozenY->addForce(NxVec3(3, 0, 0), NX_VELOCITY_CHANGE);
    frozenRotation->addTorque(NxVec3(0, 5, 0), NX_VELOCITY_CHANGE);
    run(0.5f);
    EXPECT_EQ(std::vector<NxReal>({floating->getGlobalPosition().y, frozenY->getGlobalPosition().y}), std::vector<NxReal>(2, 5));
    EXPECT_GT(frozenY->getGlobalPosition().x, 6); // other axes still move
    EXPECT_TRUE(frozenRotation->getGlobalOrientation().isIdentity());
    EXPECT_LT(std::max(frozenRotation->getGlobalPosition().y, falling->getGlobalPosition().y), 4);
    // Gravity back on: the body falls once woken (at rest it has fallen asleep meanwhile).
    floating->clearBodyFlag(NX_BF_DISABLE_GRAVITY);
    floating->wakeUp();
    run(0.25f);
    EXPECT_LT(floating->getGlobalPosition().y, 4.8f);
}

TEST_F(Actor, EachForceModeChangesVelocityAsItSays)
{
    struct TCase
    {
        NxForceMode mode;
        NxReal expected; // velocity after one sub-step of a mass-2 body pushed by 2 along X
    };
    const NxReal dt = 1.0f / 120.0f;
    const TCase cases[] = {{NX_FORCE, 2 / 2.0f * dt},           {NX_IMPULSE, 2 / 2.0f},
                           {NX_VELOCITY_CHANGE, 2},               {NX_SMOOTH_IMPULSE, 2 / 2.0f},
                           {NX_SMOOTH_VELOCITY_CHANGE, 2},        {NX_ACCELERATION, 2 * dt}};
    for (const TCase& c : cases) {
        NxActor* box = addBox(NxVec3(0, 5, 0), NxVec3(0.5f, 0.5f, 0.5f), 2);
        box->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
        box->setAngularDamping(0);
        box->addForce(NxVec3(2, 0, 0), c.mode);
        scene->simulate(dt);
        EXPECT_NEAR(box->getLinearVelocity().x, c.expected, 1e-4f) << "mode " << c.mode;
        // Forces last for one simulate call; the velocity holds afterwards.
        scene->simulate(dt);
        EXPECT_NEAR(box->getLinearVelocity().x, c.expected, 1e-4f) << "mode " << c.mode;

        box->addTorque(NxVec3(0, 0, 2), c.mode);
        scene->simulate(dt);
        const NxReal inertia = box->getMassSpaceInertiaTensor().z;
        const bool onMass = c.mode == NX_VELOCITY_CHANGE || c.mode == NX_SMOOTH_VELOCITY_CHANGE || c.mode == NX_ACCELERATION;
        EXPECT_NEAR(box->getAngularVelocity().z, onMass ? c.expected : c.expected * 2 / inertia, 1e-3f) << "mode " << c.mode;
        // The earlier push is not given again with the later one.
        EXPECT_NEAR(box->getLinearVelocity().x, c.expected, 1e-4f) << "mode " << c.mode;
        // Pushed 1 off its centre, it turns as by the push's torque about the centre.
        const NxReal spin = box->getAngularVelocity().z;
        box->addForceAtPos(NxVec3(0, 2, 0), box->getCMassGlobalPosition() + NxVec3(1, 0, 0), c.mode);
        scene->simulate(dt);
        EXPECT_NEAR(box->getAngularVelocity().z - spin, c.expected * 2 / inertia, 1e-3f) << "mode " << c.mode;
        scene->releaseActor(*box);
    }
}

TEST_F(Actor, ForcesActOnEverySubStepOfOneSimulateCall)
{
    NxActor* box = addBox(NxVec3(0, 5, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
    box->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    box->addForce(NxVec3(1, 0, 0), NX_FORCE);
    // A spin past the body's most is cut back to it after a sub-step.
    NxActor* spinner = addBox(NxVec3(5, 5, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
    spinner->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    spinner->setMaxAngularVelocity(1);
    spinner->addTorque(NxVec3(0, 5, 0), NX_VELOCITY_CHANGE);
    scene->simulate(4.0f / 120.0f);
    EXPECT_NEAR(box->getLinearVelocity().x, 4.0f / 120.0f, 1e-5f);
    EXPECT_NEAR(spinner->getAngularVelocity().magnitude(), 1, 0.01f); // less its damping
}

TEST_F(Actor, KinematicMoveReachesItsTargetThroughTheSubSteps)
{
    NxActor* actor = addBox(NxVec3(0, 5, 0), NxVec3(0.5f, 0.5f, 0.5f));
    actor->raiseBodyFlag(NX_BF_KINEMATIC);
    NxMat34 target;
    target.t = NxVec3(1, 5, 0);
    actor->moveGlobalPose(target);
    scene->simulate(2.0f / 120.0f);
    // Half the way in each of the two sub-steps; no gravity on a kinematic actor.
    EXPECT_THAT(std::vector<NxReal>({actor->getGlobalPosition().x, actor->getLinearVelocity().x / 120, actor->getGlobalPosition().y}),
                testing::Pointwise(testing::FloatNear(1e-4f), std::vector<NxReal>({1, 0.5f, 5})));
    // The reached target is gone: the next steps leave the actor at rest where it is.
    scene->simulate(2.0f / 120.0f);
    EXPECT_THAT(std::vector<NxReal>({actor->getGlobalPosition().x, actor->getLinearVelocity().x}),
                testing::Pointwise(testing::FloatNear(1e-3f), std::vector<NxReal>({1, 0})));
    // Kinematic again: dynamic, it falls.
    actor->clearBodyFlag(NX_BF_KINEMATIC);
    run(0.2f);
    EXPECT_LT(actor->getGlobalPosition().y, 4.9f);
}
