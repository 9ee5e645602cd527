/*
 * Draws the engine's canvas on Direct3D 9. Lines, circles, boxes, spheres and textured triangles
 * are queued as vertices in four batches, each filling one dynamic mesh and drawn when full, on a
 * change of shader or texture, or on Flush. Rectangles and full-screen images are drawn at once
 * through a named unit-rectangle mesh. Both paths hand transforms to shaders through rows of
 * g_aScreenMatrix and a tint through the CanvasColor parameter, so each draw sets these first. The
 * aperture, the size coordinates are given in, fixes those rows and scales text; shader and mesh
 * lookups are cached per cluster.
 */
#include "directx/render/dxcanvasmanager.h"

#include "core/cluster/cluster.h"
#include "core/cluster/useridlink.h"
#include "core/math/boundbox.h"
#include "core/system/abort.h"
#include "core/system/log.h"
#include "core/system/string.h"
#include "directx/render/dxcameramanager.h"
#include "directx/render/dxdevice.h"
#include "directx/render/dxdynamicmeshdata.h"
#include "directx/render/dxdynamicmeshmanager.h"
#include "directx/render/dxeffectstatefilter.h"
#include "directx/render/dxfontmanager.h"
#include "directx/render/dxmeshdata.h"
#include "directx/render/dxmeshmanager.h"
#include "directx/render/dxrendertarget.h"
#include "directx/render/dxrendertargetmanager.h"
#include "directx/render/dxscreenmatrix.h"
#include "directx/render/dxshader.h"
#include "directx/render/dxshadermanager.h"
#include "directx/render/dxviewportmanager.h"
#include "engine/localization/localization.h"
#include "engine/render/camera.h"
#include "engine/render/device.h"
#include "engine/render/rendermanager.h"
#include "engine/render/texture.h"
#include "engine/system/managermanager.h"
#include "engine/system/resourcemanager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

// The text writers at the end of this file call through this pointer, which is passed by address
// to RegisterManager below.
TDxCanvasManager* g_pDxCanvasManager = nullptr;

namespace
{
// The one instance, a static object, registered under "Canvas" and "Dx" and bound as the abstract
// canvas manager during static initialization.
TDxCanvasManager s_CanvasManager;
const i32 s_nRegistered = TManagerManager::RegisterManager("Canvas", "Dx", &g_pDxCanvasManager, &s_CanvasManager);
// The engine's modules reach the canvas through the abstract manager.
const bool s_bBound = (g_pCanvasManager = &s_CanvasManager, true);

// One primitive kind per batch index: lines for the first two, triangles for the last two,
// matching the line and triangle shaders of kBatchShader.
constexpr u32 kBatchPrimitive[CANVAS_BATCH_COUNT] = {DX_PRIMITIVE_LINES, DX_PRIMITIVE_LINES, DX_PRIMITIVE_TRIANGLES,
                                                      DX_PRIMITIVE_TRIANGLES};
// Opaque ARGB colours with alpha in the top byte: grey for the negative half of DrawAxes, red for
// its first axis.
constexpr u32 kGrey = 0xFF808080;
constexpr u32 kRed = 0xFFFF0000;
// The tint reset for batches, whose colours travel in their vertices.
const TColor kWhite = {1.0f, 1.0f, 1.0f, 1.0f};

// The shader names of the kinds (kind 2 has none).
constexpr const char* kShaderName[CANVAS_SHADER_KINDS] = {
    "Shader_canvas",       "Shader_canvasalpha",   nullptr,
    "Shader_canvasadd",    "Shader_canvasmul",     "Shader_canvas2d",
    "Shader_canvas2dline", "Shader_canvas3d",      "Shader_canvas3dAlpha",
    "Shader_canvas3dline", "Shader_canvas3dAdd",   "Shader_canvas3dMul"};
// The shader each batch is bound to on cluster load.
constexpr i32 kBatchShader[CANVAS_BATCH_COUNT] = {CANVAS_SHADER_2D_LINE, CANVAS_SHADER_3D_LINE, CANVAS_SHADER_2D,
                                                  CANVAS_SHADER_3D};
const char* const kUnitRectName = "MeshData__canvas_unit_rect";

// Static links by name: the stored object of that user id, else the manager's object of that
// name (found once, forgotten at the cluster's next clear).
template <class T, class Find> T* Linked(TUserIdLink& link, Find find)
{
    // A cached object comes back at once. Otherwise the name is rebuilt from the stored id, the
    // manager is asked, and whatever it returns is stored in the link.
    if (void* object = link.FindObject())
        return static_cast<T*>(object);
    TName name;
    name.SetId(link.nUserId);
    T* found = find(name);
    link.SetObject(found);
    return found;
}

TUserIdLink& ShaderLink(i32 kind)
{
    // Built once; the links stay in place, the cluster keeps the addresses of their caches.
    static std::vector<TUserIdLink> s_aLink = [] {
        std::vector<TUserIdLink> links;
        links.reserve(CANVAS_SHADER_KINDS);
        for (const char* name : kShaderName)
            links.emplace_back(name ? TName(name, true).GetId() : 0u);
        return links;
    }();
    // kind must already lie within 0 to CANVAS_SHADER_KINDS - 1; GetShader clamps it before
    // calling.
    return s_aLink[static_cast<u32>(kind)];
}

TUserIdLink& UnitRectLink()
{
    static TUserIdLink s_Link(TName(kUnitRectName, true).GetId());
    return s_Link;
}

bool InRender()
{
    // False without a render manager, so batched drawing outside a frame is discarded rather than
    // drawn.
    return g_pRenderManager && g_pRenderManager->m_nInRender;
}

// Copies x, y and z of the point and sets w apart: 2D lines and DrawLine3D give 0, _AddLine3D
// gives 1.
void SetPoint(TCanvasVertex& vertex, const TVector& point, f32 w, u32 color)
{
    vertex.x = point.x;
    vertex.y = point.y;
    vertex.z = point.z;
    vertex.w = w;
    vertex.nColor = color;
}

TVector Midpoint(const TVector& a, const TVector& b)
{
    // The halfway point is pushed out onto the unit sphere; a result shorter than
    // VectorMinimumLength, as for opposite points, is left unscaled rather than divided by a tiny
    // length.
    TVector middle = TVector::Add(a, b);
    middle.Scale(0.5f);
    const f32 length = middle.Length();
    if (length >= VectorMinimumLength)
        middle.Scale(1.0f / length);
    return middle;
}

std::vector<TVector> BuildSphere(u32 level)
{
    // Starts from an octahedron: eight triangles of three vertices each, from the two poles to
    // four equator points at 45 degrees. Each pass splits every triangle into four: the middle
    // triangle replaces it in place and the three corner triangles are appended. Level 0 thus has
    // 8 triangles, level 1 has 32 and level 2 has 128.
    const f32 s = 1.0f / std::sqrt(2.0f);
    const TVector n(0, 0, 1, 1), south(0, 0, -1, 1);
    const TVector pp(s, s, 0, 1), pm(s, -s, 0, 1), mp(-s, s, 0, 1), mm(-s, -s, 0, 1);
    std::vector<TVector> list = {n,     pm, pp, n,     pp, mp, n,     mp, mm, n,     mm, pm,
                                 south, pp, pm, south, mp, pp, south, mm, mp, south, pm, mm};
    for (u32 pass = 0; pass < level; ++pass)
    {
        // Only the triangles present before the pass are split; the appended ones wait for the
        // next pass.
        const size_t count = list.size();
        for (size_t i = 0; i < count; i += 3)
        {
            const TVector a = list[i], b = list[i + 1], c = list[i + 2];
            const TVector ab = Midpoint(a, b), bc = Midpoint(b, c), ca = Midpoint(c, a);
            list[i] = ab;
            list[i + 1] = bc;
            list[i + 2] = ca;
            list.insert(list.end(), {a, ab, ca, ab, b, bc, bc, c, ca});
        }
    }
    return list;
}
} // namespace

