/*
 * Checks an emulated Direct3D 9 against the rules programs rely on: creating the interface and
 * devices, reference counts, default states and what a reset restores or keeps, vertex-format
 * declarations, locking, clears, copies, queries and presenting. Tests on DeviceTest start from
 * the fixture's device. Tests on Direct3D make their own through MakeDevice with their own
 * parameters, and some call DeviceTest::TearDown themselves to drop a device before the next one.
 * Pixels are read back through ReadBackBuffer, ReadTarget or PresentedFrame, the last of which
 * reads the last presented frame. Global behaviour, such as the capability profile, the reported
 * system version and failing creations, is switched through D3D9Settings and put back by the test
 * that changed it.
 */
#include "devicefixture.h"

#include "platform/d3d9/image.h"
#include "platform/d3d9/presentedframe.h"
#include "platform/d3d9/settings.h"
#include "platform/window/winuser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>

namespace
{
// A 64 x 64 X8R8G8B8 system-memory surface whose pixels are pixel(x, y); null if it cannot be
// made or filled.
template <class TPixel> IDirect3DSurface9* PatternSurface(IDirect3DDevice9* device, TPixel pixel)
{
    // The surface is returned with its one reference, which the caller owns; the tests hand it to
    // Own.
    IDirect3DSurface9* surface = nullptr;
    D3DLOCKED_RECT locked;
    // If creation or the lock fails, the function returns null, so the caller's ASSERT_NE stops
    // the test before any pixel is compared.
    if (device->CreateOffscreenPlainSurface(64, 64, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr) != D3D_OK ||
        surface->LockRect(&locked, nullptr, 0) != D3D_OK)
        return nullptr;
    for (int y = 0; y < 64; ++y)
    {
        // Rows are found through the lock's Pitch rather than 64 * 4, since a surface's rows may
        // be padded; each row holds 64 pixels of 32 bits.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < 64; ++x)
            row[x] = pixel(x, y);
    }
    // The surface is unlocked before it is returned, so UpdateSurface can take it as a copy's
    // source.
    surface->UnlockRect();
    return surface;
}

// The last presented frame, of this size: its size asked alone first, as a copy's caller does.
std::vector<std::uint32_t> PresentedFrame(int width, int height)
{
    // The first call passes no buffer and asks only for the size; it must succeed and match what
    // the test presented.
    int copiedWidth = 0, copiedHeight = 0;
    EXPECT_TRUE(D3D9CopyPresentedFrame(nullptr, 0, &copiedWidth, &copiedHeight));
    EXPECT_EQ(std::pair(width, height), std::pair(copiedWidth, copiedHeight));
    std::vector<std::uint32_t> frame(size_t(width) * height);
    // The second call copies with a pitch of width * 4 bytes, one 32-bit pixel per column, into a
    // vector of width * height pixels, and does not ask for the size again.
    EXPECT_TRUE(D3D9CopyPresentedFrame(frame.data(), width * 4, nullptr, nullptr));
    return frame;
}

// Devices of the test's own parameters.
class Direct3D : public DeviceTest
{
protected:
    // Left empty so that no device is made from the fixture's parameters: each test calls
    // MakeDevice with its own and may call DeviceTest::TearDown to drop that device.
    void SetUp() override {}
};
} // namespace

TEST_F(Direct3D, AWindowedDeviceOfSizeZeroTakesTheClientSize)
{
    HWND window = MakeWindow(u"d3d9test", 200, 150);
    ASSERT_NE(nullptr, window);
    // Width and height 0 in a windowed device ask for the window's client area, and MakeDevice
    // fills the parameters in, so 200 x 150 is read back from them.
    D3DPRESENT_PARAMETERS parameters = Parameters(0, 0, D3DFMT_UNKNOWN);
    parameters.BackBufferCount = 2;
    MakeDevice(parameters, window);
    EXPECT_EQ(200u, parameters.BackBufferWidth);
    EXPECT_EQ(150u, parameters.BackBufferHeight);
    EXPECT_EQ(D3D_OK, device->Present(nullptr, nullptr, nullptr, nullptr));
    // The device is released while its window still exists; the window is destroyed only after it.
    DeviceTest::TearDown();
    DestroyWindow(window);
}

TEST_F(Direct3D, BothCreationPathsAndTheReportedSystem)
{
    // With its top bit set, the version number still yields an interface, but only the plain one:
    // asking it for the extended interface fails.
    IDirect3D9* plain = Direct3DCreate9(D3D_SDK_VERSION | 0x80000000u);
    ASSERT_NE(nullptr, plain);
    IDirect3D9Ex* ex = nullptr;
    EXPECT_EQ(E_NOINTERFACE, plain->QueryInterface(IID_IDirect3D9Ex, reinterpret_cast<void**>(&ex)));
    // Both answer for their own interfaces, the same object with one more reference.
    const auto answers = [](IUnknown* object, REFIID riid) {
        // A successful QueryInterface adds a reference, which is released here so that each
        // object's final Release still answers 0.
        void* same = nullptr;
        const bool answered = object->QueryInterface(riid, &same) == D3D_OK && same == object;
        if (same)
            static_cast<IUnknown*>(same)->Release();
        return answered;
    };
    EXPECT_EQ(std::pair(true, true), std::pair(answers(plain, IID_IUnknown), answers(plain, IID_IDirect3D9)));
    // An answer of 0 shows that every reference the lambda took was given back.
    EXPECT_EQ(0u, plain->Release());
    // The bare version number 31 is refused with null.
    EXPECT_EQ(nullptr, Direct3DCreate9(31));

    ASSERT_EQ(D3D_OK, Direct3DCreate9Ex(D3D_SDK_VERSION, &ex));
    EXPECT_EQ(std::tuple(true, true, true),
              std::tuple(answers(ex, IID_IUnknown), answers(ex, IID_IDirect3D9), answers(ex, IID_IDirect3D9Ex)));
    EXPECT_NE(nullptr, D3D9GetProcAddress("Direct3DCreate9Ex"));
    EXPECT_EQ(0u, ex->Release());

    // The settings are global, so a copy is kept and assigned back, and later tests see the
    // extended path again.
    TD3D9Settings& settings = D3D9Settings();
    const TD3D9Settings saved = settings;
    // With osMajor set to 5, neither the export lookup nor creation offers the extended interface,
    // and the output pointer is set to null.
    settings.osMajor = 5;
    EXPECT_EQ(nullptr, D3D9GetProcAddress("Direct3DCreate9Ex"));
    EXPECT_EQ(D3DERR_NOTAVAILABLE, Direct3DCreate9Ex(D3D_SDK_VERSION, &ex));
    EXPECT_EQ(nullptr, ex);
    settings = saved;
}

