// The effect state filter seen through a device that records the calls reaching it.
#include "directx/render/dxeffectstatefilter.h"
#include "engine/system/renderstats.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/direct3d.h"
#include "platform/d3dx9/unknown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Sits in for the real device: each render, sampler, texture-stage and texture call is noted as a
// short text, then passed on to the base device, so a test can compare exactly what the filter let
// through.
class TRecordingDevice : public TD3DDevice
{
public:
    TRecordingDevice(TD3D9* direct3d, const D3DPRESENT_PARAMETERS& parameters)
        : TD3DDevice(direct3d, false, 0, D3DDEVTYPE_HAL, nullptr, 0x52, parameters)
    {
    }

    HRESULT SetRenderState(D3DRENDERSTATETYPE s, DWORD v) override
    {
        // The comma operator runs Note first and then returns the base call's result. For example,
        // CULLMODE (22) set to D3DCULL_NONE (1) is noted as "rs 22=1".
        return Note("rs " + N(s) + "=" + N(v)), TD3DDevice::SetRenderState(s, v);
    }
    HRESULT SetSamplerState(DWORD i, D3DSAMPLERSTATETYPE s, DWORD v) override
    {
        // The sampler index comes before the state. For example, sampler 257 with MAGFILTER (5)
        // set to LINEAR (2) is noted as "ss 257.5=2".
        return Note("ss " + N(i) + "." + N(s) + "=" + N(v)), TD3DDevice::SetSamplerState(i, s, v);
    }
    HRESULT SetTextureStageState(DWORD i, D3DTEXTURESTAGESTATETYPE s, DWORD v) override
    {
        return Note("ts " + N(i) + "." + N(s) + "=" + N(v)), TD3DDevice::SetTextureStageState(i, s, v);
    }
    HRESULT SetTexture(DWORD i, IDirect3DBaseTexture9* t) override
    {
        // Only whether a texture is bound is noted, as "=t" or "=0", so the expected texts do not
        // depend on the pointer.
        return Note("tx " + N(i) + (t ? "=t" : "=0")), TD3DDevice::SetTexture(i, t);
    }
    // The calls since the last look, then forgotten.
    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        // Swapping hands over the notes and leaves m_Calls empty for the next look.
        calls.swap(m_Calls);
        return calls;
    }

private:
    void Note(const std::string& call) { m_Calls.push_back(call); }
    static std::string N(u32 value) { return std::to_string(value); }
    std::vector<std::string> m_Calls;
};

using TCalls = std::vector<std::string>;

class EffectStateFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.BackBufferWidth = 16;
        parameters.BackBufferHeight = 16;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = TRUE;
        m_pDirect3D = new TD3D9(false);
        m_pDevice = new TRecordingDevice(m_pDirect3D, parameters);
        m_pFilter = new TDxEffectStateFilter;
        // Anything noted while the filter is given its device is dropped by the Take below, so
        // each test sees only the calls it causes itself.
        m_pFilter->SetDevice(m_pDevice);
        g_RenderStatsCurrent.Clear();
        m_pDevice->Take();
    }
    void TearDown() override
    {
        // The filter is deleted while the device it was given still exists; the device and
        // Direct3D are then released in turn.
        delete m_pFilter;
        m_pDevice->Release();
        m_pDirect3D->Release();
    }

    TD3D9* m_pDirect3D = nullptr;
    TRecordingDevice* m_pDevice = nullptr;
    TDxEffectStateFilter* m_pFilter = nullptr;
};

