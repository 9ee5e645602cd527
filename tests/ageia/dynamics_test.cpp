#include "ageia/nxmaterial.h"
#include "core/system/timer.h"
#include "dynamicsfixture.h"
#include <gmock/gmock.h>
#include "platform/physics/nxwheelshape.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>
#include <vector>

namespace
{

i64 s_nNow = 0;
i64 TestClock()
{
    return s_nNow;
}
} // namespace

TEST_F(DynamicsTest, LongUpdatesAreSimulatedInChunksOfATenthOfASecond)
{
    // Rate 100 with at most 8 sub-steps a call: one call of 0.25 s would run 8 sub-steps;
    // 0.1 + 0.1 + 0.05 runs 8 + 8 + 5.
    TDynamicsSettings settings = Manager().GetSettings();
    settings.fRate = 100.0f;
    Manager().SetData(0, &settings, sizeof settings);
    Manager().OnClusterLoad();
    const NxU32 before = Scene().getSubStepCount();
    Manager().ThreadUpdateManager(0.25f);
    EXPECT_EQ(before + 21, Scene().getSubStepCount());
}

TEST_F(DynamicsTest, TheBlowUpGuardTripsAboveItsThresholdsAndHoldsTheBodyFiveFrames)
{
    const f32 dt = 0.1f;
    // A rise of speed of 9.5 in a frame is motion: the node follows.
    TNxDynamicsBody* calm = Box("calm", 0.0f, 0.0f, 0.0f);
    calm->SetLinearVelocity(TVector(9.5f, 0.0f, 0.0f, 0.0f));
    Manager().UpdateManager(dt);
    EXPECT_FLOAT_EQ(9.5f, calm->GetLinearVelocity().x);
    EXPECT_FLOAT_EQ(9.5f, calm->pNode->m_Vector.x);

    // A rise of 50: the node goes on from its pose at speed 2, the body is held still.
    TNxDynamicsBody* body = Box("blown", 0.0f, 3.0f, 0.0f);
    body->SetLinearVelocity(TVector(50.0f, 0.0f, 0.0f, 0.0f));
    Manager().UpdateManager(dt);
    // The node was stored without the flag, so the actor was moved with it.
    EXPECT_THAT(std::vector<f32>({NodePosition(body).x, body->pNode->m_Vector.x, body->GetLinearVelocity().x,
                                  body->GetActor()->getGlobalPosition().x}),
                testing::Pointwise(testing::FloatNear(1e-6f), std::vector<f32>({2.0f * dt, 2.0f, 0.0f, 2.0f * dt})));
    for (i32 frame = 1; frame <= 6; ++frame)
    {
        body->SetLinearVelocity(TVector(1.0f, 0.0f, 0.0f, 0.0f));
        Manager().UpdateManager(dt);
        EXPECT_FLOAT_EQ(frame == 6 ? 1.0f : 0.0f, body->GetLinearVelocity().x) << frame;
    }

    // Above 100 with no sudden rise: scaled to 100.
    TNxDynamicsBody* fast = Box("fast", 0.0f, 6.0f, 0.0f);
    fast->pNode->SetVector(TVector(0.0f, 0.0f, 95.0f, 0.0f));
    fast->SetLinearVelocity(TVector(0.0f, 0.0f, 105.0f, 0.0f));
    Manager().UpdateManager(dt);
    EXPECT_EQ(std::make_tuple(true, 100.0f), std::make_tuple(std::fabs(NodePosition(fast).z - 100.0f * dt) < 1e-4f, fast->pNode->m_Vector.z));
}

TEST_F(DynamicsTest, ABodyBelowTheFloorTurnsKinematicAndItsNodeStops)
{
    TNxDynamicsBody* body = Box("lost", 0.0f, -1001.0f, 0.0f);
    body->SetLinearVelocity(TVector(0.0f, -3.0f, 0.0f, 0.0f));
    Manager().UpdateManager(0.1f);
    EXPECT_EQ(std::make_tuple(0u, true, static_cast<TDynamicsBody*>(nullptr), 0.0f),
              std::make_tuple(body->IsDynamic(), body->GetActor()->readBodyFlag(NX_BF_KINEMATIC), Manager().GetFirstAwake(),
                              body->pNode->m_Vector.y));
}

