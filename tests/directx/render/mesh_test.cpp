// Meshes and dynamic meshes: declarations from descriptions, two-part loads, draws and their
// counters, instancing batches and refusals, appends, positioned locks, draws and resets.
#include "shaderfixture.h"

#include "directx/render/dxmeshmanager.h"
#include "engine/system/renderstats.h"

namespace
{
// Builds an element whose first field is 0, followed by the usage, the type and the usage index.
// The pair Element(1, 3) is the one the declaration test treats as known, and type 0 is the one it
// treats as unknown.
TMeshVertexElement Element(u32 usage, u32 type, u32 index = 0)
{
    return {0, usage, type, index};
}

// SetUp runs the shader fixture first, gives m_Mesh a single 12-byte element, and clears the
// current render statistics. The draw, vertex and primitive counts a test checks therefore come
// from that test alone.
class MeshTest : public ShaderTest
{
protected:
    void SetUp() override
    {
        ShaderTest::SetUp();
        m_pManager->SetRunning(1);
        // Position (float3) only: the layout the test effect's programs are keyed by.
        m_Mesh.nStride = 12;
        m_Mesh.nElementCount = 1;
        m_Mesh.aElement[0] = Element(1, 3);
        // The counters are cleared after the base SetUp, so any work done by the base fixture does
        // not show up in the expected totals.
        g_RenderStatsCurrent.Clear();
    }
    void TearDown() override
    {
        // The mesh manager is emptied before the base teardown, so the next test's CreateMeshData
        // starts from a manager that holds no meshes.
        g_pDxMeshManager->Clear();
        ShaderTest::TearDown();
    }