TEST_F(Direct3D, APixelShader2ProfileOffersOneTargetAndNoFloatingPointTargets)
{
    // VESTAMOR_D3D9_CAPS=ps2: what the engine's renderer choice falls back on.
    D3D9Settings().caps = ECapsProfile::PixelShader2;
    D3DPRESENT_PARAMETERS parameters = Parameters(32, 32);
    MakeDevice(parameters);
    D3DCAPS9 caps;
    ASSERT_EQ(D3D_OK, direct3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps));
    EXPECT_EQ(D3DDEVTYPE_HAL, caps.DeviceType);
    // Only one simultaneous render target is offered, which is why SetRenderTarget at index 1 is
    // refused further down.
    EXPECT_EQ(1u, caps.NumSimultaneousRTs);
    EXPECT_EQ(2u, D3DSHADER_VERSION_MAJOR(caps.PixelShaderVersion));
    // Both floating-point formats are refused as render targets and for filtering, while A8R8G8B8
    // stays available as a render target.
    for (D3DFORMAT format : {D3DFMT_A16B16G16R16F, D3DFMT_R32F})
    {
        EXPECT_EQ(D3DERR_NOTAVAILABLE, direct3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                                              D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, format));
        EXPECT_EQ(D3DERR_NOTAVAILABLE, direct3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                                              D3DUSAGE_QUERY_FILTER, D3DRTYPE_TEXTURE, format));
    }
    EXPECT_EQ(D3D_OK, direct3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET,
                                             D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8));
    IDirect3DTexture9* texture = nullptr;
    // Creating textures and targets in the refused formats fails too, not just the format checks.
    EXPECT_EQ(D3DERR_INVALIDCALL, device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A16B16G16R16F,
                                                        D3DPOOL_DEFAULT, &texture, nullptr));
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL, device->CreateRenderTarget(8, 8, D3DFMT_R32F, D3DMULTISAMPLE_NONE, 0, FALSE,
                                                             &surface, nullptr));
    ASSERT_EQ(D3D_OK, device->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &surface,
                                                 nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, device->SetRenderTarget(1, surface));
    // The surface is handed to Own, which returns it, so it is bound at index 0 and not released
    // here.
    EXPECT_EQ(D3D_OK, device->SetRenderTarget(0, Own(surface)));
    // Restores the full profile that the other tests are run with.
    D3D9Settings().caps = ECapsProfile::Full;
}

TEST_F(Direct3D, DeviceCreationRules)
{
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters = Parameters(0, 0, D3DFMT_UNKNOWN);
    IDirect3DDevice9* device = nullptr;
    // A windowed device of size 0x0 takes its window's size: without a window it cannot be made.
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x52, &parameters, &device));
    // A failed creation leaves the output pointer null.
    EXPECT_EQ(nullptr, device);

    // Full screen needs a listed mode.
    parameters = Parameters(1000, 10, D3DFMT_X8R8G8B8, FALSE);
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x52, &parameters, &device));
    // 800 x 600 is a mode the adapter lists and 1000 x 10 is not; with the listed mode, creation
    // succeeds and the returned reference is the device's only one.
    parameters.BackBufferWidth = 800;
    parameters.BackBufferHeight = 600;
    ASSERT_EQ(D3D_OK, d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x52, &parameters, &device));
    EXPECT_EQ(0u, device->Release());

    // The setting that stands for a failing driver.
    D3D9Settings().failingDeviceCreations = 1;
    // With failingDeviceCreations at 1, only the next creation fails; the one after it succeeds
    // without the setting being touched again.
    EXPECT_EQ(D3DERR_NOTAVAILABLE, d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x52, &parameters, &device));
    ASSERT_EQ(D3D_OK, d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x52, &parameters, &device));
    // At least 128 MiB of texture memory is reported: the byte count is shifted right by 20 to
    // give MiB.
    EXPECT_GE(device->GetAvailableTextureMem() >> 20, 128u);
    EXPECT_EQ(0u, device->Release());
    // Adapters count from 0: one past the last is refused.
    const UINT adapters = d3d->GetAdapterCount();
    EXPECT_EQ(D3D_OK, d3d->CheckDeviceMultiSampleType(adapters - 1, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                                      D3DMULTISAMPLE_NONE, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->CheckDeviceMultiSampleType(adapters, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                                                  D3DMULTISAMPLE_NONE, nullptr));
    EXPECT_NE(nullptr, d3d->GetAdapterMonitor(adapters - 1));
    EXPECT_EQ(nullptr, d3d->GetAdapterMonitor(adapters));
    D3DADAPTER_IDENTIFIER9 identifier;
    EXPECT_EQ(D3D_OK, d3d->GetAdapterIdentifier(adapters - 1, 0, &identifier));
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->GetAdapterIdentifier(adapters, 0, &identifier));
    EXPECT_EQ(0u, d3d->Release());
}