const std::vector<TVector>& CanvasUnitSphere(u32 level)
{
    // All three levels are built on the first call; any level above 2 gives level 2.
    static const std::vector<TVector> s_aSphere[3] = {BuildSphere(0), BuildSphere(1), BuildSphere(2)};
    return s_aSphere[std::min(level, 2u)];
}

i32 CanvasCircleSegments(f32 radius)
{
    // Half the radius plus six, truncated, capped at 100. Example: radius 20 gives 16 segments,
    // and radius 190 gives 101 and so 100. Radius -12 gives 0, which DrawCircle skips.
    const i32 n = static_cast<i32>(radius * 0.5f + 6.0f);
    return n > 99 ? 100 : n;
}

void TDxCanvasManager::BeginManager()
{
    // Registers with the resource manager, cluster and device manager, then takes the size-16
    // Arial default, creates the batches and sizes the aperture to the back buffer; the batches
    // exist before the aperture is set because its setter checks their counts.
    g_pResourceManager->AddMethod(this);
    g_pCluster->AddListener(this);
    g_pDeviceManager->AddMethod(this);
    m_DefaultFont = g_pDxFontManager->GetFont(TName("Arial", true), 16);
    CreateBatches();
    m_CurrentFont = m_DefaultFont;
    SetApertureMode(0);
}

void TDxCanvasManager::CreateBatches()
{
    const TMeshDescription description = CanvasVertexDescription();
    for (u32 i = 0; i < CANVAS_BATCH_COUNT; ++i)
    {
        TCanvasBatch& batch = m_aBatch[i];
        // Each batch is cleared and given its fixed capacity and a dynamic mesh of that many
        // canvas vertices. A batch whose mesh cannot be created keeps a null mesh, which _Reserve
        // and _Alloc refuse.
        batch = {};
        batch.nCapacity = CANVAS_BATCH_CAPACITY[i];
        batch.pMesh = g_pDxDynamicMeshManager->CreateMeshData();
        if (!batch.pMesh)
            continue;
        batch.pMesh->Setup(static_cast<u32>(batch.nCapacity), 0, description, nullptr);
        batch.pMesh->m_nPrimitiveKind = kBatchPrimitive[i];
    }
}

void TDxCanvasManager::BindBatchShader(u32 batch, TDxShader* shader)
{
    TCanvasBatch& target = m_aBatch[batch];
    // Vertices queued under the old shader are drawn before the switch, and the batch's texture is
    // forgotten so the next textured allocation sets its own.
    if (!target.pMesh || target.pMesh->m_pShader == shader)
        return;
    if (target.nCount)
        _FlushBatch(batch, 1);
    target.pTexture = nullptr;
    target.pMesh->m_pShader = shader;
}

void TDxCanvasManager::SetColor(const TColor& color)
{
    // Does nothing until OnClusterLoad has found the CanvasColor parameter.
    if (m_pColor)
        m_pColor->SetVector(TVector(color.r, color.g, color.b, color.a));
}

TDxShader* TDxCanvasManager::GetShader(i32 kind)
{
    // The kind CANVAS_SHADER_UNIMPLEMENTED aborts; any other kind out of range falls back to the
    // default shader.
    if (kind == CANVAS_SHADER_UNIMPLEMENTED)
        __Abort("TDxCanvasManager::GetShader", "sources/directx/render/dxcanvasmanager", __LINE__, "unimplemented");
    if (kind < 0 || kind >= CANVAS_SHADER_KINDS)
        kind = CANVAS_SHADER_DEFAULT;
    return Linked<TDxShader>(ShaderLink(kind), [](const TName& name) {
        return g_pDxShaderManager ? g_pDxShaderManager->FindShader(name) : nullptr;
    });
}

TShader* TDxCanvasManager::SetShader(TTexture* texture, i32 kind)
{
    // Require's result, nonzero while the texture is still loading, is not checked here.
    if (texture)
        texture->Require();
    TDxShader* shader = GetShader(kind);
    // A missing shader takes no texture and is returned as null.
    if (shader)
        shader->SetTexture(0, texture);
    return shader;
}

TDxMeshData* TDxCanvasManager::GetUnitRect()
{
    // The mesh named kUnitRectName, looked up once per cluster; null without a mesh manager.
    return Linked<TDxMeshData>(UnitRectLink(), [](const TName& name) {
        return g_pDxMeshManager ? g_pDxMeshManager->FindMeshData(name) : nullptr;
    });
}

const TMeshDescription* TDxCanvasManager::GetUnitRectInfo()
{
    TDxMeshData* rect = GetUnitRect();
    return rect ? &rect->m_Description : nullptr;
}

