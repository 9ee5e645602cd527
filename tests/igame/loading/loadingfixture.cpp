/*
 * Shared setup for the loading tests. The first SetUp opens the device and begins the managers
 * once for the whole run, and registers g_LoadWatch as a resource method and cluster listener and
 * g_UpdateWatch in the update and render lists. A global environment takes all of this down after
 * the last test. Between tests, TearDown resets both watches and stops the loading display. Each
 * watch hook records a TSeen snapshot, and the GDI helpers read and paint the window directly.
 */
#include "loadingfixture.h"

#include "core/cluster/cluster.h"
#include "directx/render/dxdevice.h"
#include "directx/render/dxdevicevariables.h"
#include "directx/render/dxshadermanager.h"
#include "directx/render/dxtexturemanager.h"
#include "engine/system/managermanager.h"
#include "engine/system/resourcemanager.h"
#include "igame/loading/introloading.h"
#include "igame/loading/loadingmanager.h"
#include "igame/loading/loadingprogress.h"
#include "platform/window/winuser.h"

#include <chrono>
#include <thread>

TLoadWatch g_LoadWatch;
TUpdateWatch g_UpdateWatch;

namespace
{
// This is set when the binary's statics are initialized, before any test runs, so it holds the
// thread that runs the tests; Seen compares against it to tell intro-thread loads apart.
const std::thread::id s_MainThread = std::this_thread::get_id();

TLoadWatch::TSeen Seen()
{
    return {g_pLoadingManager->GetState(), g_pDeviceManager->IsRunning(), std::this_thread::get_id() == s_MainThread,
            g_LoadingProgress.IsUp(), g_IntroLoading.GetIntro().GetImageCount()};
}
} // namespace

void TLoadWatch::OnRepositoryLoad(const char* name)
{
    if (!armed)
        return;
    // The snapshot is taken before any delay, so it shows the state as the load begins.
    loads.push_back(Seen());
    // For example, slowName "canvas.data" matches a full data-folder path ending in canvas.data,
    // and that load sleeps delay milliseconds; an empty slowName never delays.
    if (!slowName.empty() && std::string(name).find(slowName) != std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
}

void TLoadWatch::OnClusterLoad()
{
    if (!armed)
        return;
    // This polls in 10 ms steps until the display is up or noticeDelay has passed, so noticeDelay
    // 8000 allows up to 800 sleeps and 15 gives two; 0 skips the wait.
    for (u32 waited = 0; waited < noticeDelay && !g_LoadingProgress.IsUp(); waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    notices.push_back(Seen());
}

void TUpdateWatch::RenderManager()
{
    // Records the running flag and the upload counter as they stand at each render pass.
    renders.push_back({g_pDeviceManager->IsRunning(), g_pResourceManager->m_nUpload.load()});
}

// What the run made once goes at its end, as the game's finalize list takes it down.
class TLoadingEnvironment : public ::testing::Environment
{
public:
    // Runs once after the last test and undoes the one-time work of SetUp's initializer.
    void TearDown() override
    {
        g_LoadingProgress.Stop();
        g_ManagerManager._RemoveManager(MANAGER_LIST_UPDATE, &g_UpdateWatch);
        g_ManagerManager._RemoveManager(MANAGER_LIST_RENDER, &g_UpdateWatch);
        g_pCluster->Clear();
        g_pResourceManager->FinalizeManager();
        g_pDeviceManager->m_nStepWord = 1;
        g_pDeviceManager->FinalizeManager();
    }
};

void LoadingTest::SetUp()
{
    // The lambda runs only once per process, so every LoadingTest shares one device and one set of
    // begun managers; if the device fails to initialize, it returns false before the environment
    // is added, and each test then fails at the assert.
    static const bool s_bOpened = [] {
        g_device_size.Store(640.0f, 400.0f, 0.0f, 1.0f);
        g_ManagerManager.CreateSystem(TName("Normal", true));
        g_ManagerManager.Initialize();
        if (g_pDeviceManager->InitializeManager() != 0)
            return false;
        g_pDxDeviceManager->SetRunning(1);
        g_pCluster->LinkTypes();
        // The managers the start-up script begins, in its order.
        g_pResourceManager->BeginManager();
        g_pDxShaderManager->BeginManager();
        g_pResourceManager->AddMethod(&g_LoadWatch);
        // It is registered before the loading manager begins, so g_LoadWatch hears each cluster
        // load before the loading manager does.
        g_pCluster->AddListener(&g_LoadWatch);
        g_pLoadingManager->BeginManager();
        g_ManagerManager.AddUpdateManager(&g_UpdateWatch, 0);
        g_ManagerManager.AddRenderManager(&g_UpdateWatch, 0);
        ::testing::AddGlobalTestEnvironment(new TLoadingEnvironment);
        return true;
    }();
    ASSERT_TRUE(s_bOpened);
    // Each test starts at 640×400 with the device running, whatever the previous test changed.
    Resize(640, 400);
    g_pDxDeviceManager->SetRunning(1);
}

void LoadingTest::TearDown()
{
    // Assigning a fresh object disarms the watch and clears its name, delays and records, while
    // the registered address stays the same.
    g_LoadWatch = TLoadWatch();
    g_UpdateWatch.Clear();
    g_LoadingProgress.Stop();
}

void LoadingTest::Resize(i32 width, i32 height)
{
    // Skips the mode change when the size already matches; after a change, queued window messages
    // are pumped so the resize is handled before the test continues.
    if (g_pDxDeviceManager->GetBackBufferWidth() == width && g_pDxDeviceManager->GetBackBufferHeight() == height)
        return;
    g_pDxDeviceManager->SetVideoMode(width, height, 0);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

std::vector<std::uint32_t> LoadingTest::ReadWindow(i32 x, i32 y, i32 width, i32 height)
{
    HWND window = g_pDeviceManager->GetWindowHandle();
    HDC screen = GetDC(window);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    // A negative height gives a top-down DIB, so the first row is the top; 32-bit BI_RGB gives one
    // 0x00RRGGBB word per pixel.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, width, height, screen, x, y, SRCCOPY);
    std::vector<std::uint32_t> pixels(static_cast<const std::uint32_t*>(bits),
                                      static_cast<const std::uint32_t*>(bits) + static_cast<size_t>(width) * height);
    // GDI leaves the top byte zero, so it is set to give the 0xFFRRGGBB form.
    for (std::uint32_t& pixel : pixels)
        pixel |= 0xFF000000;
    DeleteDC(dc);
    DeleteObject(bitmap);
    ReleaseDC(window, screen);
    return pixels;
}

void LoadingTest::PaintWindow(COLORREF colour)
{
    HWND window = g_pDeviceManager->GetWindowHandle();
    HDC screen = GetDC(window);
    HBRUSH brush = CreateSolidBrush(colour);
    // A 4096-pixel square covers any size these tests set, and FillRect clips it to the window.
    const RECT all = {0, 0, 4096, 4096};
    FillRect(screen, &all, brush);
    DeleteObject(brush);
    ReleaseDC(window, screen);
}

std::string LoadingTest::DataFile(const char* name)
{
    return std::string(VESTAMOR_DATA_DIR) + "/" + name;
}