TEST_F(DeviceTest, FinalReleaseAnswersTheOutstandingReferences)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3D_OK,
              device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr));
    IDirect3DSurface9* level = nullptr;
    // Getting level 0 adds a reference to the count the level shares with its texture: 1 from
    // creation plus 1 is 2, so AddRef answers 3.
    ASSERT_EQ(D3D_OK, texture->GetSurfaceLevel(0, &level));
    // The level shares the texture's count.
    EXPECT_EQ(3u, texture->AddRef());
    EXPECT_EQ(2u, texture->Release());
    // The level's Release brings the shared count from 2 down to 1, the creation's reference.
    EXPECT_EQ(1u, level->Release());

    // The application's reference and the texture's: releasing the device leaves one.
    EXPECT_EQ(1u, device->Release());
    EXPECT_EQ(0u, texture->Release());
    // Set to null so that the fixture does not release the device a second time.
    device = nullptr;
}

TEST_F(DeviceTest, ABoundTextureOutlivesItsLastRelease)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr));
    ASSERT_EQ(D3D_OK, device->SetTexture(0, texture));
    // The texture's count reaches 0, yet it stays alive because stage 0 still binds it.
    EXPECT_EQ(0u, texture->Release());
    IDirect3DBaseTexture9* bound = nullptr;
    // GetTexture hands out a new reference to the same object, with count 1, so its Release
    // answers 0 again; the texture is unbound afterwards.
    ASSERT_EQ(D3D_OK, device->GetTexture(0, &bound));
    ASSERT_EQ(static_cast<IDirect3DBaseTexture9*>(texture), bound);
    EXPECT_EQ(1u, bound->GetLevelCount());
    EXPECT_EQ(0u, bound->Release());
    EXPECT_EQ(D3D_OK, device->SetTexture(0, nullptr));
}

// A program that sets only what it changes relies on Direct3D's defaults of the states the device
// acts on, on a new device and after every reset.
TEST_F(DeviceTest, EveryStateStartsAtItsDirect3DDefaultAndAResetPutsItBack)
{
    // Float states such as the point sizes are stored as DWORDs, so the float's bit pattern is
    // copied out to compare with what GetRenderState writes.
    const auto bits = [](float value) {
        DWORD word;
        std::memcpy(&word, &value, sizeof word);
        return word;
    };
    const std::pair<D3DRENDERSTATETYPE, DWORD> renderStates[] = {
        {D3DRS_FILLMODE, D3DFILL_SOLID},
        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_LASTPIXEL, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_ALPHAREF, 0},
        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
        {D3DRS_STENCILMASK, 0xFFFFFFFF},
        {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
        {D3DRS_POINTSIZE, bits(1.0f)},
        {D3DRS_POINTSIZE_MIN, bits(1.0f)},
        {D3DRS_POINTSIZE_MAX, bits(64.0f)},
        {D3DRS_COLORWRITEENABLE, 0x0F},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_SCISSORTESTENABLE, FALSE},
        {D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_CCW_STENCILPASS, D3DSTENCILOP_KEEP},
        {D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS},
        {D3DRS_COLORWRITEENABLE1, 0x0F},
        {D3DRS_BLENDFACTOR, 0xFFFFFFFF},
        {D3DRS_SEPARATEALPHABLENDENABLE, FALSE},
        {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
        {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO},
        {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
    };
    // The same defaults hold for every sampler in the list below.
    const std::pair<D3DSAMPLERSTATETYPE, DWORD> samplerStates[] = {
        {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
        {D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP}, {D3DSAMP_BORDERCOLOR, 0},
        {D3DSAMP_MAGFILTER, D3DTEXF_POINT},   {D3DSAMP_MINFILTER, D3DTEXF_POINT},
        {D3DSAMP_MIPFILTER, D3DTEXF_NONE},    {D3DSAMP_MAXMIPLEVEL, 0},
    };
    // Stage 0 modulates the texture and takes its alpha; the others are off.
    const auto stageStates = [](DWORD stage) {
        return std::vector<std::pair<D3DTEXTURESTAGESTATETYPE, DWORD>>{
            {D3DTSS_COLOROP, stage == 0 ? DWORD(D3DTOP_MODULATE) : DWORD(D3DTOP_DISABLE)},
            {D3DTSS_ALPHAOP, stage == 0 ? DWORD(D3DTOP_SELECTARG1) : DWORD(D3DTOP_DISABLE)}};
    };
    // Besides the first and last pixel samplers, the displacement-map sampler and the fourth
    // vertex texture sampler check the ranges past 0 to 15.
    const DWORD samplers[] = {0, 15, D3DDMAPSAMPLER, D3DVERTEXTEXTURESAMPLER3};
    // Stage 0, its first neighbour and the last of the eight stages.
    const DWORD stages[] = {0, 1, 7};
    D3DPRESENT_PARAMETERS parameters = Parameters(64, 64);
    // Pass 0 reads a new device's states and then changes each one; pass 1 reads them again after
    // Reset, so any state the reset did not restore still shows its changed value.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass ? "after a reset" : "new device");
        // Depth testing is on where the swap chain has a depth buffer: the fixture's, not the reset's.
        DWORD depth = 0xDEADBEEF;
        EXPECT_EQ(D3D_OK, device->GetRenderState(D3DRS_ZENABLE, &depth));
        EXPECT_EQ(pass ? DWORD(D3DZB_FALSE) : DWORD(D3DZB_TRUE), depth);
        for (const auto& [state, value] : renderStates)
        {
            DWORD now = 0xDEADBEEF;
            EXPECT_EQ(D3D_OK, device->GetRenderState(state, &now));
            EXPECT_EQ(value, now) << "render state " << state;
            // XOR with 0x30 makes every value differ from its default, 0 and 0xFFFFFFFF included;
            // the call's result is not checked.
            device->SetRenderState(state, value ^ 0x30);
        }
        for (DWORD sampler : samplers)
            for (const auto& [state, value] : samplerStates)
            {
                DWORD now = 0xDEADBEEF;
                EXPECT_EQ(D3D_OK, device->GetSamplerState(sampler, state, &now));
                EXPECT_EQ(value, now) << "sampler " << sampler << " state " << state;
                device->SetSamplerState(sampler, state, value ^ 0x30);
            }
        for (DWORD stage : stages)
            for (const auto& [state, value] : stageStates(stage))
            {
                DWORD now = 0xDEADBEEF;
                EXPECT_EQ(D3D_OK, device->GetTextureStageState(stage, state, &now));
                EXPECT_EQ(value, now) << "stage " << stage << " state " << state;
                device->SetTextureStageState(stage, state, value ^ 0x30);
            }
        // The reset is asserted, because without it pass 1 would only read back the altered
        // states.
        ASSERT_EQ(D3D_OK, device->Reset(&parameters));
    }
}

// A flexible vertex format binds the declaration of its elements in the format's order, each
// at the offset after the last; a second use of the format binds the same one.
TEST_F(DeviceTest, AFlexibleVertexFormatBindsTheDeclarationOfItsElements)
{
    // Texture sets, and the size of one: two bits after bit 16 (0 two floats, 1 three, 2 four, 3 one).
    const auto sets = [](DWORD count) { return count << D3DFVF_TEXCOUNT_SHIFT; };
    // size(set, code) places a two-bit code at bit 16 + 2 * set; for example, size(2, 3) sets bits
    // 20 and 21, giving set 2 a single float.
    const auto size = [](DWORD set, DWORD code) { return code << (16 + 2 * set); };
    // Offset, type, usage and usage index, all in stream 0.
    using TElement = std::tuple<WORD, BYTE, BYTE, BYTE>;
    // Second case, traced: position and normal take 12 bytes each (offset 24), the point size
    // takes 4 (28), and diffuse and specular take 4 each (36). Set 0 has two floats (36 to 44),
    // set 1 three (44 to 56) and set 2 one (at 56).
    const struct
    {
        DWORD fvf;
        std::vector<TElement> elements;
    } cases[] = {
        {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1,
         {{0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0},
          {16, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0},
          {20, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0}}},
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | sets(3) | size(1, 1) |
             size(2, 3),
         {{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
          {12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0},
          {24, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0},
          {28, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0},
          {32, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1},
          {36, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0},
          {44, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TEXCOORD, 1},
          {56, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_TEXCOORD, 2}}},
        {D3DFVF_XYZW | D3DFVF_TEX1 | size(0, 2),
         {{0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0}, {16, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD, 0}}},
    };
    // The second use comes after every other format has been bound, so a declaration kept from the
    // first use must still match.
    for (int use = 0; use < 2; ++use)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << std::hex << c.fvf << " use " << use);
            ASSERT_EQ(D3D_OK, device->SetFVF(c.fvf));
            IDirect3DVertexDeclaration9* declaration = nullptr;
            ASSERT_EQ(D3D_OK, device->GetVertexDeclaration(&declaration));
            ASSERT_NE(nullptr, declaration);
            // One more than the longest declaration, leaving room for the closing element that the
            // count includes.
            D3DVERTEXELEMENT9 elements[MAXD3DDECLLENGTH + 1];
            UINT count = 0;
            EXPECT_EQ(D3D_OK, declaration->GetDeclaration(elements, &count));
            declaration->Release();
            // The count includes the closing element, so it is one more than the expected
            // elements, and the loop below stops before it.
            ASSERT_EQ(c.elements.size() + 1, count);
            std::vector<TElement> bound;
            for (size_t i = 0; i + 1 < count; ++i)
            {
                EXPECT_EQ(0, elements[i].Stream);
                bound.emplace_back(elements[i].Offset, elements[i].Type, elements[i].Usage, elements[i].UsageIndex);
            }
            EXPECT_EQ(c.elements, bound);
            // The closing element is D3DDECL_END's, with stream 0xFF.
            EXPECT_EQ(0xFF, elements[count - 1].Stream);
        }
}