void TDxCanvasManager::_DrawRect(TShader* shader, const TColor& color, const TVector& position, const TVector& uv)
{
    // Immediate, unbatched draw: row 0 carries the rectangle's size and centre, row 1 the texture
    // scale and offset, and the unit rectangle is drawn with an identity world matrix. Without the
    // mesh or a shader nothing is drawn, but the rows and colour are still set.
    g_aScreenMatrix[0] = position;
    g_aScreenMatrix[1] = uv;
    SetColor(color);
    TDxMeshData* rect = GetUnitRect();
    _ApplyFilter();
    if (rect && shader)
        rect->Draw(TMatrix(1.0f), static_cast<TDxShader*>(shader), nullptr);
}

namespace
{
// A texture with smaller levels (a font's page) is drawn from the level whose size is nearest at
// or above the drawn size, filtered: point samples of the page itself drop whole rows of small
// text, and a smaller level magnified greys and blurs its strokes together. The sampler rounds
// to the nearest level: half a level less takes the larger of the two, which between the page's
// own size and half a level below it is magnified, so that filter is linear too. Set through the
// effects' state filter before the pass, as the filtered sampling is.
void MinifyLevels(const TTexture* texture)
{
    if (!texture || texture->m_nLevels <= 1 || !g_pDxEffectStateFilter)
        return;
    constexpr f32 kLargerLevel = -0.5f;
    DWORD bias;
    // Direct3D takes the LOD bias as a float's bits in a DWORD, hence the byte copy.
    std::memcpy(&bias, &kLargerLevel, sizeof bias);
    g_pDxEffectStateFilter->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    g_pDxEffectStateFilter->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    g_pDxEffectStateFilter->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    g_pDxEffectStateFilter->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, bias);
}

// Half a texel of the texture in slot 0 of the shader, in each direction; 0 without one.
void HalfTexel(TShader* shader, f32& u, f32& v)
{
    const TTexture* texture = shader ? shader->aTexture[0] : nullptr;
    // Example: a texture 256 texels wide gives u = 0.5 / 256 = 0.00195; a zero size gives 0 rather
    // than a division by it.
    u = texture && texture->m_nWidth ? 0.5f / static_cast<f32>(texture->m_nWidth) : 0.0f;
    v = texture && texture->m_nHeight ? 0.5f / static_cast<f32>(texture->m_nHeight) : 0.0f;
}
} // namespace

void TDxCanvasManager::DrawTexture(f32 x1, f32 y1, f32 x2, f32 y2, TShader* shader, const TColor& color)
{
    DrawTextureUV(x1, y1, x2, y2, 0.0f, 0.0f, 1.0f, 1.0f, shader, color);
}

void TDxCanvasManager::DrawTextureUV(f32 x1, f32 y1, f32 x2, f32 y2, f32 tu1, f32 tv1, f32 tu2, f32 tv2,
                                     TShader* shader, const TColor& color)
{
    f32 halfU, halfV;
    HalfTexel(shader, halfU, halfV);
    // Maps aperture units to the rectangle transform: the x scale is the width as a fraction of
    // the aperture and the x offset is the centre in -0.5 to 0.5, with y flipped. Example:
    // aperture 800 by 600 and rectangle 0,0 to 800,600 give (1, 0, 1, 0), the identity
    // DrawFullScreen passes.
    const TVector position((x2 - x1) * m_fInvWidth, (x1 + x2) * m_fInvWidth * 0.5f - 0.5f,
                           (y2 - y1) * m_fInvHeight, 0.5f - (y1 + y2) * m_fInvHeight * 0.5f);
    // The UV row holds the window's size and its start moved by half a texel, so each pixel
    // samples its texel's centre.
    _DrawRect(shader, color, position, TVector(tu2 - tu1, tu1 + halfU, tv2 - tv1, tv1 + halfV));
}

namespace
{
// Whether the opaque canvas pass, over the whole of a target of that description, would write each
// texel of its texture unchanged under the states it leaves as it finds them: the whole target in
// the viewport, nothing tested, every channel written as it is, no other target bound.
bool DrawsTexelsUnchanged(IDirect3DDevice9* device, const D3DSURFACE_DESC& target)
{
    D3DVIEWPORT9 viewport;
    // The viewport must cover the target exactly, from its top-left corner.
    if (FAILED(device->GetViewport(&viewport)) || viewport.X != 0 || viewport.Y != 0 ||
        viewport.Width != target.Width || viewport.Height != target.Height)
        return false;
    // Each render state must hold the value under which a draw writes what it reads: solid fill,
    // all four channels written, and no scissor, stencil, alpha test, sRGB conversion, fog or clip
    // planes.
    constexpr std::pair<D3DRENDERSTATETYPE, DWORD> kStates[] = {
        {D3DRS_FILLMODE, D3DFILL_SOLID},     {D3DRS_SCISSORTESTENABLE, FALSE}, {D3DRS_STENCILENABLE, FALSE},
        {D3DRS_ALPHATESTENABLE, FALSE},      {D3DRS_COLORWRITEENABLE, 0xF},    {D3DRS_SRGBWRITEENABLE, FALSE},
        {D3DRS_FOGENABLE, FALSE},            {D3DRS_CLIPPLANEENABLE, 0}};
    for (const auto& [state, value] : kStates)
    {
        DWORD now = 0;
        if (FAILED(device->GetRenderState(state, &now)) || now != value)
            return false;
    }
    // Point sampling from level 0 only, without sRGB decoding, so each texel is read as stored.
    constexpr std::pair<D3DSAMPLERSTATETYPE, DWORD> kSampler[] = {
        {D3DSAMP_MAGFILTER, D3DTEXF_POINT}, {D3DSAMP_MINFILTER, D3DTEXF_POINT}, {D3DSAMP_MIPFILTER, D3DTEXF_NONE},
        {D3DSAMP_MAXMIPLEVEL, 0},           {D3DSAMP_SRGBTEXTURE, FALSE}};
    for (const auto& [state, value] : kSampler)
    {
        DWORD now = 0;
        if (FAILED(device->GetSamplerState(0, state, &now)) || now != value)
            return false;
    }
    for (DWORD slot = 1; slot < 4; ++slot)
    {
        IDirect3DSurface9* other = nullptr;
        // GetRenderTarget adds a reference to a bound surface, which is released before refusing.
        if (SUCCEEDED(device->GetRenderTarget(slot, &other)) && other)
        {
            other->Release();
            return false;
        }
    }
    return true;
}

// The canvas's plain copy of a texture onto a target of its size and format, as a copy of its
// bytes: false (nothing done) where the draw could give other bits.
bool CopyTexels(IDirect3DDevice9* device, TShader* shader, const TColor& color)
{
    const TTexture* texture = shader->aTexture[0];
    // Only a 2D texture under a pure white tint qualifies; any other tint would change the texels.
    if (!device || !texture || !texture->m_pTexture || texture->m_pTexture->GetType() != D3DRTYPE_TEXTURE ||
        color.r != 1.0f || color.g != 1.0f || color.b != 1.0f || color.a != 1.0f)
        return false;
    IDirect3DSurface9* source = nullptr;
    IDirect3DSurface9* target = nullptr;
    bool copied = false;
    // Level 0 of the texture and the current target 0; both references are released below whether
    // or not the copy happens.
    if (SUCCEEDED(static_cast<IDirect3DTexture9*>(texture->m_pTexture)->GetSurfaceLevel(0, &source)) &&
        SUCCEEDED(device->GetRenderTarget(0, &target)))
    {
        D3DSURFACE_DESC from, to;
        // With the same format and size, StretchRect with point filtering copies texel for texel;
        // the chain stops at the first test that fails.
        copied = SUCCEEDED(source->GetDesc(&from)) && SUCCEEDED(target->GetDesc(&to)) && from.Format == to.Format &&
                 from.Width == to.Width && from.Height == to.Height && DrawsTexelsUnchanged(device, to) &&
                 SUCCEEDED(device->StretchRect(source, nullptr, target, nullptr, D3DTEXF_POINT));
    }
    if (source)
        source->Release();
    if (target)
        target->Release();
    return copied;
}
} // namespace

