// Viewports, cameras and materials of the Direct3D side.
#include "shaderfixture.h"

#include "directx/render/dxcameramanager.h"
#include "directx/render/dxmaterialmanager.h"
#include "directx/render/dxviewportmanager.h"
#include "engine/render/viewportrendering.h"
#include "engine/system/scenetypes.h"

#include "core/cluster/cluster.h"
#include "core/stream/memorystream.h"

#include <vector>

namespace
{
class ViewportTest : public ShaderTest
{
protected:
    void TearDown() override
    {
        g_pDxViewportManager->Clear();
        g_pDxMaterialManager->Clear();
        g_pDxCameraManager->SetCamera(nullptr);
        ShaderTest::TearDown();
    }
};

// A loaded cluster's cameras replace the array: its first becomes the main and the current
// camera unless one is set and still there; a cleared cluster leaves a fresh default camera.
TEST_F(ViewportTest, LoadedCamerasLeadAndNewViewportsJoinTheCurrentSetWhileItHasRoom)
{
    [[maybe_unused]] static const bool s_bBegun = (g_pDxCameraManager->BeginManager(), true);
    g_pCluster->Clear();
    g_pDxCameraManager->GetDefaultCamera()->m_fFocalLength = 35.0f;
    g_pDxCameraManager->__CreateCamera(nullptr)->m_fFocalLength = 50.0f;
    TMemoryStream stream;
    TClusterManager* managers[] = {g_pDxCameraManager};
    ASSERT_EQ(g_pCluster->SaveToStream(stream, managers, 1), 0);
    std::vector<u8> image(stream.GetData(), stream.GetData() + stream.GetSize());
    std::vector<u8> again = image;

    // Loaded beside what is there: a main camera of the replaced array would dangle, one from
    // elsewhere stays.
    TCamera elsewhere;
    g_pDxCameraManager->SetMainCamera(g_pDxCameraManager->GetCamera(1));
    g_pDxCameraManager->SetCamera(&elsewhere);
    ASSERT_EQ(g_pCluster->Load(image.data(), static_cast<u32>(image.size()), CLUSTER_LOAD_NO_CLEAR), 0);
    ASSERT_EQ(g_pDxCameraManager->GetCameraCount(), 2);
    TCamera* first = g_pDxCameraManager->GetCamera(0);
    EXPECT_GE(reinterpret_cast<u8*>(first), image.data());
    EXPECT_LT(reinterpret_cast<u8*>(first), image.data() + image.size());
    EXPECT_EQ(first->m_fFocalLength, 35.0f);
    EXPECT_EQ(g_pDxCameraManager->GetCamera(1)->m_fFocalLength, 50.0f);
    EXPECT_EQ(g_pDxCameraManager->GetMainCamera(), first);
    EXPECT_EQ(g_pDxCameraManager->GetCurrentCamera(), &elsewhere);

    // Loaded again with the roles turned round.
    g_pDxCameraManager->SetMainCamera(&elsewhere);
    g_pDxCameraManager->SetCamera(g_pDxCameraManager->GetCamera(1));
    ASSERT_EQ(g_pCluster->Load(again.data(), static_cast<u32>(again.size()), CLUSTER_LOAD_NO_CLEAR), 0);
    first = g_pDxCameraManager->GetCamera(0);
    EXPECT_GE(reinterpret_cast<u8*>(first), again.data());
    EXPECT_LT(reinterpret_cast<u8*>(first), again.data() + again.size());
    EXPECT_EQ(g_pDxCameraManager->GetMainCamera(), &elsewhere);
    EXPECT_EQ(g_pDxCameraManager->GetCurrentCamera(), first);

    g_pCluster->Clear();
    EXPECT_EQ(g_pDxCameraManager->GetMainCamera(), nullptr);
    EXPECT_EQ(g_pDxCameraManager->GetCurrentCamera(), nullptr);
    ASSERT_EQ(g_pDxCameraManager->GetCameraCount(), 1);
    EXPECT_NE(g_pDxCameraManager->GetDefaultCamera(), first);
    TViewportSet set = {};
    g_pDxViewportManager->SetCurrentSet(&set);
    for (u32 i = 0; i < 9; ++i)
        g_pDxViewportManager->__CreateViewport(TName("split", true), 1);
    EXPECT_EQ(set.m_nViewportCount, 8u);
    EXPECT_NE(m_Log.SystemLog().find("'split': no current viewport set with room"), std::string::npos);
    g_pDxViewportManager->Clear();
    EXPECT_EQ(std::tuple(g_pDxViewportManager->GetViewportCount(), g_pDxViewportManager->GetCurrentSet()),
              std::tuple(0, static_cast<TViewportSet*>(nullptr)));
}
// Loaded viewports that follow the back buffer take the device's size at the load, at a device
// change and at a second load; the others keep their stored rectangle.
TEST_F(ViewportTest, LoadedViewportsThatFollowTheBackBufferTakeTheDeviceSize)
{
    g_pDxViewportManager->BeginManager();
    g_pCluster->Clear();
    const f32 stored[4] = {10.0f, 20.0f, 330.0f, 220.0f};
    for (u32 flags : {VIEWPORT_FLAG_FOLLOWS_BACK_BUFFER, VIEWPORT_FLAG_2, VIEWPORT_FLAGS_DEFAULT})
    {
        TDxViewport* viewport = g_pDxViewportManager->__CreateViewport(TName("pass", true), 0);
        viewport->m_nFlags = flags;
        viewport->SetRect(stored[0], stored[1], stored[2], stored[3]);
    }
    TMemoryStream stream;
    TClusterManager* managers[] = {g_pDxViewportManager};
    ASSERT_EQ(g_pCluster->SaveToStream(stream, managers, 1), 0);
    std::vector<u8> image(stream.GetData(), stream.GetData() + stream.GetSize());
    std::vector<u8> again = image;
    // Each viewport's record: x, y, width, height.
    const auto records = [] {
        std::vector<u32> out;
        for (i32 i = 0; i < g_pDxViewportManager->GetViewportCount(); ++i)
        {
            const TViewportRecord& record = g_pDxViewportManager->GetViewport(i)->m_Record;
            out.insert(out.end(), {record.nX, record.nY, record.nWidth, record.nHeight});
        }
        return out;
    };
    const std::vector<u32> kept = {10, 20, 320, 200};
    const auto expected = [&kept](u32 width, u32 height) {
        std::vector<u32> out = {0, 0, width, height};
        out.insert(out.end(), kept.begin(), kept.end());
        out.insert(out.end(), {0, 0, width, height});
        return out;
    };

    ASSERT_EQ(g_pCluster->Load(image.data(), static_cast<u32>(image.size()), CLUSTER_LOAD_NO_CLEAR), 0);
    EXPECT_EQ(records(), expected(1280, 800));
    g_device_size.Assign(std::vector<TName>{TName("800", true), TName("600", true)}.data(), 2);
    m_pManager->_ApplyPendingChange();
    EXPECT_EQ(records(), expected(800, 600));
    ASSERT_EQ(g_pCluster->Load(again.data(), static_cast<u32>(again.size()), CLUSTER_LOAD_NO_CLEAR), 0);
    EXPECT_EQ(records(), expected(800, 600));

    // The first of a load's viewport sets becomes the current set, and goes with the cluster.
    TViewportSet sets[2] = {};
    g_pCluster->GetSlot(ViewportSetDecl().GetTypeId()).SetArray(sets, 2);
    EXPECT_EQ(g_pDxViewportManager->GetCurrentSet(), &sets[0]);
    EXPECT_EQ(g_pDxViewportManager->SetArray(CAMERA_TYPE_ID, nullptr, 0), 1);
    g_pCluster->Clear();
    EXPECT_EQ(g_pDxViewportManager->GetCurrentSet(), nullptr);
}
} // namespace
