/*
 * Keeps the particle objects (emitter data, animations, emitters, global areas, systems, node
 * systems), each list holding loaded items from the cluster image first and run-time items after
 * `GetLoadedCount()`. It also runs a fixed-size pool of spawned effects, where each
 * `TParticlePoolRecord` owns a node, an emitter and a system. `Spawn` takes a free or new record,
 * binds it to emitter data and recurses into sub-emitters. `Update` advances the list systems and
 * pool systems each frame, releasing finished pool effects and collecting the rest into `m_aFrame`
 * with their camera distances. The cluster load and unload hooks flush the pool, detach run-time
 * objects from their nodes and re-check loaded objects, and one shared critical section guards
 * spawn, release, update and load.
 */
#include "ifx/ifxparticlemanager.h"

#include "core/cluster/cluster.h"
#include "core/cluster/clusterloadhook.h"
#include "core/system/criticalsection.h"
#include "directx/render/dxloadedarray.h"
#include "engine/render/camera.h"
#include "engine/render/canvasmanager.h"
#include "engine/render/device.h"
#include "engine/render/renderqueue.h"
#include "engine/render/renderscene.h"
#include "engine/render/renderscenemanager.h"
#include "engine/system/managermanager.h"
#include "engine/system/nodemanager.h"
#include "engine/system/resourcemanager.h"
#include "engine/system/statemanager.h"
#include "ifx/particletypes.h"
#include "ifx/particlevertexstream.h"

#include <cstring>
#include <new>

TParticleManager* g_pParticleManager = nullptr;

namespace
{
// Made with the other start-up registrations, before the program proper starts.
TCriticalSection& ParticleSection()
{
    static TCriticalSection s_Section;
    return s_Section;
}
// Calling the accessor during static initialisation makes the section exist before any
// `TParticleLock` can run.
[[maybe_unused]] TCriticalSection& s_SectionAtStart = ParticleSection();

TIFXParticleManager s_Manager;
// The registration runs at start-up only to initialise this constant; it passes the address of the
// global pointer together with the single manager instance.
const i32 s_nRegistered = TManagerManager::RegisterManager("Particle", "IFX", &g_pParticleManager,
                                                           static_cast<TParticleManager*>(&s_Manager));

u32 s_nShadowsEnabled = 1;

// Name of the render queue that `CreateNodeSystem` looks up in the first render scene.
const TName s_NameAlphaBlend("Alpha blend", true);

// The values after a global area's force area.
constexpr f32 GLOBAL_AREA_VALUES[3] = {0.0f, 1.0f, 0.5f};

// Hands a list's item array, foreign part and loaded array to `TakeLoadedArray`, with the count
// the cluster reports.
template <class T> void Take(TParticleList<T>& list, i32 count)
{
    TakeLoadedArray(list.aItem, list.aForeign, list.aLoaded, count);
}
} // namespace

u32 ParticleShadowsEnabled()
{
    return s_nShadowsEnabled;
}

void SetParticleShadowsEnabled(u32 enabled)
{
    s_nShadowsEnabled = enabled;
}

TParticleLock::TParticleLock()
{
    ParticleSection().Enter();
}

TParticleLock::~TParticleLock()
{
    ParticleSection().Leave();
}

TIFXParticleManager::TIFXParticleManager()
    : m_fLODFactor(1.0f), m_nEnabled(1), m_nSuspend(0), m_nClusterLoaded(0), m_apRecord{},
      m_nHighWater(0), m_aPosition{}
{
    // With no cluster at construction the loaded arrays are not registered, so no image fills them
    // and every list holds only run-time items.
    if (!g_pCluster)
        return;
    // Each list's `aLoaded` is registered with its declaration, so the cluster can point it at the
    // loaded objects of that type.
    RegisterArray(&ParticleEmitterDataDecl(), &m_EmitterData.aLoaded);
    RegisterArray(&ParticleEmitterAnimationDecl(), &m_Animation.aLoaded);
    RegisterArray(&ParticleEmitterDecl(), &m_Emitter.aLoaded);
    RegisterArray(&ParticleGlobalAreaDecl(), &m_GlobalArea.aLoaded);
    RegisterArray(&ParticleSystemDecl(), &m_System.aLoaded);
    // The writer's words where a loaded system's particle array lives mean nothing here: gone
    // as the fix-up makes the object, before anything reads or frees them.
    SetClusterLoadHook(PARTICLE_SYSTEM_TYPE_ID,
                       [](void* object) { static_cast<TIParticleSystem*>(object)->ForgetLoadedParticles(); });
    RegisterArray(&ParticleNodeSystemDecl(), &m_NodeSystem.aLoaded);
}