void TDxCanvasManager::DrawFullScreen(TShader* shader, const TColor& color)
{
    const TVector identity(1.0f, 0.0f, 1.0f, 0.0f);
    // Only the default shader can become a byte copy. Any other shader, or none, draws the
    // rectangle with identity transforms and no half-texel offset.
    if (!shader || shader != GetShader(CANVAS_SHADER_DEFAULT))
    {
        _DrawRect(shader, color, identity, identity);
        return;
    }
    // Without a device CopyTexels refuses, and the draw below runs.
    if (CopyTexels(g_pDxDeviceManager ? g_pDxDeviceManager->GetDevice() : nullptr, shader, color))
    {
        // What the draw leaves besides the pixels.
        g_aScreenMatrix[0] = identity;
        g_aScreenMatrix[1] = identity;
        SetColor(color);
        return;
    }
    // A plain copy drawn (the frame's float image onto the back buffer): each pixel samples its
    // texel's centre, as DrawTexture does. On the edge between two texels, point samples take
    // one row twice and drop the next, and a caption loses the bar of its "e".
    f32 halfU, halfV;
    HalfTexel(shader, halfU, halfV);
    _DrawRect(shader, color, identity, TVector(1.0f, halfU, 1.0f, halfV));
}

void TDxCanvasManager::OnClusterLoad()
{
    // The tint parameter is looked up anew on each load; without it SetColor does nothing.
    m_pColor = g_pDxShaderManager->FindGlobalParameter(TName("CanvasColor", true));
    if (!m_pColor)
        TLog::Print(g_pSystemLog, LOG_WARNING, "TDxCanvasManager::OnClusterLoad(): warning: ",
                    "'CanvasColor' undeclared shared shader manager parameter");
    // Queued vertices are dropped before rebinding, so BindBatchShader finds empty batches and
    // draws nothing.
    _DiscardBatches();
    for (u32 i = 0; i < CANVAS_BATCH_COUNT; ++i)
        BindBatchShader(i, GetShader(kBatchShader[i]));
}

void TDxCanvasManager::EnsureClusterBindings()
{
    // m_pColor serves as the sign that the load has run; while the parameter stays undeclared,
    // each call repeats the load.
    if (!m_pColor)
        OnClusterLoad();
}

void TDxCanvasManager::OnDeviceChange()
{
    // Only mode 0 follows the back buffer's new size; an aperture set by size stays as it was.
    if (m_nApertureMode == 0)
        SetApertureMode(0);
}

void TDxCanvasManager::SetApertureMode(i32 mode)
{
    // A mode other than 0 is only recorded, and the aperture keeps its last size.
    m_nApertureMode = mode;
    if (mode == 0)
        _SetApertureSize(static_cast<f32>(g_pDeviceManager->GetBackBufferWidth()),
                         static_cast<f32>(g_pDeviceManager->GetBackBufferHeight()), 1.0f, 1.0f);
}

void TDxCanvasManager::SetApertureSize(f32 width, f32 height, i32 fit)
{
    // Without fit the size is used as given, with scale 1 for text and fonts.
    if (!fit)
    {
        _SetApertureSize(width, height, 1.0f, 1.0f);
        return;
    }
    const f32 backWidth = static_cast<f32>(g_pDeviceManager->GetBackBufferWidth());
    const f32 backHeight = static_cast<f32>(g_pDeviceManager->GetBackBufferHeight());
    // With fit the size grows along one axis to the back buffer's shape, and the scales take
    // aperture units to back-buffer pixels. Example: back buffer 1920 by 1080, asked 640 by 480:
    // 640/480 is narrower than 1920/1080, so width becomes 480 * 1920 / 1080 = 853.3 and both
    // scales are 2.25.
    if (width / height > backWidth / backHeight)
        height = width * backHeight / backWidth;
    else
        width = height * backWidth / backHeight;
    _SetApertureSize(width, height, backWidth / width, backHeight / height);
}

void TDxCanvasManager::SetApertureToDevice()
{
    SetApertureSize(static_cast<f32>(g_pDeviceManager->GetBackBufferWidth()),
                    static_cast<f32>(g_pDeviceManager->GetBackBufferHeight()), 0);
}

void TDxCanvasManager::SetApertureToRenderTarget()
{
    const auto* target = static_cast<const TDxRenderTarget*>(g_pDxRenderTargetManager->GetCurrentTarget(0));
    // Nothing changes without a current target in slot 0.
    if (target)
        SetApertureSize(static_cast<f32>(target->m_nWidth), static_cast<f32>(target->m_nHeight), 0);
}

