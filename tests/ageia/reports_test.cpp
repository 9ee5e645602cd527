/*
 * Drives the dynamics reports directly to check who hears each event. Sleep, wake, contact and
 * trigger notices reach each involved body's listener, set through pMethods, before the listeners
 * added to the manager. A journal listener appends its letter and an event code to a shared
 * string, so the string shows the order of calls. A second test checks the wheel contact report's
 * hookup and its clamp on shallow contacts.
 */
#include "ageia/collisionmanager.h"
#include "ageia/dynamicslistener.h"
#include "ageia/nxreports.h"
#include "dynamicsfixture.h"
#include "platform/physics/nxactordesc.h"
#include "platform/physics/nxshapedesc.h"
#include "platform/physics/nxwheelshape.h"

#include <string>
#include <vector>

namespace
{
// Writes its letter and the event into a shared journal.
class TJournal : public TDynamicsListener
{
public:
    TJournal(std::string* journal, char letter) : m_pJournal(journal), m_cLetter(letter) {}
    void OnWake(TDynamicsBody*) override { *m_pJournal += std::string(1, m_cLetter) + "w "; }
    void OnSleep(TDynamicsBody*) override { *m_pJournal += std::string(1, m_cLetter) + "s "; }
    // Writes c0 when the other object is null, as for a contact with an actor that has no body.
    void OnContact(TDynamicsBody*, void* other, const f32*, const f32*, u32, NxContactPair&) override
    {
        *m_pJournal += std::string(1, m_cLetter) + (other ? "c " : "c0 ");
    }
    void OnTrigger(TNodeObject*, TNodeObject*, u32) override { *m_pJournal += std::string(1, m_cLetter) + "t "; }

private:
    std::string* m_pJournal;
    char m_cLetter;
};
} // namespace

TEST_F(DynamicsTest, WakesSleepsContactsAndTriggersReachTheBodiesListenersThenTheGlobalOnes)
{
    std::string journal;
    TJournal a(&journal, 'a'), b(&journal, 'b'), global(&journal, 'g');
    TNxDynamicsBody* first = Box("first", 0.0f, 0.0f, 0.0f);
    TNxDynamicsBody* second = Box("second", 3.0f, 0.0f, 0.0f);
    first->pMethods = &a;
    second->pMethods = &b;
    ASSERT_EQ(0u, Manager().AddListener(&global));

    NxActor* actors[2] = {first->GetActor(), second->GetActor()};
    // With both actors in one call, each actor's body listener is followed by the global one
    // before the next actor is handled.
    DynamicsUserNotify().onSleep(actors, 2);
    DynamicsUserNotify().onWake(actors, 2);
    EXPECT_EQ("as gs bs gs aw gw bw gw ", journal);

    // A contact with a static actor, which has no body: the body's listener hears of it with no
    // other object, the global ones with the body's.
    NxBoxShapeDesc ground;
    ground.dimensions = NxVec3(5.0f, 0.5f, 5.0f);
    NxActorDesc still;
    still.shapes.push_back(&ground);
    NxActor* wall = Scene().createActor(still);
    ASSERT_NE(nullptr, wall);
    NxContactPair pair;
    pair.actors[0] = wall;
    pair.actors[1] = first->GetActor();
    journal.clear();
    // The wall comes first in the pair and first's actor second, so only a's listener and the
    // global one hear the touch.
    DynamicsContactReport().onContactNotify(pair, NX_NOTIFY_ON_START_TOUCH);
    // A trigger between two bodies: each body's listener, then the global ones.
    DynamicsTriggerReport().onTrigger(*actors[0]->getShapes()[0], *actors[1]->getShapes()[0], NX_TRIGGER_ENTER);
    // The contact gives ac0 gc; the trigger gives at and bt followed by a single gt.
    EXPECT_EQ("ac0 gc at bt gt ", journal);
    Scene().releaseActor(*wall);
    Manager().RemoveListener(&global);
    EXPECT_EQ(0, Manager().GetListenerCount());
}

TEST_F(DynamicsTest, WheelContactsNeverReportLessThanTheRadiusLessTwoCentimetres)
{
    TNode* cart = g_pNodeManager->CreateNode("buggy");
    auto* body = static_cast<TNxDynamicsBody*>(Manager().CreateBody(cart));
    TNode* hub = g_pNodeManager->CreateNode("buggyhub");
    hub->SetLocalMatrix(Translation(1.0f, 2.0f, 3.0f), TNode::OrdinaryCause());
    // The body has two wheels, one on a hub placed at (1, 2, 3) and one on its own node; only the
    // hub's descriptor gets the callback word.
    auto* wheel = static_cast<TNxDynamicsGeometry*>(body->__CreateGeometry(hub, GEOMETRY_WHEEL));
    TNxDynamicsGeometry* plain = static_cast<TNxDynamicsGeometry*>(
        body->__CreateGeometry(g_pNodeManager->CreateNode("buggyhub2"), GEOMETRY_WHEEL));
    wheel->SetSize(TVector(0.5f, 0.3f, 0.0f, 1.0f));
    // A stored callback word asks for the manager's report.
    static_cast<NxWheelShapeDesc*>(wheel->GetDescriptor(0))->wheelContactModify =
        reinterpret_cast<NxUserWheelContactModify*>(0x1234);
    // The actor is built after the descriptor edit, so the live shape takes the report.
    body->__Create();
    auto* live = static_cast<NxWheelShape*>(wheel->GetShape());
    EXPECT_EQ(&DynamicsWheelContactReport(), live->getUserWheelContactModify());
    EXPECT_EQ(nullptr, static_cast<NxWheelShape*>(plain->GetShape())->getUserWheelContactModify());

    NxVec3 point(9.0f, 9.0f, 9.0f), normal(0.0f, 1.0f, 0.0f);
    NxReal position = 0.1f, force = 0.0f;
    NxMaterialIndex material = 0;
    // A position of 0.1 is below 0.5 less 0.02, so it is raised to 0.48 and the point moves to the
    // hub: x 1, y 2 less 0.48, which is 1.52.
    EXPECT_TRUE(DynamicsWheelContactReport().onWheelContact(live, point, normal, position, force, nullptr, material, 0));
    EXPECT_EQ(std::vector<f32>({0.48f, 1.0f, 2.0f - 0.48f}), std::vector<f32>({position, point.x, point.y}));
    // Deeper than that: kept as found.
    position = 0.6f;
    point.set(9.0f, 9.0f, 9.0f);
    EXPECT_TRUE(DynamicsWheelContactReport().onWheelContact(live, point, normal, position, force, nullptr, material, 0));
    EXPECT_FLOAT_EQ(0.6f, position);
    EXPECT_FLOAT_EQ(9.0f, point.x);
}
