#include "engine/render/camera.h"
#include "engine/system/managermanager.h"
#include "engine/system/node.h"
#include "engine/system/translation.h"
#include "support/recordingdevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>


namespace
{
TBoundBox Box(f32 x0, f32 y0, f32 z0, f32 x1, f32 y1, f32 z1)
{
    TBoundBox box{};
    box.minimum = TVector(x0, y0, z0, 1.0f);
    box.maximum = TVector(x1, y1, z1, 1.0f);
    box.Update();
    return box;
}

// A camera on its own node, 90 x 90 degrees, near 1, far 101.
struct CameraTest : testing::Test
{
    CameraTest()
    {
        // Nodes take objects only while the managers are initialized.
        g_ManagerManager.Initialize();
        node.AddObject(&camera);
        camera.m_nFitMode = CAMERA_FIT_EXPLICIT;
        camera.m_fHorizontalFov = camera.m_fVerticalFov = 90.0f;
        camera.m_fNearClip = 1.0f;
        camera.m_fFarClip = 101.0f;
        camera.UpdateProjection(4, 3);
    }
    ~CameraTest() override { node.DeleteObject(&camera); }

    TNode node;
    TCamera camera;
};
} // namespace

TEST_F(CameraTest, FrustumVerdictsOutsideCrossingInside)
{
    const TMatrix identity(1.0f), moved = Translation(-21.0f, 0.0f, 0.0f);
    // Cameras placed off the identity: 50 back, 20 ahead, and turned to look along +X from there.
    const TMatrix back = Translation(0.0f, 0.0f, -50.0f), ahead = Translation(0.0f, 0.0f, 20.0f);
    TMatrix turned = ahead;
    turned.aRow[0] = TVector(0.0f, 0.0f, -1.0f, 0.0f);
    turned.aRow[2] = TVector(1.0f, 0.0f, 0.0f, 0.0f);
    const struct
    {
        TMatrix camera;
        TBoundBox box;
        TMatrix object;
        u32 verdict;
    } cases[] = {{identity, Box(-1, -1, 9, 1, 1, 11), identity, FRUSTUM_INSIDE},
                 {identity, Box(-1, -1, 0.5f, 1, 1, 11), identity, FRUSTUM_CROSSING},
                 {identity, Box(8, -1, 9, 12, 1, 11), identity, FRUSTUM_CROSSING},
                 // Wholly right of the x = z plane (mirrored: x grows to the left in clip space).
                 {identity, Box(20, -1, 9, 22, 1, 11), identity, FRUSTUM_OUTSIDE},
                 {identity, Box(-1, -1, -5, 1, 1, -3), identity, FRUSTUM_OUTSIDE},
                 {identity, Box(-1, -1, 200, 1, 1, 210), identity, FRUSTUM_OUTSIDE},
                 {identity, Box(-1, 12, 9, 1, 14, 11), identity, FRUSTUM_OUTSIDE},
                 // The object matrix carries the box into view.
                 {identity, Box(20, -1, 9, 22, 1, 11), moved, FRUSTUM_INSIDE},
                 // Moved cameras: the wide box now fits, the box behind and past the far plane.
                 {back, Box(20, -1, 9, 22, 1, 11), identity, FRUSTUM_INSIDE},
                 {ahead, Box(-1, -1, 9, 1, 1, 11), identity, FRUSTUM_OUTSIDE},
                 {back, Box(-1, -1, 45, 1, 1, 55), identity, FRUSTUM_CROSSING},
                 // Turned: ahead lies along +X, and the box the identity saw now lies to its side.
                 {turned, Box(9, -1, 19, 11, 1, 21), identity, FRUSTUM_INSIDE},
                 {turned, Box(-11, -1, 19, -9, 1, 21), identity, FRUSTUM_OUTSIDE},
                 {turned, Box(-1, -1, 29, 1, 1, 31), identity, FRUSTUM_OUTSIDE}};
    for (const auto& c : cases)
    {
        *node.GetWorldMatrix() = c.camera;
        camera.UpdateView();
        EXPECT_EQ(c.verdict, static_cast<u32>(camera.IsBoxVisible(c.box, c.object))) << &c - cases;
    }
}