    // Reads one word of the current render statistics by its index, such as
    // RENDER_STATS_DRAW_CALLS.
    u32 Counter(u32 word) const { return g_RenderStatsCurrent.aCounter[word]; }
};

// A stored description's elements make the declaration up to the first unknown one (with its
// line); a count past the 16 elements held is cut to them (with its line).
TEST_F(MeshTest, DeclarationsTakeTheKnownElementsOfTheSixteenHeld)
{
    // Each case gives the stored count, the index whose element gets type 0, the number of
    // elements expected in the declaration, and the expected log line. An empty line means no
    // BuildVertexElements text at all. For {3, 1, 1}, element 1 is unknown, so only element 0 is
    // built.
    const struct
    {
        u32 count, unknownAt, built;
        const char* line;
    } cases[] = {
        {16, 16, 16, ""},
        {17, 16, 16, "BuildVertexElements(): error: 17 vertex elements (at most 16)"},
        {3, 1, 1, "BuildVertexElements(): error: vertex element 1: unknown type 0 or usage 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count);
        TMeshDescription description = {};
        description.nElementCount = c.count;
        // Every held slot is filled whatever the count, so only the count or the unknown element
        // can end the declaration. With count 17 all 16 slots are known and the cut comes from the
        // count alone.
        for (u32 i = 0; i < MESH_ELEMENT_CAPACITY; ++i)
            description.aElement[i] = Element(1, i == c.unknownAt ? 0 : 3, i);
        // One slot more than the capacity, so a full 16 still leaves room for the end entry.
        TMeshDeviceElement elements[MESH_ELEMENT_CAPACITY + 1] = {};
        // Only log text written by this call is checked, not text left over from setup.
        const size_t before = m_Log.SystemLog().size();
        BuildVertexElements(description, elements);
        const std::string lines = m_Log.SystemLog().substr(before);
        // Checks the last element built and the one after it. With packed float3 elements the
        // offset is 12 * (built - 1), so 16 built gives offset 180 and usage index 15. The entry
        // after the last carries stream 0xFF, like D3DDECL_END.
        EXPECT_EQ(std::vector<u32>({elements[c.built - 1].nOffset, elements[c.built - 1].nUsageIndex, elements[c.built].nStream}),
                  std::vector<u32>({12 * (c.built - 1), c.built - 1, 0xFF}));
        EXPECT_EQ(lines.find("BuildVertexElements") == std::string::npos, *c.line == 0) << lines;
        EXPECT_NE(lines.find(c.line), std::string::npos) << lines;
    }
}

TEST_F(MeshTest, TwentyInstancesDrawTwentyFortyEighthsOfTheGeometry)
{
    // Twenty Draw calls with a batch of 48 are expected to queue rather than draw, so the counters
    // show a fraction of the geometry. The check expects 480 * 20 / 48 = 200 vertices and 970 * 20
    // / 48 = 19400 / 48 = 404 triangles under integer division.
    TDxShader* shader = MakeShader("instanced", {kTexturedEffect}, {Record(0, 0)});
    TDxMeshData* mesh = g_pDxMeshManager->CreateMeshData(TName("tree", true));
    m_Mesh.nVertexCount = 480;
    m_Mesh.nIndexCount = 3 * 970;
    mesh->SetDescription(m_Mesh);
    mesh->m_aSurface.Add({0, 0, 480, 0, 970, nullptr});
    mesh->LockVertices();
    mesh->UnlockVertices();
    u8 parameters[MESH_OBJECT_PARAMETERS_SIZE] = {};
    // Batch size 48 with a zeroed block of MESH_OBJECT_PARAMETERS_SIZE parameter bytes.
    auto* instancing = static_cast<TDxMeshDataInstancing*>(mesh->CreateInstancing(48, parameters));
    // The same shader each time: the object goes on the pending list once, not twenty times.
    for (i32 i = 0; i < 20; ++i)
        mesh->Draw(TMatrix(1.0f), shader, nullptr);
    // Queued, pending and drawn; then drawn, its vertices and triangles, queued and batched.
    EXPECT_EQ(std::vector<u32>({20, 1, 0}), std::vector<u32>({instancing->GetQueuedCount(),
                                                              g_pDxMeshManager->GetPendingCount(),
                                                              Counter(RENDER_STATS_DRAW_CALLS)}));
    // The flush issues the whole queue as one draw call and empties it. g_DxInstanceBatch.nCount
    // keeps the 20 it drew.
    g_pDxMeshManager->FlushInstancing();
    EXPECT_EQ(std::vector<u32>({1, 480 * 20 / 48, 970 * 20 / 48, 0, 20}),
              std::vector<u32>({Counter(RENDER_STATS_DRAW_CALLS), Counter(RENDER_STATS_VERTICES),
                                Counter(RENDER_STATS_PRIMITIVES), instancing->GetQueuedCount(), g_DxInstanceBatch.nCount}));
}

// A full queue whose shader never loads (so it cannot be flushed) refuses the next instance; the
// pending list refuses its 513th object.
TEST_F(MeshTest, AFullQueueThatCannotBeDrawnAndThePendingListRefuseWhatIsPastThem)
{
    TDxShader* broken = MakeShader("never", {kTexturedEffect}, {Record(0, 0)});
    // Raising the data size by one is what keeps this shader from loading, so its queue can never
    // be flushed.
    broken->m_nDataSize += 1;
    TDxMeshData* mesh = g_pDxMeshManager->CreateMeshData(TName("bush", true));
    mesh->SetDescription(m_Mesh);
    mesh->m_aSurface.Add({0, 0, 3, 0, 1, nullptr});
    u8 parameters[MESH_OBJECT_PARAMETERS_SIZE] = {};
    auto* instancing = static_cast<TDxMeshDataInstancing*>(mesh->CreateInstancing(4, parameters));
    const f32 colour[4] = {1, 1, 1, 1};
    // A queue of 4 takes four instances with result 0. The fifth is refused with 1, the count
    // stays 4 and a log line is written.
    for (i32 i = 0; i < 4; ++i)
        EXPECT_EQ(instancing->AddInstance(TMatrix(1.0f), broken, colour), 0);
    EXPECT_EQ(instancing->AddInstance(TMatrix(1.0f), broken, colour), 1);
    EXPECT_EQ(instancing->GetQueuedCount(), 4u);
    EXPECT_NE(m_Log.SystemLog().find("instance queue full, instance dropped"), std::string::npos);

    TDxShader* shader = MakeShader("pending", {kTexturedEffect}, {Record(0, 0)});
    std::vector<TDxMeshDataInstancing*> objects;
    // Creates one object more than the pending list holds, each with a queue of one.
    for (u32 i = 0; i <= DX_INSTANCING_PENDING_CAPACITY; ++i)
        objects.push_back(static_cast<TDxMeshDataInstancing*>(mesh->CreateInstancing(1, parameters)));
    // The loop runs until the list is full rather than a fixed number of times. However many
    // objects were already pending, it stops at DX_INSTANCING_PENDING_CAPACITY and leaves
    // objects.back() unused.
    for (u32 i = 0; g_pDxMeshManager->GetPendingCount() < DX_INSTANCING_PENDING_CAPACITY; ++i)
        ASSERT_EQ(objects[i]->AddInstance(TMatrix(1.0f), shader, colour), 0);
    EXPECT_EQ(objects.back()->AddInstance(TMatrix(1.0f), shader, colour), 1);
    // A refused instance is not queued either.
    EXPECT_EQ(objects.back()->GetQueuedCount(), 0u);
}

// Binds the object matrix, through the TObjectMatrix plug-in annotation, to vertex constant 0 and
// a fixed colour to pixel constant 0. Culling and the depth test are off, so the triangle shows
// whatever its winding and depth.
const char* const kFlatEffect = "effect 1\n"
                                "parameter matrix TObjectMatrix\n"
                                "annotation string plugin = \"TObjectMatrix\"\n"
                                "parameter vector Colour = 1 0.5 0 1\n"
                                "technique defaultshader\n"
                                "pass p0\n"
                                "vertexshader mesh\n"
                                "pixelshader vertexcolour\n"
                                "vertexconstant 0 TObjectMatrix\n"
                                "pixelconstant 0 Colour\n"
                                "renderstate CullMode = None\n"
                                "renderstate ZEnable = false\n";

TEST_F(MeshTest, AMeshDrawnThroughItsShaderMatchesItsGoldenImage)
{
    // Makes the annotation's plug-in available. ASSERT_NO_FATAL_FAILURE ends the test if the
    // helper failed fatally.
    ASSERT_NO_FATAL_FAILURE(EnterEnginePlugin("TObjectMatrix"));
    TDxShader* shader = MakeShader("flat", {kFlatEffect}, {Record(0, 0)});
    TDxMeshData* mesh = g_pDxMeshManager->CreateMeshData(TName("triangle", true));
    m_Mesh.nVertexCount = 3;
    m_Mesh.nIndexCount = 3;
    mesh->SetDescription(m_Mesh);
    mesh->m_aSurface.Add({0, 0, 3, 0, 1, nullptr});
    // Three float3 positions at z 0.5, packed to the 12-byte stride set in SetUp.
    const f32 positions[] = {-0.8f, -0.7f, 0.5f, 0.8f, -0.7f, 0.5f, 0.0f, 0.8f, 0.5f};
    std::memcpy(mesh->LockVertices(), positions, sizeof positions);
    mesh->UnlockVertices();
    const u16 indices[] = {0, 1, 2};
    std::memcpy(mesh->LockIndices(), indices, sizeof indices);
    mesh->UnlockIndices();

    TRenderTarget* target = BeginImage();
    mesh->Draw(TMatrix::RotationZ(20.0f), shader, nullptr);
    EXPECT_EQ(Counter(RENDER_STATS_DRAW_CALLS), 1u);
    // An empty string from EndImage means the picture matched the "mesh_triangle" golden image.
    EXPECT_EQ(EndImage(target, "mesh_triangle"), "");
}
} // namespace