TEST_F(DynamicsTest, TheSettingsBlockTakesAtMostItsSizeAndThirtyTwoPairWords)
{
    std::vector<u8> data(400, 0);
    TDynamicsSettings settings = Manager().GetSettings();
    settings.nGroupPairCount = 1000;
    settings.nDominancePairCount = -5;
    settings.anGroupPair[0] = 1 | (2 << 5); // groups 1 and 2, flag clear
    std::memcpy(data.data(), &settings, sizeof settings);
    TNxDynamicsBody* body = Box("kept", 0.0f, 0.0f, 0.0f);
    Manager().SetData(0, data.data(), static_cast<i32>(data.size()));
    EXPECT_EQ(body, Manager().GetFirstAwake());
    void* block = nullptr;
    i32 size = 0;
    Manager().GetData(0, block, size);
    EXPECT_EQ(std::make_tuple(172, 32, 0), std::make_tuple(size, static_cast<TDynamicsSettings*>(block)->nGroupPairCount,
                                                         static_cast<TDynamicsSettings*>(block)->nDominancePairCount));
    Manager().OnClusterLoad();
    EXPECT_FALSE(Scene().getGroupCollisionFlag(1, 2));
    EXPECT_TRUE(Scene().getGroupCollisionFlag(1, 3));
}

TEST_F(DynamicsTest, BodiesRefuseTheFortyThirdGeometryAndKindsWithoutAShape)
{
    TNode* node = g_pNodeManager->CreateNode("many");
    TDynamicsBody* body = Manager().CreateBody(node);
    for (i32 i = 0; i < BODY_GEOMETRY_CAPACITY; ++i)
        ASSERT_NE(nullptr, body->__CreateGeometry(nullptr, GEOMETRY_SPHERE)) << i;
    EXPECT_EQ(nullptr, body->__CreateGeometry(nullptr, GEOMETRY_SPHERE));
    EXPECT_EQ(BODY_GEOMETRY_CAPACITY, body->GetGeometryCount());
    TDynamicsBody* other = Manager().CreateBody(g_pNodeManager->CreateNode("odd"));
    for (u32 kind : {3u, 4u})
        EXPECT_EQ(nullptr, other->__CreateGeometry(nullptr, kind)) << kind;
    EXPECT_EQ(0, other->GetGeometryCount());
}

TEST_F(DynamicsTest, AStateSaveOrLoadRebuildsThePhysicsObjectsAtTheSamePoses)
{
    TNxDynamicsBody* body = Box("saved", 3.0f, 4.0f, 5.0f);
    body->SetLinearDamping(0.25f);
    // Materials reach the scene only when the objects are built; a material changed while
    // released reaches the scene's material of its index at the next build.
    TDynamicsMaterial* rubber = Manager().CreateMaterial(TName("rubber", true));
    body->GetGeometry(0)->SetMaterial(rubber->GetIndex());
    for (f32 restitution : {0.75f, 0.5f})
    {
        TMemoryStream image;
        for (u32 pass = 0; pass < 4; ++pass)
            EXPECT_EQ(0, Manager().SaveState(pass, image));
        EXPECT_TRUE(!body->GetActor() && !static_cast<TNxDynamicsGeometry*>(body->GetGeometry(0))->GetShape() &&
                    !Manager().GetFirstAwake());
        rubber->SetRestitution(restitution);
        EXPECT_EQ(0, Manager().LoadState(4, image));
        ASSERT_NE(nullptr, body->GetActor());
        const NxVec3 at = body->GetActor()->getGlobalPosition();
        EXPECT_EQ(std::vector<f32>({3.0f, 4.0f, 5.0f, 0.25f}),
                  std::vector<f32>({at.x, at.y, at.z, body->GetActor()->getLinearDamping()}));
        const NxShape* shape = static_cast<TNxDynamicsGeometry*>(body->GetGeometry(0))->GetShape();
        ASSERT_NE(nullptr, shape);
        EXPECT_EQ(rubber->GetIndex(), shape->getMaterial());
        EXPECT_EQ(restitution, body->GetActor()->getScene().getMaterialFromIndex(shape->getMaterial())->getRestitution());
    }
}