TEST_F(DeviceTest, ResetIsRefusedWhileDefaultPoolObjectsLive)
{
    // A live default-pool render target refuses the reset; the managed texture does not stand in
    // the way, as the successful reset below shows.
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateRenderTarget(32, 32, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                                 &target, nullptr));
    IDirect3DTexture9* managed = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr));
    D3DPRESENT_PARAMETERS parameters = Parameters(128, 32);
    // The reset parameters add a D24S8 depth buffer and change the size to 128 x 32.
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    EXPECT_EQ(D3DERR_INVALIDCALL, device->Reset(&parameters));

    // A held back buffer counts too.
    target->Release();
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(D3D_OK, device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back));
    EXPECT_EQ(D3DERR_INVALIDCALL, device->Reset(&parameters));
    back->Release();

    // Managed resources survive; lights go.
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_POINT;
    // Light 3 is set so that its loss can be seen: after the reset, GetLight on it is refused.
    ASSERT_EQ(D3D_OK, device->SetLight(3, &light));
    ASSERT_EQ(D3D_OK, device->Reset(&parameters));
    EXPECT_EQ(D3DERR_INVALIDCALL, device->GetLight(3, &light));
    ASSERT_EQ(D3D_OK, device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back));
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    back->Release();
    D3DVIEWPORT9 viewport;
    device->GetViewport(&viewport);
    // The new back buffer and the viewport both take the reset's 128 x 32.
    EXPECT_EQ(std::tuple(128u, 32u, 128u), std::tuple(desc.Width, desc.Height, viewport.Width));
    // The managed texture survived the reset holding only the test's reference, so Release answers
    // 0.
    EXPECT_EQ(0u, managed->Release());
}

