// Orbit cameras: the pitch split between pivot and arm, limits, the arm easing to its zoom
// level and shortened by scenery, and the zoom keys.
#include "directx/render/dxcameramanager.h"
#include "engine/input/inputaction.h"
#include "engine/input/inputmanager.h"
#include "engine/render/camera.h"
#include "gamefixture.h"
#include "igame/effects/atmosphere.h"
#include "igame/effects/effectsmanager.h"
#include "morvane/game/gameenums.h"
#include "morvane/game/gametypes.h"
#include "support/testinput.h"

#include <functional>
#include <tuple>

namespace
{
class OrbitCameras : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        m_pPivot = g_pNodeManager->CreateNode("orbit_pivot");
        m_pArm = g_pNodeManager->CreateNode("orbit_arm");
        g_pNodeManager->CreateNode("orbit_parent")->AddChild(m_pPivot);
        m_pPivot->AddChild(m_pArm);
        m_pPivot->SetLocalMatrix(Translation(0.0f, 2.0f, 0.0f), TNode::OrdinaryCause());
        m_pPivot->AddObject(&camera);
        camera.pNodeX = m_pArm;
        m_aAction[0].Bind(&m_In, nullptr);
        m_aAction[1].Bind(&m_Out, nullptr);
        camera.pZoomIn = &m_aAction[0];
        camera.pZoomOut = &m_aAction[1];
    }

    void Levels(std::initializer_list<TVector> levels)
    {
        camera.m_nZoomLevelCount = static_cast<u32>(levels.size());
        std::copy(levels.begin(), levels.end(), camera.aZoomLevel);
    }

    static void ExpectRotation(const TMatrix& actual, const TMatrix& expected)
    {
        for (u32 r = 0; r < 3; ++r)
            for (u32 c = 0; c < 3; ++c)
                EXPECT_NEAR((&actual.aRow[r].x)[c], (&expected.aRow[r].x)[c], 1e-5f) << r << " " << c;
    }

    TOrbitCamera& camera = m_aCamera.emplace_back();
    TNode* m_pPivot = nullptr;
    TNode* m_pArm = nullptr;
    TTestInput m_In{"orbit_in"}, m_Out{"orbit_out"};
    TInputAction m_aAction[2];
};
} // namespace

TEST_F(OrbitCameras, APitchOfMinusThirtyTurnsPivotAndArmFifteenDegreesEach)
{
    Levels({TVector(0.0f, 0.0f, -10.0f, 1.0f)});
    camera.m_fYaw = 40.0f;
    // The arm's share lies between 0.1 and the whole pitch when steep.
    const std::tuple<f32, f32, f32> cases[] = {{-30.0f, -15.0f, -15.0f}, {0.0f, 0.0f, 0.0f}, {10.0f, 1.0f, 9.0f},
                                               {-90.0f, -90.0f, 0.0f}};
    for (const auto& [pitch, arm, pivot] : cases)
    {
        camera.m_fPitch = pitch;
        camera.Update(0.0f);
        SCOPED_TRACE(pitch);
        ExpectRotation(m_pArm->GetLocalMatrix(), TMatrix::RotationX(arm));
        ExpectRotation(m_pPivot->GetLocalMatrix(), TMatrix::Multiply(TMatrix::RotationX(pivot), TMatrix::RotationY(40.0f)));
        EXPECT_EQ(m_pPivot->GetLocalMatrix().aRow[3].y, 2.0f) << "the pivot keeps its own place";
    }
}

TEST_F(OrbitCameras, LimitsHoldOnlyWhenTheirMaximumLiesAboveTheirMinimum)
{
    Levels({TVector(0.0f, 0.0f, -10.0f, 1.0f)});
    // (yaw limits, pitch limits, yaw and pitch after) from a yaw of 30 and a pitch of 0.
    const struct
    {
        f32 yaw[2], pitch[2], yawAfter, pitchAfter;
    } cases[] = {{{0, 0}, {0, 0}, 30, 0}, {{10, -10}, {0, 0}, 30, 0}, {{10, 10}, {5, 5}, 30, 0},
                 {{-20, 20}, {-50, -5}, 20, -5}};
    for (const auto& c : cases)
    {
        camera.m_fYaw = 30.0f;
        camera.m_fPitch = 0.0f;
        std::copy(c.yaw, c.yaw + 2, camera.m_aYawLimit);
        std::copy(c.pitch, c.pitch + 2, camera.m_aPitchLimit);
        camera.Update(0.0f);
        EXPECT_EQ(camera.m_fYaw, c.yawAfter) << c.yaw[0] << " " << c.yaw[1];
        EXPECT_EQ(camera.m_fPitch, c.pitchAfter) << c.pitch[0] << " " << c.pitch[1];
    }
}

