/*
 * Manages the shadow render targets and runs the shadow pass. The manager registers itself at
 * start-up and listens for device and cluster events. On those events it creates or releases two
 * screen-sized masks, a map, its depth buffer and an optional filter target, and raises
 * s_nCasterListsChanged so cached caster lists are rebuilt. Each frame RenderShadows clears the
 * masks and gives each shadowing light a slot and channel. Directional lights go to the cascade
 * pass; point and spot lights go to _RenderLocal, which draws a perspective map from cached
 * casters. Finally the opaque mask is blurred and the camera restored.
 */
#include "engine/render/shadowmanager.h"

#include "core/cluster/cluster.h"
#include "core/system/log.h"
#include "core/system/string.h"
#include "core/system/timer.h"
#include "engine/render/camera.h"
#include "engine/render/cameramanager.h"
#include "engine/render/canvasmanager.h"
#include "engine/render/deferredrendering.h"
#include "engine/render/device.h"
#include "engine/render/imposter.h"
#include "engine/render/impostermanager.h"
#include "engine/render/light.h"
#include "engine/render/lightmanager.h"
#include "engine/render/rendercontext.h"
#include "engine/render/renderer.h"
#include "engine/render/rendermanager.h"
#include "engine/render/renderobject.h"
#include "engine/render/renderqueue.h"
#include "engine/render/renderscene.h"
#include "engine/render/renderscenemanager.h"
#include "engine/render/rendertarget.h"
#include "engine/render/rendertargetmanager.h"
#include "engine/render/shaderlink.h"
#include "engine/render/shadowcascades.h"
#include "engine/render/shadowsettings.h"
#include "engine/render/texture.h"
#include "engine/system/managermanager.h"
#include "engine/system/node.h"

#include <algorithm>
#include <cmath>

TShadowManager* g_pShadowManager = nullptr;

namespace
{
TShadowManager s_ShadowManager;
// Registration runs during static initialisation and points g_pShadowManager at s_ShadowManager.
const i32 s_nRegistered = TManagerManager::RegisterManager("Shadow", "Shadow", &g_pShadowManager, &s_ShadowManager);

TShaderLink s_BufferShader("Shader_shadow_buffer");
TShaderLink s_ProjectionShader("Shader_shadow_projection");
TShaderLink s_ImposterShader("Shader_imposter_shadow");
// The shadow map pass's name: casters that draw otherwise there (particles) ask for it.
const TName s_NameShadowBuffer("shadow_buffer", true);
TShaderLink s_BlurHorizontal("ShaderBlurHorizontal");
TShaderLink s_BlurVertical("ShaderBlurVertical");

constexpr const char* kCreateError = "TShadowManager::CreateTargets(): error: ";
constexpr TColor kWhite = {1.0f, 1.0f, 1.0f, 1.0f};
// Projection shader slots: the opaque positions, the transparency positions, the map.
constexpr u32 PROJECTION_POSITION_SLOT = 0;
constexpr u32 PROJECTION_TRANSPARENT_SLOT = 1;
constexpr u32 PROJECTION_MAP_SLOT = 3;
// Blur shader slots: the image blurred and the positions it keeps edges by.
constexpr u32 BLUR_IMAGE_SLOT = 0;
constexpr u32 BLUR_POSITION_SLOT = 6;
// A point light's map border (x, y, width, height in a unit aperture): drawn lit, so that nothing
// beyond the map's cone is shadowed.
constexpr f32 kPointBorder[4][4] = {{0.0f, 0.0f, 1.0f, 0.05f},
                                    {0.0f, 0.95f, 1.0f, 0.05f},
                                    {0.0f, 0.0f, 0.05f, 1.0f},
                                    {0.95f, 0.0f, 0.05f, 1.0f}};

// Set by imposter changes, a kept caster's end, cluster loads and device changes; cleared after each pass that ran
// its light loop.
u32 s_nCasterListsChanged = 1;

// One local light's casters near it: rebuilt when the lists changed, the light moved more than
// SHADOW_LOCAL_LIST_MOVE or the list expired. One per shadow slot, each kept for its light.
struct TLocalCasters
{
    // Identifies by address the light the list was built for.
    const TLight* pLight = nullptr;
    TRenderObject* apCaster[SHADOW_LOCAL_CASTERS] = {};
    u32 nCount = 0;
    TVector Position = TVector(0.0f, -100000.0f, 0.0f, 1.0f);
    // Zero makes a fresh list count as expired at once.
    f64 fExpiry = 0.0;
};
// Indexed by shadow slot, so a light keeps its list only while it gets the same slot each pass.
TLocalCasters s_aLocalCasters[SHADOW_LIGHT_LIMIT];
// The casters of the local light's map, those of its list inside its view.
DArray<TRenderObject*> s_aScratch;

TTexture* TextureOf(TRenderTarget* target)
{
    return target ? target->GetTexture() : nullptr;
}

} // namespace