TEST_F(Direct3D, ExtendedDevicesRefuseTheManagedPoolAndKeepTheDefaultPoolOverResets)
{
    D3DPRESENT_PARAMETERS parameters = Parameters(16, 16, D3DFMT_UNKNOWN);
    MakeDevice(parameters, nullptr, true);
    // The device made with the third argument true is used through the extended interface.
    auto* device9ex = static_cast<IDirect3DDevice9Ex*>(device);
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL,
              device9ex->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr));
    // These extended-only calls answer D3D_OK on this device.
    EXPECT_EQ(D3D_OK, device9ex->SetMaximumFrameLatency(1));
    EXPECT_EQ(D3D_OK, device9ex->CheckDeviceState(nullptr));
    EXPECT_EQ(D3D_OK, device9ex->PresentEx(nullptr, nullptr, nullptr, nullptr, 0));

    // Default-pool resources live on across a reset of an extended device.
    ASSERT_EQ(D3D_OK, device9ex->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                               &texture, nullptr));
    parameters.BackBufferWidth = 32;
    // Both the extended and the plain reset succeed while a default-pool texture is alive, unlike
    // on the plain device above.
    ASSERT_EQ(D3D_OK, device9ex->ResetEx(&parameters, nullptr));
    ASSERT_EQ(D3D_OK, device9ex->Reset(&parameters));
    // A held back buffer still stands in the way.
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(D3D_OK, device9ex->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back));
    // A held back buffer still refuses the reset; the buffer obtained is the 32-wide one from the
    // last successful reset.
    EXPECT_EQ(D3DERR_INVALIDCALL, device9ex->ResetEx(&parameters, nullptr));
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    EXPECT_EQ(32u, desc.Width);
    back->Release();
    D3DLOCKED_RECT locked;
    // The dynamic default-pool texture still locks with DISCARD after both resets, and the test's
    // reference is its only one.
    ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD));
    EXPECT_EQ(D3D_OK, texture->UnlockRect(0));
    EXPECT_EQ(0u, texture->Release());
}

TEST_F(DeviceTest, LockRules)
{
    // A volume's box may reach its last column, row and slice, not one past any of them.
    IDirect3DVolumeTexture9* volume = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateVolumeTexture(4, 3, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume, nullptr));
    Own(volume);
    // The volume is 4 x 3 x 2 and a box's ends are exclusive: Right 4, Bottom 3 and Back 2 reach
    // the last column, row and slice, while 5, 4 or 3 is one past.
    for (const auto& [box, expected] : {std::pair{D3DBOX{1, 1, 4, 3, 1, 2}, D3D_OK},
                                        std::pair{D3DBOX{1, 1, 5, 3, 1, 2}, D3DERR_INVALIDCALL},
                                        std::pair{D3DBOX{1, 1, 4, 4, 1, 2}, D3DERR_INVALIDCALL},
                                        std::pair{D3DBOX{1, 1, 4, 3, 1, 3}, D3DERR_INVALIDCALL}})
    {
        D3DLOCKED_BOX lockedBox;
        EXPECT_EQ(expected, volume->LockBox(0, &lockedBox, &box, 0)) << box.Right << " " << box.Bottom << " " << box.Back;
        // Only a successful lock is unlocked, so each box is tried on an unlocked volume.
        if (expected == D3D_OK)
            volume->UnlockBox(0);
    }
    // A level answers its texture as its container.
    IDirect3DVolume9* slices = nullptr;
    ASSERT_EQ(D3D_OK, volume->GetVolumeLevel(0, &slices));
    void* container = nullptr;
    // GetContainer adds a reference to the texture, released below; with no output pointer the
    // call is refused.
    ASSERT_EQ(D3D_OK, slices->GetContainer(IID_IDirect3DVolumeTexture9, &container));
    EXPECT_EQ(static_cast<void*>(volume), container);
    EXPECT_EQ(D3DERR_INVALIDCALL, slices->GetContainer(IID_IDirect3DVolumeTexture9, nullptr));
    static_cast<IUnknown*>(container)->Release();
    slices->Release();
    // A texture has a column and a row, and at most 8192 of either.
    IDirect3DTexture9* texture = nullptr;
    // A width or height of 0 is refused, and 8193 is one past the limit; the 8192-wide texture is
    // kept through Own.
    for (const auto& [width, height, expected] :
         {std::tuple{0u, 6u, D3DERR_INVALIDCALL}, std::tuple{6u, 0u, D3DERR_INVALIDCALL},
          std::tuple{8193u, 6u, D3DERR_INVALIDCALL}, std::tuple{8192u, 6u, D3D_OK}})
    {
        EXPECT_EQ(expected, device->CreateTexture(width, height, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &texture,
                                                  nullptr)) << width << "x" << height;
        if (expected == D3D_OK)
            Own(texture);
    }
    ASSERT_EQ(D3D_OK, device->CreateTexture(10, 6, 0, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &texture, nullptr));
    // A level count of 0 asks for the full chain: 10 x 6, 5 x 3, 2 x 1 and 1 x 1, which is four
    // levels.
    EXPECT_EQ(4u, Own(texture)->GetLevelCount());
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->LockRect(0, nullptr, nullptr, 0));
    D3DLOCKED_RECT locked;
    ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
    // R5G6B5 takes two bytes per pixel, so 10 columns give a pitch of 20 with no padding.
    EXPECT_EQ(20, locked.Pitch);
    // A level that is already locked cannot be locked again, and a second unlock is refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->LockRect(0, &locked, nullptr, 0));
    EXPECT_EQ(D3D_OK, texture->UnlockRect(0));
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->UnlockRect(0));
    RECT rect = {2, 1, 4, 3};
    D3DLOCKED_RECT part;
    ASSERT_EQ(D3D_OK, texture->LockRect(0, &part, &rect, D3DLOCK_READONLY));
    texture->UnlockRect(0);
    ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
    texture->UnlockRect(0);
    // The rectangle's pointer is offset from the whole lock's: one row of 20 bytes plus two pixels
    // of 2 bytes is 24.
    EXPECT_EQ(static_cast<std::uint8_t*>(locked.pBits) + 20 + 4, part.pBits);
    for (const RECT& refused : {RECT{8, 0, 11, 2}, RECT{4, 1, 4, 3}}) // past the right edge, no columns
        EXPECT_EQ(D3DERR_INVALIDCALL, texture->LockRect(0, &part, &refused, 0));

    // DXT: pitch per block row, rectangles on block corners only.
    ASSERT_EQ(D3D_OK, device->CreateTexture(10, 10, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &texture, nullptr));
    ASSERT_EQ(D3D_OK, Own(texture)->LockRect(0, &locked, nullptr, 0));
    // DXT5 packs 4 x 4 blocks of 16 bytes each; 10 columns need 3 blocks, so one block row is 48
    // bytes.
    EXPECT_EQ(48, locked.Pitch);
    texture->UnlockRect(0);
    rect = {2, 0, 4, 4};
    // The left edge 2 is not a multiple of 4, so the rectangle does not start on a block corner.
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->LockRect(0, &part, &rect, 0));

    // Default-pool textures lock only when dynamic; render targets never.
    const struct
    {
        DWORD usage, flags;
        HRESULT result;
    } kDefaultPool[] = {{0, 0, D3DERR_INVALIDCALL},
                        {D3DUSAGE_RENDERTARGET, 0, D3DERR_INVALIDCALL},
                        {D3DUSAGE_DYNAMIC, D3DLOCK_DISCARD, D3D_OK}};
    // Each texture is handed to Own before its lock is tried; the last, dynamic one is left locked
    // and is unlocked after the loop.
    for (const auto& c : kDefaultPool)
    {
        ASSERT_EQ(D3D_OK, device->CreateTexture(8, 8, 1, c.usage, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr));
        EXPECT_EQ(c.result, Own(texture)->LockRect(0, &locked, nullptr, c.flags)) << "usage " << c.usage;
    }
    texture->UnlockRect(0);

    // Buffers: DISCARD and NOOVERWRITE belong to dynamic buffers; ranges stay inside.
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(D3D_OK,
              device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr));
    void* data = nullptr;
    // The vertex buffer is managed, not dynamic, so DISCARD is refused; offset 60 plus 8 bytes
    // ends at 68, past its 64 bytes.
    EXPECT_EQ(D3DERR_INVALIDCALL, Own(buffer)->Lock(0, 0, &data, D3DLOCK_DISCARD));
    EXPECT_EQ(D3DERR_INVALIDCALL, buffer->Lock(60, 8, &data, 0));
    EXPECT_EQ(D3D_OK, buffer->Lock(16, 16, &data, 0));
    EXPECT_EQ(D3D_OK, buffer->Unlock());
    EXPECT_EQ(D3DERR_INVALIDCALL, buffer->Unlock());
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateIndexBuffer(64, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DFMT_INDEX32,
                                                D3DPOOL_DEFAULT, &indices, nullptr));
    // A size of 0 locks the whole buffer, and on a dynamic default-pool buffer DISCARD is
    // accepted, with NOSYSLOCK alongside.
    EXPECT_EQ(D3D_OK, Own(indices)->Lock(0, 0, &data, D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK));
    indices->Unlock();
}

