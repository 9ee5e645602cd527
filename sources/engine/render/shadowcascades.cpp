/*
 * Builds cascaded shadow maps for a directional light. RenderDirectionalShadow cuts the camera's
 * depth range with ShadowSplitDistances and bounds each slice in light space with ShadowSliceBox.
 * CollectSplitCasters then fills that split's record in s_aSplit, and the record is reused while
 * camera and light stay put and HaveCasterListsChanged is clear. An orthographic projection is
 * fitted to the slice and the casters, the map is drawn through the manager, and
 * ShadowTextureMatrix projects it into the masks. The vectors in g_ShadowParameters are written
 * before each draw, so the order of these steps matters.
 */
#include "engine/render/shadowcascades.h"

#include "core/system/string.h"
#include "engine/render/camera.h"
#include "engine/render/canvasmanager.h"
#include "engine/render/cameramanager.h"
#include "engine/render/impostermanager.h"
#include "engine/render/light.h"
#include "engine/render/rendermanager.h"
#include "engine/render/shadowmanager.h"
#include "engine/render/shadowsettings.h"
#include "engine/system/node.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// One record per split, kept between passes so casters can be reused from frame to frame;
// ResetSplitCasters empties them all.
TShadowSplitCasters s_aSplit[SHADOW_SPLIT_LIMIT];

const TName s_NameProjection("Directional shadow projection", true);

constexpr f32 kDegreesToRadians = 0.017453292f;
constexpr f32 kRadiansToDegrees = 57.29578f;

// "Directional shadow buffer (split %d)", one name per split.
const TName& BufferStepName(u32 split)
{
    // A name whose id is zero has not been built yet, so each split's name is formatted once and
    // then reused; split must be below SHADOW_SPLIT_LIMIT.
    static TName s_aName[SHADOW_SPLIT_LIMIT];
    if (!s_aName[split].GetId())
    {
        char text[48];
        FormatStringN(text, sizeof text, "Directional shadow buffer (split %d)", split);
        s_aName[split] = TName(text, true);
    }
    return s_aName[split];
}

// The axis-aligned bounds of a box's corners through a matrix.
TBoundBox TransformedBounds(const TBoundBox& box, const TMatrix& m)
{
    // Starting from inverted extremes lets the first corner set both bounds.
    TBoundBox result{};
    result.minimum = TVector(FLT_MAX, FLT_MAX, FLT_MAX, 1.0f);
    result.maximum = TVector(-FLT_MAX, -FLT_MAX, -FLT_MAX, 1.0f);
    // Bits 0, 1 and 2 of the corner index pick maximum or minimum x, y and z: corner 5 is (max x,
    // min y, max z).
    for (u32 corner = 0; corner < 8; ++corner)
    {
        const TVector p = m.TransformPoint(TVector(corner & 1 ? box.maximum.x : box.minimum.x,
                                                   corner & 2 ? box.maximum.y : box.minimum.y,
                                                   corner & 4 ? box.maximum.z : box.minimum.z, 1.0f));
        result.minimum = TVector(std::min(result.minimum.x, p.x), std::min(result.minimum.y, p.y),
                                 std::min(result.minimum.z, p.z), 1.0f);
        result.maximum = TVector(std::max(result.maximum.x, p.x), std::max(result.maximum.y, p.y),
                                 std::max(result.maximum.z, p.z), 1.0f);
    }
    result.Update();
    return result;
}

// The fields of view (degrees) the camera draws with: read from its projection, which its fit
// may have widened beyond the lens's own angles.
void DrawnFieldsOfView(const TCamera& camera, f32& horizontal, f32& vertical)
{
    // A perspective projection holds 1/tan(fov/2) on its diagonal, so fov = 2 atan(1/s): s = 1
    // gives 90 degrees. A zero entry falls back to the camera's stored angle.
    const f32 sx = std::fabs(camera.m_Projection.aRow[0].x), sy = std::fabs(camera.m_Projection.aRow[1].y);
    horizontal = sx > 0.0f ? 2.0f * std::atan(1.0f / sx) * kRadiansToDegrees : camera.m_fHorizontalFov;
    vertical = sy > 0.0f ? 2.0f * std::atan(1.0f / sy) * kRadiansToDegrees : camera.m_fVerticalFov;
}

