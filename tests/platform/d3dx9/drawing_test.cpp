/*
 * Drives drawing through the D3DX layer on the fixture's device and checks the pixels it leaves.
 * It covers an effect pass drawing a vertex-coloured triangle against a golden image, a sprite
 * copying texels one for one and putting back the device states it touched, the back buffer saved
 * as PNG and BMP and read back, and mesh shading models read at one pixel. Each test sets states,
 * draws between BeginScene and EndScene, then reads the result through fixture helpers such as
 * ExpectGolden and ReadBackBuffer. Effects come from text descriptions through MakeEffect, and a
 * pass's states reach the device only between BeginFirstPass and EndFirstPass, so draws sit
 * between those two calls.
 */
#include "d3dxfixture.h"
#include "support/scratchfolder.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{
// A triangle in canvas units through the canvas models: vertex colours, then multiplied by
// the shared colour parameter, alpha blended over the cleared target.
const char kTriangleEffect[] = R"(effect 1
parameter vector[2] ScreenMatrix
parameter vector CanvasColor shared = 1 1 1 1
technique defaultshader
pass p0
  renderstate CullMode = None
  renderstate ZEnable = false
  renderstate AlphaBlendEnable = true
  renderstate SrcBlend = SrcAlpha
  renderstate DestBlend = InvSrcAlpha
  vertexshader canvas2d
  pixelshader vertexcolour
  vertexconstant 0 ScreenMatrix
  pixelconstant 0 CanvasColor
)";

// Vertex layout read through kCanvasElements: a four-float position at byte 0, two texture
// coordinates at 16 and a packed colour at 24, 28 bytes per vertex, which is the stride
// DrawPrimitiveUP is given.
struct CanvasVertex
{
    float x, y, z, w;
    float u, v;
    D3DCOLOR colour;
};

// Each offset and type must match a CanvasVertex field; moving a field without changing its
// element here makes the device read the wrong bytes as position, coordinates or colour.
const D3DVERTEXELEMENT9 kCanvasElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    D3DDECL_END(),
};

// Distinct texels of a 4 x 4 pattern texture.
std::uint32_t PatternTexel(UINT x, UINT y, UINT)
{
    // Red grows with x and green with y in steps of 60 from 10, blue is 0x80 and alpha opaque;
    // texel (1, 2) gives 0xFF000000 | 70 << 16 | 130 << 8 | 0x80 = 0xFF468280. The third argument
    // is ignored.
    return 0xFF000000u | std::uint32_t(x * 60 + 10) << 16 | std::uint32_t(y * 60 + 10) << 8 | 0x80;
}
} // namespace

TEST_F(D3DXTest, TriangleThroughAnEffectPassMatchesTheGoldenImage)
{
    ID3DXEffect* effect = MakeEffect(kTriangleEffect);
    ASSERT_NE(nullptr, effect);
    // Two rows for the canvas2d model, loaded from vertex constant 0 on by the pass's
    // vertexconstant line.
    const D3DXVECTOR4 screen[2] = {{1.0f / 64, -0.5f, -1.0f / 64, 0.5f}, {1, 0, 1, 0}};
    ASSERT_EQ(D3D_OK, effect->SetVectorArray("ScreenMatrix", screen, 2));
    // CanvasColor multiplies the vertex colours, so alpha 0.5 makes the SrcAlpha / InvSrcAlpha
    // blend leave half of the 0x404040 clear showing through the triangle.
    const D3DXVECTOR4 half = {1.0f, 1.0f, 1.0f, 0.5f};
    ASSERT_EQ(D3D_OK, effect->SetVector("CanvasColor", &half));
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateVertexDeclaration(kCanvasElements, &declaration));
    // Pure red, green and blue corners in canvas units, so the golden image also checks the
    // colours interpolated between them.
    const CanvasVertex triangle[3] = {
        {8, 6, 0.5f, 0, 0, 0, 0xFFFF0000u},
        {58, 20, 0.5f, 0, 0, 0, 0xFF00FF00u},
        {20, 58, 0.5f, 0, 0, 0, 0xFF0000FFu},
    };

    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF404040u, 1.0f, 0);
    device->BeginScene();
    device->SetVertexDeclaration(Own(declaration));
    // The pass applies its render states and shaders here; the draw has to come after it to use
    // them.
    ASSERT_TRUE(BeginFirstPass(effect));
    EXPECT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(CanvasVertex)));
    EndFirstPass(effect);
    device->EndScene();

    ExpectGolden("triangle", 0);
    effect->Release();
}

