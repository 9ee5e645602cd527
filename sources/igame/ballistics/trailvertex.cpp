/*
 * The trail vertex format is built once, and each projectile's trail is written as camera-facing
 * quads of two triangles. A trail bent by a ricochet is split at the bounce point into two quads.
 * A straight trail gets one long quad plus two short crossing quads.
 */
#include "igame/ballistics/trailvertex.h"

#include "core/math/matrix.h"
#include "engine/render/meshdata.h"
#include "igame/ballistics/projectile.h"
#include "igame/ballistics/trailbatch.h"

#include <algorithm>

namespace
{
constexpr u32 TRAIL_COLOUR = 0xffffffffu;

TMeshDescription MakeFormat()
{
    TName("__Color", true);
    TName("__TexCoord", true);
    TName("__Pos", true);
    TMeshDescription format = {};
    format.nStride = sizeof(TTrailVertex);
    format.nElementCount = 3;
    format.aElement[0] = {offsetof(TTrailVertex, aPosition), MESH_USAGE_POSITION, MESH_TYPE_FLOAT3, 0};
    format.aElement[1] = {offsetof(TTrailVertex, aTexCoord), MESH_USAGE_TEXCOORD, MESH_TYPE_FLOAT2, 0};
    format.aElement[2] = {offsetof(TTrailVertex, nColour), MESH_USAGE_COLOUR, MESH_TYPE_COLOUR, 0};
    format.VertexLayout = TName("trail", true);
    return format;
}

TVector Add(const TVector& a, const TVector& b)
{
    return TVector(a.x + b.x, a.y + b.y, a.z + b.z, 1.0f);
}

TVector Sub(const TVector& a, const TVector& b)
{
    return TVector(a.x - b.x, a.y - b.y, a.z - b.z, 1.0f);
}

// Writes the quad of corners 1 to 4 as the triangles (1, 2, 3) and (1, 3, 4).
void Quad(TTrailBatch& batch, const TVector (&corner)[4], const f32 (&uv)[4][2])
{
    static constexpr u32 ORDER[TRAIL_QUAD_VERTICES] = {0, 1, 2, 0, 2, 3};
    TTrailVertex* out = batch.Reserve(TRAIL_QUAD_VERTICES);
    // A null from Reserve (no buffer, or the lock failed) drops only this quad; the trail's other
    // quads still try for room.
    if (!out)
        return;
    for (u32 i : ORDER)
        *out++ = {{corner[i].x, corner[i].y, corner[i].z}, {uv[i][0], uv[i][1]}, TRAIL_COLOUR};
}
} // namespace

const TMeshDescription& TrailVertexFormat()
{
    // Function-local static: the format is made on the first call and shared by every later
    // caller.
    static const TMeshDescription s_Format = MakeFormat();
    return s_Format;
}

void WriteTrail(const TProjectile& p, const TVector& camera, TTrailBatch& batch)
{
    TMatrix facing;
    // The matrix is oriented along the flight direction toward the camera; its X axis scaled by
    // the width gives s, the half-width offset, so corners sit at ±s from the centre line.
    facing.SetOrientation(p.direction, Sub(camera, p.position));
    const TVector s = facing.AxisX().Scaled(p.trailWidth);
    const TVector u = facing.AxisY().Scaled(p.trailWidth);
    if (p.HasBouncePoint())
    {
        // Progress splits the trail length across the bounce: with length 10 and progress 0.25, f
        // lies 2.5 past the bounce along the new direction and g lies 7.5 back along the old one.
        const f32 progress = p.trailProgress;
        const TVector& b = p.bouncePoint;
        const TVector before(p.bounceDirection[0], p.bounceDirection[1], p.bounceDirection[2], 1.0f);
        const TVector f = Add(b, p.direction.Scaled(p.trailLength * progress));
        const TVector g = Sub(b, before.Scaled(p.trailLength * (1.0f - progress)));
        // The U coordinates run from progress to 0 on the front part and from progress to 1 on the
        // back part, so the texture stays continuous through the bounce point.
        Quad(batch, {Add(b, s), Add(f, s), Sub(f, s), Sub(b, s)}, {{progress, 0}, {0, 0}, {0, 1}, {progress, 1}});
        Quad(batch, {Add(b, s), Add(g, s), Sub(g, s), Sub(b, s)}, {{progress, 0}, {1, 0}, {1, 1}, {progress, 1}});
        return;
    }
    // The trail grows with trailProgress until it reaches trailLength: progress 3 with length 10
    // draws 3 units.
    const f32 length = std::min(p.trailProgress, p.trailLength);
    const TVector& h = p.position;
    const TVector t = Sub(h, p.direction.Scaled(length));
    // m is the crossing point, TRAIL_CROSS_AT of the length behind the head: 3 units behind it for
    // a length of 10.
    const TVector m = Sub(h, p.direction.Scaled(length * TRAIL_CROSS_AT));
    Quad(batch, {Add(h, s), Add(t, s), Sub(t, s), Sub(h, s)}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Two quads reach from m one trail width along -u and +u, each spanning ±s. Their texture runs
    // from TRAIL_CROSS_AT at m to 0 at the far edge.
    Quad(batch, {Add(m, s), Add(Sub(m, u), s), Sub(Sub(m, u), s), Sub(m, s)},
               {{TRAIL_CROSS_AT, 0}, {0, 0}, {0, 1}, {TRAIL_CROSS_AT, 1}});
    Quad(batch, {Add(m, s), Add(Add(m, u), s), Sub(Add(m, u), s), Sub(m, s)},
         {{TRAIL_CROSS_AT, 0}, {0, 0}, {0, 1}, {TRAIL_CROSS_AT, 1}});
}
