/*
 * Owns a particle effect's particle array and runs its frame: the bound emitter emits and steps
 * the particles, then bounds, depth order and sub-effects follow. Storage is sized from the
 * emitter data's capacity and counted against a budget shared by every system. Free slots form a
 * list through nLink, which Emit and Move use. Update reports 1 when the effect is over, and
 * Render draws the system and its running sub-systems through the shared vertex stream.
 * Reinitialise rebuilds a system in place, so a pooled record can serve another effect and keep
 * its particle storage.
 */
#include "ifx/iparticlesystem.h"

#include "core/system/log.h"
#include "engine/render/camera.h"
#include "engine/render/rendercontext.h"
#include "engine/render/rendermanager.h"
#include "engine/render/shader.h"
#include "engine/render/shaderlink.h"
#include "engine/render/texture.h"
#include "engine/system/node.h"
#include "ifx/ifxparticlemanager.h"
#include "ifx/iparticleemitter.h"
#include "ifx/iparticleemitterdata.h"
#include "ifx/particlequad.h"
#include "ifx/particlevertexstream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
// The blend mode indexes this table: mode 0 is alpha blend, 1 add, 2 subtract, 3 multiply. Any
// other mode has no shader.
TShaderLink s_aBlendShader[] = {TShaderLink("Shader_particle_alphablend"), TShaderLink("Shader_particle_add"),
                                TShaderLink("Shader_particle_subtract"),
                                TShaderLink("Shader_particle_multiply")};
TShaderLink s_ShadowShader("Shader_particle_shadow");
const TName s_NameShadowBuffer("shadow_buffer", true);
const TName s_NameDAlphaBlend("DAlphaBlend", true);

// The distances beyond which particles of lower ranks are left out.
constexpr f32 LOD_DISTANCE[] = {800.0f, 400.0f, 200.0f, 100.0f};
// Each level is the lowest rank still drawn beyond the matching distance. At 500 units the level
// is 10, so 6 of the 16 ranks are drawn. Within 100 units every rank is drawn.
constexpr u32 LOD_LEVEL[] = {12, 10, 6, 3};

void SetBox(TBoundBox& box, const TVector& low, const TVector& high)
{
    box.minimum = TVector(low.x, low.y, low.z, 1.0f);
    box.maximum = TVector(high.x, high.y, high.z, 1.0f);
    box.Update();
}

void MergeBox(TBoundBox& box, const TBoundBox& other)
{
    SetBox(box,
           TVector(std::min(box.minimum.x, other.minimum.x), std::min(box.minimum.y, other.minimum.y),
                   std::min(box.minimum.z, other.minimum.z), 1.0f),
           TVector(std::max(box.maximum.x, other.maximum.x), std::max(box.maximum.y, other.maximum.y),
                   std::max(box.maximum.z, other.maximum.z), 1.0f));
}
} // namespace

void TransformParticleBox(const TBoundBox& box, const TMatrix& matrix, TBoundBox& out)
{
    const TVector& low = box.minimum;
    const TVector& high = box.maximum;
    // All eight corners are transformed, and the box around them is taken, so rotations still get
    // a box that contains the whole original box.
    for (u32 c = 0; c < 8; ++c)
    {
        const TVector corner = matrix.TransformPoint(
            TVector(c & 1 ? high.x : low.x, c & 2 ? high.y : low.y, c & 4 ? high.z : low.z, 1.0f));
        if (c == 0)
            out.minimum = out.maximum = corner;
        out.minimum = TVector(std::min(out.minimum.x, corner.x), std::min(out.minimum.y, corner.y),
                              std::min(out.minimum.z, corner.z), 1.0f);
        out.maximum = TVector(std::max(out.maximum.x, corner.x), std::max(out.maximum.y, corner.y),
                              std::max(out.maximum.z, corner.z), 1.0f);
    }
    out.Update();
}

