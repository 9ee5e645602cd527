#include <cmath>
#include <thread>
#include <gtest/gtest.h>
#include "physicstestsupport.h"

namespace {
class Scene : public ::testing::Test, public TPhysicsTest
{
};

class TSleepLog : public NxUserNotify
{
public:
    bool onJointBreak(NxReal, NxJoint&) override { return true; }
    void onWake(NxActor** actors, NxU32 count) override { woken.insert(woken.end(), actors, actors + count); }
    void onSleep(NxActor** actors, NxU32 count) override
    {
        slept.insert(slept.end(), actors, actors + count);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<NxActor*> woken, slept;
    std::vector<std::thread::id> threads;
};
} // namespace

TEST_F(Scene, FixedSubStepsCarryTheRemainderAndDropWhatIsOverTheLimit)
{
    NxActor* box = addBox(NxVec3(0, 100, 0), NxVec3(0.5f, 0.5f, 0.5f));
    box->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    box->setLinearVelocity(NxVec3(1, 0, 0));
    // Two steps of 1/120 with 1/300 carried; with the carried time one more; frames of exactly two
    // steps never leave a step behind; at most four sub-steps: the rest of a long frame is dropped.
    std::vector<NxU32> counts;
    for (NxReal frame : {0.02f, 0.005f, -1.0f, 1.0f, 1.0f / 120.0f}) {
        if (frame == 1.0f)
            scene->setTiming(1.0f / 120.0f, 4, NX_TIMESTEP_FIXED);
        for (int i = 0; i < (frame < 0 ? 60 : 1); ++i)
            scene->simulate(frame < 0 ? 1.0f / 60.0f : frame);
        counts.push_back(scene->getSubStepCount());
    }
    EXPECT_EQ(counts, (std::vector<NxU32>{2, 3, 123, 127, 128}));
    EXPECT_NEAR(box->getGlobalPosition().x, 128.0f / 120.0f, 1e-4f);
    // Variable: one step of the time given.
    scene->setTiming(1.0f / 120.0f, 4, NX_TIMESTEP_VARIABLE);
    const NxReal x = box->getGlobalPosition().x;
    scene->simulate(0.25f);
    EXPECT_EQ(scene->getSubStepCount(), 129u);
    EXPECT_NEAR(box->getGlobalPosition().x - x, 0.25f, 1e-4f);
}

TEST_F(Scene, BoxesSettleOnACookedMeshAndFallAsleepOnTheSteppingThread)
{
    TSleepLog log;
    scene->setUserNotify(&log);
    addGround(cookGrid(10, 20));
    std::vector<NxActor*> boxes;
    for (int i = 0; i < 4; ++i)
        boxes.push_back(addBox(NxVec3(NxReal(i) * 2 - 3, 0.6f + NxReal(i) * 0.3f, 0), NxVec3(0.5f, 0.5f, 0.5f)));
    // A body whose sleep speed is 0 never sleeps.
    NxBoxShapeDesc cube;
    cube.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
    NxBodyDesc restless;
    restless.sleepLinearVelocity = 0;
    NxActor* awake = addActor(NxVec3(7, 0.6f, 0), {&cube}, &restless, 1);
    std::thread::id stepping;
    std::thread worker([&] {
        stepping = std::this_thread::get_id();
        run(3);
    });
    worker.join();
    // Resting boxes fall asleep within a second or two of simulated time with the defaults.
    for (NxActor* box : boxes)
        EXPECT_TRUE(box->isSleeping() && std::fabs(box->getGlobalPosition().y - 0.5f) < 0.03f);
    EXPECT_EQ(log.slept.size(), 4u);
    EXPECT_FALSE(awake->isSleeping());
    EXPECT_EQ(log.threads, std::vector<std::thread::id>(log.threads.size(), stepping));
    // Woken, they report it and sleep again.
    boxes[0]->addForce(NxVec3(0, 3, 0), NX_VELOCITY_CHANGE);
    run(0.1f);
    EXPECT_EQ(log.woken, std::vector<NxActor*>{boxes[0]});
    run(3);
    EXPECT_TRUE(boxes[0]->isSleeping());
}

TEST_F(Scene, ASleepingBodyStaysWhereItIsAndWakesWithItsCounter)
{
    NxActor* box = addBox(NxVec3(0, 10, 0), NxVec3(0.5f, 0.5f, 0.5f));
    box->setLinearVelocity(NxVec3(3, 0, 0));
    box->putToSleep();
    EXPECT_EQ(box->getLinearVelocity().x, 0.0f); // at rest before the next step too
    run(0.5f);
    EXPECT_TRUE(box->isSleeping() && box->getGlobalPosition().y == 10);
    box->wakeUp(5);
    box->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    run(2); // at rest, but its counter keeps it awake
    EXPECT_FALSE(box->isSleeping());
    run(4);
    EXPECT_TRUE(box->isSleeping());
}

TEST_F(Scene, MisuseIsReportedAndTheLayerGoesOn)
{
    TPhysicsTest other;
    NxActor* foreign = other.addBox(NxVec3(0, 1, 0), NxVec3(1, 1, 1));
    scene->releaseActor(*foreign); // the output stream answers "break"; nothing traps
    EXPECT_EQ(std::make_tuple(output.asserts.size(), other.scene->getNbActors()), std::make_tuple(std::size_t(1), 1u));
    // Refused with a line each: an actor without a shape, a body of a negative mass or of a negative
    // inertia about any one axis, a joint without an actor, a mesh a shape still uses (it stays).
    NxActorDesc empty;
    EXPECT_EQ(scene->createActor(empty), nullptr);
    for (int axis = 0; axis < 4; ++axis) {
        NxBoxShapeDesc shape;
        NxBodyDesc body;
        body.massSpaceInertia = NxVec3(1);
        (axis < 3 ? body.massSpaceInertia[axis] : body.mass) = -1;
        EXPECT_EQ(addActor(NxVec3(0, 0, 0), {&shape}, &body), nullptr) << axis;
    }
    NxFixedJointDesc unattached;
    EXPECT_EQ(scene->createJoint(unattached), nullptr);
    NxTriangleMesh* mesh = cookGrid(1, 2);
    addGround(mesh);
    sdk->releaseTriangleMesh(*mesh);
    EXPECT_EQ(sdk->getNbTriangleMeshes(), 1u);
    EXPECT_EQ(output.errors.size(), 7u);
    EXPECT_EQ(output.errors[4], "createActor: negative mass or inertia");
    scene->setDominanceGroupPair(1, 2, 0, 1);
    scene->setDominanceGroupPair(1, 3, 1, 0);
    EXPECT_EQ(output.prints.size(), 1u); // said once
    NxReal d0, d1;
    EXPECT_TRUE(scene->getDominanceGroupPair(1, 2, d0, d1) && d0 == 0);
    // A pair never set answers the default, whatever the caller's variables held.
    EXPECT_FALSE(scene->getDominanceGroupPair(2, 1, d0, d1));
    EXPECT_EQ(std::vector<NxReal>({d0, d1}), std::vector<NxReal>({1, 1}));
}

TEST_F(Scene, RestitutionCombinesPerContactByTheStrongerMode)
{
    NxMaterialDesc bouncy;
    bouncy.restitution = 0.9f;
    bouncy.restitutionCombineMode = NX_CM_MAX;
    const NxMaterialIndex bouncyIndex = scene->createMaterial(bouncy)->getMaterialIndex();
    NxMaterialDesc dull = bouncy;
    dull.restitutionCombineMode = NX_CM_MIN;
    const NxMaterialIndex dullIndex = scene->createMaterial(dull)->getMaterialIndex();
    addStaticBox(NxVec3(-10, -1, 0), NxVec3(10, 1, 10)); // material 0: restitution 0
    // A mesh's triangles bring their own materials: bouncy from x 0 to 10, dull from 10 to 20.
    NxTriangleMeshShapeDesc ground;
    ground.meshData = cookGrid(2, 20, 0, true);
    addActor(NxVec3(10, 0, 0), {&ground});
    // max(0.9, 0) bounces, min(0.9, 0) does not.
    const struct
    {
        NxReal x;
        NxMaterialIndex material;
        bool bounces;
    } balls[] = {{-15, bouncyIndex, true}, {-5, dullIndex, false}, {5, 0, true}, {15, 0, false}};
    for (const auto& b : balls) {
        NxSphereShapeDesc shape;
        shape.radius = 0.5f;
        shape.materialIndex = b.material;
        NxBodyDesc body;
        NxActor* ball = addActor(NxVec3(b.x, 3, 0), {&shape}, &body);
        // The highest point after the first touch of the ground.
        NxReal highest = 0;
        bool landed = false;
        for (int i = 0; i < 180; ++i) {
            scene->simulate(1.0f / 120.0f);
            landed = landed || ball->getGlobalPosition().y < 0.6f;
            if (landed)
                highest = std::max(highest, ball->getGlobalPosition().y);
        }
        EXPECT_TRUE(b.bounces ? highest > 1.5f : highest < 0.6f && std::fabs(ball->getGlobalPosition().y - 0.5f) < 0.05f)
            << b.x;
    }
}
