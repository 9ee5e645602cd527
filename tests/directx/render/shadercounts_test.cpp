// The game's shader repository with a shader's stored counts at their capacity and one past it,
// loaded as the game loads it: at the capacity the shader loads and makes its effects; past it
// the image is refused with its line (a refused repository ends the program by design).
#include "shaderfixture.h"

#include "core/cluster/cluster.h"
#include "engine/system/resourcemanager.h"
#include "engine/system/repository.h"
#include "support/scratchfolder.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace
{
u32 Word(const std::string& bytes, size_t at)
{
    u32 word;
    std::memcpy(&word, bytes.data() + at, 4);
    return word;
}

class ShaderCountTest : public ShaderTest
{
protected:
    void SetUp() override
    {
        ShaderTest::SetUp();
        m_pManager->SetRunning(1);
        g_pCluster->LinkTypes();
        std::ifstream file(VESTAMOR_SHADER_REPOSITORY, std::ios::binary);
        m_Repository.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        ASSERT_GT(m_Repository.size(), REPOSITORY_HEADER_SIZE);
    }
    void TearDown() override
    {
        for (i32 i = 0; i < g_pDxShaderManager->GetShaderCount(); ++i)
            g_pDxShaderManager->GetShader(i)->Unload();
        g_pCluster->Clear();
        g_pResourceManager->CloseRepositories(0);
        ShaderTest::TearDown();
    }

    // Where the cluster image holds the first shader: the arrays before it are skipped.
    size_t FirstShader() const
    {
        const size_t image = Word(m_Repository, offsetof(TRepositoryHeader, nClusterOffset));
        const u32 arrays = Word(m_Repository, image + 12);
        size_t at = image + 20 + 8 * arrays;
        for (u32 j = 0; j < arrays; ++j)
        {
            const u32 count = Word(m_Repository, image + 20 + 8 * j);
            const u32 type = Word(m_Repository, image + 24 + 8 * j);
            if (type == SHADER_TYPE_ID && count > 0)
                return at;
            at += static_cast<size_t>(count) * g_pCluster->GetSlot(type).pDecl->GetObjectSize();
        }
        ADD_FAILURE() << "no shader in the repository";
        return 0;
    }

    std::string m_Repository;
    TScratchFolder m_Folder{"shadercounts"};
};
} // namespace

TEST_F(ShaderCountTest, AStoredCountPastItsCapacityRefusesTheRepository)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    const struct
    {
        size_t offset;
        u32 capacity;
        const char* line;
    } cases[] = {
        {offsetof(TShader, m_aParameter), SHADER_PARAMETER_CAPACITY, "holds 25 entries in 'm_aParameter', which has room for 24"},
        {offsetof(TShader, m_aDefine), SHADER_DEFINE_CAPACITY, "holds 9 entries in 'm_aDefine', which has room for 8"},
    };
#pragma GCC diagnostic pop
    const size_t shader = FirstShader();
    ASSERT_GT(shader, 0u);
    const std::string path = m_Folder.Path() + "/shaders.data";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        for (const u32 count : {c.capacity + 1, c.capacity})
        {
            std::string bytes = m_Repository;
            std::memcpy(bytes.data() + shader + c.offset, &count, 4);
            m_Folder.WriteFile("shaders.data", bytes);
            if (count > c.capacity)
            {
                // The line goes to the log before the load ends the program.
                EXPECT_DEATH(g_pResourceManager->LoadRepository(path.c_str(), 0), "cluster image refused");
                // Its line, from the image the load refuses.
                TLogRecorder log;
                std::vector<u8> image(bytes.begin() + Word(bytes, offsetof(TRepositoryHeader, nClusterOffset)),
                                      bytes.end());
                EXPECT_EQ(g_pCluster->Load(image.data(), static_cast<u32>(image.size()), CLUSTER_LOAD_QUIET), 1);
                EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                                        [&](const std::string& line) { return line.find(c.line) != std::string::npos; }),
                          1);
                continue;
            }
            ASSERT_EQ(g_pResourceManager->LoadRepository(path.c_str(), 0), 0);
            TDxShader* loaded = g_pDxShaderManager->GetShader(0);
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(*reinterpret_cast<const u32*>(reinterpret_cast<const u8*>(static_cast<TShader*>(loaded)) + c.offset),
                      c.capacity);
            EXPECT_EQ(loaded->Require(), 0u);
            for (i32 i = 0; i < g_pDxShaderManager->GetShaderCount(); ++i)
                g_pDxShaderManager->GetShader(i)->Unload();
            g_pCluster->Clear();
            g_pResourceManager->CloseRepositories(0);
        }
    }
}

// A data size its stored block cannot inflate to (deflate makes at most 1,032 bytes of one) is
// refused with a line before anything is allocated for it, one byte more than the block holds
// after; the size the block holds loads.
TEST_F(ShaderCountTest, ADataSizeItsBlockCannotInflateToIsRefusedBeforeItsAllocation)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    const size_t shader = FirstShader() + offsetof(TShader, m_nDataSize);
#pragma GCC diagnostic pop
    ASSERT_GT(shader, offsetof(TShader, m_nDataSize));
    const u32 stored = Word(m_Repository, shader + 4);
    const u32 size = Word(m_Repository, shader);
    ASSERT_GT(size, 0u);
    const std::string path = m_Folder.Path() + "/shaders.data";
    const struct
    {
        u32 size;
        bool loads;
    } cases[] = {{0xF0E90010, false}, {stored * 1032 + 1, false}, {size + 1, false}, {size, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        std::string bytes = m_Repository;
        std::memcpy(bytes.data() + shader, &c.size, 4);
        m_Folder.WriteFile("shaders.data", bytes);
        TLogRecorder log;
        const u32 before = g_MemoryBytes.load();
        ASSERT_EQ(g_pResourceManager->LoadRepository(path.c_str(), 0), 0);
        EXPECT_EQ(g_pDxShaderManager->GetShader(0)->Require(), c.loads ? 0u : 1u);
        // A refused allocation counts its size all the same; the repository takes far less.
        EXPECT_LT(g_MemoryBytes.load() - before, 1u << 28);
        const std::string line = "data block does not inflate to " + std::to_string(c.size) + " bytes";
        EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                                [&](const std::string& text) { return text.find(line) != std::string::npos; }),
                  c.loads ? 0 : 1);
        for (i32 i = 0; i < g_pDxShaderManager->GetShaderCount(); ++i)
            g_pDxShaderManager->GetShader(i)->Unload();
        g_pCluster->Clear();
        g_pResourceManager->CloseRepositories(0);
    }
}
