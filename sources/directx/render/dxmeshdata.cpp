/*
 * Turns a mesh description into a Direct3D 9 vertex declaration, and owns that declaration plus
 * the vertex buffer and 16-bit index buffer that draw the mesh. SetDescription must come before
 * _Create, which sizes both buffers from the description. Load locks both buffers and fills them
 * through ReadData; OnDataArrived unlocks each part and marks the mesh loaded once both parts are
 * in. LockVertices and LockIndices create the objects on demand for callers that fill them
 * directly. The draw methods either queue an instance on the attached instancing or bind the
 * buffers and issue one indexed triangle-list draw per surface.
 */
#include "directx/render/dxmeshdata.h"

#include "core/system/abort.h"
#include "core/system/log.h"
#include "directx/render/dxdevice.h"
#include "directx/render/dxeffectstatefilter.h"
#include "directx/render/dxmeshdatainstancing.h"
#include "directx/render/dxmeshmanager.h"
#include "directx/render/dxshader.h"
#include "engine/render/material.h"
#include "engine/system/renderstats.h"

#include <cstring>

// World matrix of the mesh being drawn, written by the non-instanced draw paths before any surface
// is drawn.
TMatrix g_DxObjectMatrix;

namespace
{
const char* const kSource = "dxmesh.cpp";
// The colour of instances drawn with their materials.
const f32 kDefaultInstanceColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};

struct TElementType
{
    u8 nType;
    u16 nBytes;
};

// Engine type codes 1-16.
const TElementType kTypes[] = {{D3DDECLTYPE_FLOAT1, 4},    {D3DDECLTYPE_FLOAT2, 8},     {D3DDECLTYPE_FLOAT3, 12},
                               {D3DDECLTYPE_FLOAT4, 16},   {D3DDECLTYPE_D3DCOLOR, 4},   {D3DDECLTYPE_UBYTE4, 4},
                               {D3DDECLTYPE_SHORT2, 4},    {D3DDECLTYPE_SHORT4, 8},     {D3DDECLTYPE_UBYTE4N, 4},
                               {D3DDECLTYPE_SHORT2N, 4},   {D3DDECLTYPE_SHORT4N, 8},    {D3DDECLTYPE_USHORT2N, 4},
                               {D3DDECLTYPE_USHORT4N, 8},  {D3DDECLTYPE_DEC3N, 4},      {D3DDECLTYPE_FLOAT16_2, 4},
                               {D3DDECLTYPE_FLOAT16_4, 8}};
// Usage codes run 1-14 and become Direct3D usages 0-13 by subtracting one.
constexpr u32 kUsageCount = 14;

IDirect3DDevice9* Device()
{
    return g_pDeviceManager->GetDevice();
}
} // namespace

void CountMeshDraw(u32 vertices, u32 primitives)
{
    g_RenderStatsCurrent.CountDraw(vertices, primitives, false);
}

// Pool for the mesh buffers: managed when g_DxGlobals.nXP is set, default otherwise. Direct3D
// restores managed-pool resources itself after a lost device, but default-pool resources must be
// made again.
D3DPOOL StaticPool()
{
    return g_DxGlobals.nXP ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT;
}

// Packs the elements back to back in stream 0, so each offset is the sum of the type sizes before
// it: a FLOAT3 (type 3, 12 bytes) followed by a FLOAT2 gives offsets 0 and 12. elements must hold
// one entry more than the elements built, because the end marker follows the last one.
void BuildVertexElements(const TMeshDescription& description, TMeshDeviceElement* elements)
{
    u32 count = description.nElementCount;
    if (count > MESH_ELEMENT_CAPACITY)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, "BuildVertexElements(): error: ", "%u vertex elements (at most %u)", count,
                    MESH_ELEMENT_CAPACITY);
        // Extra elements are dropped rather than refused: the first MESH_ELEMENT_CAPACITY are
        // still built.
        count = MESH_ELEMENT_CAPACITY;
    }
    u16 offset = 0;
    u32 built = 0;
    for (; built < count; ++built)
    {
        const TMeshVertexElement& element = description.aElement[built];
        // An element with an unknown type or usage ends the declaration at that point; the
        // elements before it are kept, and the end marker goes at its index.
        if (element.nType < 1 || element.nType > 16 || element.nUsage < 1 || element.nUsage > kUsageCount)
        {
            TLog::Print(g_pSystemLog, LOG_ERROR, "BuildVertexElements(): error: ",
                        "vertex element %u: unknown type %u or usage %u", built, element.nType, element.nUsage);
            break;
        }
        const TElementType& type = kTypes[element.nType - 1];
        elements[built] = {0, offset, type.nType, D3DDECLMETHOD_DEFAULT, static_cast<u8>(element.nUsage - 1),
                           static_cast<u8>(element.nUsageIndex)};
        offset = static_cast<u16>(offset + type.nBytes);
    }
    // Stream 0xFF with D3DDECLTYPE_UNUSED is the D3DDECL_END entry, which tells Direct3D where the
    // element list stops.
    elements[built] = {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};
}