// The lens as the viewport fits it to its target: a 1-inch focal length (25.4 mm) behind a
// 2 x 1.5-inch aperture sees 90 degrees across and 73.74 up; the fit mode decides which of the two
// the target's shape keeps. The same camera is fitted again and again, to changing targets.
TEST_F(CameraTest, TheFitModeKeepsOneFieldOfViewAndTheTargetsShapeGivesTheOther)
{
    camera.m_fFocalLength = 25.4f;
    camera.m_fHorizontalAperture = 2.0f;
    camera.m_fVerticalAperture = 1.5f;
    const TMatrix untouched = Translation(7.0f, 8.0f, 9.0f);
    const struct
    {
        u32 flags, mode;
        i32 a, b;
        f32 x, y, z, zw;
    } cases[] = {{0, CAMERA_FIT_HORIZONTAL, 4, 3, -1.0f, 4.0f / 3.0f, 1.01f, -1.01f},
                 {0, CAMERA_FIT_HORIZONTAL, 16, 9, -1.0f, 16.0f / 9.0f, 1.01f, -1.01f},
                 {0, CAMERA_FIT_VERTICAL, 16, 9, -0.5625f, 4.0f / 3.0f, 1.01f, -1.01f},
                 {0, CAMERA_FIT_VERTICAL, 4, 3, -0.75f, 4.0f / 3.0f, 1.01f, -1.01f},
                 // Fill keeps the horizontal view on a wide target and the vertical on a tall one.
                 {0, CAMERA_FIT_FILL, 16, 9, -1.0f, 16.0f / 9.0f, 1.01f, -1.01f},
                 {0, CAMERA_FIT_FILL, 3, 4, -4.0f / 3.0f, 4.0f / 3.0f, 1.01f, -1.01f},
                 // Explicit: the stored fields of view, whatever the target.
                 {0, CAMERA_FIT_EXPLICIT, 16, 9, -1.7320508f, 1.0f, 1.01f, -1.01f},
                 // An unknown mode leaves the projection as it was.
                 {0, CAMERA_FIT_EXPLICIT + 1, 16, 9, 1.0f, 1.0f, 1.0f, 9.0f},
                 // Orthographic, 10 units: x and y by 1 / 10, depth -1 / 20 from 0.5.
                 {CAMERA_ORTHOGRAPHIC, CAMERA_FIT_HORIZONTAL, 16, 9, 0.1f, 0.1f, -0.05f, 0.5f}};
    for (const auto& c : cases)
    {
        camera.m_Projection = untouched;
        camera.m_nFlags = c.flags;
        camera.m_nFitMode = c.mode;
        camera.m_fOrthographicSize = 10.0f;
        camera.m_fHorizontalFov = 60.0f;
        camera.m_fVerticalFov = 90.0f;
        camera.UpdateProjection(c.a, c.b);
        const TMatrix& m = camera.m_Projection;
        const u32 line = static_cast<u32>(&c - cases);
        EXPECT_NEAR(c.x, m.aRow[0].x, 1e-4f) << line;
        EXPECT_NEAR(c.y, m.aRow[1].y, 1e-4f) << line;
        EXPECT_NEAR(c.z, m.aRow[2].z, 1e-4f) << line;
        EXPECT_NEAR(c.zw, m.aRow[3].z, 1e-4f) << line;
        EXPECT_EQ(c.mode > CAMERA_FIT_EXPLICIT ? 7.0f : 0.0f, m.aRow[3].x) << line;
        EXPECT_EQ(c.flags || c.mode > CAMERA_FIT_EXPLICIT ? 1.0f : 0.0f, m.aRow[3].w) << line;
        // A fitted lens writes the fields of view its aperture gives.
        if (c.mode < CAMERA_FIT_EXPLICIT && !c.flags)
            EXPECT_EQ((std::vector<f32>{90.0f, 73.74f}),
                      (std::vector<f32>{std::round(camera.m_fHorizontalFov * 100.0f) / 100.0f,
                                        std::round(camera.m_fVerticalFov * 100.0f) / 100.0f}))
                << line;
    }
}

// Depth runs 0 at the near plane to 1 at the far one; the lens mirrors x, and a screen point's
// ray leaves the camera's position through the same place.
TEST_F(CameraTest, PointsProjectOntoTheVideoAndScreenPointsCastRaysBackThroughThem)
{
    TRecordingDevice device;
    TMatrix turned = Translation(3.0f, 4.0f, 5.0f);
    turned.aRow[0] = TVector(0.0f, 0.0f, -1.0f, 0.0f);
    turned.aRow[2] = TVector(1.0f, 0.0f, 0.0f, 0.0f);
    for (const TMatrix& placement : {TMatrix(1.0f), turned})
    {
        *node.GetWorldMatrix() = placement;
        camera.UpdateView();
        const struct
        {
            f32 local[3];
            f32 x, y, depth;
        } cases[] = {{{0.0f, 0.0f, 1.0f}, 512.0f, 384.0f, 0.0f},
                     {{0.0f, 0.0f, 101.0f}, 512.0f, 384.0f, 1.0f},
                     {{-10.0f, 0.0f, 10.0f}, 1024.0f, 384.0f, 0.909f},
                     {{0.0f, 10.0f, 10.0f}, 512.0f, 0.0f, 0.909f},
                     {{5.0f, -5.0f, 10.0f}, 256.0f, 576.0f, 0.909f}};
        for (const auto& c : cases)
        {
            const TVector world = placement.TransformPoint(TVector(c.local[0], c.local[1], c.local[2], 1.0f));
            const TVector screen = camera.ProjectPoint(world);
            const u32 line = static_cast<u32>(&c - cases);
            EXPECT_NEAR(c.x, screen.x, 1e-2f) << line;
            EXPECT_NEAR(c.y, screen.y, 1e-2f) << line;
            EXPECT_NEAR(c.depth, screen.z, 1e-5f) << line;
            EXPECT_NEAR(c.local[2], screen.w, 1e-4f) << line;
            const TRay ray = camera.ScreenPointToRay(screen.x / 1024.0f, screen.y / 768.0f, 50.0f);
            const f32 length = TVector::Subtract(world, placement.aRow[3]).Length();
            for (u32 axis = 0; axis < 3; ++axis)
            {
                EXPECT_NEAR((&placement.aRow[3].x)[axis], (&ray.origin.x)[axis], 1e-5f) << line;
                EXPECT_NEAR(((&world.x)[axis] - (&placement.aRow[3].x)[axis]) / length, ray.direction[axis], 1e-4f)
                    << line << " " << axis;
            }
            EXPECT_EQ(50.0f, ray.length);
        }
    }
}