f32 ShadowLocalFieldOfView(const TLight& light)
{
    // A negative second cone angle widens the cone by its size; a positive one is ignored.
    const f64 cone = light.m_aConeAngle[0] - (light.m_aConeAngle[1] < 0.0f ? light.m_aConeAngle[1] : 0.0f);
    // The full cone in degrees plus the margin, then clamped: a 0.5 radian cone gives about 57.3
    // degrees plus SHADOW_LOCAL_FOV_MARGIN.
    const f64 degrees = 2.0 * cone * (180.0 / 3.14159265358979323846) + SHADOW_LOCAL_FOV_MARGIN;
    return std::clamp(static_cast<f32>(degrees), SHADOW_LOCAL_FOV_MINIMUM, SHADOW_LOCAL_FOV_MAXIMUM);
}

u32 ShadowLocalCasterCount(u32 slot)
{
    // slot must be below SHADOW_LIGHT_LIMIT.
    return s_aLocalCasters[slot].nCount;
}

// Starts enabled with no targets, square maps of SHADOW_MAP_SIZE_DEFAULT, an unscaled shadow
// distance and softening on.
TShadowManager::TShadowManager()
    : m_pMap(nullptr), m_pDepth(nullptr), m_pFilter(nullptr), m_apMask{}, m_nEnabled(1), m_nTargetsCreated(0),
      m_nShadowCount(0), m_fMapWidth(SHADOW_MAP_SIZE_DEFAULT), m_fMapHeight(SHADOW_MAP_SIZE_DEFAULT),
      m_fDistanceFactor(1.0f), m_nRendering(0), m_aBlur{TVector(0.0f, 0.0f, 0.0f, 0.0f), TVector(0.0f, 0.0f, 0.0f, 0.0f)},
      m_nSoften(1)
{
}

void TShadowManager::BeginManager()
{
    // Targets are made later, by a device restore, by SetEnabled or by the first RenderShadows.
    m_nTargetsCreated = 0;
    if (g_pDeviceManager)
        g_pDeviceManager->AddMethod(this);
    g_pCluster->AddListener(this);
}

void TShadowManager::EndManager()
{
    ReleaseTargets();
}

void TShadowManager::OnDeviceRestore()
{
    // Raised so that every caster list is rebuilt on the next pass.
    s_nCasterListsChanged = 1;
    if (m_nEnabled)
        CreateTargets();
}

void TShadowManager::OnDeviceRelease()
{
    ReleaseTargets();
}

void TShadowManager::OnClusterLoad()
{
    s_nCasterListsChanged = 1;
}

void TShadowManager::OnClusterUnload()
{
    // The lists hold raw object pointers, so all of them are emptied when the cluster unloads.
    ResetSplitCasters();
    for (TLocalCasters& list : s_aLocalCasters)
        list = TLocalCasters();
    ReleaseTargets();
}

void TShadowManager::__ResetCasterLists()
{
    s_nCasterListsChanged = 1;
    ResetSplitCasters();
}

void TShadowManager::ForgetCaster(const TRenderObject* object)
{
    // Called from the render object destructor. Any list holding the object raises
    // s_nCasterListsChanged, which makes the lists rebuild on the next pass.
    for (const TLocalCasters& list : s_aLocalCasters)
        if (std::find(list.apCaster, list.apCaster + list.nCount, object) != list.apCaster + list.nCount)
            s_nCasterListsChanged = 1;
    if (SplitCastersHold(object))
        s_nCasterListsChanged = 1;
}