TEST_F(D3DXTest, SpriteCopiesTexelForPixelAndPutsTheDeviceStateBack)
{
    IDirect3DTexture9* texture = Texture32(4, 4, 1, D3DFMT_A8R8G8B8, PatternTexel);
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateSprite(device, &sprite));
    // Culling and depth testing are set to known values before the sprite runs, so the reads after
    // End show whether the sprite left them as they were.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);

    // The Z buffer is cleared too, since depth testing is on.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    ASSERT_EQ(D3D_OK, sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE));
    const D3DXVECTOR3 position = {10, 20, 0};
    ASSERT_EQ(D3D_OK, sprite->Draw(texture, nullptr, nullptr, &position, 0xFFFFFFFFu));
    const RECT part = {1, 1, 3, 2}; // two texels of the second row
    const D3DXVECTOR3 second = {30, 5, 0};
    ASSERT_EQ(D3D_OK, sprite->Draw(texture, &part, nullptr, &second, 0xFFFFFFFFu));
    ASSERT_EQ(D3D_OK, sprite->End());
    device->EndScene();

    // The whole texture at (10, 20) and the two texels at (30, 5), texel for pixel.
    ExpectGolden("sprite", 0);

    DWORD value = 0;
    device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(DWORD(D3DCULL_CW), value);
    device->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(DWORD(D3DZB_TRUE), value);
    // Seeded with a non-null dummy pointer, so the null check passes only if GetPixelShader writes
    // null; the dummy is never dereferenced.
    IDirect3DPixelShader9* shader = reinterpret_cast<IDirect3DPixelShader9*>(this);
    device->GetPixelShader(&shader);
    EXPECT_EQ(nullptr, shader);
    IDirect3DBaseTexture9* bound = reinterpret_cast<IDirect3DBaseTexture9*>(this);
    device->GetTexture(0, &bound);
    EXPECT_EQ(nullptr, bound);

    // Drawing outside Begin and End is refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, sprite->Draw(texture, nullptr, nullptr, &position, 0xFFFFFFFFu));
    // A device lost between Begin and End ends the batch: the sprite begins again after it.
    ASSERT_EQ(D3D_OK, sprite->Begin(0));
    EXPECT_EQ(D3D_OK, sprite->OnLostDevice());
    EXPECT_EQ(D3D_OK, sprite->Begin(0));
    sprite->End();
    sprite->Release();
}

TEST_F(D3DXTest, SavedSurfacesReadBackWithTheirSizeAndForPngTheirPixels)
{
    // The fixture's device is torn down and rebuilt at 40 x 24, giving the saved files a known
    // size for the checks below.
    DeviceTest::TearDown();
    MakeDevice(40, 24);
    IDirect3DTexture9* texture = Texture32(4, 4, 1, D3DFMT_A8R8G8B8, PatternTexel);
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateSprite(device, &sprite));
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456u, 1.0f, 0);
    device->BeginScene();
    sprite->Begin(0);
    const D3DXVECTOR3 position = {3, 5, 0};
    sprite->Draw(texture, nullptr, nullptr, &position, 0xFFFFFFFFu);
    sprite->End();
    device->EndScene();
    // The pixels are read before saving, as the reference for the PNG read back.
    const std::vector<std::uint32_t> expected = ReadBackBuffer();

    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(D3D_OK, device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back));
    const TScratchFolder scratch("d3dx");
    const std::string& folder = scratch.Path();
    // JPEG, the screenshot command's format, is read back through that command's own test.
    const std::string png = folder + "/shot.png", bmp = folder + "/shot.bmp";
    ASSERT_EQ(D3D_OK, D3DXSaveSurfaceToFileA(png.c_str(), D3DXIFF_PNG, back, nullptr, nullptr));
    ASSERT_EQ(D3D_OK, D3DXSaveSurfaceToFileA(bmp.c_str(), D3DXIFF_BMP, back, nullptr, nullptr));
    // DDS is refused as a save format, and a path inside a folder that does not exist fails with
    // E_FAIL rather than INVALIDCALL.
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXSaveSurfaceToFileA(png.c_str(), D3DXIFF_DDS, back, nullptr, nullptr));
    EXPECT_EQ(E_FAIL, D3DXSaveSurfaceToFileA((folder + "/missing/x.png").c_str(), D3DXIFF_PNG, back, nullptr,
                                             nullptr));

    std::vector<std::uint32_t> image;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadPng(png, image, width, height));
    EXPECT_EQ(40, width);
    EXPECT_EQ(24, height);
    // Alpha is left out of the comparison: each PNG pixel must equal the back buffer's colour with
    // alpha forced to 0xFF.
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(expected[i] | 0xFF000000u, image[i]) << i;

    std::FILE* file = std::fopen(bmp.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    std::uint8_t header[54];
    ASSERT_EQ(54u, std::fread(header, 1, 54, file));
    std::fclose(file);
    EXPECT_EQ(0, std::memcmp(header, "BM", 2));
    // bfSize, read from its low three bytes: a 54-byte header plus 24-bit rows of 40 x 3 = 120
    // bytes, already a multiple of four so unpadded, times 24 rows, 2934 in all.
    EXPECT_EQ(54u + 40 * 3 * 24, header[2] | header[3] << 8 | header[4] << 16);
    // biWidth and biHeight sit at offsets 18 and 22; only their low bytes are checked, which is
    // enough for 40 and 24.
    EXPECT_EQ(40, header[18]);
    EXPECT_EQ(24, header[22]);

    // The files go before the folder, since rmdir removes only an empty directory.
    for (const std::string& name : {png, bmp})
        std::remove(name.c_str());
    rmdir(folder.c_str());
    back->Release();
    sprite->Release();
}

