#include <gtest/gtest.h>
#include "physicstestsupport.h"

namespace {
class Filter : public ::testing::Test, public TPhysicsTest
{
protected:
    Filter() { ground = addStaticBox(NxVec3(0, -1, 0), NxVec3(50, 1, 50)); }
    bool restsOnGround(NxActor* actor) const { return actor->getGlobalPosition().y > -0.5f; }
    NxActor* ground;
};
} // namespace

// A pair of groups, an actor pair or a shape pair ignored, collision or response off on the actor
// or the shape, a shape made a trigger: each lets its box fall through the ground, while boxes of
// other groups stay.
TEST_F(Filter, EachPairOrFlagSwitchedOffLetsItsBoxFallThrough)
{
    const NxVec3 half(0.5f, 0.5f, 0.5f);
    // A released actor's pairs go with it: the box made next, in its memory, is another actor.
    NxActor* released = addBox(NxVec3(24, 1, 0), half);
    scene->setActorPairFlags(*released, *ground, NX_IGNORE_PAIR);
    scene->releaseActor(*released);
    NxActor* next = addBox(NxVec3(24, 1, 0), half);
    NxActor* group3 = addBox(NxVec3(0, 1, 0), half, 1, 3);
    scene->setGroupCollisionFlag(3, 0, false);
    EXPECT_FALSE(scene->getGroupCollisionFlag(0, 3));
    NxActor* actorPair = addBox(NxVec3(3, 1, 0), half);
    scene->setActorPairFlags(*actorPair, *ground, NX_IGNORE_PAIR);
    EXPECT_EQ(scene->getActorPairFlags(*ground, *actorPair), NxU32(NX_IGNORE_PAIR));
    NxActor* shapePair = addBox(NxVec3(6, 1, 0), half);
    scene->setShapePairFlags(*shapePair->getShapes()[0], *ground->getShapes()[0], NX_IGNORE_PAIR);
    NxActor* actorOff = addBox(NxVec3(9, 1, 0), half);
    actorOff->raiseActorFlag(NX_AF_DISABLE_COLLISION);
    NxActor* shapeOff = addBox(NxVec3(12, 1, 0), half);
    shapeOff->getShapes()[0]->setFlag(NX_SF_DISABLE_COLLISION, true);
    EXPECT_EQ(shapeOff->getShapes()[0]->getFlags(), NxU32(NX_SF_DEFAULT | NX_SF_DISABLE_COLLISION));
    NxActor* responseOff = addBox(NxVec3(15, 1, 0), half);
    responseOff->raiseActorFlag(NX_AF_DISABLE_RESPONSE);
    NxActor* madeTrigger = addBox(NxVec3(27, 1, 0), half);
    madeTrigger->getShapes()[0]->setFlag(NX_TRIGGER_ENABLE, true);
    NxActor* group4 = addBox(NxVec3(18, 1, 0), half, 1, 4);
    NxActor* group0 = addBox(NxVec3(21, 1, 0), half);
    run(1);
    for (NxActor* through : {group3, actorPair, shapePair, actorOff, shapeOff, responseOff, madeTrigger})
        EXPECT_FALSE(restsOnGround(through)) << "the box at x " << through->getGlobalPosition().x;
    EXPECT_TRUE(restsOnGround(group4) && restsOnGround(group0) && restsOnGround(next));
    // Switched off while it rests there, a box falls through too.
    group0->raiseActorFlag(NX_AF_DISABLE_COLLISION);
    group0->wakeUp();
    run(1);
    EXPECT_FALSE(restsOnGround(group0));
}

TEST_F(Filter, GroupsMasksMustShareABitUnderTheEnginesFilter)
{
    scene->setFilterOps(NX_FILTEROP_OR, NX_FILTEROP_OR, NX_FILTEROP_AND);
    scene->setFilterBool(true);
    scene->setFilterConstant0(NxGroupsMask());
    scene->setFilterConstant1(NxGroupsMask());
    ground->getShapes()[0]->setGroupsMask({0x2, 0, 0, 0x80000000u});
    // Passes, stays, a zero mask that shares nothing, the last bit of the last word as much as the first.
    const NxGroupsMask masks[] = {{0x1}, {0x3}, {}, {0, 0, 0, 0x80000000u}};
    std::vector<NxActor*> boxes;
    for (const NxGroupsMask& m : masks) {
        boxes.push_back(addBox(NxVec3(3.0f * NxReal(boxes.size()), 1, 0), NxVec3(0.5f, 0.5f, 0.5f)));
        boxes.back()->getShapes()[0]->setGroupsMask(m);
    }
    run(1);
    EXPECT_EQ(std::vector<bool>({false, true, false, true}),
              std::vector<bool>({restsOnGround(boxes[0]), restsOnGround(boxes[1]), restsOnGround(boxes[2]), restsOnGround(boxes[3])}));
}

TEST_F(Filter, ChildShapesAreFilteredOneByOne)
{
    // Two feet at different heights; the lower foot's group does not touch the ground.
    NxBoxShapeDesc low, high;
    low.dimensions = high.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
    low.localPose.t = NxVec3(-1, -1, 0);
    low.group = 5;
    high.localPose.t = NxVec3(1, 0, 0);
    NxBodyDesc body;
    NxActor* actor = addActor(NxVec3(0, 2, 0), {&low, &high}, &body);
    actor->raiseBodyFlag(NX_BF_FROZEN_ROT);
    scene->setGroupCollisionFlag(5, 0, false);
    run(1);
    EXPECT_NEAR(actor->getShapes()[1]->getGlobalPosition().y, 0.5f, 0.03f); // the high foot stands on the ground
    // Now both feet touch: the low foot lifts the body.
    scene->setGroupCollisionFlag(5, 0, true);
    actor->setGlobalPosition(NxVec3(0, 3, 0));
    actor->wakeUp();
    run(1);
    EXPECT_NEAR(actor->getShapes()[0]->getGlobalPosition().y, 0.5f, 0.03f);
}