// A vector rotated by the view matrix (no translation), w 1.
TVector Rotated(const TMatrix& view, const TVector& v)
{
    // Multiplies the row vector by the matrix's upper 3x3 part only, so a direction is turned
    // without the view's translation.
    return TVector(v.x * view.aRow[0].x + v.y * view.aRow[1].x + v.z * view.aRow[2].x,
                   v.x * view.aRow[0].y + v.y * view.aRow[1].y + v.z * view.aRow[2].y,
                   v.x * view.aRow[0].z + v.y * view.aRow[1].z + v.z * view.aRow[2].z, 1.0f);
}
} // namespace

TShadowSplitCasters& SplitCasters(u32 split)
{
    // split must be below SHADOW_SPLIT_LIMIT.
    return s_aSplit[split];
}

void ResetSplitCasters()
{
    for (TShadowSplitCasters& record : s_aSplit)
    {
        // Clearing nValid makes the next CollectSplitCasters for each split rebuild its record
        // instead of reusing it.
        record.nValid = 0;
        record.aCaster.SetCount(0);
    }
}

bool SplitCastersHold(const TRenderObject* object)
{
    // Only valid records are searched; ResetSplitCasters leaves the others empty.
    for (const TShadowSplitCasters& record : s_aSplit)
        if (record.nValid)
            for (i32 i = 0; i < record.aCaster.GetCount(); ++i)
                if (record.aCaster[i] == object)
                    return true;
    return false;
}

u32 ShadowSplitCount(const TLight& light)
{
    // A non-zero global setting overrides every light's own count; the clamp turns 0 into 1 and 9
    // into 4.
    const i32 overridden = ShadowMapSplits();
    const i32 count = overridden ? overridden : light.m_nSplitCount;
    return static_cast<u32>(std::clamp<i32>(count, 1, SHADOW_SPLIT_LIMIT));
}

void ShadowSplitDistances(f32 nearClip, f32 farClip, u32 count, f32 weight, f32* distances)
{
    // Writes count + 1 entries, so distances needs room for SHADOW_SPLIT_LIMIT + 1.
    distances[0] = nearClip;
    distances[count] = farClip;
    for (u32 i = 1; i < count; ++i)
    {
        const f32 fraction = static_cast<f32>(i) / static_cast<f32>(count);
        // Blends a logarithmic cut with a uniform one; nearClip must be above zero for the ratio.
        // Near 1, far 100, count 2, weight 0.5 gives 0.5*10 + 0.5*50.5 = 30.25.
        distances[i] = weight * nearClip * std::pow(farClip / nearClip, fraction) +
                       (1.0f - weight) * (nearClip + (farClip - nearClip) * fraction);
    }
}

TBoundBox ShadowSliceBox(const TCamera& camera, f32 a, f32 b, const TMatrix& lightView)
{
    const TMatrix& place = camera.m_Placement;
    f32 horizontal, vertical;
    DrawnFieldsOfView(camera, horizontal, vertical);
    // Half-height per unit of distance, with the vertical angle widened by the margin: 60 degrees
    // becomes 62, giving a slope of tan 31 degrees, about 0.60.
    const f32 slope = std::tan((vertical + SHADOW_SPLIT_FOV_MARGIN) * 0.5f * kDegreesToRadians);
    TBoundBox box{};
    box.minimum = TVector(FLT_MAX, FLT_MAX, FLT_MAX, 1.0f);
    box.maximum = TVector(-FLT_MAX, -FLT_MAX, -FLT_MAX, 1.0f);
    for (f32 t : {a, b})
    {
        // At t = 10 that slope gives a half-height of about 6; the half-width scales it by the
        // ratio of the two angles.
        const f32 h = t * slope, w = h * (horizontal / vertical);
        for (u32 corner = 0; corner < 4; ++corner)
        {
            const f32 sx = corner & 1 ? w : -w, sy = corner & 2 ? h : -h;
            // The corner in world space: the placement's row 3 as origin, plus t along row 2, sx
            // along row 0 and sy along row 1.
            const TVector world(place.aRow[3].x + place.aRow[2].x * t + place.aRow[0].x * sx + place.aRow[1].x * sy,
                                place.aRow[3].y + place.aRow[2].y * t + place.aRow[0].y * sx + place.aRow[1].y * sy,
                                place.aRow[3].z + place.aRow[2].z * t + place.aRow[0].z * sx + place.aRow[1].z * sy,
                                1.0f);
            // All 8 corners (4 at distance a, 4 at distance b) are moved into light space, and the
            // box is taken there.
            const TVector p = lightView.TransformPoint(world);
            box.minimum = TVector(std::min(box.minimum.x, p.x), std::min(box.minimum.y, p.y),
                                  std::min(box.minimum.z, p.z), 1.0f);
            box.maximum = TVector(std::max(box.maximum.x, p.x), std::max(box.maximum.y, p.y),
                                  std::max(box.maximum.z, p.z), 1.0f);
        }
    }
    box.Update();
    return box;
}