void TDxCanvasManager::_SetApertureSize(f32 width, f32 height, f32 scaleX, f32 scaleY)
{
    // Vertices queued under the old aperture are drawn with it first. Outside a frame they cannot
    // be drawn, so they are logged as an error and dropped.
    if (InRender())
        Flush();
    else if (std::any_of(std::begin(m_aBatch), std::end(m_aBatch), [](const TCanvasBatch& b) { return b.nCount; }))
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, "TDxCanvasManager::_SetApertureSize(): error: ",
                    "render data but not in render begin");
        _DiscardBatches();
    }
    // Row 0 maps aperture units to -0.5 to 0.5: with width 800, x = 400 gives 400 / 800 - 0.5 = 0,
    // and y is mapped the same way with its sign flipped.
    m_fWidth = width;
    m_fHeight = height;
    m_fInvWidth = 1.0f / width;
    m_fInvHeight = 1.0f / height;
    m_fScaleX = scaleX;
    m_fScaleY = scaleY;
    // Batches drawn early (full, or another texture) go out before the next Flush: they take
    // the new aperture too.
    g_aScreenMatrix[0] = TVector(m_fInvWidth, -0.5f, -m_fInvHeight, 0.5f);
    g_aScreenMatrix[2] = TVector(m_fInvWidth, -0.5f, -m_fInvHeight, 0.5f);
}

TCanvasVertex* TDxCanvasManager::_Reserve(u32 batch, i32 count)
{
    // Batched primitives carry their colour in their vertices.
    SetColor(kWhite);
    TCanvasBatch& target = m_aBatch[batch];
    // A negative request, one larger than the batch can ever hold, or a batch without a mesh is
    // refused with an error, and the caller draws nothing.
    if (count < 0 || count > target.nCapacity || !target.pMesh)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, "TDxCanvasManager::_Reserve(): error: ",
                    "%d vertices asked of a batch of %d", count, target.nCapacity);
        return nullptr;
    }
    // A request that would overflow the open batch first draws what is queued, then starts the
    // batch afresh.
    if (target.pWrite && target.nCount + count > target.nCapacity)
        _FlushBatch(batch, 1);
    if (!target.pWrite)
    {
        // A fresh batch resets the mesh and appends its whole capacity at once; later requests
        // take slices of that block until it is drawn. Every vertex handed out is drawn, so
        // callers must fill all of them.
        target.pMesh->Reset();
        target.pWrite = static_cast<TCanvasVertex*>(target.pMesh->AppendVertices(static_cast<u32>(target.nCapacity)));
        target.nCount = 0;
        if (!target.pWrite)
            return nullptr;
    }
    TCanvasVertex* first = target.pWrite + target.nCount;
    target.nCount += count;
    return first;
}

TCanvasVertex* TDxCanvasManager::_Alloc(u32 batch, i32 count, TDxShader* shader, TTexture* texture)
{
    TCanvasBatch& target = m_aBatch[batch];
    if (!target.pMesh)
        return nullptr;
    // A new shader, or a texture other than the batch's, ends the batch, and queued vertices go
    // out under their own shader first. A null texture alone never switches, but with a new shader
    // it clears the batch's texture.
    if (target.pMesh->m_pShader != shader || (texture && texture != target.pTexture))
    {
        // Queued vertices without a shader are not drawn here; they stay and go out under the new
        // shader.
        if (target.nCount && target.pMesh->m_pShader)
            _FlushBatch(batch, 1);
        target.pTexture = texture;
        target.pMesh->m_pShader = shader;
    }
    return _Reserve(batch, count);
}

TCanvasVertex* TDxCanvasManager::AllocVertices2DLines(i32 count, TDxShader* shader, TTexture* texture)
{
    return _Alloc(CANVAS_BATCH_2D_LINES, count, shader, texture);
}

TCanvasVertex* TDxCanvasManager::AllocVertices3DLines(i32 count, TDxShader* shader, TTexture* texture)
{
    return _Alloc(CANVAS_BATCH_3D_LINES, count, shader, texture);
}

TCanvasVertex* TDxCanvasManager::AllocVertices2DTriangles(i32 count, TDxShader* shader, TTexture* texture)
{
    return _Alloc(CANVAS_BATCH_2D_TRIANGLES, count, shader, texture);
}

TCanvasVertex* TDxCanvasManager::AllocVertices3DTriangles(i32 count, TDxShader* shader, TTexture* texture)
{
    return _Alloc(CANVAS_BATCH_3D_TRIANGLES, count, shader, texture);
}

void TDxCanvasManager::_FlushBatch(u32 batch, u32 reset)
{
    TCanvasBatch& target = m_aBatch[batch];
    if (!target.nCount)
        return;
    // A texture still loading has nothing to sample yet: its primitives are dropped rather than
    // drawn with whatever the shader held, and the next frame draws them whole. One loaded
    // without a device object (a level that could not be read) is missing: it draws nothing.
    if (target.pTexture && (target.pTexture->Require() || !target.pTexture->m_pTexture))
    {
        // With reset 0, a batch that cannot draw is left as it is, vertices kept.
        if (reset)
        {
            target.pMesh->UnlockAppends();
            target.pMesh->Reset();
            target.nCount = 0;
            target.pWrite = nullptr;
        }
        return;
    }
    TDxShader* shader = target.pMesh->m_pShader;
    // The batch's texture sits in slot 0 only for this draw; the shader's own texture is put back
    // after it.
    TTexture* kept = shader ? shader->aTexture[0] : nullptr;
    if (shader && target.pTexture)
        shader->SetTexture(0, target.pTexture);
    // A batch drawn early (its shader or texture changed) must not take the transform and
    // tint an immediate rectangle left behind: batches are in aperture units, untinted.
    g_aScreenMatrix[0] = TVector(m_fInvWidth, -0.5f, -m_fInvHeight, 0.5f);
    g_aScreenMatrix[1] = TVector(1.0f, 0.0f, 1.0f, 0.0f);
    SetColor(kWhite);
    _ApplyFilter();
    MinifyLevels(target.pTexture);
    // Only the first nCount vertices of the appended block are drawn; with reset 0 the batch stays
    // open with its vertices.
    target.pMesh->Draw(static_cast<u32>(target.nCount), 0, reset);
    if (reset)
    {
        target.nCount = 0;
        target.pWrite = nullptr;
    }
    if (shader)
        shader->SetTexture(0, kept);
}

void TDxCanvasManager::SetFiltered(u32 filtered)
{
    if (filtered == m_nFiltered)
        return;
    // Within a frame, batches queued under the old setting are drawn first, since the filter is
    // applied only when they are drawn.
    if (InRender())
        Flush();
    m_nFiltered = filtered;
}