u32 TShadowManager::HaveCasterListsChanged()
{
    return s_nCasterListsChanged;
}

TRenderTarget* TShadowManager::GetTarget(i32 index) const
{
    switch (index)
    {
    case SHADOW_TARGET_MAP:
        return m_pMap;
    case SHADOW_TARGET_DEPTH:
        return m_pDepth;
    case SHADOW_MASK_OPAQUE:
    case SHADOW_MASK_TRANSPARENT:
        return m_apMask[index];
    default:
        return nullptr;
    }
}

void TShadowManager::SetEnabled(i32 value)
{
    // An unchanged value stores and makes nothing.
    if (static_cast<u32>(value) == m_nEnabled)
        return;
    m_nEnabled = static_cast<u32>(value);
    // Enabling needs the published position target and deferred rendering on.
    if (m_nEnabled && (!g_pRenderManager->GetPublishedTarget(PUBLISHED_POSITION) || !g_pDeferredRendering->m_nEnabled))
    {
        // Shadows are the deferred renderer's: refused, not reported.
        m_nEnabled = 0;
        StoreShadowEnable(0);
        return;
    }
    StoreShadowEnable(value);
    if (!g_pDeviceManager)
        return;
    if (!m_nEnabled)
        ReleaseTargets();
    // Before the device exists (the start-up settings) its creation makes the targets.
    else if (g_pDeviceManager->GetDevice())
        CreateTargets();
}

void TShadowManager::SetMapSize(f32 width, f32 height)
{
    // A zero width is ignored, and a zero height means a square map.
    if (width == 0.0f)
        return;
    if (height == 0.0f)
        height = width;
    // The negated tests also catch NaN and negative sizes.
    if (!(width > 0.0f) || !(height > 0.0f))
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, "TShadowManager::SetMapSize(): error: ",
                    "%gx%g is no shadow map size (kept %gx%g)", width, height, m_fMapWidth, m_fMapHeight);
        return;
    }
    const u32 largest = g_pDeviceManager ? g_pDeviceManager->GetMaxTextureSize() : 0;
    // Each side is cut on its own: 8192x0 on a 4096 device becomes 8192x8192 and then 4096x4096.
    if (largest && (width > static_cast<f32>(largest) || height > static_cast<f32>(largest)))
    {
        TLog::Print(g_pSystemLog, LOG_WARNING, "TShadowManager::SetMapSize(): warning: ",
                    "%gx%g is beyond the device's largest texture: cut to %u", width, height, largest);
        width = std::min(width, static_cast<f32>(largest));
        height = std::min(height, static_cast<f32>(largest));
    }
    if (width == m_fMapWidth && height == m_fMapHeight)
        return;
    m_fMapWidth = width;
    m_fMapHeight = height;
    // Targets are rebuilt at the new size only when they can exist now; otherwise CreateTargets
    // uses the size later.
    if (g_pDeviceManager && g_pDeviceManager->GetDevice() && m_nEnabled)
    {
        ReleaseTargets();
        CreateTargets();
    }
}

void TShadowManager::SetDistanceFactor(f32 factor)
{
    // NaN also fails this test and ends in the disabling branch.
    if (factor > 0.0f)
    {
        m_fDistanceFactor = factor;
        return;
    }
    // No distance: shadows go off through the enable operation, targets and variable with them.
    m_fDistanceFactor = 0.0f;
    SetEnabled(0);
}

void TShadowManager::SetSoften(i32 value)
{
    m_nSoften = static_cast<u32>(value);
    // Without targets, CreateTargets makes the filter later if softening is on.
    if (!m_nTargetsCreated)
        return;
    if (m_nSoften)
        CreateFilterTarget();
    else if (m_pFilter)
    {
        m_pFilter->ReleaseReference();
        m_pFilter = nullptr;
    }
}