TEST_F(DeviceTest, ClearRespectsBoundTargetsViewportAndScissor)
{
    // The whole back buffer is first cleared to 0x102030, the colour that every later pixel check
    // falls back on.
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0));
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    // An empty rectangle is taken; one turned round either way is refused, the last one kept.
    RECT scissor = {8, 8, 8, 8};
    // An empty rectangle, with left equal to right, is accepted.
    EXPECT_EQ(D3D_OK, device->SetScissorRect(&scissor));
    scissor = {8, 8, 16, 12};
    EXPECT_EQ(D3D_OK, device->SetScissorRect(&scissor));
    for (RECT wrong : {RECT{17, 8, 16, 12}, RECT{8, 13, 16, 12}})
        EXPECT_EQ(D3DERR_INVALIDCALL, device->SetScissorRect(&wrong));
    RECT kept = {};
    device->GetScissorRect(&kept);
    EXPECT_EQ(std::tuple(8, 8, 16, 12), std::tuple(kept.left, kept.top, kept.right, kept.bottom));
    // With the scissor on, this clear whitens only columns 8 to 15 of rows 8 to 11.
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0));
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    const D3DRECT rect = {60, 60, 100, 100};
    // With the scissor off, the rectangle is clipped to the 64 x 64 target, so only columns and
    // rows 60 to 63 turn blue.
    ASSERT_EQ(D3D_OK, device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0));
    // A viewport reaching the target's last column and row is taken; one past it is refused.
    for (const auto& [viewport, expected] :
         {std::pair{D3DVIEWPORT9{8, 4, 56, 60, 0.0f, 1.0f}, D3D_OK},
          std::pair{D3DVIEWPORT9{8, 4, 57, 60, 0.0f, 1.0f}, D3DERR_INVALIDCALL},
          std::pair{D3DVIEWPORT9{8, 4, 56, 61, 0.0f, 1.0f}, D3DERR_INVALIDCALL},
          std::pair{D3DVIEWPORT9{0, 0, 64, 64, -0.5f, 1.0f}, D3DERR_INVALIDCALL}})
        EXPECT_EQ(expected, device->SetViewport(&viewport)) << viewport.Width << "x" << viewport.Height;
    // A second target leaves the viewport; a new first target sets it to its size.
    IDirect3DSurface9* second = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateRenderTarget(64, 64, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &second,
                                                 nullptr));
    // A target at index 1 leaves the 56-wide viewport set above as it was.
    ASSERT_EQ(D3D_OK, device->SetRenderTarget(1, Own(second)));
    D3DVIEWPORT9 viewport;
    device->GetViewport(&viewport);
    EXPECT_EQ(56u, viewport.Width);
    device->SetRenderTarget(1, nullptr);
    DrawToBackBuffer();
    device->GetViewport(&viewport);
    // After DrawToBackBuffer the viewport is 64 wide again, the back buffer's full width.
    EXPECT_EQ(64u, viewport.Width);
    const std::vector<std::uint32_t> p = ReadBackBuffer();
    // Pixels (8,8) and (15,11) lie inside the scissor, while (15,12) and (16,11) are one row and
    // one column past it. Pixel (63,63) is in the clipped rectangle and (63,59) is just above it;
    // the index is y * 64 + x.
    EXPECT_EQ(std::vector<std::uint32_t>({0x102030, 0xFFFFFF, 0xFFFFFF, 0x102030, 0x102030, 0x0000FF, 0x102030}),
              std::vector<std::uint32_t>({p[0], p[8 * 64 + 8], p[11 * 64 + 15], p[12 * 64 + 15], p[11 * 64 + 16],
                                          p[63 * 64 + 63], p[59 * 64 + 63]}));

    // Depth and stencil need a depth surface; stencil needs a format with stencil bits.
    device->SetDepthStencilSurface(nullptr);
    EXPECT_EQ(D3DERR_INVALIDCALL, device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
    IDirect3DSurface9* depth = nullptr;
    // D24X8 has depth bits but no stencil bits, and this 128 x 128 depth surface is larger than
    // the 64 x 64 target.
    ASSERT_EQ(D3D_OK, device->CreateDepthStencilSurface(128, 128, D3DFMT_D24X8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                                        &depth, nullptr));
    ASSERT_EQ(D3D_OK, device->SetDepthStencilSurface(Own(depth)));
    EXPECT_EQ(D3DERR_INVALIDCALL, device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0));
    // A depth clear alone succeeds on the same surface.
    EXPECT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.5f, 0));
}