void CollectSplitCasters(u32 split, const TCamera& camera, const TLight& light, const TMatrix& lightView, f32 a, f32 b,
                         const TBoundBox& slice, f32 distance)
{
    TShadowSplitCasters& record = s_aSplit[split];
    const TMatrix& place = camera.m_Placement;
    const TMatrix& lightWorld = *const_cast<TLight&>(light).GetMatrix();
    // Reuse needs a valid record, no caster-list change and the same slice distances. Camera and
    // light must each have moved within SHADOW_REUSE_MOVE, and their Z axes' dot products must
    // reach the turn limits.
    if (record.nValid && !TShadowManager::HaveCasterListsChanged() && record.fNear == a && record.fFar == b &&
        ShadowDistanceBetween(place.aRow[3], record.Camera.aRow[3]) <= SHADOW_REUSE_MOVE &&
        place.aRow[2].Dot(record.Camera.aRow[2]) >= SHADOW_REUSE_CAMERA_TURN &&
        ShadowDistanceBetween(lightWorld.aRow[3], record.Light.aRow[3]) <= SHADOW_REUSE_MOVE &&
        lightWorld.aRow[2].Dot(record.Light.aRow[2]) >= SHADOW_REUSE_LIGHT_TURN)
        return;
    record.nValid = 1;
    record.fNear = a;
    record.fFar = b;
    record.Camera = place;
    record.Light = lightWorld;
    TMatrix projection = camera.m_Projection;
    // Rewrites the depth terms so depth runs from 0 to 1 over a .. b. With a 10 and b 30 the terms
    // are 1.5 and -15, so z 10 maps to 0 and z 30 maps to 30/30 = 1.
    projection.aRow[2].z = b / (b - a);
    projection.aRow[3].z = -a * b / (b - a);
    record.ViewProjection = Matrix4Multiply(camera.m_View, projection);
    record.aCaster.SetCount(0);
    // Accumulates the casters' light-space sphere bounds; with no caster the box keeps its
    // inverted extremes.
    TVector low(FLT_MAX, FLT_MAX, FLT_MAX, 1.0f), high(-FLT_MAX, -FLT_MAX, -FLT_MAX, 1.0f);
    // The light's orientation alone: light-oriented boxes back to the world.
    TMatrix orientation = lightWorld;
    orientation.aRow[3] = TVector(0.0f, 0.0f, 0.0f, 1.0f);
    TMatrix turn = lightView;
    turn.aRow[3] = TVector(0.0f, 0.0f, 0.0f, 1.0f);
    ForEachRenderObject([&](TRenderObject* object) {
        if (!ShadowNodeOn(object) || !object->CastsShadow())
            return true;
        const TBoundBox& box = *object->GetBoundBox();
        const TMatrix& m = *object->GetMatrix();
        const TVector centre = m.TransformPoint(TVector(box.centre[0], box.centre[1], box.centre[2], 1.0f));
        // The camera-to-centre distance is reduced by the diagonal and not allowed below zero, so
        // a large object stays while part of it may be within reach.
        if (std::max(ShadowDistanceBetween(place.aRow[3], centre) - box.diagonal, 0.0f) > distance)
            return true;
        const TVector c = lightView.TransformPoint(centre);
        // A sphere radius in light space: half the local diagonal, scaled by the length of the
        // object's X axis.
        const f32 r = box.diagonal * m.aRow[0].Length() * 0.5f;
        // Only the x and y sides and the high-z side are tested. Objects at any lower light-space
        // z therefore pass, since their shadow can fall into the slice.
        if (c.x + r < slice.minimum.x || c.x - r > slice.maximum.x || c.y + r < slice.minimum.y ||
            c.y - r > slice.maximum.y || c.z - r > slice.maximum.z)
            return true;
        // Its bounds and the shadow they throw along the light, against the split's volume.
        TBoundBox turned = TransformedBounds(box, TMatrix::Multiply(m, turn));
        // Stretching only the maximum z makes the box cover the shadow thrown towards increasing
        // light-space z.
        turned.maximum.z += SHADOW_CASTER_STRETCH;
        turned.Update();
        // The box lies in the light's orientation; orientation rotates it back without
        // translation, so it is tested against the split's camera frustum.
        if (IsBoxInFrustum(turned, orientation, record.ViewProjection) == FRUSTUM_OUTSIDE)
            return true;
        low = TVector(std::min(low.x, c.x - r), std::min(low.y, c.y - r), std::min(low.z, c.z - r), 1.0f);
        high = TVector(std::max(high.x, c.x + r), std::max(high.y, c.y + r), std::max(high.z, c.z + r), 1.0f);
        record.aCaster.Add(object);
        return true;
    });
    // The box is rebuilt in full so that Update derives its other fields from the new extremes.
    record.Box = TBoundBox{};
    record.Box.minimum = low;
    record.Box.maximum = high;
    record.Box.Update();
}