TEST_F(DynamicsTest, PerFrameBodiesFollowTheirInterpolationClampedToItsRange)
{
    TTimer timer(TestClock);
    s_nNow += TIMER_COUNTS_PER_SECOND / 10;
    timer.Update();
    TTimer* const kept = g_pTimer;
    g_pTimer = &timer;
    const f32 now = timer.GetGameTime();
    ASSERT_GT(now, 0.0f);

    TNode* parent = g_pNodeManager->CreateNode("carrier");
    parent->SetLocalMatrix(Translation(0.0f, 100.0f, 0.0f), TNode::OrdinaryCause());
    TNxDynamicsBody* body = Box("carried", 0.0f, 0.0f, 0.0f);
    parent->AddChild(body->pNode);
    body->SetFrameUpdate(1);
    TBodyInterpolation& at = body->m_Interpolation;
    at.StartRotation = at.EndRotation = TQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
    const f32 end[3] = {10.0f, 20.0f, 0.0f};
    std::memcpy(at.aEndPosition, end, sizeof end);
    // Half-way now.
    at.fStartTime = now - 1.0f;
    at.fEndTime = now + 1.0f;
    TNxDynamicsBody* last = Box("last", 0.0f, 0.0f, 0.0f);
    last->SetFrameUpdate(1);
    last->m_Interpolation = at;
    // One never given a way to go (a vehicle, for its wheels) stays put.
    TNxDynamicsBody* still = Box("still", 0.0f, 0.0f, 7.0f);
    still->SetFrameUpdate(1);
    // A repository without records announces a load: the per-frame list outlives it.
    g_pCluster->NotifyListeners();
    Manager().UpdateManager(0.0f);
    EXPECT_THAT(std::vector<f32>({NodePosition(body).x, NodePosition(body).y, body->pNode->GetLocalMatrix().aRow[3].y,
                                  NodePosition(last).y, NodePosition(still).z}),
                testing::Pointwise(testing::FloatNear(1e-4f), std::vector<f32>({5.0f, 10.0f, -90.0f, 10.0f, 7.0f})));
    // Long before the start: at most twice the way back.
    at.fStartTime = now + 10.0f;
    at.fEndTime = now + 11.0f;
    Manager().UpdateManager(0.0f);
    EXPECT_NEAR(-20.0f, NodePosition(body).x, 1e-3f);
    g_pTimer = kept;

    body->SetFrameUpdate(0);
    at.fStartTime = now - 1.0f;
    at.fEndTime = now + 1.0f;
    Manager().UpdateManager(0.0f);
    EXPECT_NEAR(-20.0f, NodePosition(body).x, 1e-3f);
}