TEST_F(OrbitCameras, TheArmEasesTwentyPercentOfTheWayToItsZoomLevelEachUpdate)
{
    Levels({TVector(0.0f, 0.0f, -20.0f, 1.0f), TVector(0.0f, 6.0f, -8.0f, 1.0f)});
    camera.m_fArmLength = 10.0f;
    camera.m_nZoomIndex = 1;
    camera.Update(0.0f);
    EXPECT_FLOAT_EQ(camera.m_fArmLength, 10.0f);
    camera.m_nZoomIndex = 0;
    camera.Update(0.0f);
    EXPECT_FLOAT_EQ(camera.m_fArmLength, 12.0f);
    EXPECT_FLOAT_EQ(m_pArm->GetLocalMatrix().aRow[3].z, -12.0f);
    // A stored index beyond the levels holds to the last.
    camera.m_nZoomIndex = 7;
    EXPECT_EQ(camera.GetZoomIndex(), 1u);
    // Without levels the first one is the camera node's fixed place.
    camera.m_nZoomLevelCount = 0;
    camera.aZoomLevel[0] = TVector(1.0f, 2.0f, 3.0f, 1.0f);
    camera.Update(0.0f);
    EXPECT_EQ(m_pArm->GetLocalMatrix().aRow[3].x, 1.0f);
    EXPECT_EQ(m_pArm->GetLocalMatrix().aRow[3].z, 3.0f);
}

TEST_F(OrbitCameras, SceneryAlongTheArmShortensItTwentyStepsAtMostAndNeverBelowFourAndAHalf)
{
    // A slab beside the arm's line: the line misses it, a capsule around the line meets it.
    StillBox(Translation(0.5f, 2.0f, -15.0f), TVector(0.25f, 1.0f, 15.0f, 1.0f), ORBIT_COLLISION_FILTER);
    Levels({TVector(0.0f, 0.0f, -15.0f, 1.0f)});
    camera.m_fArmLength = 15.0f;
    camera.Update(0.0f);
    EXPECT_NEAR(camera.m_fArmLength, 14.0f, 1e-4f);
    Levels({TVector(0.0f, 0.0f, -5.0f, 1.0f)});
    camera.m_fArmLength = 5.0f;
    camera.Update(0.0f);
    EXPECT_EQ(camera.m_fArmLength, 4.5f);
    EXPECT_NEAR(m_pArm->GetLocalMatrix().aRow[3].z, -4.5f, 1e-6f);
}

TEST_F(OrbitCameras, ZoomKeysStepThroughTheLevelsOnlyWhileZoomingIsAllowed)
{
    Levels({TVector(0, 0, -5, 1), TVector(0, 0, -10, 1), TVector(0, 0, -20, 1)});
    g_pOrbitCameraManager->Cameras().Add(&camera);
    g_pOrbitCameraManager->SelectCamera(&camera);
    // (in, out, a held press, zooming allowed, index after): a press counts in its own frame
    // only; both in one frame go in, then out; the in-game screen's flag passes through the manager.
    const struct
    {
        f32 in, out;
        bool held;
        i32 allowed;
        u32 index;
    } steps[] = {{1, 0, false, 1, 0}, {0, 1, false, 0, 0}, {0, 1, false, 1, 1}, {0, 1, true, 1, 1},
                 {0, 1, false, 1, 2}, {1, 1, false, 1, 2}, {1, 0, false, 0, 2}, {1, 0, false, 1, 1}};
    for (const auto& s : steps)
    {
        m_In.Set(0.0f);
        m_Out.Set(0.0f);
        m_In.Set(s.in);
        m_Out.Set(s.out);
        if (s.held)
            m_Out.Hold();
        g_pOrbitCameraManager->SetZoomAllowed(s.allowed);
        // The input manager's frame hands the keys to the game's focus, which passes them on.
        TInputManager::Instance().UpdateManager(0.0f);
        EXPECT_EQ(camera.m_nZoomIndex, s.index) << &s - steps;
    }
}