void TDxCanvasManager::_ApplyFilter()
{
    // Set on the device behind the filter's back, the sweep of the next pass would put the
    // filter's own record back: set through it before each pass, the pass keeps it.
    if (!m_nFiltered || !g_pDxEffectStateFilter)
        return;
    g_pDxEffectStateFilter->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    g_pDxEffectStateFilter->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
}

void TDxCanvasManager::_DiscardBatches()
{
    // Vertices are dropped undrawn and the texture forgotten, while each mesh keeps its bound
    // shader.
    for (TCanvasBatch& batch : m_aBatch)
    {
        if (batch.pMesh)
        {
            batch.pMesh->UnlockAppends();
            batch.pMesh->Reset();
        }
        batch.nCount = 0;
        batch.pWrite = nullptr;
        batch.pTexture = nullptr;
    }
}

void TDxCanvasManager::Flush()
{
    // Outside a frame nothing can be drawn, so queued vertices are dropped.
    if (!InRender())
    {
        _DiscardBatches();
        return;
    }
    // Within a frame the batches draw in index order, both line batches before both triangle
    // batches.
    for (u32 i = 0; i < CANVAS_BATCH_COUNT; ++i)
        _FlushBatch(i, 1);
}

void TDxCanvasManager::DrawLine(f32 x1, f32 y1, f32 x2, f32 y2, const TColor& color)
{
    // Coordinates are aperture units, mapped by row 0 when the batch is drawn; the colour travels
    // in both vertices.
    TCanvasVertex* v = _Reserve(CANVAS_BATCH_2D_LINES, 2);
    if (!v)
        return;
    const u32 argb = color.ToARGB();
    SetPoint(v[0], TVector(x1, y1, 0, 0), 0.0f, argb);
    SetPoint(v[1], TVector(x2, y2, 0, 0), 0.0f, argb);
}

void TDxCanvasManager::DrawRectFrame(f32 x1, f32 y1, f32 x2, f32 y2, const TColor& color)
{
    // Four separate reservations, so a full batch may be drawn between two edges.
    DrawLine(x1, y1, x2, y1, color);
    DrawLine(x2, y1, x2, y2, color);
    DrawLine(x2, y2, x1, y2, color);
    DrawLine(x1, y2, x1, y1, color);
}

void TDxCanvasManager::DrawCircle(f32 x, f32 y, f32 radius, const TColor& color)
{
    const i32 n = CanvasCircleSegments(radius);
    if (n <= 0)
        return;
    // The loop below runs n + 1 times and writes two vertices each, filling all 2n + 2 reserved;
    // at i = 0 both ends are (x + radius, y). Example: radius 20 gives 16 segments and 34
    // vertices.
    TCanvasVertex* v = _Reserve(CANVAS_BATCH_2D_LINES, 2 * n + 2);
    if (!v)
        return;
    const u32 argb = color.ToARGB();
    TVector previous(x + radius, y, 0, 0);
    for (i32 i = 0; i <= n; ++i)
    {
        const f32 angle = static_cast<f32>(i) * 2.0f * 3.14159265f / static_cast<f32>(n);
        const TVector next(x + std::cos(angle) * radius, y + std::sin(angle) * radius, 0, 0);
        SetPoint(*v++, previous, 0.0f, argb);
        SetPoint(*v++, next, 0.0f, argb);
        previous = next;
    }
}

void TDxCanvasManager::_AddLine3D(const TVector& a, const TVector& b, u32 color)
{
    // w is 1 here, against 0 in DrawLine3D, which also clears u and v.
    TCanvasVertex* v = _Reserve(CANVAS_BATCH_3D_LINES, 2);
    if (!v)
        return;
    SetPoint(v[0], a, 1.0f, color);
    SetPoint(v[1], b, 1.0f, color);
}

void TDxCanvasManager::DrawLine3D(const TVector& from, const TVector& to, const TColor& color)
{
    TCanvasVertex* v = _Reserve(CANVAS_BATCH_3D_LINES, 2);
    if (!v)
        return;
    const u32 argb = color.ToARGB();
    SetPoint(v[0], from, 0.0f, argb);
    SetPoint(v[1], to, 0.0f, argb);
    v[0].u = v[0].v = v[1].u = v[1].v = 0.0f;
}

void TDxCanvasManager::DrawBox(const TMatrix& matrix, const TBoundBox& box, const TColor& color)
{
    TVector corner[8];
    // Bit 0 of the index picks the maximum x, bit 1 the maximum y and bit 2 the maximum z; corner
    // 5 is (max x, min y, max z), before the matrix is applied.
    for (u32 i = 0; i < 8; ++i)
        corner[i] = matrix.TransformPoint(TVector(i & 1 ? box.maximum.x : box.minimum.x,
                                                  i & 2 ? box.maximum.y : box.minimum.y,
                                                  i & 4 ? box.maximum.z : box.minimum.z, 1.0f));
    // Corners joined when their indices differ in one bit.
    const u32 argb = color.ToARGB();
    // Each edge is added once, from its corner with the bit clear: 8 corners times 3 bits, halved,
    // gives 12 lines.
    for (u32 i = 0; i < 8; ++i)
        for (u32 bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit))
                _AddLine3D(corner[i], corner[i | bit], argb);
}

void TDxCanvasManager::DrawSphere(const TVector& centre, f32 radius, const TColor& color, f32 scale)
{
    const TCamera* camera = g_pDxCameraManager ? g_pDxCameraManager->GetMainCamera() : nullptr;
    if (!camera)
        return;
    // Without a current viewport the middle level is used and no distance test is made.
    u32 level = 1;
    if (g_pDxViewportManager && g_pDxViewportManager->GetCurrentViewport())
    {
        // Distance over radius and over scale, each at least 0.1. Example: camera 100 units away,
        // radius 1, scale 1: ratio 100 gives level 1 with 32 triangles. Past 1000 nothing is
        // drawn, below 50 level 2 is used, and at 500 or more level 0.
        const f32 ratio = TVector::Subtract(camera->m_Placement.Translation(), centre).Length() /
                          std::max(radius, 0.1f) / std::max(scale, 0.1f);
        if (ratio > 1000.0f)
            return;
        level = ratio < 50.0f ? 2 : ratio >= 500.0f ? 0 : 1;
    }
    const u32 argb = color.ToARGB();
    const auto place = [&](const TVector& unit) {
        TVector point = unit.Scaled(radius);
        return TVector(point.x + centre.x, point.y + centre.y, point.z + centre.z, 1.0f);
    };
    const std::vector<TVector>& sphere = CanvasUnitSphere(level);
    // Two of each triangle's three edges, ab and bc, are drawn, one _AddLine3D each: 64 lines at
    // level 1.
    for (size_t i = 0; i < sphere.size(); i += 3)
    {
        const TVector a = place(sphere[i]), b = place(sphere[i + 1]), c = place(sphere[i + 2]);
        _AddLine3D(a, b, argb);
        _AddLine3D(b, c, argb);
    }
}