u32 ParticleLodLevel(f32 distance)
{
    for (u32 i = 0; i < std::size(LOD_DISTANCE); ++i)
        if (distance > LOD_DISTANCE[i])
            return LOD_LEVEL[i];
    return 0;
}

// New systems start with no particles, an empty free list and running state. The camera distance
// is -1 until measured.
TParticleSystem::TParticleSystem()
    : m_nFlags(1), pEmitter(nullptr), m_nLive(0), m_nFreeHead(PARTICLE_LIST_END),
      m_fCameraDistance(-1.0f), aTexture{}, m_nState(PARTICLE_SYSTEM_RUNNING),
      m_nSubSystemCount(0), aSubSystem{}
{
    // A placeholder box two units wide around the origin, until UpdateBounds measures one.
    SetBox(LocalBounds, TVector(-1.0f, -1.0f, -1.0f, 1.0f), TVector(1.0f, 1.0f, 1.0f, 1.0f));
    WorldBounds.Copy(LocalBounds);
}

TIParticleSystem::TIParticleSystem() = default;

namespace
{
// The particles every system holds storage for, against PARTICLE_BUDGET.
i32 s_nReserved = 0;

// Storage the cluster supplies (foreign) is not counted. Only arrays this system allocated count
// against the budget.
i32 OwnedCapacity(const DArray<TParticle>& particles)
{
    return particles.IsOwned() ? particles.GetCapacity() : 0;
}

void FreeStorage(DArray<TParticle>& particles)
{
    s_nReserved -= OwnedCapacity(particles);
    particles.Free();
}
} // namespace

TIParticleSystem::~TIParticleSystem()
{
    FreeStorage(aParticle);
}

i32 TIParticleSystem::GetReservedParticles()
{
    return s_nReserved;
}

TIParticleEmitterData* TIParticleSystem::Data() const
{
    return pEmitter ? static_cast<TIParticleEmitterData*>(pEmitter->pEmitterData) : nullptr;
}

void TIParticleSystem::Bind(TParticleEmitter* emitter)
{
    pEmitter = emitter;
    if (!emitter)
        return;
    emitter->pSystem = this;
    if (TIParticleEmitterData* data = Data())
        for (u32 i = 0; i < PARTICLE_TEXTURE_COUNT; ++i)
            aTexture[i] = data->aTexture[i];
}

void TIParticleSystem::SetTexture(TTexture* texture, u32 index)
{
    if (index < PARTICLE_TEXTURE_COUNT)
        aTexture[index] = texture;
}

u32 TIParticleSystem::IsRunning()
{
    return pEmitter ? pEmitter->IsRunning() : 0;
}

void TIParticleSystem::ResetParticles()
{
    TIParticleEmitterData* data = Data();
    i32 count = data ? data->GetParticleCapacity() : 0;
    const char* const prefix = "TIParticleSystem::ResetParticles(): error: ";
    const i32 held = OwnedCapacity(aParticle);
    // Storage only grows here: a smaller capacity leaves the held storage as it is and just
    // shortens the count.
    if (count > held)
    {
        // Spawned effects and their sub-effects each take an array: data asking for the most of
        // every one would hold gigabytes.
        const i32 room = PARTICLE_BUDGET - (s_nReserved - held);
        if (count > room)
        {
            TLog::Print(g_pSystemLog, LOG_ERROR, prefix, "'%s': %d particles cut to %d: all effects hold %d",
                        data->GetNameText(), count, room > held ? room : held, PARTICLE_BUDGET);
            count = room > held ? room : held;
        }
        // If allocation fails, the count falls back to the held capacity and the budget is left
        // unchanged.
        if (count > held && aParticle.TrySetCapacity(count))
            s_nReserved += count - held;
        else if (count > held)
        {
            TLog::Print(g_pSystemLog, LOG_ERROR, prefix, "no memory for %d particles", count);
            count = held;
        }
    }
    aParticle.SetCount(count);
    const i32 size = aParticle.GetCount();
    if (size)
        std::memset(aParticle.GetData(), 0, size * sizeof(TParticle));
    // Slot i links to i - 1, and slot 0 links to -1, which ends the list. The head is the last
    // index, so Emit fills slots from the top down.
    for (i32 i = 0; i < size; ++i)
    {
        aParticle[i].fAge = PARTICLE_FREE;
        aParticle[i].nLink = i - 1;
    }
    m_nFreeHead = size - 1;
    m_nLive = 0;
}