namespace
{
// Vertex layout read through kMeshElements: position, normal and texture coordinates at bytes 0,
// 12 and 24, 32 bytes per vertex.
struct MeshVertex
{
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

const D3DVERTEXELEMENT9 kMeshElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

// One mesh effect per model; the world x view x projection is the identity, so positions are
// clip coordinates.
std::string MeshEffect(const char* model)
{
    // The model name fills both the vertexshader and pixelshader lines; the parameter list and
    // constant registers are the same for each model.
    return std::string(R"(effect 1
parameter matrix WorldViewProjection = 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1
parameter matrix World = 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1
parameter texture Color0
parameter vector LightDirection = 0 0 1 0
parameter vector LightColour = 0.5 0.25 0 1
parameter vector Ambient = 0.25 0.25 0.25 1
technique defaultshader
pass p0
  renderstate CullMode = None
  renderstate ZEnable = false
  texture 0 Color0
  vertexshader )") +
           model + "\n  pixelshader " + model + R"(
  vertexconstant 0 WorldViewProjection
  vertexconstant 4 World
  pixelconstant 0 LightDirection
  pixelconstant 1 LightColour
  pixelconstant 2 Ambient
)";
}
} // namespace

TEST_F(D3DXTest, MeshModelsLightUnlitAndDepth)
{
    // A 1 x 1 white texture, so the sampled colour multiplies the shading by one and the read
    // pixel shows the shading alone.
    IDirect3DTexture9* white = Texture32(1, 1, 1, D3DFMT_A8R8G8B8, [](UINT, UINT, UINT) { return 0xFFFFFFFFu; });
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateVertexDeclaration(kMeshElements, &declaration));

    // A triangle covering the target at depth 0.5, its normal facing the light or away.
    auto draw = [&](const char* model, float normalZ) {
        ID3DXEffect* effect = MakeEffect(MeshEffect(model));
        EXPECT_NE(nullptr, effect);
        if (!effect)
            return 0u;
        effect->SetTexture("Color0", white);
        // Clip-space corners (-1, -1), (3, -1) and (-1, 3) make a triangle whose long edge passes
        // through (1, 1), so the whole -1..1 square, the target, lies inside it.
        const MeshVertex triangle[3] = {{-1, -1, 0.5f, 0, 0, normalZ, 0, 0},
                                        {3, -1, 0.5f, 0, 0, normalZ, 0, 0},
                                        {-1, 3, 0.5f, 0, 0, normalZ, 0, 0}};
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        device->SetVertexDeclaration(declaration);
        BeginFirstPass(effect);
        EXPECT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(MeshVertex)));
        EndFirstPass(effect);
        device->EndScene();
        effect->Release();
        // The index reads row 32, column 32 of rows 64 pixels wide.
        return ReadBackBuffer()[32 * 64 + 32];
    };
    // Lit: white x (ambient + light colour x facing); the light travels along +z.
    EXPECT_EQ(0xBF8040u, draw("meshlit", -1.0f));
    // Facing away, the light adds nothing and only the ambient 0.25 remains: 0x40 in each channel.
    EXPECT_EQ(0x404040u, draw("meshlit", 1.0f));
    // Unlit: the texture times pixel constant 0 (here the light direction, blue).
    EXPECT_EQ(0x0000FFu, draw("mesh", 1.0f));
    // Depth 0.5 comes out as mid grey; clearing each channel's low bit accepts 0x81 as well as
    // 0x80.
    EXPECT_EQ(0x808080u, draw("depth", 1.0f) & 0xFEFEFEu);
    declaration->Release();
}