namespace
{
// The player's views over three orbit cameras (the tower's, the follow-me car's, a task
// vehicle's), each with its lens, its arm 10 behind its pivot, and three skies.
class Views : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        m_pTower = &AddCamera(GAME_TOWER_CAMERA);
        m_pFollowMe = &AddCamera(GAME_FOLLOW_ME_CAMERA);
        m_pTaskCamera = &AddCamera("task_camera");
        for (TAtmosphere& sky : m_aSky)
        {
            TNode* node = g_pNodeManager->CreateNode("sky");
            node->SetLocalMatrix(Translation(1.0f, 50.0f, 2.0f), TNode::OrdinaryCause());
            node->AddObject(&sky);
            g_pAtmosphereManager->Atmospheres().Add(&sky);
        }
    }
    void TearDown() override
    {
        for (TAtmosphere& sky : m_aSky)
            sky.GetNode()->DeleteObject(&sky);
        g_pAtmosphereManager->Atmospheres().SetCount(0);
        g_pOrbitCameraManager->Cameras().SetCount(0);
        g_pOrbitCameraManager->SetArray(ORBIT_CAMERA_TYPE_ID, nullptr, 0);
        g_pVehicleManager->Vehicles().SetCount(0);
        GameTest::TearDown();
    }

    TOrbitCamera& AddCamera(const char* name)
    {
        TOrbitCamera& camera = m_aCamera.emplace_back();
        camera.m_Name = TName(name, true);
        TNode* pivot = g_pNodeManager->CreateNode(name);
        camera.pNodeX = g_pNodeManager->CreateNode("arm");
        pivot->AddChild(camera.pNodeX);
        pivot->AddObject(&camera);
        camera.pCamera = &m_aLens.emplace_back();
        camera.m_nZoomLevelCount = 1;
        camera.aZoomLevel[0] = TVector(0.0f, 0.0f, -10.0f, 1.0f);
        g_pOrbitCameraManager->Cameras().Add(&camera);
        return camera;
    }
    // A unit of the player's with its vehicle and camera.
    TAICommonUnit& PlayerUnit(const char* vehicle, TOrbitCamera* camera)
    {
        TAICommonUnit& unit = AddUnit();
        unit.pVehicle = &AddVehicle(vehicle, 0.0f, 0.0f);
        unit.pBody = unit.pVehicle->pBody;
        unit.pOrbitCamera = camera;
        g_pVehicleManager->Vehicles().Add(unit.pVehicle);
        return unit;
    }

    TOrbitCamera* m_pTower = nullptr;
    TOrbitCamera* m_pFollowMe = nullptr;
    TOrbitCamera* m_pTaskCamera = nullptr;
    std::deque<TCamera> m_aLens;
    TAtmosphere m_aSky[3];
};
} // namespace

// Each view twice, in turn: the camera chosen is the viewport's, the main one and the current
// one, placed at once (its arm eased a fifth of the way out, 2 behind), the motion blur starts
// afresh, the first two skies move to it; the player drives the view's vehicle; a task's view
// shows its area's locators, which the tower's hides.
TEST_F(Views, TheTowerTheFollowMeCarAndATasksVehicleAreEachChosenTwice)
{
    TGate& gate = AddGate(1);
    TTask& task = AddTask(&gate, gtDeployMaintenance);
    TAICommonUnit& worker = PlayerUnit("worker", m_pTaskCamera);
    task.pPlayerVehicle = &worker;
    task.pTaskArea = &AddArea(30.0f, 40.0f, 2.0f);
    task.m_nStarted = 1;
    TTask& followMe = AddTask(nullptr, gtDeployMaintenance);
    followMe.pPlayerVehicle = &PlayerUnit(GAME_FOLLOW_ME_VEHICLE, m_pFollowMe);
    TNode* ground = m_Parameters.pTaskAreaGroundLocator = g_pNodeManager->CreateNode("ground_locator");
    TNode* air = m_Parameters.pTaskAreaAirLocator = g_pNodeManager->CreateNode("air_locator");
    ground->Enable(0, 0);
    air->Enable(0, 0);

    TGameLogicManager& game = Game();
    const auto tower = [&] { game.SwitchToTowerCamera(); };
    const auto van = [&] { game.SwitchToFollowMe(); };
    const auto work = [&] { game.ActivateTask(&task); };
    const struct
    {
        const char* what;
        std::function<void()> choose;
        TOrbitCamera* camera;
        TTask* active;
        TVehicle* driven;
        u32 locators;
    } views[] = {{"van", van, m_pFollowMe, &followMe, followMe.pPlayerVehicle->pVehicle, 0},
                 {"task", work, m_pTaskCamera, &task, worker.pVehicle, 1},
                 {"tower", tower, m_pTower, nullptr, nullptr, 0},
                 {"van again", van, m_pFollowMe, &followMe, followMe.pPlayerVehicle->pVehicle, 0},
                 {"task again", work, m_pTaskCamera, &task, worker.pVehicle, 1},
                 {"tower again", tower, m_pTower, nullptr, nullptr, 0}};
    for (const auto& v : views)
    {
        SCOPED_TRACE(v.what);
        for (TAtmosphere& sky : m_aSky)
            sky.GetNode()->SetLocalMatrix(Translation(1.0f, 50.0f, 2.0f), TNode::OrdinaryCause());
        g_EffectsBlocks.nPreviousSet = 1;
        g_pDxCameraManager->SetMainCamera(nullptr);
        g_pDxCameraManager->SetCamera(nullptr);
        const f32 arm = v.camera->m_fArmLength;
        v.choose();
        EXPECT_EQ(std::tuple(g_pOrbitCameraManager->GetCurrentCamera(), g_pDxCameraManager->GetMainCamera(),
                             g_pDxCameraManager->GetCurrentCamera()),
                  std::tuple(v.camera, v.camera->pCamera, v.camera->pCamera));
        EXPECT_EQ(g_EffectsBlocks.nPreviousSet, 0u);
        EXPECT_FLOAT_EQ(v.camera->m_fArmLength, arm + (10.0f - arm) * ORBIT_EASING);
        EXPECT_FLOAT_EQ(v.camera->pNodeX->GetLocalMatrix().aRow[3].z, -v.camera->m_fArmLength);
        for (const TAtmosphere& sky : m_aSky)
            EXPECT_EQ(sky.GetNode()->GetWorldMatrix()->aRow[3].y, &sky == &m_aSky[2] ? 50.0f : ORBIT_SKY_HEIGHT);
        EXPECT_EQ(m_aSky[1].GetNode()->GetWorldMatrix()->aRow[3].x, 1.0f);
        EXPECT_EQ(std::tuple(m_Parameters.pActiveTask, game.IsTowerView(), game.IsFollowMeActive(),
                             g_pVehicleManager->GetActiveVehicle(), ground->IsEnabled(), air->IsEnabled()),
                  std::tuple(v.active, !v.active, v.active == &followMe, v.driven, v.locators, v.locators));
    }
    // The task's view placed them over its area, 10 and 0.1 above it, as wide as the area.
    EXPECT_EQ(air->GetWorldMatrix()->aRow[3].x, 30.0f);
    EXPECT_FLOAT_EQ(air->GetWorldMatrix()->aRow[3].y, 10.0f);
    EXPECT_FLOAT_EQ(ground->GetWorldMatrix()->aRow[3].y, 0.1f);
    EXPECT_EQ(ground->GetWorldMatrix()->aRow[3].z, 40.0f);
    EXPECT_FLOAT_EQ(ground->GetWorldMatrix()->aRow[0].x, 4.0f);
    EXPECT_EQ(task.m_nTakenOver, 1u);
}