void TIParticleSystem::ForgetLoadedParticles()
{
    // Marking the array foreign first means the cluster's memory is never freed here and never
    // counted in the budget.
    aParticle.MarkForeign();
    aParticle.Attach(nullptr, 0);
    m_nFreeHead = PARTICLE_LIST_END;
    m_nLive = 0;
}

void TIParticleSystem::FreeParticles()
{
    FreeStorage(aParticle);
    m_nFreeHead = PARTICLE_LIST_END;
    m_nLive = 0;
}

void TIParticleSystem::Reinitialise(bool keepParticles)
{
    // Kept, the particle storage serves the next effect: spawning allocates nothing then.
    DArray<TParticle> particles;
    // The storage is moved out before the destructor runs, because the destructor would free it.
    // After rebuilding, it is moved back in.
    particles.Swap(aParticle);
    // Kept storage has a count of 0 but keeps its capacity and its share of the budget. The next
    // Start then refills it in ResetParticles without allocating.
    if (keepParticles)
        particles.SetCount(0);
    else
        FreeStorage(particles);
    this->~TIParticleSystem();
    new (this) TIParticleSystem();
    aParticle.Swap(particles);
}

void TIParticleSystem::Start()
{
    // A system without an emitter, or one already running, is left alone, and so are its
    // sub-systems.
    if (IsRunning() || !pEmitter)
        return;
    if (aParticle.GetCount() == 0)
        ResetParticles();
    pEmitter->Start();
    // A pre-advance runs if the drawn value could be non-zero: a base or a spread other than 0.
    if (TIParticleEmitterData* data = Data())
        if (data->PreAdvance.fBase != 0.0f || data->PreAdvance.fSpread != 0.0f)
            Emitter()->PreSimulate(data->PreAdvance.Draw(), PARTICLE_PRE_ADVANCE_STEP);
    // Only sub-systems with non-zero flags start. The count is clamped to the array's size.
    for (i32 i = 0; i < std::clamp<i32>(m_nSubSystemCount, 0, PARTICLE_SUB_EMITTER_CAPACITY); ++i)
        if (aSubSystem[i] && aSubSystem[i]->m_nFlags)
            aSubSystem[i]->Start();
}

void TIParticleSystem::Stop(u32 flag)
{
    if (!IsRunning())
        return;
    pEmitter->Stop();
    for (i32 i = 0; i < std::clamp<i32>(m_nSubSystemCount, 0, PARTICLE_SUB_EMITTER_CAPACITY); ++i)
        if (aSubSystem[i] && aSubSystem[i]->m_nFlags)
            aSubSystem[i]->Stop(flag);
}

void TIParticleSystem::Restart()
{
    Stop(1);
    ResetParticles();
    Start();
}

void TIParticleSystem::SortByDepth(const TCamera* camera)
{
    const TVector& eye = camera->m_Placement.Translation();
    // Only live neighbours trade places: a free slot stays where the free list expects it.
    i32 previous = -1;
    for (i32 i = 0; i < aParticle.GetCount(); ++i)
    {
        TParticle& p = aParticle[i];
        if (p.IsFree())
            continue;
        const f32 dx = p.aPosition[0] - eye.x, dy = p.aPosition[1] - eye.y, dz = p.aPosition[2] - eye.z;
        p.fCameraDistance = dx * dx + dy * dy + dz * dz;
        // One pass moves farther particles toward the front, comparing squared distances. A
        // particle moves at most one live place forward per call, so the order settles over
        // several calls.
        if (previous >= 0 && aParticle[previous].fCameraDistance < p.fCameraDistance)
            std::swap(aParticle[previous], p);
        previous = i;
    }
}