TEST_F(DynamicsTest, WheelParametersKeepMinusOneValuesAndReachALiveWheel)
{
    TNode* node = g_pNodeManager->CreateNode("cart");
    auto* body = static_cast<TNxDynamicsBody*>(Manager().CreateBody(node));
    body->__CreateGeometry(node, GEOMETRY_BOX);
    TDynamicsGeometry* wheel = body->__CreateGeometry(g_pNodeManager->CreateNode("wheel"), GEOMETRY_WHEEL);
    TDynamicsGeometry* box = body->GetGeometry(0);
    EXPECT_FLOAT_EQ(-1.0f, box->GetWheelParameter(WHEEL_RADIUS));

    // Before the shape exists: stored.
    wheel->SetWheelParameter(WHEEL_SUSPENSION_SPRING, 100.0f, 20.0f, 0.5f, 0.0f, 0.0f);
    wheel->SetWheelParameter(WHEEL_SUSPENSION_SPRING, 5000.0f, -1.0f, -1.0f, 0.0f, 0.0f);
    wheel->SetWheelParameter(WHEEL_LATERAL_TIRE, -1.0f, 0.5f, -1.0f, -1.0f, 2000.0f);
    wheel->SetWheelParameter(WHEEL_FLAG_CLAMPED_FRICTION, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    body->__Create();
    auto* live = static_cast<NxWheelShape*>(static_cast<TNxDynamicsGeometry*>(wheel)->GetShape());
    ASSERT_NE(nullptr, live);
    // A box never sized is the unit box its size says.
    const NxVec3 half = static_cast<NxBoxShape*>(static_cast<TNxDynamicsGeometry*>(box)->GetShape())->getDimensions();
    EXPECT_EQ(std::vector<f32>({1.0f, 1.0f, 1.0f, 1.0f}), std::vector<f32>({half.x, half.y, half.z, box->GetSize().z}));
    const auto spring = live->getSuspension();
    const auto tire = live->getLateralTireForceFunction();
    EXPECT_EQ(std::vector<f32>({5000.0f, 20.0f, 0.5f, 2.0f, 0.5f, 2000.0f}),
              std::vector<f32>({spring.spring, spring.damper, spring.targetValue, tire.asymptoteSlip, tire.asymptoteValue,
                                tire.stiffnessFactor}));
    EXPECT_EQ(NxU32(NX_WF_CLAMPED_FRICTION), live->getWheelFlags());

    // Degrees in and out, radians to the layer; the travel reaches the live wheel too.
    wheel->SetWheelParameter(WHEEL_STEER_ANGLE, 30.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    wheel->SetWheelParameter(WHEEL_SUSPENSION_TRAVEL, 0.35f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(std::vector<f32>({0.5235988f, 0.35f}), std::vector<f32>({live->getSteerAngle(), live->getSuspensionTravel()}));
    EXPECT_FLOAT_EQ(30.0f, wheel->GetWheelParameter(WHEEL_STEER_ANGLE));

    // The axle speed of a kinematic body is stored only.
    body->SetDynamic(0);
    wheel->SetWheelParameter(WHEEL_AXLE_SPEED, 7.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(std::make_tuple(0.0f, 7.0f), std::make_tuple(live->getAxleSpeed(), wheel->GetWheelParameter(WHEEL_AXLE_SPEED)));
    body->SetDynamic(1);
    wheel->SetWheelParameter(WHEEL_AXLE_SPEED, 3.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(3.0f, live->getAxleSpeed());

    // Sizes: the radius and the suspension travel of a live wheel.
    wheel->SetSize(TVector(0.4f, 0.3f, 0.0f, 1.0f));
    EXPECT_EQ(std::vector<f32>({0.4f, 0.3f, 0.4f}),
              std::vector<f32>({live->getRadius(), live->getSuspensionTravel(), wheel->GetWheelParameter(WHEEL_RADIUS)}));
}

// Each call on a body with an actor reaches the actor at once: its settings, impulses and
// momenta, the velocity of a point, sleep and wake.
TEST_F(DynamicsTest, EachBodyCallReachesItsLiveActor)
{
    TNxDynamicsBody* body = Box("probe", 0.0f, 5.0f, 0.0f);
    NxActor& actor = *body->GetActor();
    const TVector at = NodePosition(body);
    const TVector beside = TVector::Add(at, TVector(1.0f, 0.0f, 0.0f, 0.0f));
    const struct
    {
        const char* call;
        std::function<void()> make;
        std::function<f32()> read;
        f32 expected;
    } calls[] = {
        // Built: a unit cube of mass 1 has its box's inertia, not the unit one of a body of triggers only.
        {"__Create", [] {}, [&] { return actor.getMassSpaceInertiaTensor().x; }, 1.0f / 6.0f},
        {"SetMass", [&] { body->SetMass(3.0f); }, [&] { return actor.getMass(); }, 3.0f},
        {"SetLinearDamping", [&] { body->SetLinearDamping(0.4f); }, [&] { return actor.getLinearDamping(); }, 0.4f},
        {"SetAngularDamping", [&] { body->SetAngularDamping(0.6f); }, [&] { return actor.getAngularDamping(); }, 0.6f},
        {"SetMaxAngularVelocity", [&] { body->SetMaxAngularVelocity(9.0f); },
         [&] { return actor.getMaxAngularVelocity(); }, 9.0f},
        {"SetGroup", [&] { body->SetGroup(5); }, [&] { return static_cast<f32>(actor.getGroup()); }, 5.0f},
        {"SetDominanceGroup", [&] { body->SetDominanceGroup(2); },
         [&] { return static_cast<f32>(actor.getDominanceGroup()); }, 2.0f},
        {"SetCenterOfMass", [&] { body->SetCenterOfMass(TVector(0.25f, 0.0f, 0.0f, 1.0f)); },
         [&] { return actor.getCMassLocalPose().t.x; }, 0.25f},
        // Mass 3 and the centre of mass 0.25 along x from here on.
        {"AddForce", [&] { body->AddForce(TVector(6.0f, 0.0f, 0.0f, 0.0f), NX_IMPULSE, 1); },
         [&] { return body->GetLinearVelocity().x; }, 2.0f},
        {"SetLinearMomentum", [&] { body->SetLinearMomentum(TVector(0.0f, 0.0f, 9.0f, 0.0f)); },
         [&] { return body->GetLinearVelocity().z; }, 3.0f},
        {"AddTorque", [&] { body->AddTorque(TVector(0.0f, 2.0f, 0.0f, 0.0f), NX_IMPULSE, 1); },
         [&] { return body->GetAngularVelocity().y > 0.0f ? 1.0f : 0.0f; }, 1.0f},
        {"AddForceAtPosition",
         [&] { body->AddForceAtPosition(TVector(0.0f, 0.0f, 3.0f, 0.0f), beside, NX_IMPULSE, 1); },
         [&] { return body->GetAngularVelocity().y < 0.0f ? body->GetLinearVelocity().z : 0.0f; }, 1.0f},
        {"SetAngularMomentum", [&] { body->SetAngularMomentum(TVector(0.0f, 0.0f, 1.0f, 0.0f)); },
         [&] { return body->GetAngularMomentum().z; }, 1.0f},
        // About the centre of mass, 0.75 from the point.
        {"GetPointVelocity", [&] { body->SetAngularVelocity(TVector(0.0f, 0.0f, 2.0f, 0.0f)); },
         [&] { return body->GetPointVelocity(beside).y; }, 1.5f},
        {"SetContactReport", [&] { body->SetContactReport(NX_NOTIFY_ON_START_TOUCH, 2.5f); },
         [&] { return actor.getContactReportFlags() == NX_NOTIFY_ON_START_TOUCH ? actor.getContactReportThreshold() : 0.0f; },
         2.5f},
        {"PutToSleep", [&] { body->PutToSleep(0); }, [&] { return static_cast<f32>(body->IsSleeping()); }, 1.0f},
        // Woken, it is awake and on the list of awake bodies the frame moves.
        {"WakeUp",
         [&] {
             Manager().RemoveAwake(body);
             body->WakeUp(1.0f);
         },
         [&] { return body->IsSleeping() || Manager().GetFirstAwake() != body ? 1.0f : 0.0f; }, 0.0f},
        // Its node disabled, it sleeps at once, kinematic.
        {"Disable", [&] { body->pNode->Enable(0, 0); },
         [&] { return static_cast<f32>(body->IsSleeping() && actor.readBodyFlag(NX_BF_KINEMATIC)); }, 1.0f},
        {"Enable", [&] { body->pNode->Enable(1, 0); },
         [&] { return static_cast<f32>(actor.readBodyFlag(NX_BF_KINEMATIC)); }, 0.0f},
    };
    for (const auto& c : calls)
    {
        body->SetLinearVelocity(TVector(0.0f, 0.0f, 0.0f, 0.0f));
        body->SetAngularVelocity(TVector(0.0f, 0.0f, 0.0f, 0.0f));
        c.make();
        EXPECT_NEAR(c.expected, c.read(), 1e-4f) << c.call;
    }
    // Its node moved by hand, the shape stands where the node now is.
    body->pNode->SetLocalMatrix(Translation(2.0f, 5.0f, 0.0f), TNode::OrdinaryCause());
    g_pNodeManager->UpdateManager(0.0f);
    EXPECT_NEAR(2.0f, static_cast<TNxDynamicsGeometry*>(body->GetGeometry(0))->GetShape()->getGlobalPosition().x, 1e-5f);
}

// Dominance is set between two groups; a group with itself keeps the scene's default.
TEST_F(DynamicsTest, GroupDominanceIsSetBetweenTwoGroupsOnly)
{
    for (auto [a, b, dominant, stored, first] : {std::tuple{2, 3, 1u, true, 0.0f}, {2, 3, 0u, true, 1.0f}, {4, 4, 1u, false, 1.0f}})
    {
        Manager().SetGroupDominance(static_cast<u16>(a), static_cast<u16>(b), dominant);
        NxReal d0 = -1.0f, d1 = -1.0f;
        EXPECT_EQ(stored, Scene().getDominanceGroupPair(static_cast<NxDominanceGroup>(a), static_cast<NxDominanceGroup>(b), d0, d1))
            << a << " " << b;
        EXPECT_EQ(std::vector<f32>({first, 1.0f}), std::vector<f32>({d0, d1})) << a << " " << b << " " << dominant;
    }
}

// Flags set before the body's actor is made reach the actor when it is made; later ones at once.
TEST_F(DynamicsTest, FlagsSetBeforeTheActorIsMadeReachIt)
{
    TNxDynamicsBody* body = Box("ghost", 0.0f, 0.0f, 0.0f, BODY_FLAG_DISABLE_COLLISION | BODY_FLAG_DISABLE_GRAVITY);
    EXPECT_TRUE(body->GetActor()->readActorFlag(NX_AF_DISABLE_COLLISION) && body->GetActor()->readBodyFlag(NX_BF_DISABLE_GRAVITY));
    // Set on the live actor, they reach it at once.
    body->SetFlags(BODY_FLAG_DISABLE_COLLISION);
    EXPECT_FALSE(body->GetActor()->readBodyFlag(NX_BF_DISABLE_GRAVITY));
}

// Each setter of a built material reaches the scene's material at once.
TEST_F(DynamicsTest, EachMaterialSetterReachesTheScenesMaterial)
{
    auto* ice = static_cast<TNxDynamicsMaterial*>(Manager().CreateMaterial(TName("ice", true)));
    SaveAndContinue();
    ASSERT_NE(nullptr, ice->GetNxMaterial());
    const NxMaterial& live = *ice->GetNxMaterial();
    const struct
    {
        const char* call;
        std::function<void()> set;
        std::function<f32()> read;
    } calls[] = {
        {"SetFlags", [&] { ice->SetFlags(2); }, [&] { return static_cast<f32>(live.getFlags()); }},
        {"SetDynamicFriction", [&] { ice->SetDynamicFriction(2.0f); }, [&] { return live.getDynamicFriction(); }},
        {"SetStaticFriction", [&] { ice->SetStaticFriction(2.0f); }, [&] { return live.getStaticFriction(); }},
        {"SetDynamicFrictionV", [&] { ice->SetDynamicFrictionV(2.0f); }, [&] { return live.getDynamicFrictionV(); }},
        {"SetStaticFrictionV", [&] { ice->SetStaticFrictionV(2.0f); }, [&] { return live.getStaticFrictionV(); }},
        {"SetDirOfAnisotropy", [&] { ice->SetDirOfAnisotropy(TVector(0.0f, 2.0f, 0.0f, 0.0f)); },
         [&] { return live.getDirOfAnisotropy().y; }},
        {"SetFrictionCombineMode", [&] { ice->SetFrictionCombineMode(2); },
         [&] { return static_cast<f32>(live.getFrictionCombineMode()); }},
        {"SetRestitutionCombineMode", [&] { ice->SetRestitutionCombineMode(2); },
         [&] { return static_cast<f32>(live.getRestitutionCombineMode()); }},
    };
    for (const auto& c : calls)
    {
        c.set();
        EXPECT_EQ(2.0f, c.read()) << c.call;
    }
}
