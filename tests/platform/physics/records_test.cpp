#include <gtest/gtest.h>
#include "physicstestsupport.h"
#include <tuple>

namespace {
class Records : public ::testing::Test, public TPhysicsTest, public NxUserContactReport
{
protected:
    void onContactNotify(NxContactPair& pair, NxU32 events) override
    {
        if (!(events & NX_NOTIFY_ON_START_TOUCH) || released)
            return;
        // Released from inside the report: gone after the sub-step, not under the report's feet.
        released = pair.actors[0]->isDynamic() ? pair.actors[0] : pair.actors[1];
        scene->releaseActor(*released);
        countDuringReport = scene->getNbActors();
    }
    NxActor* released = nullptr;
    NxU32 countDuringReport = 0;
};
} // namespace

TEST_F(Records, EngineRowMatricesBecomeColumnPosesAndBack)
{
    // Rows X, Y, Z, translation of a turn of 90 degrees about Y, moved to (1, 2, 3).
    const NxF32 rows[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 2, 3, 1};
    NxMat34 pose;
    pose.setRowMajor44(rows);
    // Local X lands along world -Z from (1, 2, 3).
    EXPECT_NEAR((pose * NxVec3(1, 0, 0) - NxVec3(1, 2, 2)).magnitude(), 0, 1e-6f);
    EXPECT_EQ(pose.M.getColumn(0), NxVec3(0, 0, -1));
    NxF32 back[16];
    pose.getRowMajor44(back);
    EXPECT_EQ(std::vector<NxF32>(back, back + 16), std::vector<NxF32>(rows, rows + 16));
    // Back to a quaternion that turns the same way, whichever of the diagonal or the trace is
    // largest: half turns about X, Y and Z (where only that one's formula holds), a turn past a
    // half about an axis nearest Y, a small one.
    const NxQuat turns[] = {NxQuat(180, NxVec3(1, 0, 0)), NxQuat(180, NxVec3(0, 1, 0)), NxQuat(180, NxVec3(0, 0, 1)),
                            NxQuat(160, NxVec3(0.2f, -1, 0.4f)), NxQuat(60, NxVec3(0.3f, 0.5f, -1))};
    for (const NxQuat& turn : turns) {
        const NxMat33 m(turn);
        EXPECT_NEAR((m.toQuat().rot(NxVec3(1, 2, 3)) - m * NxVec3(1, 2, 3)).magnitude(), 0, 1e-5f) << turn.w;
    }
    EXPECT_NEAR((pose.inverseRT() * (pose * NxVec3(4, 5, 6)) - NxVec3(4, 5, 6)).magnitude(), 0, 1e-5f);
}

TEST_F(Records, AnActorReleasedInsideAReportGoesAfterTheSubStep)
{
    scene->setUserContactReport(this);
    addStaticBox(NxVec3(0, -1, 0), NxVec3(10, 1, 10));
    NxActor* box = addBox(NxVec3(0, 0.6f, 0), NxVec3(0.5f, 0.5f, 0.5f));
    box->setContactReportFlags(NX_NOTIFY_ALL);
    run(0.5f);
    EXPECT_EQ(std::make_tuple(released, countDuringReport, scene->getNbActors()), std::make_tuple(box, 2u, 1u));
}