bool TShadowManager::_Create(TRenderTarget*& target, const char* name, u32 width, u32 height, u32 format)
{
    // Succeeds only when the target exists and is loaded; otherwise the reference is dropped and
    // target left null.
    target = g_pRenderTargetManager->CreateRenderTarget(TName(name, true), width, height, format, 0, 0, 0);
    if (target && target->IsLoaded())
        return true;
    TLog::Print(g_pSystemLog, LOG_ERROR, kCreateError, "'%s' %ux%u refused: shadows off", name, width, height);
    if (target)
        target->ReleaseReference();
    target = nullptr;
    return false;
}

void TShadowManager::CreateTargets()
{
    // Runs on every pass through RenderShadows; once the targets exist, the created flag makes it
    // return at once.
    if (!m_nEnabled || m_nTargetsCreated)
        return;
    const u32 width = static_cast<u32>(g_pDeviceManager->GetBackBufferWidth());
    const u32 height = static_cast<u32>(g_pDeviceManager->GetBackBufferHeight());
    const u32 mapWidth = static_cast<u32>(m_fMapWidth), mapHeight = static_cast<u32>(m_fMapHeight);
    char name[32];
    bool made = true;
    // The masks are screen-sized, and the loop stops at the first failure.
    for (u32 i = 0; i < SHADOW_MASK_COUNT && made; ++i)
    {
        FormatStringN(name, sizeof name, "Shadow Mask %d", i);
        made = _Create(m_apMask[i], name, width, height, RENDER_TARGET_A8R8G8B8);
    }
    // The && chain skips the later targets once one fails.
    made = made && _Create(m_pMap, "Shadow RT", mapWidth, mapHeight, RENDER_TARGET_R32F) &&
           _Create(m_pDepth, "Shadow BB", mapWidth, mapHeight, RENDER_TARGET_D24S8);
    // Set even on failure, because ReleaseTargets only releases when this flag is set.
    m_nTargetsCreated = 1;
    if (!made)
    {
        // Whatever was made goes again; shadows stay off until shadow_enable turns them on.
        ReleaseTargets();
        m_nEnabled = 0;
        StoreShadowEnable(0);
        return;
    }
    // The map's texture is given to the projection shader's map slot once per creation.
    if (TShader* projection = s_ProjectionShader.Get())
        projection->SetTexture(PROJECTION_MAP_SLOT, m_pMap->GetTexture());
    if (m_nSoften)
        CreateFilterTarget();
}

void TShadowManager::CreateFilterTarget()
{
    // Unlike the main targets, a refused filter does not turn shadows off.
    if (!m_nEnabled || m_pFilter)
        return;
    const u32 width = static_cast<u32>(g_pDeviceManager->GetBackBufferWidth());
    const u32 height = static_cast<u32>(g_pDeviceManager->GetBackBufferHeight());
    // Without it the mask is simply not blurred.
    _Create(m_pFilter, "Shadow Filter", width, height, RENDER_TARGET_A8R8G8B8);
}

void TShadowManager::ReleaseTargets()
{
    if (!m_nTargetsCreated)
        return;
    m_nTargetsCreated = 0;
    // References let the loop null each member in place; m_pFilter may already be null.
    for (TRenderTarget*& target : {std::ref(m_apMask[0]), std::ref(m_apMask[1]), std::ref(m_pMap),
                                   std::ref(m_pDepth), std::ref(m_pFilter)})
    {
        if (target)
            target->ReleaseReference();
        target = nullptr;
    }
    // The projection shader's slots are cleared so they no longer name the released textures.
    if (TShader* projection = s_ProjectionShader.Get())
        for (u32 slot : {PROJECTION_POSITION_SLOT, PROJECTION_TRANSPARENT_SLOT, PROJECTION_MAP_SLOT})
            projection->SetTexture(slot, nullptr);
}

TShader* TShadowManager::BufferShader()
{
    return s_BufferShader.Get();
}

TShader* TShadowManager::ProjectionShader()
{
    return s_ProjectionShader.Get();
}

TShader* TShadowManager::ImposterShader()
{
    return s_ImposterShader.Get();
}