TEST_F(DeviceTest, PresentShowsEveryPixelOpaque)
{
    // Distinct pixels with stray alpha bits: each is shown where it is, alpha made opaque.
    IDirect3DSurface9* staging =
        PatternSurface(device, [](int x, int y) { return std::uint32_t(x * 0x01030507 + y * 0x00110000); });
    // The pattern's top byte is non-zero for most pixels, so a present that kept the alpha would
    // fail the comparison.
    ASSERT_NE(nullptr, staging);
    IDirect3DSurface9* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    // UpdateSurface copies the whole system-memory pattern into the default-pool back buffer.
    ASSERT_EQ(D3D_OK, device->UpdateSurface(Own(staging), nullptr, Own(back), nullptr));
    // Present inside a scene is refused.
    device->BeginScene();
    EXPECT_EQ(D3DERR_INVALIDCALL, device->Present(nullptr, nullptr, nullptr, nullptr));
    device->EndScene();
    ASSERT_EQ(D3D_OK, device->Present(nullptr, nullptr, nullptr, nullptr));
    const std::vector<std::uint32_t> frame = PresentedFrame(64, 64);
    // Each pixel is compared with its pattern value ORed with 0xFF000000.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(std::uint32_t(x * 0x01030507 + y * 0x00110000) | 0xFF000000u, frame[y * 64 + x])
                << x << "," << y;
}

TEST_F(Direct3D, DepthAndStencilFillsCoverExactlyTheirRectangle)
{
    // The image is made without a device and is 33 columns wide, so its last column lies outside
    // the stencil fill's 32.
    TImage image(D3DFMT_D24S8, 33, 6);
    // The fills: first everything to depth 0.25 and stencil 7; then depth 0.75 on columns 3 to 30
    // of rows 1 to 3, stencil untouched; then stencil 9 on columns 0 to 31 of rows 4 and 5, depth
    // untouched. Right and bottom edges are exclusive.
    image.FillDepthStencil({0, 0, 33, 6}, true, 0.25f, true, 7);
    image.FillDepthStencil({3, 1, 31, 4}, true, 0.75f, false, 0);
    image.FillDepthStencil({0, 4, 32, 6}, false, 0.0f, true, 9);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 33; ++x)
        {
            const bool deep = x >= 3 && x < 31 && y >= 1 && y < 4;
            const bool marked = x < 32 && y >= 4;
            // A fill's flags choose its planes, so a pixel keeps an earlier fill's value wherever
            // a later fill left that plane out.
            ASSERT_EQ(deep ? 0.75f : 0.25f, image.DepthPlane()[y * 33 + x]) << x << "," << y;
            ASSERT_EQ(marked ? 9 : 7, image.StencilPlane()[y * 33 + x]) << x << "," << y;
        }
}

TEST_F(Direct3D, OddSizedFillsAndPresentsKeepTheirEdges)
{
    // 16- and 32-bit back buffers 33 pixels wide, a rectangle from off a 16-byte boundary to the
    // right edge, in a colour of its own each time: the word loops' first and last pixels are
    // where they go wrong.
    const std::pair<D3DFORMAT, D3DCOLOR> cases[] = {{D3DFMT_R5G6B5, 0xFFFF0000},
                                                    {D3DFMT_X8R8G8B8, 0xFF00FF00}};
    for (const auto& [format, colour] : cases)
    {
        D3DPRESENT_PARAMETERS parameters = Parameters(33, 8, format);
        // Immediate presentation: no wait for a vertical blank in either case.
        parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        MakeDevice(parameters);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        IDirect3DSurface9* back = nullptr;
        device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
        // Columns 3 to 32 of rows 2 to 4: column 3 starts 6 or 12 bytes into a row, off a 16-byte
        // boundary, and 32 is the last column.
        const RECT rect = {3, 2, 33, 5};
        ASSERT_EQ(D3D_OK, device->ColorFill(back, &rect, colour));
        back->Release();
        ASSERT_EQ(D3D_OK, device->Present(nullptr, nullptr, nullptr, nullptr));
        const std::vector<std::uint32_t> frame = PresentedFrame(33, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 33; ++x)
            {
                const bool inside = x >= 3 && y >= 2 && y < 5;
                // The frame is compared with each colour as given, so full red and full green must
                // survive the 16-bit format unchanged.
                ASSERT_EQ(inside ? colour : 0xFF000000u, frame[y * 33 + x]) << format << " " << x << "," << y;
            }
        // The device is dropped before the next case makes its own.
        DeviceTest::TearDown();
    }
}

