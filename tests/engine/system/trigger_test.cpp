#include "core/cluster/cluster.h"
#include "engine/system/managermanager.h"
#include "engine/system/nodemanager.h"
#include "engine/system/triggeractor.h"
#include "engine/system/triggergeometry.h"
#include "engine/system/triggergeometrylink.h"
#include "engine/system/triggermanager.h"
#include "recordingscript.h"
#include "translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using TJournal = std::vector<std::string>;

class TRecordingGeometry : public TTriggerGeometry
{
public:
    explicit TRecordingGeometry(TJournal* journal) : m_pJournal(journal) {}
    void OnEnter(TTriggerActor*) override { m_pJournal->push_back("OnEnter"); }
    void OnExit(TTriggerActor*) override { m_pJournal->push_back("OnExit"); }

private:
    TJournal* m_pJournal;
};

// A sphere of radius 1 at (10, 0, 0) and an actor of index 3 at the origin, each on its node.
class TriggerTest : public testing::Test
{
protected:
    TriggerTest()
        : volume(&journal), actorEnter("actor enter", &journal), actorExit("actor exit", &journal),
          volumeEnter("volume enter", &journal), volumeExit("volume exit", &journal)
    {
    }

    void SetUp() override
    {
        g_ManagerManager.Initialize();
        g_pCluster->Clear();
        m_pVolumeNode = g_pNodeManager->CreateNode("volume");
        m_pActorNode = g_pNodeManager->CreateNode("actor");
        m_pVolumeNode->AddObject(&volume);
        m_pActorNode->AddObject(&actor);
        volume.m_Bounds.minimum = TVector(-1, -1, -1, 1);
        volume.m_Bounds.maximum = TVector(1, 1, 1, 1);
        volume.m_Bounds.Update();
        volume.pScriptOnEnter = &volumeEnter;
        volume.pScriptOnExit = &volumeExit;
        actor.m_nIndex = 3;
        actor.pScriptOnEnter = &actorEnter;
        actor.pScriptOnExit = &actorExit;
        link.pGeometry = &volume;
        g_pTriggerManager->Geometries().Add(&volume);
        g_pTriggerManager->Links().Add(&link);
        g_pTriggerManager->Actors().Add(&actor);
        Move(m_pVolumeNode, Translation(10, 0, 0));
        journal.clear();
    }
    void TearDown() override
    {
        m_pVolumeNode->DeleteObject(&volume);
        m_pActorNode->DeleteObject(&actor);
        g_pNodeManager->UpdateManager(0.0f);
        g_pCluster->Clear();
    }

    // Nodes tell their objects at the node manager's update.
    void Move(TNode* node, const TMatrix& matrix)
    {
        node->SetLocalMatrix(matrix, TNode::OrdinaryCause());
        g_pNodeManager->UpdateManager(0.0f);
    }
    void MoveActor(f32 x, f32 y, f32 z) { Move(m_pActorNode, Translation(x, y, z)); }
    u32 Inside() const { return volume.m_nInsideMask; }
    struct TMove
    {
        f32 x, y, z;
        TJournal heard;
        bool inside;
    };
    // Each move: the calls it fired, and whether the actor's bit (3) is then inside.
    void Walk(const std::vector<TMove>& moves)
    {
        for (const TMove& move : moves)
        {
            journal.clear();
            MoveActor(move.x, move.y, move.z);
            EXPECT_EQ(journal, move.heard) << move.x << " " << move.y << " " << move.z;
            EXPECT_EQ(Inside(), move.inside ? 1u << 3 : 0u) << move.x << " " << move.y << " " << move.z;
        }
    }

    TJournal journal;
    TRecordingGeometry volume;
    TTriggerActor actor;
    TTriggerGeometryLink link;
    TRecordingScript actorEnter, actorExit, volumeEnter, volumeExit;
    TNode* m_pVolumeNode = nullptr;
    TNode* m_pActorNode = nullptr;
};

const TJournal kEnter = {"OnEnter", "actor enter", "volume enter"};
const TJournal kExit = {"OnExit", "actor exit", "volume exit"};
const TJournal kPassed = {"OnEnter", "OnExit", "actor enter", "volume enter", "actor exit", "volume exit"};
} // namespace

TEST_F(TriggerTest, SweptActorEntersLeavesAndPassesThroughInOneStep)
{
    Walk({{20, 0, 0, kPassed, false},
          {10, 0.5f, 0, kEnter, true},
          {10, 0.6f, 0, {}, true},
          {10, 0.6f + 5e-6f, 0, {}, true},
          {30, 0, 0, kExit, false},
          // Beside the sphere.
          {0, 3, 0, {}, false},
          {20, 1.5f, 0, {}, false}});
    // Each script gets the actor and the volume as objects.
    EXPECT_EQ(VALUE_COLOUR, volumeEnter.aRunArgument[0].first.nType);
    EXPECT_EQ(VALUE_COLOUR, volumeEnter.aRunArgument[0].second.nType);
}

// Indices outside 0 to 31 have no bit in the masks: such actors take no part.
TEST_F(TriggerTest, ActorsWithoutAMaskBitAreIgnored)
{
    for (i32 index : {-1, 32, 1000})
    {
        actor.m_nIndex = index;
        MoveActor(20, 0, 0);
        MoveActor(10, 0, 0);
        g_pTriggerManager->_TestActor(&actor, TVector(10, 0, 0, 1));
        EXPECT_TRUE(journal.empty()) << index;
        EXPECT_EQ(0u, Inside()) << index;
    }
}

// A loaded link may name any stored object: one that is not a volume is cut.
TEST_F(TriggerTest, LoadedLinksToOtherObjectsAreCut)
{
    TTriggerGeometryLink stray;
    stray.pGeometry = reinterpret_cast<TTriggerGeometry*>(&actor);
    g_pTriggerManager->Links().Add(&stray);
    g_pTriggerManager->OnClusterLoad();
    EXPECT_EQ(nullptr, stray.pGeometry);
    EXPECT_EQ(&volume, link.pGeometry);
    MoveActor(20, 0, 0);
    EXPECT_EQ(6u, journal.size());
}

// A box volume, turned a quarter about y on its node, tests each move in its own axes: its
// half-sizes (1, 1, 3) reach 3 along x and 1 along z. A move through it in one step enters and
// leaves; one beside it, or ending where it started, fires nothing.
TEST_F(TriggerTest, ABoxVolumeTestsMovesInItsOwnAxes)
{
    volume.m_nShape = TRIGGER_BOX;
    volume.m_Bounds.minimum = TVector(-1, -1, -3, 1);
    volume.m_Bounds.maximum = TVector(1, 1, 3, 1);
    TMatrix turned = TMatrix::RotationY(90.0f);
    turned.aRow[3] = TVector(10, 0, 0, 1);
    Move(m_pVolumeNode, turned);
    Walk({{12.5f, 0, 0, kEnter, true},
          {12.5f, 0.5f, 0.5f, {}, true},
          {12.5f, 0, 1.5f, kExit, false},
          {7.5f, 0, 0.5f, kEnter, true},
          {7.5f, 1.5f, 0.5f, kExit, false},
          {7.5f, 1.5f, 0.5f, {}, false},
          {20, 0, 0, kPassed, false},
          {20, 0, 2, {}, false},
          {0, 0, 2, {}, false},
          // Short of the box on a line through it, then away from it.
          {5, 0, 0, {}, false},
          {0, 0, 0, {}, false}});
}
