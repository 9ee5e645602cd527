#pragma once
// The loading display and the intro as the game runs them: the registered headless software
// device, made once for the run, the resource, shader and texture managers begun as the start-up
// script begins them and the loading manager listening; each test in a scratch working folder,
// its log lines recorded.
#include "support/loglines.h"
#include "support/scratchworkingfolder.h"

#include "core/cluster/clustermethods.h"
#include "engine/system/manager.h"
#include "engine/system/resourcemethods.h"
#include "platform/d3dx9/wingdi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Watches loads: the loading state, the running flag and the thread when a load begins and when
// the cluster's listeners are told. While armed, a load whose file name holds `slowName` waits
// `delay` milliseconds first, on whatever thread loads it, and the listeners' notice waits up to
// `noticeDelay` for the loading display before it is seen. Told before the loading manager.
class TLoadWatch : public TResourceMethods, public TClusterMethods
{
public:
    void OnRepositoryLoad(const char* name) override;
    void OnClusterLoad() override;

    struct TSeen
    {
        u32 state;
        u32 running;
        bool mainThread;
        // The loading display up.
        bool display;
        // The images the intro holds.
        u32 images;
    };
    bool armed = false;
    std::string slowName;
    u32 delay = 0;
    u32 noticeDelay = 0;
    std::vector<TSeen> loads;
    std::vector<TSeen> notices;
};

extern TLoadWatch g_LoadWatch;

// Stands in the manager system's update and render lists: the steps of the updates, and the
// running and upload flags at each render pass.
class TUpdateWatch : public TManager
{
public:
    TUpdateWatch() { m_nChannel = m_nUpdateFlags = 0; }
    void UpdateManager(f32 step) override { steps.push_back(step); }
    void RenderManager() override;
    void Clear() { steps.clear(), renders.clear(); }
    std::vector<f32> steps;
    std::vector<std::pair<u32, u32>> renders;
};

extern TUpdateWatch g_UpdateWatch;

class LoadingTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The back buffer's size.
    void Resize(i32 width, i32 height);
    // The window's pixels in a rectangle, read through its GDI context, 0xFFRRGGBB.
    std::vector<std::uint32_t> ReadWindow(i32 x, i32 y, i32 width, i32 height);
    // Paints the whole window through its GDI context.
    void PaintWindow(COLORREF colour);
    // A file of the build's data folder.
    static std::string DataFile(const char* name);

    TScratchWorkingFolder m_Folder{"loading"};
    TLogLines m_Log;
};