f32 TShadowManager::ShadowDistance(const TLight& light) const
{
    return light.m_fShadowDistance * m_fDistanceFactor;
}

void TShadowManager::SetChannel(TLight& light, u32 slot)
{
    // Fills two rows of four channels with a single 1 at slot. A slot at or above
    // SHADOW_LIGHT_LIMIT clears them all, which RenderShadows uses for lights past the limit.
    for (u32 k = 0; k < 8; ++k)
        light.m_aChannel[k / 4][k % 4] = k == slot && slot < SHADOW_LIGHT_LIMIT ? 1.0f : 0.0f;
}

void TShadowManager::RenderShadows()
{
    if (!m_nEnabled)
        return;
    CreateTargets();
    if (!m_nTargetsCreated)
        return;
    for (TRenderTarget* mask : m_apMask)
        g_pRenderManager->SetPassTarget(mask, nullptr, nullptr, nullptr, PASS_CLEAR_COLOUR, 0);
    DArray<TLight*>& lights = g_pLightManager->Lights();
    // With no lights the masks stay cleared and the change flag stays raised.
    if (lights.GetCount() == 0)
    {
        EndPass();
        return;
    }
    TCamera* remembered = g_pCameraManager ? g_pCameraManager->GetCurrentCamera() : nullptr;
    // The splits follow the camera the pass is drawn with (the viewport's, which the game's main
    // camera is); the main camera stands in without one.
    TCamera* main = remembered ? remembered : g_pCameraManager ? g_pCameraManager->GetMainCamera() : nullptr;
    m_nShadowCount = 0;
    if (TShader* projection = s_ProjectionShader.Get())
    {
        // The projection shader reads positions from the published position target, and from
        // PUBLISHED_TEMP3 in its transparent slot.
        projection->SetTexture(PROJECTION_POSITION_SLOT,
                               TextureOf(g_pRenderManager->GetPublishedTarget(PUBLISHED_POSITION)));
        projection->SetTexture(PROJECTION_TRANSPARENT_SLOT,
                               TextureOf(g_pRenderManager->GetPublishedTarget(PUBLISHED_TEMP3)));
    }
    m_nRendering = 1;
    for (i32 i = 0; i < lights.GetCount(); ++i)
    {
        TLight& light = *lights[i];
        // Lights that cast no shadows, are off or are below SHADOW_POWER_MINIMUM take no slot.
        if (!light.m_nCastsShadows || !light.IsOn() || light.m_fPower < SHADOW_POWER_MINIMUM)
            continue;
        // Past the limit a light gets an all-zero channel and no map.
        if (m_nShadowCount >= SHADOW_LIGHT_LIMIT)
        {
            SetChannel(light, SHADOW_LIGHT_LIMIT);
            continue;
        }
        // The check above keeps m_nShadowCount below SHADOW_LIGHT_LIMIT, so mask is 0 here.
        const u32 mask = m_nShadowCount / SHADOW_LIGHT_LIMIT;
        if (main && light.m_nType == LIGHT_DIRECTIONAL)
            RenderDirectionalShadow(*this, light, mask, *main);
        else if (main && (light.m_nType == LIGHT_POINT || light.m_nType == LIGHT_SPOT))
            _RenderLocal(light, mask, *main);
        // The slot is used up even when there is no camera or the light type draws nothing.
        ++m_nShadowCount;
    }
    m_nRendering = 0;
    // Blurring runs once after all lights, on the combined opaque mask.
    if (m_nSoften && m_pFilter)
        _Soften();
    EndPass();
    if (g_pCameraManager)
    {
        // Map drawing switched cameras, so the remembered one is restored and, if it is on a node,
        // its view updated.
        g_pCameraManager->SetCamera(remembered);
        if (remembered && remembered->pNode)
            remembered->UpdateView();
    }
    // The lists built during this pass are now current.
    s_nCasterListsChanged = 0;
}

void TShadowManager::EndPass()
{
    g_pRenderManager->EndPass();
}

