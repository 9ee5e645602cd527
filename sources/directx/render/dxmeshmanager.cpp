/*
 * Owns the DirectX meshes, mesh data and instancing records. At static initialisation it registers
 * as the "Mesh"/"Dx" manager and sets itself as g_pMeshManager. If a cluster exists at
 * construction, it registers the loaded arrays; after a cluster load, OnClusterLoad clears the
 * device pointers the loaded mesh data carried and rebuilds the animated list.
 * AllocateInstanceBuffers splits one matrix allocation and one colour allocation into a slice per
 * instancing record, and FlushInstancing flushes the records queued by _AddPending.
 */
#include "directx/render/dxmeshmanager.h"

#include "core/cluster/cluster.h"
#include "core/cluster/clusterloadhook.h"
#include "core/system/abort.h"
#include "core/system/memory.h"
#include "directx/render/dxloadedarray.h"
#include "directx/render/dxrendertypes.h"
#include "engine/system/managermanager.h"
#include "engine/system/node.h"
#include "engine/system/resourcemanager.h"
#include "engine/system/scenetypes.h"

#include <cstring>

TDxMeshManager* g_pDxMeshManager = nullptr;

namespace
{
TDxMeshManager s_MeshManager;
const i32 s_nRegistered = TManagerManager::RegisterManager("Mesh", "Dx", &g_pDxMeshManager, &s_MeshManager);
// The engine's modules reach the animated list through the abstract manager.
const bool s_bBound = (g_pMeshManager = &s_MeshManager, true);
} // namespace

TDxMeshManager::TDxMeshManager()
    : m_pInstanceMatrices(nullptr), m_pInstanceColours(nullptr), m_nInstanceCapacity(0), m_aObjectParameters{}
{
    if (g_pCluster)
    {
        RegisterArray(&MeshDecl(), &m_aLoadedMesh);
        RegisterArray(&MeshDataDecl(), &m_aLoaded);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
        SetClusterCountLimit(MESH_DATA_TYPE_ID, offsetof(TMeshData, m_aSurface), MESH_SURFACE_CAPACITY, "m_aSurface");
#pragma GCC diagnostic pop
    }
}

void TDxMeshManager::BeginManager()
{
    g_pCluster->AddListener(this);
}

void TDxMeshManager::EndManager()
{
    // Reads still queued would land in the buffers that go.
    g_pResourceManager->GetLoader().Clear();
    for (i32 i = 0; i < m_aMeshData.GetCount(); ++i)
        m_aMeshData[i]->Unload();
}

TMesh* TDxMeshManager::CreateMesh(TNode* node)
{
    // Creating a mesh while the manager system is locked is fatal.
    if (g_ManagerManager.GetLockState() == MANAGER_LOCK_LOCKED)
        __Abort("TDxMeshManager::CreateMesh", "dxmesh.cpp", __LINE__, "manager system 'initialize' is locked");
    TMesh* mesh = m_aMesh.Add();
    if (node)
        node->AddObject(mesh);
    return mesh;
}

// Both type checks run. An unknown type leaves data and count untouched and still returns 0.
i32 TDxMeshManager::GetArray(u32 typeId, void*& data, i32& count)
{
    if (typeId == MeshDecl().GetTypeId())
        ShowArray(m_aMesh, data, count);
    if (typeId == MESH_DATA_TYPE_ID)
        ShowArray(m_aMeshData, data, count);
    return 0;
}

// Unknown types return 1. Mesh data first unloads the entries it owns. Meshes first clear the
// animated list, since its entries are meshes of the array being replaced.
i32 TDxMeshManager::SetArray(u32 typeId, void*, i32 count)
{
    if (typeId == MESH_DATA_TYPE_ID)
    {
        UnloadOwned(m_aMeshData);
        TakeLoadedArray(m_aMeshData, m_aForeign, m_aLoaded, count);
        return 0;
    }
    if (typeId != MeshDecl().GetTypeId())
        return 1;
    ClearAnimated();
    TakeLoadedArray(m_aMesh, m_aForeignMesh, m_aLoadedMesh, count);
    return 0;
}