// A new level's camera list has no current camera until one is chosen; a name or a camera it
// does not hold changes nothing, an AI task's view drives nothing, a finished task has none.
TEST_F(Views, ANewCameraListForgetsTheCurrentOneAndWhatIsNotThereChangesNothing)
{
    TOrbitCameraManager& cameras = *g_pOrbitCameraManager;
    Game().SwitchToTowerCamera();
    ASSERT_EQ(cameras.GetCurrentCamera(), m_pTower);
    cameras.SelectCameraByName(TName("no_such_camera", true).GetId());
    cameras.SelectCamera(nullptr);
    EXPECT_EQ(cameras.GetCurrentCamera(), m_pTower);
    cameras.SetArray(ORBIT_CAMERA_TYPE_ID + 1, nullptr, 0);
    EXPECT_EQ(cameras.GetCurrentCamera(), m_pTower) << "another type's array";
    cameras.SetArray(ORBIT_CAMERA_TYPE_ID, nullptr, 0);
    EXPECT_EQ(cameras.GetCurrentCamera(), nullptr);
    EXPECT_EQ(cameras.GetCurrentIndex(), -1);
    cameras.SelectCameraByName(TName(GAME_TOWER_CAMERA).GetId());
    EXPECT_EQ(cameras.GetCurrentCamera(), m_pTower) << "chosen again";

    TTask& task = AddTask(&AddGate(1), gtDeployMaintenance);
    task.m_nAI = 1;
    task.pAIUnit = &PlayerUnit("ai_car", m_pTaskCamera);
    g_pVehicleManager->SetActiveVehicleIndex(0);
    // (started, done, camera after): only a task under way has a view.
    const struct
    {
        u32 started, done;
        TOrbitCamera* camera;
    } cases[] = {{0, 0, m_pTower}, {1, 1, m_pTower}, {1, 0, m_pTaskCamera}};
    for (const auto& c : cases)
    {
        task.m_nStarted = c.started;
        task.m_nDone = c.done;
        Game().ActivateTask(&task);
        EXPECT_EQ(cameras.GetCurrentCamera(), c.camera) << c.started << c.done;
    }
    EXPECT_EQ(g_pVehicleManager->GetActiveVehicle(), nullptr) << "the AI drives";
    EXPECT_EQ(m_Parameters.pActiveTask, &task);
}