void TIParticleSystem::UpdateBounds(i32 live, const f32* minimum, const f32* maximum)
{
    TIParticleEmitterData* data = Data();
    const TMatrix& node = *pEmitter->GetNode()->GetWorldMatrix();
    // With nothing alive, the box is a two-unit cube around the data's local offset, carried into
    // the world by the node.
    if (live == 0)
    {
        const TVector& centre = data->m_LocalMatrix.Translation();
        SetBox(LocalBounds, TVector(centre.x - 1.0f, centre.y - 1.0f, centre.z - 1.0f, 1.0f),
               TVector(centre.x + 1.0f, centre.y + 1.0f, centre.z + 1.0f, 1.0f));
        TransformParticleBox(LocalBounds, node, WorldBounds);
        return;
    }
    // The box grows by the largest base or spread of any size axis, plus a margin, so quads at the
    // edge stay inside it.
    f32 largest = 0.0f;
    for (const TParticleRange& size : data->aSize)
        largest = std::max({largest, size.fBase, size.fSpread});
    const f32 grow = largest * PARTICLE_BOUNDS_SIZE_FACTOR + PARTICLE_BOUNDS_MARGIN;
    SetBox(LocalBounds, TVector(minimum[0] - grow, minimum[1] - grow, minimum[2] - grow, 1.0f),
           TVector(maximum[0] + grow, maximum[1] + grow, maximum[2] + grow, 1.0f));
    // Local-space positions are relative to the node and need its matrix. World-space positions
    // already give the world box.
    if (data->m_nFlags & PARTICLE_LOCAL_SPACE)
        TransformParticleBox(LocalBounds, node, WorldBounds);
    else
        WorldBounds.Copy(LocalBounds);
}

u32 TIParticleSystem::Update(f32 dt)
{
    // A zero step does no work and reports the effect as not finished.
    if (dt == 0.0f)
        return 0;
    TIParticleEmitter* emitter = Emitter();
    // Without an emitter or data the effect counts as finished, so the pool can release it.
    if (!emitter || !Data())
        return 1;
    // An emitter running with no storage gets its array before any emission.
    if (aParticle.GetCount() == 0 && emitter->IsRunning())
        ResetParticles();
    // The emitter's time scale, drawn at Start, speeds or slows both emission and particle motion.
    const f32 scaled = dt * emitter->m_fTimeScale;
    emitter->Advance(scaled);
    f32 minimum[3] = {}, maximum[3] = {};
    m_nLive = emitter->StepParticles(scaled, minimum, maximum);
    if (Data()->m_nFlags & PARTICLE_DEPTH_SORT)
        if (const TCamera* camera = ParticleCamera())
            SortByDepth(camera);
    UpdateBounds(m_nLive, minimum, maximum);

    u32 merged = 0;
    for (i32 i = 0; i < std::clamp<i32>(m_nSubSystemCount, 0, PARTICLE_SUB_EMITTER_CAPACITY); ++i)
    {
        TParticleSystem* sub = aSubSystem[i];
        // A sub-system counts only while running and either holding live particles or still
        // emitting. Its box is merged into this one.
        if (!sub || sub->m_nState != PARTICLE_SYSTEM_RUNNING || (sub->m_nLive == 0 && !sub->IsRunning()))
            continue;
        MergeBox(WorldBounds, sub->WorldBounds);
        ++merged;
    }
    // The effect is over only when it has no live particles, its emitter has stopped and no
    // sub-system counted above.
    return m_nLive == 0 && !emitter->IsRunning() && merged == 0 ? 1 : 0;
}