void TDxMeshData::SetDescription(const TMeshDescription& description)
{
    m_Description = description;
    BuildVertexElements(m_Description, m_aDeviceElement);
}

// Creates the declaration, then the vertex buffer, then the index buffer, each only if the step
// before produced a pointer, so a failure at any step ends in the one abort. For example, 100
// vertices of stride 32 take 3200 bytes, and 300 indices take 600 bytes at two bytes each; Release
// subtracts these same sizes from the statistics.
void TDxMeshData::_Create()
{
    static_assert(sizeof(TMeshDeviceElement) == sizeof(D3DVERTEXELEMENT9));
    IDirect3DDevice9* device = Device();
    const u32 vertexBytes = m_Description.nVertexCount * m_Description.nStride;
    const u32 indexBytes = m_Description.nIndexCount * 2;
    device->CreateVertexDeclaration(reinterpret_cast<const D3DVERTEXELEMENT9*>(m_aDeviceElement), &m_pDeclaration);
    if (m_pDeclaration)
        device->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, 0, StaticPool(), &m_pVertexBuffer, nullptr);
    if (m_pVertexBuffer)
        device->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, StaticPool(), &m_pIndexBuffer,
                                  nullptr);
    if (!m_pIndexBuffer)
        __Abort("TDxMeshData::_Create", kSource, __LINE__, "unable to create DirectX resource");
    TDeviceStatistics* statistics = g_pDeviceManager->GetStatistics();
    statistics->nVertexBuffers += vertexBytes;
    statistics->nIndexBuffers += indexBytes;
}

// Runs under the device manager's lock and fills the vertices as part 0 and the indices as part 1.
// Each buffer stays locked until OnDataArrived is called for its part, which happens here whenever
// ReadData returns nonzero.
i32 TDxMeshData::Load()
{
    g_pDeviceManager->Lock();
    // The count restarts because OnDataArrived marks the mesh loaded at the second arrival.
    m_nLoadedParts = 0;
    _Create();
    const bool stored = m_nStoredVertexSize != 0;
    const u32 flags = RESOURCE_READ_LOCK_PAGES | RESOURCE_READ_LOADER_THREAD | (stored ? RESOURCE_READ_COMPRESSED : 0);
    const u32 vertexBytes = m_Description.nVertexCount * m_Description.nStride;
    const u32 indexBytes = m_Description.nIndexCount * 2;
    void* vertices = nullptr;
    void* indices = nullptr;
    m_pVertexBuffer->Lock(0, vertexBytes, &vertices, 0);
    if (!vertices)
        __Abort("TDxMeshData::OnResourceLoad", kSource, __LINE__, "unable to lock DirectX resource");
    // A part that cannot be read still arrives, so that the mesh data does not wait forever.
    if (ReadData(vertices, 0, vertexBytes, 0, flags))
        OnDataArrived(0);
    m_pIndexBuffer->Lock(0, indexBytes, &indices, 0);
    if (!indices)
        __Abort("TDxMeshData::OnResourceLoad", kSource, __LINE__, "unable to lock DirectX resource");
    // The index part starts where the vertex part ends in the resource. When compressed, that is
    // m_nStoredVertexSize; otherwise it is vertexBytes, for example 3200.
    if (ReadData(indices, stored ? m_nStoredVertexSize : vertexBytes, indexBytes, 1, flags))
        OnDataArrived(1);
    g_pDeviceManager->Unlock();
    return 0;
}

// Part 0 unlocks the vertex buffer and part 1 the index buffer; any other part number is ignored
// and does not count towards the two.
void TDxMeshData::OnDataArrived(u32 part)
{
    // A part that could not be read arrives all the same.
    part &= ~RESOURCE_TAG_UNREAD;
    if (part == 0)
        m_pVertexBuffer->Unlock();
    else if (part == 1)
        m_pIndexBuffer->Unlock();
    else
        return;
    if (++m_nLoadedParts == 2)
        SetLoaded(1);
}

// Gives back the statistics that _Create added and clears the pointers, so LockVertices or
// LockIndices create fresh objects on their next call.
i32 TDxMeshData::Release()
{
    TDeviceStatistics* statistics = g_pDeviceManager->GetStatistics();
    if (m_pVertexBuffer)
    {
        statistics->nVertexBuffers -= m_Description.nVertexCount * m_Description.nStride;
        m_pVertexBuffer->Release();
    }
    if (m_pIndexBuffer)
    {
        statistics->nIndexBuffers -= m_Description.nIndexCount * 2;
        m_pIndexBuffer->Release();
    }
    if (m_pDeclaration)
        m_pDeclaration->Release();
    m_pVertexBuffer = nullptr;
    m_pIndexBuffer = nullptr;
    m_pDeclaration = nullptr;
    return 0;
}

// objectParameters must point to at least MESH_OBJECT_PARAMETERS_SIZE bytes. Once pInstancing is
// set, Draw and DrawWithMaterials queue instances instead of drawing.
TMeshDataInstancing* TDxMeshData::CreateInstancing(u32 capacity, const void* objectParameters)
{
    TDxMeshDataInstancing* instancing = g_pDxMeshManager->_AddInstancing();
    instancing->m_nCapacity = capacity;
    instancing->pMeshData = this;
    std::memcpy(instancing->m_aObjectParameters, objectParameters, MESH_OBJECT_PARAMETERS_SIZE);
    pInstancing = instancing;
    // Recomputes the shared instance storage over every instancing record, this one's capacity
    // included, and repoints each record's slices.
    g_pDxMeshManager->AllocateInstanceBuffers();
    return instancing;
}