TEST_F(DeviceTest, SurfaceCopiesBetweenPoolsAndDepthCopiesBetweenEqualSizes)
{
    IDirect3DSurface9* staging = PatternSurface(device, [](int x, int y) { return std::uint32_t(x + y * 256); });
    ASSERT_NE(nullptr, staging);
    IDirect3DSurface9* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    RECT source = {0, 0, 8, 8};
    POINT at = {4, 2};
    // The 8 x 8 source corner lands at (4, 2), so back-buffer pixel (6, 3) takes source pixel (2,
    // 1), whose value is 1 * 256 + 2.
    ASSERT_EQ(D3D_OK, device->UpdateSurface(Own(staging), &source, Own(back), &at));
    // UpdateSurface goes from system memory to the default pool only.
    EXPECT_EQ(D3DERR_INVALIDCALL, device->UpdateSurface(back, nullptr, staging, nullptr));
    const std::vector<std::uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(std::uint32_t(1 * 256 + 2), pixels[3 * 64 + 6]);
    // Stretched twice as wide from black and white: texel centres on pixel centres.
    IDirect3DSurface9* narrow = nullptr;
    IDirect3DSurface9* wide = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateRenderTarget(2, 1, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                                 &narrow, nullptr));
    ASSERT_EQ(D3D_OK, device->CreateRenderTarget(4, 1, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &wide,
                                                 nullptr));
    const RECT left = {0, 0, 1, 1}, right = {1, 0, 2, 1};
    // Each pixel of the narrow target is filled by its own one-pixel rectangle: black on the left,
    // white on the right.
    device->ColorFill(Own(narrow), &left, 0xFF000000);
    device->ColorFill(narrow, &right, 0xFFFFFFFF);
    Own(wide);
    // Linear: target pixel centres 0.5 to 3.5 map to source 0.25, 0.75, 1.25 and 1.75. Less the
    // half texel that gives -0.25, 0.25, 0.75 and 1.25, which clamp to the range 0 to 1, hence 0,
    // 64, 191 and 255. Point takes the nearer texel: 0, 0, 255, 255.
    for (const auto& [filter, expected] : {std::pair{D3DTEXF_LINEAR, std::vector<int>{0, 64, 191, 255}},
                                           std::pair{D3DTEXF_POINT, std::vector<int>{0, 0, 255, 255}}})
    {
        ASSERT_EQ(D3D_OK, device->StretchRect(narrow, nullptr, wide, nullptr, filter));
        const std::vector<std::uint32_t> stretched = ReadTarget(wide);
        for (int x = 0; x < 4; ++x)
            EXPECT_NEAR(expected[x], int(stretched[x] & 0xFF), 1) << "filter " << filter << ", pixel " << x;
    }
    // Depth surfaces copy whole between equal sizes only.
    IDirect3DSurface9* depths[3] = {};
    // Two 64 x 64 depth surfaces and one 65 wide; each is handed to Own where it is first used.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(D3D_OK,
                  device->CreateDepthStencilSurface(i == 2 ? 65 : 64, 64, D3DFMT_D24S8, D3DMULTISAMPLE_NONE,
                                                    0, FALSE, &depths[i], nullptr));
    EXPECT_EQ(D3D_OK, device->StretchRect(Own(depths[0]), nullptr, Own(depths[1]), nullptr, D3DTEXF_NONE));
    // A width of 65 against 64 is refused in either direction.
    EXPECT_EQ(D3DERR_INVALIDCALL, device->StretchRect(Own(depths[2]), nullptr, depths[0], nullptr, D3DTEXF_NONE));
    EXPECT_EQ(D3DERR_INVALIDCALL, device->StretchRect(depths[0], nullptr, depths[2], nullptr, D3DTEXF_NONE));
}

TEST_F(DeviceTest, QueriesAnswerAtOnce)
{
    IDirect3DQuery9* event = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateQuery(D3DQUERYTYPE_EVENT, &event));
    // An event query answers with a single BOOL.
    EXPECT_EQ(sizeof(BOOL), Own(event)->GetDataSize());
    EXPECT_EQ(D3D_OK, event->Issue(D3DISSUE_END));
    BOOL done = FALSE;
    // With FLUSH, the answer is ready at once: S_OK and TRUE directly after the issue, with no
    // polling.
    EXPECT_EQ(S_OK, event->GetData(&done, sizeof(done), D3DGETDATA_FLUSH));
    EXPECT_TRUE(done);
    // An event query has only an end, so issuing BEGIN is refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, event->Issue(D3DISSUE_BEGIN));
}

TEST_F(Direct3D, TheGammaRampAppliesInFullScreen)
{
    // FALSE makes the device full screen, the only mode in which the ramp is applied.
    D3DPRESENT_PARAMETERS parameters = Parameters(640, 480, D3DFMT_X8R8G8B8, FALSE);
    MakeDevice(parameters);
    D3DGAMMARAMP ramp;
    device->GetGammaRamp(0, &ramp);
    // The starting ramp ends at 65535 in entry 255.
    EXPECT_EQ(65535, ramp.red[255]);
    for (int i = 0; i < 256; ++i)
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = WORD((255 - i) * 257);
    device->SetGammaRamp(0, D3DSGR_CALIBRATE, &ramp);
    // Cleared to red 0x10, green 0x30 and blue 0x50 (16, 48, 80); inverted these become 239, 207
    // and 175, which are 0xEF, 0xCF and 0xAF.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF103050, 1.0f, 0);
    ASSERT_EQ(D3D_OK, device->Present(nullptr, nullptr, nullptr, nullptr));
    const std::vector<std::uint32_t> frame = PresentedFrame(640, 480);
    // Every row, a frame this large being presented in bands.
    EXPECT_EQ(size_t(640 * 480), size_t(std::count(frame.begin(), frame.end(), 0xFFEFCFAFu)));
}