TIFXParticleManager::~TIFXParticleManager()
{
    // At exit the nodes and queues may be gone, and the manager system locked: the objects let
    // go of them without telling them.
    const auto forget = [](auto& list) {
        for (i32 i = list.GetLoadedCount(); i < list.GetCount(); ++i)
            list.Get(i)->pNode = nullptr;
    };
    forget(m_Emitter);
    forget(m_GlobalArea);
    forget(m_NodeSystem);
    // Node systems also drop their render queue and their `pPrev`/`pNext` links, so nothing
    // reaches a queue that may already be gone.
    for (i32 i = m_NodeSystem.GetLoadedCount(); i < m_NodeSystem.GetCount(); ++i)
    {
        TIParticleNodeSystem* nodeSystem = m_NodeSystem.Get(i);
        nodeSystem->pRenderQueue = nullptr;
        nodeSystem->pPrev = nodeSystem->pNext = nullptr;
    }
    // Records exist for indices below `m_nHighWater` and are owned here. `Emitter.pNode` points at
    // the record's own `Node` (attached in `Spawn`) and is cleared before the record is deleted,
    // as with the list objects above.
    for (TParticlePoolRecord*& record : m_apRecord)
    {
        if (!record)
            continue;
        record->Emitter.pNode = nullptr;
        delete record;
        record = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Lists

TParticleEmitterData* TIFXParticleManager::CreateEmitterData(const u32* nameId)
{
    // Run-time items are appended after the loaded ones; `nameId` is dereferenced, so it must not
    // be null.
    TIParticleEmitterData* data = m_EmitterData.aItem.Add();
    data->m_Name.SetId(*nameId);
    return data;
}

TParticleEmitterAnimation* TIFXParticleManager::CreateEmitterAnimation(const u32* nameId)
{
    TIParticleEmitterAnimation* animation = m_Animation.aItem.Add();
    animation->m_Name.SetId(*nameId);
    return animation;
}

TParticleEmitter* TIFXParticleManager::CreateEmitter(TNode* node, TParticleEmitterData* data)
{
    TIParticleEmitter* emitter = m_Emitter.aItem.Add();
    if (node)
        node->AddObject(emitter);
    emitter->SetEmitterData(data);
    return emitter;
}

TParticleGlobalArea* TIFXParticleManager::CreateGlobalArea(TNode* node)
{
    TIParticleGlobalArea* area = m_GlobalArea.aItem.Add();
    if (node)
        node->AddObject(area);
    // Copies the three default values that follow the force area into the new area.
    std::memcpy(area->aValue, GLOBAL_AREA_VALUES, sizeof area->aValue);
    return area;
}

TParticleSystem* TIFXParticleManager::CreateSystem(TParticleEmitter* emitter)
{
    TIParticleSystem* system = m_System.aItem.Add();
    system->Bind(emitter);
    return system;
}

TParticleNodeSystem* TIFXParticleManager::CreateNodeSystem(TNode* node, TParticleEmitterData* data,
                                                           TTexture* colour)
{
    TIParticleNodeSystem* nodeSystem = m_NodeSystem.aItem.Add();
    nodeSystem->pEmitterData = data;
    DArray<TRenderScene*>& scenes = g_pRenderSceneManager->Scenes();
    // With no render scene the node system gets no queue.
    if (scenes.GetCount() > 0)
        nodeSystem->SetQueue(scenes[0]->FindQueue(s_NameAlphaBlend));
    if (node)
        node->AddObject(nodeSystem);
    // A colour texture replaces the texture set, and normal and mask are cleared; with a null
    // colour the textures are left as they were.
    if (colour)
    {
        nodeSystem->pColor = colour;
        nodeSystem->pNormal = nullptr;
        nodeSystem->pMask = nullptr;
    }
    return nodeSystem;
}

// Returns 0 and fills `data`/`count` for a known particle type, and returns 1 otherwise.
i32 TIFXParticleManager::GetArray(u32 typeId, void*& data, i32& count)
{
    switch (typeId)
    {
    case PARTICLE_EMITTER_DATA_TYPE_ID:
        ShowArray(m_EmitterData.aItem, data, count);
        break;
    case PARTICLE_EMITTER_ANIMATION_TYPE_ID:
        ShowArray(m_Animation.aItem, data, count);
        break;
    case PARTICLE_EMITTER_TYPE_ID:
        ShowArray(m_Emitter.aItem, data, count);
        break;
    case PARTICLE_GLOBAL_AREA_TYPE_ID:
        ShowArray(m_GlobalArea.aItem, data, count);
        break;
    case PARTICLE_SYSTEM_TYPE_ID:
        ShowArray(m_System.aItem, data, count);
        break;
    case PARTICLE_NODE_SYSTEM_TYPE_ID:
        ShowArray(m_NodeSystem.aItem, data, count);
        break;
    default:
        return 1;
    }
    return 0;
}

// The pointer is ignored: the loaded objects already sit in the registered `aLoaded` arrays, and
// `Take` only adopts `count` of them.
i32 TIFXParticleManager::SetArray(u32 typeId, void*, i32 count)
{
    switch (typeId)
    {
    case PARTICLE_EMITTER_DATA_TYPE_ID:
        Take(m_EmitterData, count);
        break;
    case PARTICLE_EMITTER_ANIMATION_TYPE_ID:
        Take(m_Animation, count);
        break;
    case PARTICLE_EMITTER_TYPE_ID:
        Take(m_Emitter, count);
        break;
    case PARTICLE_GLOBAL_AREA_TYPE_ID:
        Take(m_GlobalArea, count);
        break;
    case PARTICLE_SYSTEM_TYPE_ID:
        Take(m_System, count);
        break;
    case PARTICLE_NODE_SYSTEM_TYPE_ID:
        Take(m_NodeSystem, count);
        break;
    default:
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Suspension

void TIFXParticleManager::Suspend(i32 value, i32 absolute)
{
    // In absolute mode only a value of 1 suspends; any other value clears the count. In relative
    // mode a value of 0 decrements and anything else increments, e.g. two `Suspend(1,0)` calls
    // give 2, then `Suspend(0,0)` gives 1.
    if (absolute)
        m_nSuspend = value == 1 ? 1 : 0;
    else if (value == 0)
        --m_nSuspend;
    else
        ++m_nSuspend;
}

// ---------------------------------------------------------------------------------------------
// The spawn pool

void TIFXParticleManager::ResetRecord(TParticlePoolRecord& record, bool freeParticles)
{
    // `freeParticles` is inverted for `Reinitialise`: spawn and release pass false, while cluster
    // load passes true.
    record.System.Reinitialise(!freeParticles);
    record.System.m_nState = PARTICLE_SYSTEM_RELEASED;
    record.Emitter.ResetState();
}

TParticleSystem* TIFXParticleManager::SpawnEffect(TParticleEmitterData* data, TTexture* colour,
                                                  TTexture* normal, TTexture* mask, const TMatrix* matrix,
                                                  TNode* parent)
{
    TParticleLock lock;
    // One slot for the top effect plus one for each sub-emitter level that `Spawn` allows.
    TParticleEmitterData* path[PARTICLE_SUB_EMITTER_DEPTH + 1];
    return Spawn(data, colour, normal, mask, matrix, parent, 0, path);
}

TParticleSystem* TIFXParticleManager::Spawn(TParticleEmitterData* data, TTexture* colour, TTexture* normal,
                                            TTexture* mask, const TMatrix* matrix, TNode* parent, u32 depth,
                                            TParticleEmitterData** path)
{
    // A null `data` or a full pool gives nullptr, including for sub-spawns.
    if (!data || m_aActive.GetCount() == PARTICLE_POOL_SIZE)
        return nullptr;
    u16 index;
    // Freed indices are reused last-in first-out. A new record is made only when the free list is
    // empty; then every existing record is active, so `m_nHighWater` equals the active count and
    // stays below `PARTICLE_POOL_SIZE`.
    if (m_aFree.GetCount() > 0)
    {
        index = m_aFree[m_aFree.GetCount() - 1];
        m_aFree.SetCount(m_aFree.GetCount() - 1);
    }
    else
    {
        index = static_cast<u16>(m_nHighWater++);
        m_apRecord[index] = new TParticlePoolRecord();
        m_apRecord[index]->Node.m_Name = TName("particle_effect", true);
    }
    TParticlePoolRecord& record = *m_apRecord[index];
    ResetRecord(record, false);
    TNode& node = record.Node;
    node.m_Vector = TVector(0.0f, 0.0f, 0.0f, 0.0f);
    node.m_nFlags &= ~NODE_DEFERRED;
    // `m_aPosition` maps a record index to its slot in `m_aActive`; `Release` keeps the two in
    // step.
    m_aPosition[index] = static_cast<u16>(m_aActive.GetCount());
    m_aActive.Add(index);

    // Sub-effects pass the parent effect's node here. A top-level call with a null parent needs a
    // non-null `matrix`.
    if (parent)
        parent->AddChild(&node);
    else
        node.SetWorldMatrix(*matrix, TNode::OrdinaryCause());
    node.Enable(1, 0);
    // A reused record's emitter can still be on this node, so it is added only when it is not.
    if (record.Emitter.pNode != &node)
        node.AddObject(&record.Emitter);
    record.Emitter.SetEmitterData(data);
    record.System.Bind(&record.Emitter);
    record.System.SetTexture(colour, 0);
    record.System.SetTexture(normal, 1);
    record.System.SetTexture(mask, 2);
    record.System.m_nState = PARTICLE_SYSTEM_RUNNING;
    record.System.Start();

    // The sub-effects hang on this effect's node. A data met again on the way down (a cycle of
    // stored links), or one more than 8 levels down, is not spawned.
    path[depth] = data;
    auto* walk = static_cast<TIParticleEmitterData*>(data);
    for (u32 i = 0; i < walk->SubEmitterCount(); ++i)
    {
        TParticleEmitterData* sub = data->aSubEmitter[i];
        bool cycle = depth + 1 > PARTICLE_SUB_EMITTER_DEPTH;
        for (u32 d = 0; d <= depth && !cycle; ++d)
            cycle = path[d] == sub;
        if (!sub || cycle)
            continue;
        TParticleSystem* spawned = Spawn(sub, colour, normal, mask, matrix, &node, depth + 1, path);
        // A sub-spawn refused because the pool is full still takes a slot, holding nullptr.
        record.System.aSubSystem[record.System.m_nSubSystemCount++] = spawned;
    }
    return &record.System;
}

// `position` is a slot in `m_aActive`, not a record index. Sub-effects of the released effect stay
// active as their own records.
void TIFXParticleManager::Release(u32 position)
{
    TParticleLock lock;
    const u16 index = m_aActive[position];
    TParticlePoolRecord& record = *m_apRecord[index];
    if (record.Node.pParent)
        record.Node.DetachFromParent();
    record.Node.Enable(0, 0);
    record.System.m_nState = PARTICLE_SYSTEM_RELEASED;
    TParticleSystem* released = &record.System;
    for (i32 i = 0; i < m_NodeSystem.GetCount(); ++i)
        if (m_NodeSystem.Get(i)->pParticleSystem == released)
            m_NodeSystem.Get(i)->pParticleSystem = nullptr;
    // An effect whose sub-effect ends first must not take the record over when it is reused.
    for (u32 a = 0; a < m_aActive.GetCount(); ++a)
    {
        TParticleSystem& other = m_apRecord[m_aActive[a]]->System;
        for (i32 s = 0; s < other.m_nSubSystemCount; ++s)
            if (other.aSubSystem[s] == released)
                other.aSubSystem[s] = nullptr;
    }
    m_aFree.Add(index);
    ResetRecord(record, false);
    // The active slots keep their order. For example, with active [5,2,7], releasing position 0
    // gives [2,7], `m_aPosition[2]` becomes 0, `m_aPosition[7]` becomes 1, and `m_aPosition[5]` is
    // marked released.
    for (u32 a = position; a + 1 < m_aActive.GetCount(); ++a)
    {
        m_aActive[a] = m_aActive[a + 1];
        m_aPosition[m_aActive[a]] = static_cast<u16>(a);
    }
    m_aActive.SetCount(m_aActive.GetCount() - 1);
    m_aPosition[index] = PARTICLE_POOL_RELEASED;
}

void TIFXParticleManager::Flush()
{
    TParticleLock lock;
    // Each release shifts the remaining slots down, so slot 0 always holds the next effect.
    while (m_aActive.GetCount() > 0)
        Release(0);
    // The frame list may still point at the released systems, so it is emptied.
    m_aFrame.SetCount(0);
}

// ---------------------------------------------------------------------------------------------
// The frame

void TIFXParticleManager::Update(f32 dt)
{
    TParticleLock lock;
    // The frame list is rebuilt on every call; while disabled it stays empty.
    m_aFrame.SetCount(0);
    if (!m_nEnabled)
        return;
    for (i32 i = 0; i < m_NodeSystem.GetCount(); ++i)
    {
        TIParticleNodeSystem* nodeSystem = m_NodeSystem.Get(i);
        TNode* driver = nodeSystem->pVisibilityDriver;
        // Only node systems whose own node is enabled and that have a visibility driver follow the
        // driver's enabled state.
        if (!nodeSystem->GetNode()->IsEnabled() || !driver)
            continue;
        if (driver->IsEnabled())
            nodeSystem->Activate();
        else
            nodeSystem->Deactivate();
    }
    // List systems, loaded and run-time, are all updated and drawn each frame; only pool effects
    // are ever released.
    for (i32 i = 0; i < m_System.GetCount(); ++i)
    {
        m_System.Get(i)->Update(dt);
        m_aFrame.Add(m_System.Get(i));
    }
    for (u32 position = 0; position < m_aActive.GetCount();)
    {
        TParticleSystem& system = m_apRecord[m_aActive[position]]->System;
        // A pool effect ends when its state is finished or when its `Update` reports true. The
        // position is not advanced after a release, because `Release` moved the next effect into
        // this slot.
        if (system.m_nState == PARTICLE_SYSTEM_FINISHED || system.Update(dt))
        {
            Release(position);
            continue;
        }
        m_aFrame.Add(&system);
        ++position;
    }
    // Change flags are cleared only after every system has updated, so each system sees them for
    // exactly one frame.
    for (i32 i = 0; i < m_EmitterData.GetCount(); ++i)
        m_EmitterData.Get(i)->m_nFlags &= ~(PARTICLE_PARAMETER_CHANGED | PARTICLE_RATE_CHANGED);
    MeasureCameraDistances();
}

void TIFXParticleManager::MeasureCameraDistances()
{
    // Does nothing without a camera or with an empty frame. Systems without an emitter keep their
    // previous distance.
    TCamera* camera = ParticleCamera();
    if (!camera || m_aFrame.GetCount() == 0)
        return;
    const TVector& eye = camera->m_Placement.Translation();
    for (i32 i = 0; i < m_aFrame.GetCount(); ++i)
    {
        TParticleSystem* system = m_aFrame[i];
        if (!system->pEmitter)
            continue;
        const TVector& at = system->pEmitter->GetNode()->GetWorldMatrix()->Translation();
        const f32 dx = at.x - eye.x, dy = at.y - eye.y, dz = at.z - eye.z;
        // Squared distance, with no square root: an emitter at (3,4,0) with the eye at the origin
        // gives 25.
        system->m_fCameraDistance = dx * dx + dy * dy + dz * dz;
    }
}

// The threaded and main-thread entry points both run the same `Update`.
void TIFXParticleManager::ThreadUpdateManager(f32 step)
{
    Update(step);
}

void TIFXParticleManager::UpdateManager(f32 step)
{
    Update(step);
}

void TIFXParticleManager::RenderManager()
{
    if (m_nEnabled && g_pCanvasManager)
        g_pCanvasManager->Flush();
}

// Expects the resource manager, cluster and state manager to exist; the device manager is
// optional.
void TIFXParticleManager::BeginManager()
{
    g_pResourceManager->AddMethod(static_cast<TResourceMethods*>(this));
    g_pCluster->AddListener(static_cast<TClusterMethods*>(this));
    if (g_pDeviceManager)
        g_pDeviceManager->AddMethod(static_cast<TDeviceMethods*>(this));
    g_pStateManager->RegisterStateObject(static_cast<TStateMethods*>(this));
}

// Nothing is written: pass 0 empties the pool so no spawned effect outlives the save.
i32 TIFXParticleManager::SaveState(u32 pass, TStream&)
{
    if (pass == 0)
        Flush();
    return 0;
}

// Nothing is read: pass 0 empties the pool so no spawned effect survives the load.
i32 TIFXParticleManager::LoadState(u32 pass, TStream&)
{
    if (pass == 0)
        Flush();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Cluster and device

void TIFXParticleManager::DetachMadeObjects()
{
    const auto detach = [](auto& list) {
        for (i32 i = list.GetLoadedCount(); i < list.GetCount(); ++i)
            if (list.Get(i)->pNode)
                list.Get(i)->pNode->DeleteObject(list.Get(i));
    };
    detach(m_Emitter);
    detach(m_GlobalArea);
    for (i32 i = m_NodeSystem.GetLoadedCount(); i < m_NodeSystem.GetCount(); ++i)
    {
        TIParticleNodeSystem* nodeSystem = m_NodeSystem.Get(i);
        nodeSystem->RemoveFromQueue();
        nodeSystem->pRenderQueue = nullptr;
        nodeSystem->pParticleSystem = nullptr;
    }
    detach(m_NodeSystem);
}

// Marks the cluster unloaded, then flushes the pool, detaches run-time objects and frees loaded
// systems' particles, in that order.
void TIFXParticleManager::OnClusterUnload()
{
    m_nClusterLoaded = 0;
    // The images are still in place: effects hanging under loaded nodes leave them now.
    Flush();
    DetachMadeObjects();
    // Storage a loaded system took since its load is not the image's: it would be lost with it.
    for (i32 i = 0; i < m_System.GetLoadedCount(); ++i)
        m_System.Get(i)->FreeParticles();
}

void TIFXParticleManager::OnClusterLoad()
{
    TParticleLock lock;
    // Records are reset below: none may still run (heard twice, the first hearing spawned).
    Flush();
    m_nClusterLoaded = 1;
    m_aFrame.SetCount(0);
    // The manager stays suspended after a load until `Suspend` is called again.
    m_nSuspend = 1;
    TParticleVertexStream& stream = TParticleVertexStream::Get();
    // Programs without a device (tools) load levels too; the first draw makes it then.
    if (g_pDeviceManager && g_pDeviceManager->GetDevice())
        stream.Create();
    // Every index below `m_nHighWater` has a record, so none is null; each is reset with its
    // particles freed.
    for (u32 i = 0; i < m_nHighWater; ++i)
        ResetRecord(*m_apRecord[i], true);
    stream.Reset();
    for (i32 i = 0; i < m_EmitterData.GetLoadedCount(); ++i)
        m_EmitterData.Get(i)->CheckLoaded();
    // Only systems whose emitter is running get their particles reset.
    for (i32 i = 0; i < m_System.GetCount(); ++i)
    {
        TIParticleSystem* system = m_System.Get(i);
        if (system->pEmitter && system->pEmitter->IsRunning())
            system->ResetParticles();
    }
    for (i32 i = 0; i < m_NodeSystem.GetCount(); ++i)
    {
        TIParticleNodeSystem* nodeSystem = m_NodeSystem.Get(i);
        // Only loaded node systems are re-checked, but every node system loses its particle-system
        // link, and those on enabled nodes are activated.
        if (i < m_NodeSystem.GetLoadedCount())
            nodeSystem->CheckLoaded();
        nodeSystem->pParticleSystem = nullptr;
        if (nodeSystem->GetNode()->IsEnabled())
            nodeSystem->Activate();
    }
}

// A lost device and a reset device both just reset the shared vertex stream.
void TIFXParticleManager::OnDeviceLost()
{
    TParticleVertexStream::Get().Reset();
}

void TIFXParticleManager::OnDeviceReset()
{
    TParticleVertexStream::Get().Reset();
}