void TShadowManager::RenderMap(TRenderObject* const* casters, u32 count, u32 pointLight)
{
    // Map and depth are cleared so each light's map starts empty.
    g_pRenderManager->BindTargetWithDepth(m_pMap, m_pDepth, DEVICE_CLEAR_TARGET | DEVICE_CLEAR_DEPTH | DEVICE_CLEAR_STENCIL,
                                          0);
    TShader* shader = s_BufferShader.Get();
    TRenderContext context(shader);
    context.SetPassName(s_NameShadowBuffer);
    // Every caster draws through the buffer shader's context; instanced meshes and imposters are
    // flushed afterwards.
    for (u32 i = 0; i < count; ++i)
        casters[i]->Draw(&context);
    if (g_pFlushMeshInstances)
        g_pFlushMeshInstances();
    if (g_pImposterManager)
        TImposter::SetupShader(g_pImposterManager, s_ImposterShader.Get(), 1);
    // Point lights get lit strips 5% wide along each edge of a unit aperture, drawn over the
    // casters; the caller's aperture is then restored.
    if (pointLight && g_pCanvasManager)
    {
        const f32 width = g_pCanvasManager->GetApertureWidth(), height = g_pCanvasManager->GetApertureHeight();
        g_pCanvasManager->SetApertureSize(1.0f, 1.0f, 0);
        TShader* plain = g_pCanvasManager->SetShader(nullptr, 0);
        for (const f32* rect : kPointBorder)
            g_pCanvasManager->DrawTexture(rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3], plain, kWhite);
        g_pCanvasManager->Flush();
        g_pCanvasManager->SetApertureSize(width, height, 0);
    }
}

void TShadowManager::RenderProjection()
{
    // Binds both masks with no clear flag, unlike the clearing at the start of RenderShadows, so
    // earlier lights' results stay.
    g_pRenderManager->SetPassTarget(m_apMask[SHADOW_MASK_OPAQUE], m_apMask[SHADOW_MASK_TRANSPARENT], nullptr, nullptr, 0,
                                    0);
    if (g_pCanvasManager)
    {
        // The aperture goes back to the device size, since map drawing may have set it to the
        // map's.
        g_pCanvasManager->SetApertureToDevice();
        g_pCanvasManager->DrawFullScreen(s_ProjectionShader.Get(), kWhite);
    }
}