TShader* TIParticleSystem::GetShader()
{
    TIParticleEmitterData* data = Data();
    if (!data || data->m_nBlendMode >= std::size(s_aBlendShader))
        return nullptr;
    return s_aBlendShader[data->m_nBlendMode].Get();
}

void TIParticleSystem::Render(TRenderContext* context)
{
    // The shadow pass draws with the shadow shader, and only while the module-wide shadow switch
    // is on.
    const bool shadow = context && context->GetPassName() == s_NameShadowBuffer;
    if (shadow && !ParticleShadowsEnabled())
        return;
    const auto draw = [&](TIParticleSystem* system) {
        TShader* shader = shadow ? s_ShadowShader.Get() : system->GetShader();
        if (!shader)
            return;
        // The pass's defines are copied onto the particle shader, then the alpha-blend define is
        // removed.
        if (context && context->GetShader())
            shader->CopyDefines(*context->GetShader());
        shader->RemoveDefine(s_NameDAlphaBlend);
        DrawParticles(system, shader);
    };
    draw(this);
    for (i32 i = 0; i < std::clamp<i32>(m_nSubSystemCount, 0, PARTICLE_SUB_EMITTER_CAPACITY); ++i)
        if (aSubSystem[i] && aSubSystem[i]->m_nState == PARTICLE_SYSTEM_RUNNING)
            draw(static_cast<TIParticleSystem*>(aSubSystem[i]));
    // The stream is flushed once, after the system and its sub-systems have all written their
    // quads.
    TParticleVertexStream::Get().Flush();
}

void TIParticleSystem::DrawParticles(TIParticleSystem* system, TShader* shader)
{
    TIParticleEmitterData* data = system->Data();
    // The render manager's camera comes first, and the scene camera is used only if it has none.
    TCamera* camera = g_pRenderManager ? g_pRenderManager->GetCurrentCamera() : nullptr;
    if (!camera)
        camera = ParticleCamera();
    if (!data || !camera || (data->m_nFlags & PARTICLE_NEVER_DRAWN) || system->m_nLive == 0)
        return;
    const TVector& eye = camera->m_Placement.Translation();
    const f32* centre = system->WorldBounds.centre;
    const f32 dx = centre[0] - eye.x, dy = centre[1] - eye.y, dz = centre[2] - eye.z;
    // The LOD level comes from the distance to the centre of the world box, so every particle of
    // the system shares one level.
    const u32 level = ParticleLodLevel(std::sqrt(dx * dx + dy * dy + dz * dz));

    // Rotation modes other than 0 and 1 leave every particle out.
    if (data->m_nQuadRotationMode > PARTICLE_ROTATION_ANGLE)
        return;
    TParticleVertexStream& stream = TParticleVertexStream::Get();
    TTexture* colour = system->aTexture[0];
    stream.Switch(shader, colour);
    for (TTexture* texture : system->aTexture)
        if (texture)
            texture->Require();
    shader->SetTexture(PARTICLE_COLOUR_SLOT, colour);
    shader->SetTexture(PARTICLE_NORMAL_SLOT, system->aTexture[1]);
    shader->SetTexture(PARTICLE_MASK_SLOT, system->aTexture[2]);
    const TParticleQuadWriter writer(*data, *system->pEmitter->GetNode()->GetWorldMatrix(), *camera, colour);
    for (i32 i = 0; i < system->aParticle.GetCount(); ++i)
    {
        const TParticle& p = system->aParticle[i];
        // Free slots and ranks below the level are skipped. At level 3, ranks 0 to 2 are never
        // drawn.
        if (p.IsFree() || (p.nLodRank & 0xFF) < level)
            continue;
        TParticleVertex* quad = stream.Reserve();
        // A full stream returns null, and the rest of this system's particles are not drawn this
        // frame.
        if (!quad)
            return;
        writer.Write(p, quad);
    }
}
