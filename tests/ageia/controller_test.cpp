/*
 * Checks that the controller manager puts a controller on each node it is given and finds
 * controllers by node name, skipping nodes that are disabled. The fixture empties the cluster
 * before and after each test so that no nodes or controllers carry over.
 */
#include "ageia/nxcontroller.h"
#include "ageia/nxcontrollermanager.h"
#include "core/cluster/cluster.h"
#include "engine/system/managermanager.h"
#include "engine/system/node.h"
#include "engine/system/nodemanager.h"

#include <gtest/gtest.h>

namespace
{
class ControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Managers are set up again before the clear, so the global manager pointers used below
        // are in place.
        g_ManagerManager.Initialize();
        g_pCluster->Clear();
    }
    void TearDown() override { g_pCluster->Clear(); }

    static TNxControllerManager& Manager() { return *static_cast<TNxControllerManager*>(g_pControllerManager); }
};
} // namespace

TEST_F(ControllerTest, ControllersAreFoundByTheNamesOfEnabledNodes)
{
    EXPECT_EQ(nullptr, Manager().FindController(TName("pilot", true)));
    TNode* first = g_pNodeManager->CreateNode("pilot");
    TNode* second = g_pNodeManager->CreateNode("pilot");
    TNode* other = g_pNodeManager->CreateNode("driver");
    TNxController* a = Manager().CreateController(first);
    TNxController* b = Manager().CreateController(second);
    Manager().CreateController(other);
    EXPECT_EQ(first, a->pNode);
    // Listed on its node under its own class, where node lookups find it.
    EXPECT_EQ(a, first->FindObject(g_NameTController.GetId()));
    // The count covers all three controllers, including the one on "driver".
    EXPECT_EQ(3, Manager().GetControllerCount());
    EXPECT_EQ(a, Manager().FindController(TName("pilot")));
    // With the first "pilot" node disabled, the lookup passes over it to the second node of that
    // name.
    first->Enable(0, 0);
    EXPECT_EQ(b, Manager().FindController(TName("pilot")));
    // The inherited bit counts too.
    second->Enable(0, 1);
    EXPECT_EQ(nullptr, Manager().FindController(TName("pilot")));
    EXPECT_EQ(nullptr, Manager().FindController(TName("nobody", true)));
}