// On first use, creates all three device objects and marks the mesh loaded. The lock covers the
// whole buffer; data starts null and is returned as the lock leaves it.
void* TDxMeshData::LockVertices()
{
    if (!m_pVertexBuffer)
    {
        _Create();
        SetLoaded(1);
    }
    void* data = nullptr;
    m_pVertexBuffer->Lock(0, m_Description.nVertexCount * m_Description.nStride, &data, 0);
    return data;
}

void TDxMeshData::UnlockVertices()
{
    if (m_pVertexBuffer)
        m_pVertexBuffer->Unlock();
}

// Like LockVertices, but for the index buffer; because _Create makes both buffers, whichever lock
// comes first creates the other buffer too.
void* TDxMeshData::LockIndices()
{
    if (!m_pIndexBuffer)
    {
        _Create();
        SetLoaded(1);
    }
    void* data = nullptr;
    m_pIndexBuffer->Lock(0, m_Description.nIndexCount * 2, &data, 0);
    return data;
}

void TDxMeshData::UnlockIndices()
{
    if (m_pIndexBuffer)
        m_pIndexBuffer->Unlock();
}

void TDxMeshData::_Bind()
{
    g_pDxEffectStateFilter->SetVertexDeclaration(m_pDeclaration);
    g_pDxEffectStateFilter->SetStreamSource(0, m_pVertexBuffer, 0, m_Description.nStride);
    g_pDxEffectStateFilter->SetIndices(m_pIndexBuffer);
}

// Returns at once when Require reports nonzero, when the shader is null, or when the shader's
// Require reports nonzero. An instanced mesh queues one instance with the manager's object
// parameters and stops there. Otherwise, while the device runs, the buffers are bound once and
// each surface that has vertices and primitives is drawn between Begin and End.
void TDxMeshData::Draw(const TMatrix& matrix, TDxShader* shader, TNodeObject* object)
{
    if (Require() || !shader || shader->Require())
        return;
    if (pInstancing)
    {
        const auto* parameters = reinterpret_cast<const f32*>(g_pDxMeshManager->GetObjectParameters());
        static_cast<TDxMeshDataInstancing*>(pInstancing)->AddInstance(matrix, shader, parameters);
        return;
    }
    if (!g_pDeviceManager->IsRunning())
        return;
    _Bind();
    g_DxObjectMatrix = matrix;
    for (u32 i = 0; i < m_aSurface.GetCount(); ++i)
    {
        const TMeshSurface& surface = m_aSurface[i];
        if (surface.m_nVertexCount == 0 || surface.m_nPrimitiveCount == 0)
            continue;
        // A nonzero Begin skips the surface, and End is not called for it.
        if (shader->Begin(object, &m_Description, surface.pMaterial))
            continue;
        CountMeshDraw(surface.m_nVertexCount, surface.m_nPrimitiveCount);
        Device()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(surface.m_nBaseVertex),
                                       surface.m_nMinimumVertex, surface.m_nVertexCount, surface.m_nStartIndex,
                                       surface.m_nPrimitiveCount);
        shader->End();
    }
}

// Each surface uses passShader when it is given, otherwise its material's shader; surfaces with
// neither are skipped. An instanced mesh queues one white instance with passShader or the first
// surface's material shader, and queues nothing when neither exists.
void TDxMeshData::DrawWithMaterials(const TMatrix& matrix, TNodeObject* object, TShader* passShader)
{
    if (Require())
        return;
    if (pInstancing)
    {
        TMaterial* first = m_aSurface.GetCount() ? m_aSurface[0].pMaterial : nullptr;
        TShader* shader = passShader ? passShader : first ? first->pShader : nullptr;
        if (shader)
            static_cast<TDxMeshDataInstancing*>(pInstancing)
                ->AddInstance(matrix, static_cast<TDxShader*>(shader), kDefaultInstanceColour);
        return;
    }
    if (!g_pDeviceManager->IsRunning())
        return;
    _Bind();
    g_DxObjectMatrix = matrix;
    for (u32 i = 0; i < m_aSurface.GetCount(); ++i)
    {
        const TMeshSurface& surface = m_aSurface[i];
        TShader* shader = passShader ? passShader : surface.pMaterial ? surface.pMaterial->pShader : nullptr;
        // A surface whose shader cannot begin draws nothing.
        if (!shader || shader->Begin(object, &m_Description, surface.pMaterial))
            continue;
        CountMeshDraw(surface.m_nVertexCount, surface.m_nPrimitiveCount);
        Device()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(surface.m_nBaseVertex),
                                       surface.m_nMinimumVertex, surface.m_nVertexCount, surface.m_nStartIndex,
                                       surface.m_nPrimitiveCount);
        shader->End();
    }
}