void TDxCanvasManager::DrawAxes(const TMatrix& matrix, f32 length)
{
    const TVector& t = matrix.Translation();
    // Red, green and blue for rows 0, 1 and 2 of the matrix.
    const u32 colors[3] = {kRed, 0xFF00FF00, 0xFF0000FF};
    TCanvasVertex* v = _Reserve(CANVAS_BATCH_3D_LINES, 12);
    if (!v)
        return;
    // Pass 0 draws grey along each negative axis and pass 1 the axis colour along the positive
    // one: 6 lines in the 12 reserved vertices. Each start takes w from the translation, each end
    // 1.
    for (u32 pass = 0; pass < 2; ++pass)
        for (u32 axis = 0; axis < 3; ++axis)
        {
            const TVector end = TVector::Add(t, matrix.aRow[axis].Scaled(pass ? length : -length));
            SetPoint(*v++, t, t.w, pass ? colors[axis] : kGrey);
            SetPoint(*v++, end, 1.0f, pass ? colors[axis] : kGrey);
        }
}

void TDxCanvasManager::DrawAxesAt(const TVector& position, f32 length)
{
    TMatrix matrix(1.0f);
    // Identity axes moved to the point, with w set to 1.
    matrix.Translation() = TVector(position.x, position.y, position.z, 1.0f);
    DrawAxes(matrix, length);
}

void TDxCanvasManager::DrawFrustum(const TMatrix& matrix, f32 angleA, f32 angleB, f32 nearDepth, f32 farDepth,
                                   const TColor& color)
{
    // Angles are in degrees; at depth d the half-width is d * sin(angleB) and the half-height d *
    // sin(angleA). Example: angleA 30 at depth 2 gives half-height 1.
    const f32 sinA = std::sin(angleA * 3.14159265f / 180.0f), sinB = std::sin(angleB * 3.14159265f / 180.0f);
    TVector corner[8];
    const f32 depths[2] = {nearDepth, farDepth};
    for (u32 d = 0; d < 2; ++d)
    {
        const f32 w = depths[d] * sinB, h = depths[d] * sinA;
        const f32 z = depths[d];
        const TVector local[4] = {{-w, -h, z, 1}, {w, -h, z, 1}, {w, h, z, 1}, {-w, h, z, 1}};
        for (u32 i = 0; i < 4; ++i)
            corner[d * 4 + i] = matrix.TransformPoint(local[i]);
    }
    const u32 argb = color.ToARGB();
    // For each corner: an edge of the near rectangle, one of the far rectangle and one joining
    // them, 12 lines in all.
    for (u32 i = 0; i < 4; ++i)
    {
        _AddLine3D(corner[i], corner[(i + 1) % 4], argb);
        _AddLine3D(corner[4 + i], corner[4 + (i + 1) % 4], argb);
        _AddLine3D(corner[i], corner[4 + i], argb);
    }
}

void TDxCanvasManager::DrawStrip3D(const TVector& from, const TVector& to, const TVector& side, f32 headLength,
                                     f32 widthFactor, const TColor& color)
{
    // One-sided head: base lies headLength back from the tip along the shaft, and the wing lies
    // headLength * widthFactor from base along side, which is scaled as given.
    const TVector d = TVector::Subtract(to, from).Normalized();
    const TVector base = TVector::Subtract(to, d.Scaled(headLength));
    const TVector wing = TVector::Add(base, side.Scaled(headLength * widthFactor));
    const u32 argb = color.ToARGB();
    _AddLine3D(from, to, argb);
    _AddLine3D(to, wing, argb);
    _AddLine3D(base, wing, argb);
}

void TDxCanvasManager::DrawArrow(const TVector& from, const TVector& to, f32 headLength, const TColor& color,
                                 f32 widthFactor)
{
    const TVector d = TVector::Subtract(to, from).Normalized();
    TMatrix frame;
    // Rows 0 and 1 of the frame built from d with axis 2 give the two directions the head spreads
    // in.
    frame.SetFromDirection(d, 2);
    const TVector base = TVector::Subtract(to, d.Scaled(headLength));
    const f32 s = headLength * widthFactor;
    const u32 argb = color.ToARGB();
    _AddLine3D(from, to, argb);
    // For each direction: two edges from the tip and one across the base, 7 lines in all with the
    // shaft.
    for (u32 axis = 0; axis < 2; ++axis)
    {
        const TVector across = frame.aRow[axis].Scaled(s);
        const TVector plus = TVector::Add(base, across), minus = TVector::Subtract(base, across);
        _AddLine3D(to, plus, argb);
        _AddLine3D(to, minus, argb);
        _AddLine3D(plus, minus, argb);
    }
}

void TDxCanvasManager::DrawTextureQuad(const f32 p0[4], const f32 p1[4], const f32 p2[4], const f32 p3[4],
                                       TDxShader* shader, const TColor& color)
{
    // Resets the UV row, as AllocTexturedTriangles does; the texture comes from the shader's slot
    // 0.
    g_aScreenMatrix[1] = TVector(1.0f, 0.0f, 1.0f, 0.0f);
    TCanvasVertex* v = AllocVertices2DTriangles(6, shader, shader ? shader->aTexture[0] : nullptr);
    if (!v)
        return;
    const u32 argb = color.ToARGB();
    // Two triangles, p0 p1 p2 and p0 p2 p3. Each point gives x and y, z is 0.5 and w is 0, and the
    // point's third and fourth values fill the two fields after w, before the colour.
    const f32* corners[6] = {p0, p1, p2, p0, p2, p3};
    for (const f32* corner : corners)
    {
        *v++ = {corner[0], corner[1], 0.5f, 0.0f, corner[2], corner[3], argb};
    }
}

