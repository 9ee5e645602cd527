// The vertex stream the decals write through: a full buffer is drawn and locked again whole, a
// change of shader draws what the other left, each batch holds the vertices in the order they
// were written, and a reset starts the buffer again.
#include "engine/render/dynamicmesh.h"
#include "engine/render/meshdata.h"
#include "engine/render/vertexstream.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A four-vertex buffer of words: each draw keeps the words it drew and the shader.
struct TWordMesh : TDynamicMesh
{
    void* LockVertices(u32 count) override
    {
        aLocked.push_back(count);
        return aWord + nWritten;
    }
    void Draw(u32 count, TShader* shader) override
    {
        aBatch.emplace_back(aWord, aWord + count);
        aShader.push_back(shader);
    }
    void Reset() override { ++nResets; }
    void Release() override {}

    u32 aWord[4] = {};
    u32 nWritten = 0;
    u32 nResets = 0;
    std::vector<u32> aLocked;
    std::vector<std::vector<u32>> aBatch;
    std::vector<TShader*> aShader;
};

TWordMesh* s_pMesh = nullptr;

TEST(VertexStream, WritesFillTheBufferDrawItWhenFullAndBreakAtAShaderChange)
{
    TWordMesh mesh;
    s_pMesh = &mesh;
    TDynamicMesh* (*const saved)(u32, const TMeshDescription&) = g_pCreateDynamicMesh;
    g_pCreateDynamicMesh = [](u32, const TMeshDescription&) -> TDynamicMesh* { return s_pMesh; };
    const TMeshDescription format{};
    TVertexStream stream(4, sizeof(u32), format);
    TShader* const first = reinterpret_cast<TShader*>(&mesh.aWord[0]);
    TShader* const second = reinterpret_cast<TShader*>(&mesh.aWord[1]);
    stream.Switch(first);
    const u32 words[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    stream.Write(words, 10);
    EXPECT_EQ(2u, stream.GetWritten());
    // The same shader goes on in the same batch; another draws what is pending first.
    stream.Switch(first);
    stream.Write(words, 1);
    stream.Switch(second);
    stream.Write(words + 8, 2);
    stream.Flush();
    EXPECT_EQ((std::vector<std::vector<u32>>{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 1}, {9, 10}}), mesh.aBatch);
    EXPECT_EQ((std::vector<TShader*>{first, first, first, second}), mesh.aShader);
    EXPECT_EQ((std::vector<u32>{4, 4, 4, 4}), mesh.aLocked);
    EXPECT_EQ((std::vector<u32>{0, 13, 4}),
              (std::vector<u32>{stream.GetWritten(), stream.GetDrawnVertices(), stream.GetBatches()}));
    // A reset (a level's load) starts the buffer again and drops what is pending, undrawn.
    stream.Write(words, 1);
    stream.Reset();
    EXPECT_EQ((std::vector<u32>{1, 0}), (std::vector<u32>{mesh.nResets, stream.GetWritten()}));
    EXPECT_EQ(4u, mesh.aBatch.size());
    g_pCreateDynamicMesh = saved;
}
} // namespace