void TShadowManager::_RenderLocal(TLight& light, u32 mask, TCamera& camera)
{
    const TMatrix& world = *light.GetMatrix();
    const TMatrix lightView = TMatrix::MultiplyInverse(TMatrix(1.0f), world);
    const TVector& position = world.aRow[3];
    const f32 distance = ShadowDistance(light);

    // The list of this light's slot, kept while the light stays near where it was built.
    TLocalCasters& list = s_aLocalCasters[m_nShadowCount];
    const f64 now = g_pTimer->GetTime();
    // Rebuilt when caster lists changed, when the slot now serves another light, when the light
    // moved beyond SHADOW_LOCAL_LIST_MOVE, or when the list's lifetime has passed.
    if (s_nCasterListsChanged || list.pLight != &light || ShadowDistanceBetween(position, list.Position) > SHADOW_LOCAL_LIST_MOVE ||
        now > list.fExpiry)
    {
        list.pLight = &light;
        list.fExpiry = now + SHADOW_LOCAL_LIST_LIFETIME;
        list.Position = position;
        list.nCount = 0;
        // Only each object's position is measured against the shadow distance. Returning false
        // once SHADOW_LOCAL_CASTERS objects are found stops the walk, so the list keeps the first
        // ones found.
        ForEachRenderObject([&](TRenderObject* object) {
            if (ShadowNodeOn(object) && object->CastsShadow() &&
                ShadowDistanceBetween(object->GetMatrix()->aRow[3], position) <= distance)
                list.apCaster[list.nCount++] = object;
            return list.nCount < SHADOW_LOCAL_CASTERS;
        });
    }
    SetChannel(light, m_nShadowCount);

    const f32 fov = ShadowLocalFieldOfView(light);
    // Perspective scale 1/tan(fov/2): a 90 degree field gives 1.
    const f32 scale = 1.0f / std::tan(fov * 0.5f * 0.017453292f);
    TMatrix perspective(0.0f);
    perspective.aRow[0].x = scale;
    perspective.aRow[1].y = scale;
    // After division by w = z, depth maps SHADOW_LOCAL_NEAR to 0 and the shadow distance to 1.
    perspective.aRow[2].z = distance / (distance - SHADOW_LOCAL_NEAR);
    perspective.aRow[2].w = 1.0f;
    perspective.aRow[3].z = -SHADOW_LOCAL_NEAR * perspective.aRow[2].z;
    TCamera lens;
    // An explicit-fit lens with the map's angles and clip range is passed to UseDefaultCamera
    // along with the light's placement.
    lens.m_nFitMode = CAMERA_FIT_EXPLICIT;
    lens.m_fHorizontalFov = lens.m_fVerticalFov = fov;
    lens.m_fNearClip = SHADOW_LOCAL_NEAR;
    lens.m_fFarClip = distance;
    g_pCameraManager->UseDefaultCamera(world, reinterpret_cast<const u32*>(&lens.m_nFlags));

    FillLightVectors(light, mask, camera, position);
    // A fixed 0..10000 range replaces a split's distances.
    g_ShadowParameters.aVector[SHADOW_RANGE] = TVector(0.0f, 10000.0f, 10000.0f, 10000.0f);
    // x holds the depth bias, y the light's local bias, and z one texel of the map's width.
    g_ShadowParameters.aVector[SHADOW_BIAS] = TVector(light.m_fDepthBias, light.m_fLocalBias, 1.0f / m_fMapWidth, 0.0f);
    const TMatrix viewProjection = Matrix4Multiply(lightView, perspective);
    g_ShadowParameters.projection = viewProjection;

    // Only listed casters whose bounds are not wholly outside the light's frustum are drawn.
    s_aScratch.SetCount(0);
    for (u32 i = 0; i < list.nCount; ++i)
    {
        TRenderObject* caster = list.apCaster[i];
        if (IsBoxInFrustum(*caster->GetBoundBox(), *caster->GetMatrix(), viewProjection) != FRUSTUM_OUTSIDE)
            s_aScratch.Add(caster);
    }
    // A point light's map gets the lit border.
    RenderMap(s_aScratch.GetData(), static_cast<u32>(s_aScratch.GetCount()), light.m_nType == LIGHT_POINT);
    EndPass();
    // The same texture matrix as the directional pass, built from the camera placement and this
    // perspective.
    g_ShadowParameters.projection = ShadowTextureMatrix(camera.m_Placement, viewProjection, m_fMapWidth, m_fMapHeight);
    RenderProjection();
    EndPass();
}

void TShadowManager::_Soften()
{
    m_aBlur[0] = TVector(SHADOW_BLUR_STEP, SHADOW_BLUR_DEPTH_TOLERANCE, 0.0f, 0.0f);
    TTexture* positions = TextureOf(g_pRenderManager->GetPublishedTarget(PUBLISHED_POSITION));
    g_pRenderManager->ResetPassState();
    // Two passes: horizontally from the opaque mask into the filter, then vertically from the
    // filter back into the opaque mask. The transparent mask is not blurred.
    const struct
    {
        TRenderTarget* target;
        TShaderLink& shader;
        TRenderTarget* source;
    } passes[] = {{m_pFilter, s_BlurHorizontal, m_apMask[SHADOW_MASK_OPAQUE]},
                  {m_apMask[SHADOW_MASK_OPAQUE], s_BlurVertical, m_pFilter}};
    for (const auto& pass : passes)
    {
        g_pRenderManager->SetPassTarget(pass.target, nullptr, nullptr, nullptr, 0, 0);
        TShader* shader = pass.shader.Get();
        // A missing shader or canvas skips the draw, but the pass target has already been set.
        if (!shader || !g_pCanvasManager)
            continue;
        shader->SetTexture(BLUR_IMAGE_SLOT, pass.source->GetTexture());
        shader->SetTexture(BLUR_POSITION_SLOT, positions);
        g_pCanvasManager->DrawFullScreen(shader, kWhite);
    }
    EndPass();
}