void TDxMeshManager::OnClusterLoad()
{
    // A loaded mesh data's device objects were the writing run's: its first load makes its own
    // (a creation that fails leaves none, not the stored word).
    for (i32 i = 0; i < m_aMeshData.GetForeignCount(); ++i)
    {
        TDxMeshData* data = m_aMeshData[i];
        data->m_pDeclaration = nullptr;
        data->m_pVertexBuffer = nullptr;
        data->m_pIndexBuffer = nullptr;
    }
    ClearAnimated();
    // Stored list words are no links of this run.
    for (i32 i = 0; i < m_aMesh.GetCount(); ++i)
        m_aMesh[i]->pAnimatedNext = m_aMesh[i]->pAnimatedPrev = nullptr;
    // Only meshes whose texture animation is active rejoin the list.
    for (i32 i = 0; i < m_aMesh.GetCount(); ++i)
        if (m_aMesh[i]->m_TextureAnimation.m_nActive)
            AddAnimated(m_aMesh[i]);
}

TDxMeshData* TDxMeshManager::CreateMeshData(const TName& name)
{
    TDxMeshData* meshData = m_aMeshData.Add();
    meshData->m_Name = name;
    return meshData;
}

// Searches linearly by name; the first match wins, and null means no match.
TDxMeshData* TDxMeshManager::FindMeshData(const TName& name)
{
    for (i32 i = 0; i < m_aMeshData.GetCount(); ++i)
        if (m_aMeshData[i]->m_Name == name)
            return m_aMeshData[i];
    return nullptr;
}

TDxMeshDataInstancing* TDxMeshManager::_AddInstancing()
{
    return m_aInstancing.Add();
}

void TDxMeshManager::_FreeInstanceBuffers()
{
    MemoryFree(m_pInstanceMatrices);
    MemoryFree(m_pInstanceColours);
    m_pInstanceMatrices = nullptr;
    m_pInstanceColours = nullptr;
    m_nInstanceCapacity = 0;
}

// Storage is freed when the total capacity is zero or outgrows it, and reused otherwise. Slices
// follow record order: with capacities 10 and 20, the second record's matrices start at float 10 *
// DX_INSTANCE_MATRIX_FLOATS. Contents are not copied into new storage.
void TDxMeshManager::AllocateInstanceBuffers()
{
    u32 sum = 0;
    for (i32 i = 0; i < m_aInstancing.GetCount(); ++i)
        sum += m_aInstancing[i]->m_nCapacity;
    if (sum == 0 || sum > m_nInstanceCapacity)
        _FreeInstanceBuffers();
    if (sum == 0)
        return;
    if (!m_pInstanceMatrices)
    {
        m_pInstanceMatrices = static_cast<f32*>(MemoryAllocate(sum * DX_INSTANCE_MATRIX_FLOATS * sizeof(f32)));
        m_pInstanceColours = static_cast<f32*>(MemoryAllocate(sum * DX_INSTANCE_COLOUR_FLOATS * sizeof(f32)));
        m_nInstanceCapacity = sum;
    }
    u32 first = 0;
    for (i32 i = 0; i < m_aInstancing.GetCount(); ++i)
    {
        TDxMeshDataInstancing* instancing = m_aInstancing[i];
        instancing->m_pMatrices = m_pInstanceMatrices + first * DX_INSTANCE_MATRIX_FLOATS;
        instancing->m_pColours = m_pInstanceColours + first * DX_INSTANCE_COLOUR_FLOATS;
        first += instancing->m_nCapacity;
    }
}

// Returns false once DX_INSTANCING_PENDING_CAPACITY records are already queued, and leaves the
// caller to handle it.
bool TDxMeshManager::_AddPending(TDxMeshDataInstancing* instancing)
{
    if (m_aPending.GetCount() == DX_INSTANCING_PENDING_CAPACITY)
        return false;
    m_aPending.Add(instancing);
    return true;
}

// Flushes the queued records in queue order, then empties the queue.
void TDxMeshManager::FlushInstancing()
{
    for (u32 i = 0; i < m_aPending.GetCount(); ++i)
        m_aPending[i]->Flush();
    m_aPending.SetCount(0);
}

void TDxMeshManager::SetObjectParameters(const u8* block)
{
    std::memcpy(m_aObjectParameters, block, MESH_OBJECT_PARAMETERS_SIZE);
}

// The pending queue is emptied before the records it points to are deleted; the shared instance
// storage is freed last.
void TDxMeshManager::Clear()
{
    for (i32 i = 0; i < m_aMeshData.GetCount(); ++i)
        m_aMeshData[i]->Unload();
    m_aPending.SetCount(0);
    m_aInstancing.DeleteAll();
    m_aMeshData.DeleteAll();
    _FreeInstanceBuffers();
}