void FillLightVectors(const TLight& light, u32 mask, const TCamera& camera, const TVector& position)
{
    const TMatrix& world = *const_cast<TLight&>(light).GetMatrix();
    const TMatrix& view = camera.m_View;
    TVector* v = g_ShadowParameters.aVector;
    // The position is fully transformed into camera space; the light's X and Y axes below are only
    // rotated.
    v[SHADOW_LIGHT_POSITION] = view.TransformPoint(position);
    v[SHADOW_LIGHT_AXIS] = view.TransformPoint(world.aRow[2]);
    const f32* channel = light.m_aChannel[mask];
    // mask picks one of the channel rows that SetChannel filled.
    v[SHADOW_CHANNEL] = TVector(channel[0], channel[1], channel[2], channel[3]);
    v[SHADOW_AXIS_X] = Rotated(view, world.aRow[0]);
    v[SHADOW_AXIS_Y] = Rotated(view, world.aRow[1]);
    // Softness goes in x and half of it in y.
    v[SHADOW_SOFTNESS] = TVector(light.m_fSoftness, light.m_fSoftness * 0.5f, 0.0f, 1.0f);
}

TMatrix ShadowTextureMatrix(const TMatrix& cameraToWorld, const TMatrix& viewProjection, f32 width, f32 height)
{
    // Each axis by its own size, so that maps that are not square keep their texel centres.
    TMatrix scaleBias(0.0f);
    scaleBias.aRow[0].x = 0.5f;
    scaleBias.aRow[1].y = -0.5f;
    scaleBias.aRow[2].z = 1.0f;
    // Maps clip x and y from -1..1 to 0..1, flipping y, and adds half a texel per axis: a
    // 1024-wide map adds 0.5/1024, about 0.00049, to x.
    scaleBias.aRow[3] = TVector(0.5f + 0.5f / width, 0.5f + 0.5f / height, 0.0f, 1.0f);
    // Camera space goes to world through the camera's placement, then through the light's
    // view-projection.
    return Matrix4Multiply(Matrix4Multiply(cameraToWorld, viewProjection), scaleBias);
}