TCanvasVertex* TDxCanvasManager::AllocTexturedTriangles(i32 count, TTexture* texture)
{
    g_aScreenMatrix[1] = TVector(1.0f, 0.0f, 1.0f, 0.0f);
    // The caller must fill all count vertices before the batch is drawn.
    return AllocVertices2DTriangles(count, GetShader(CANVAS_SHADER_2D), texture);
}

void TDxCanvasManager::DrawTriangles3D(const TCanvasVertex* vertices, i32 count, TDxShader* shader)
{
    const i32 capacity = CANVAS_BATCH_CAPACITY[CANVAS_BATCH_3D_TRIANGLES];
    while (count > 0)
    {
        // Long inputs are split into chunks of the batch's capacity, each its own allocation, so
        // no request is refused for size; a chunk may draw the previous one first.
        const i32 chunk = std::min(count, capacity);
        TCanvasVertex* v = AllocVertices3DTriangles(chunk, shader, nullptr);
        if (!v)
            return;
        for (i32 i = 0; i < chunk; ++i)
        {
            v[i] = vertices[i];
            // w is forced to 0 in every copied vertex.
            v[i].w = 0.0f;
        }
        vertices += chunk;
        count -= chunk;
    }
}

void TDxCanvasManager::DrawUserVertices(i32 count, const TCanvasVertex* vertices, TShader* shader)
{
    DrawTriangles3D(vertices, count, static_cast<TDxShader*>(shader));
}

TFont TDxCanvasManager::SetFont(const TName& name, i32 size)
{
    // The size is scaled to back-buffer pixels by the aperture's y scale and truncated: size 16 at
    // scale 2.25 asks for 36.
    m_CurrentFont = g_pDxFontManager->GetFont(name, static_cast<i32>(static_cast<f32>(size) * m_fScaleY));
    return m_CurrentFont;
}

TFont TDxCanvasManager::SetDefaultFont()
{
    m_CurrentFont = m_DefaultFont;
    return m_CurrentFont;
}

i32 TDxCanvasManager::GetTextWidthW(const char16_t* text, i32 length)
{
    // -1 when the current font has no data.
    return m_CurrentFont.pData ? m_CurrentFont.pData->GetTextWidthW(text, length) : -1;
}

i32 TDxCanvasManager::GetTextWidth(const char* text, i32 length)
{
    return m_CurrentFont.pData ? m_CurrentFont.pData->GetTextWidth(text, length) : -1;
}

void TDxCanvasManager::WriteRect(const f32 rect[4], const TColor& color, const char* text, i32 mode)
{
    if (!m_CurrentFont.pData)
    {
        // A font without data is handed the text at 0, 0, without a rectangle.
        m_CurrentFont.Write(0.0f, 0.0f, color, text, mode);
        return;
    }
    // The corners are in aperture units: x values take the x scale and y values the y scale.
    const f32 scaled[4] = {rect[0] * m_fScaleX, rect[1] * m_fScaleY, rect[2] * m_fScaleX, rect[3] * m_fScaleY};
    m_CurrentFont.pData->WriteRect(scaled, color, text, mode);
}

void TDxCanvasManager::WriteColored(f32 x, f32 y, const TColor& color, const char* text, i32 mode)
{
    // The position is scaled to back-buffer pixels before the font writes.
    m_CurrentFont.Write(x * m_fScaleX, y * m_fScaleY, color, text, mode);
}

namespace
{
// The name's text in the current language; null when it has none.
const char16_t* LocalizedText(const TName& name)
{
    const char16_t* text = TLocalizationManager::Instance().GetTextTemp(name, false);
    // An empty text counts as none, so nothing is written for a name whose text is empty or
    // missing.
    return text && text[0] ? text : nullptr;
}
} // namespace

void TDxCanvasManager::WriteLocalizedRect(const f32 rect[4], const TColor& color, const TName& name, i32 mode)
{
    const char16_t* text = LocalizedText(name);
    if (!text)
        return;
    if (!m_CurrentFont.pData)
    {
        m_CurrentFont.WriteW(0.0f, 0.0f, color, text, mode);
        return;
    }
    const f32 scaled[4] = {rect[0] * m_fScaleX, rect[1] * m_fScaleY, rect[2] * m_fScaleX, rect[3] * m_fScaleY};
    m_CurrentFont.pData->WriteRectW(scaled, color, text, mode);
}

void TDxCanvasManager::WriteLocalized(f32 x, f32 y, const TColor& color, const TName& name, i32 mode)
{
    if (const char16_t* text = LocalizedText(name))
        WriteColoredW(x, y, color, text, mode);
}

void TDxCanvasManager::WriteColoredW(f32 x, f32 y, const TColor& color, const char16_t* text, i32 mode)
{
    m_CurrentFont.WriteW(x * m_fScaleX, y * m_fScaleY, color, text, mode);
}

namespace
{
void WriteWorld(const TVector& point, const TColor& color, i32 mode, const char* text)
{
    const TCamera* camera = g_pDxCameraManager ? g_pDxCameraManager->GetMainCamera() : nullptr;
    if (!camera)
        return;
    const TVector projected = camera->ProjectPoint(point);
    // A projected depth of 1 or more is not written; x and y go on as canvas coordinates, scaled
    // like any other text position.
    if (projected.z >= 1.0f)
        return;
    g_pDxCanvasManager->WriteColored(projected.x, projected.y, color, text, mode);
}
} // namespace

void CanvasWritefColored(f32 x, f32 y, const TColor& color, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The text lives in StringFormat's ring of buffers and is written at once, before further
    // formats can reuse its buffer.
    const char* text = StringFormatV(format, args);
    va_end(args);
    g_pDxCanvasManager->WriteColored(x, y, color, text, 0);
}

void CanvasWritefColoredFlags(f32 x, f32 y, const TColor& color, i32 mode, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const char* text = StringFormatV(format, args);
    va_end(args);
    g_pDxCanvasManager->WriteColored(x, y, color, text, mode);
}

void CanvasWritef(const f32 rect[4], const TColor& color, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const char* text = StringFormatV(format, args);
    va_end(args);
    g_pDxCanvasManager->WriteRect(rect, color, text, 0);
}

void CanvasWritefWorld(const TVector& point, const TColor& color, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const char* text = StringFormatV(format, args);
    va_end(args);
    WriteWorld(point, color, 0, text);
}

void CanvasWritefWorldFlags(const TVector& point, const TColor& color, i32 mode, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const char* text = StringFormatV(format, args);
    va_end(args);
    WriteWorld(point, color, mode, text);
}