TEST_F(EffectStateFilterTest, StatesThatWouldNotChangeTheDeviceAreDropped)
{
    // The filter starts from the engine's defaults: ZEnable 1, CullMode CCW.
    m_pFilter->SetRenderState(D3DRS_ZENABLE, 1);
    m_pFilter->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    m_pFilter->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    m_pFilter->SetTextureStageState(3, D3DTSS_COLOROP, D3DTOP_MODULATE);
    EXPECT_EQ(m_pDevice->Take(), TCalls{});
    EXPECT_EQ(m_pFilter->GetTouchedCount(), 0u);

    // A repeated equal value reaches the device once, and each changed state counts once as
    // touched, so the count is 2.
    m_pFilter->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_pFilter->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_pFilter->SetSamplerState(257, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    m_pFilter->SetSamplerState(257, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    EXPECT_EQ(m_pDevice->Take(), (TCalls{"rs 22=1", "ss 257.5=2"}));
    EXPECT_EQ(m_pFilter->GetTouchedCount(), 2u);

    // Textures: the pixel stages and the high samplers have records, the last of each too.
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    // 0 and 15 are the first and last pixel stages; 256 and 260 are the first and last high
    // samplers.
    for (DWORD stage : {0u, 15u, 256u, 260u})
    {
        SCOPED_TRACE(stage);
        m_pFilter->SetTexture(stage, texture);
        m_pFilter->SetTexture(stage, texture);
        m_pFilter->SetTexture(stage, nullptr);
        m_pFilter->SetTexture(stage, nullptr);
        const std::string call = "tx " + std::to_string(stage);
        // Each repeated pair is sent once, so four calls give two texts.
        EXPECT_EQ(m_pDevice->Take(), (TCalls{call + "=t", call + "=0"}));
    }
    texture->Release();
}

TEST_F(EffectStateFilterTest, SweepPutsBackWhatTheLastPassDidNotSet)
{
    // Pass 1 sets blending and culling.
    m_pFilter->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    m_pFilter->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_pFilter->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    // After this sweep, pass 2 starts. Only what pass 2 sets again stays as it is.
    m_pFilter->Sweep();
    // Pass 2 keeps blending only.
    m_pFilter->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // Drops the calls of passes 1 and 2, so the next Take shows only what the sweep puts back.
    m_pDevice->Take();
    m_pFilter->Sweep();
    // Culling goes back to CCW (3) and stage 1's COLOROP (1) goes back to MODULATE (4). Blending
    // was set again, so it stays.
    EXPECT_EQ(m_pDevice->Take(), (TCalls{"rs 22=3", "ts 1.1=4"}));
    // Pass 3 sets nothing: blending goes back too.
    m_pFilter->Sweep();
    EXPECT_EQ(m_pDevice->Take(), TCalls{"rs 27=0"});
    EXPECT_EQ(m_pFilter->GetTouchedCount(), 0u);
    // Nothing is touched any more, so a further sweep sends nothing.
    m_pFilter->Sweep();
    EXPECT_EQ(m_pDevice->Take(), TCalls{});
}

TEST_F(EffectStateFilterTest, AFullTouchedListKeepsSettingStates)
{
    // 16 samplers x 13 states and 16 stages x 4 states: more than 256.
    u32 changes = 0;
    // ADDRESSU (1) through DMAPOFFSET (13) gives 13 states. 16 × 13 = 208, plus 16 × 4 = 64, makes
    // 272 changes.
    for (DWORD sampler = 0; sampler < 16; ++sampler)
        for (DWORD type = D3DSAMP_ADDRESSU; type <= D3DSAMP_DMAPOFFSET; ++type, ++changes)
            m_pFilter->SetSamplerState(sampler, D3DSAMPLERSTATETYPE(type), 77);
    for (DWORD stage = 0; stage < 16; ++stage)
        for (D3DTEXTURESTAGESTATETYPE type : {D3DTSS_CONSTANT, D3DTSS_TEXCOORDINDEX, D3DTSS_RESULTARG, D3DTSS_ALPHAARG0})
        {
            m_pFilter->SetTextureStageState(stage, type, 77);
            ++changes;
        }
    ASSERT_GT(changes, DX_FILTER_TOUCHED_CAPACITY);
    // Every change still reaches the device, even once the touched list is full.
    EXPECT_EQ(m_pDevice->Take().size(), changes);
    EXPECT_EQ(m_pFilter->GetTouchedCount(), DX_FILTER_TOUCHED_CAPACITY);
    // Across the two sweeps, only as many states are put back as the touched list holds.
    m_pFilter->Sweep();
    m_pFilter->Sweep();
    EXPECT_EQ(m_pDevice->Take().size(), DX_FILTER_TOUCHED_CAPACITY);
}

} // namespace