void RenderDirectionalShadow(TShadowManager& manager, TLight& light, u32 mask, TCamera& camera)
{
    // The light takes the next shadow slot, so its channel has a 1 at that slot.
    TShadowManager::SetChannel(light, manager.GetShadowCount());
    const TMatrix& world = *light.GetMatrix();
    // The inverse of the light's world matrix, mapping world to light space.
    const TMatrix lightView = TMatrix::MultiplyInverse(TMatrix(1.0f), world);
    const u32 count = ShadowSplitCount(light);
    const f32 distance = manager.ShadowDistance(light);
    const f32 nearClip = camera.m_fNearClip > 0.0f ? camera.m_fNearClip : SHADOW_CAMERA_NEAR_MINIMUM;
    // The split range ends at whichever is nearer: the shadow distance or the camera's far clip.
    const f32 farClip = std::min(distance, camera.m_fFarClip);
    f32 d[SHADOW_SPLIT_LIMIT + 1];
    ShadowSplitDistances(nearClip, farClip, count, ShadowSplitWeight(), d);

    const TVector& at = world.aRow[3];
    const TVector& axis = world.aRow[2];
    // A point m_fRange back along the light's Z axis stands in as the light's position in the
    // parameter vectors.
    const TVector back(at.x - axis.x * light.m_fRange, at.y - axis.y * light.m_fRange, at.z - axis.z * light.m_fRange,
                       1.0f);
    FillLightVectors(light, mask, camera, back);
    TVector* v = g_ShadowParameters.aVector;
    const f32 fadeStart = light.m_fFadeFraction * distance;
    if (g_pCanvasManager)
        g_pCanvasManager->SetApertureSize(manager.GetMapWidth(), manager.GetMapHeight(), 0);

    // c is where the last drawn split ended. A skipped split leaves c unchanged, so the next drawn
    // split's range starts earlier and covers the gap.
    f32 c = d[0];
    for (u32 s = 0; s < count; ++s)
    {
        // Depth bias grows with the split index, so the third split gets 3 times m_fDepthBias; z
        // holds one texel of the map's width.
        v[SHADOW_BIAS] = TVector(static_cast<f32>(s + 1) * light.m_fDepthBias, 0.0f, 1.0f / manager.GetMapWidth(), 0.0f);
        const TBoundBox slice = ShadowSliceBox(camera, d[s], d[s + 1], lightView);
        v[SHADOW_RANGE] = TVector(c, d[s + 1], fadeStart, distance);
        CollectSplitCasters(s, camera, light, lightView, d[s], d[s + 1], slice, distance);
        TShadowSplitCasters& record = s_aSplit[s];
        // A split with no casters gets neither a map nor a projection.
        if (record.aCaster.GetCount() == 0)
            continue;
        // The map fits the slice where the casters are; it reaches back to the nearest caster.
        const f32 xmin = std::max(slice.minimum.x, record.Box.minimum.x);
        const f32 xmax = std::min(slice.maximum.x, record.Box.maximum.x);
        const f32 ymin = std::max(slice.minimum.y, record.Box.minimum.y);
        const f32 ymax = std::min(slice.maximum.y, record.Box.maximum.y);
        // Depth runs from the nearest caster's sphere to the slice's far side, so casters in front
        // of the slice still draw.
        const f32 zmin = record.Box.minimum.z, zmax = slice.maximum.z;
        // The tests are written negated so that a NaN extent is skipped too.
        if (!(xmax > xmin) || !(ymax > ymin) || !(zmax > zmin))
            continue;
        TMatrix orthographic(0.0f);
        // Maps x and y to -1..1 and z to 0..1. With xmin -10 and xmax 30 the scale is 0.05 and the
        // offset -0.5, so -10 maps to -1 and 30 maps to 1.
        orthographic.aRow[0].x = 2.0f / (xmax - xmin);
        orthographic.aRow[1].y = 2.0f / (ymax - ymin);
        orthographic.aRow[2].z = 1.0f / (zmax - zmin);
        orthographic.aRow[3] = TVector(-(xmax + xmin) / (xmax - xmin), -(ymax + ymin) / (ymax - ymin),
                                       -zmin / (zmax - zmin), 1.0f);
        const TMatrix viewProjection = Matrix4Multiply(lightView, orthographic);
        // The camera switches to the light's placement for the map; RenderShadows restores the
        // remembered camera afterwards.
        g_pCameraManager->UseDefaultCamera(world, nullptr);
        g_ShadowParameters.projection = viewProjection;
        if (g_pImposterManager)
        {
            g_pImposterManager->SetShadowShader(TShadowManager::ImposterShader());
            g_pImposterManager->SetShadowFlag(1);
        }
        // Order per split: draw the map, record its step and end the pass. Then the texture matrix
        // replaces the light projection for the projection pass.
        manager.RenderMap(record.aCaster.GetData(), static_cast<u32>(record.aCaster.GetCount()), 0);
        g_pRenderManager->RecordPipelineStep(BufferStepName(s), TShadowManager::BufferShader());
        manager.EndPass();
        g_ShadowParameters.projection =
            ShadowTextureMatrix(camera.m_Placement, viewProjection, manager.GetMapWidth(), manager.GetMapHeight());
        manager.RenderProjection();
        g_pRenderManager->RecordPipelineStep(s_NameProjection, TShadowManager::ProjectionShader());
        manager.EndPass();
        c = d[s + 1];
    }
    // Runs when the drawn splits stop short of the far clip. No map is drawn for this range; only
    // the projection runs, with the bias cleared.
    if (c < camera.m_fFarClip)
    {
        // Beyond the last drawn split (w 1).
        v[SHADOW_RANGE] = TVector(c, camera.m_fFarClip, fadeStart, distance);
        v[SHADOW_BIAS] = TVector(0.0f, 0.0f, 0.0f, 1.0f);
        manager.RenderProjection();
        manager.EndPass();
    }
    if (g_pCanvasManager)
        g_pCanvasManager->SetApertureToDevice();
}
