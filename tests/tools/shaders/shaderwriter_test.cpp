// The shader list and the shader writer's refusals: every fault of the list or of a description
// is named with its file and line, and nothing is written then.
#include "core/cluster/cluster.h"
#include "core/stream/filestreammanager.h"
#include "directx/render/dxshadermanager.h"
#include "engine/system/resourcemanager.h"
#include "repositorywriter.h"
#include "engine/system/managermanager.h"
#include "shaderlist.h"
#include "shaderrepository.h"
#include "support/scratchfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

namespace
{
TEST(ShaderList, ProgramsFollowTheirShader)
{
    TShaderList list;
    std::string error;
    // The dash means no defines. A share row's last number and a wireframe row's fourth field name
    // an earlier row by its index among the shader's programs: 1 is stages.fx and 0 is colour.fx.
    // Trailing slot:byte pairs become the samplers, and the text after // on the global line is
    // not part of the file name.
    ASSERT_TRUE(list.Parse("global global.fx // shared\n"
                           "parameter CanvasColor\n"
                           "parameter TScreenMatrix plugin\n"
                           "shader Shader_mesh\n"
                           "program mesh - 0 colour.fx\n"
                           "program mesh A=1| 0x3 stages.fx 0:0x21 1:1\n"
                           "share mesh_lit - 3 1\n"
                           "wireframe mesh_lit W=1| 0 0 0:0\n",
                           error))
        << error;
    EXPECT_EQ(list.global, "global.fx");
    ASSERT_EQ(list.parameters.size(), 2u);
    // The first parameter has nothing after its name, so it is not a plugin; only the second
    // carries the plugin word.
    EXPECT_EQ(std::pair(list.parameters[0].plugin, list.parameters[1].plugin), std::pair(false, true));
    ASSERT_EQ(list.shaders.size(), 1u);
    // Each program whole: layout, defines, mask, file, shared program, wire frame, samplers.
    using TRow = std::tuple<std::string, std::string, u32, std::string, u32, bool, std::vector<std::pair<u32, u32>>>;
    std::vector<TRow> rows;
    for (const TShaderListProgram& p : list.shaders[0].programs)
        rows.emplace_back(p.layout, p.defines, p.mask, p.file, p.shared, p.wireframe, p.samplers);
    // The mask 0x3 is read as hex and gives 3, and 0:0x21 gives the pair (0, 33). Rows keep the
    // list's order, and share or wireframe rows have no file of their own.
    EXPECT_EQ(rows, (std::vector<TRow>{{"mesh", "", 0, "colour.fx", 0, false, {}},
                                       {"mesh", "A=1|", 3, "stages.fx", 0, false, {{0, 0x21}, {1, 1}}},
                                       {"mesh_lit", "", 3, "", 1, false, {}},
                                       {"mesh_lit", "W=1|", 0, "", 0, true, {{0, 0}}}}));
}

TEST(ShaderList, FaultsAreNamedByTheirLine)
{
    // Each case pairs a list text with the exact error it must give. Lines count from 1, and a
    // fault of the whole list, such as a missing global effect, carries no line.
    const std::pair<const char*, const char*> cases[] = {
        {"global g.fx\nprogram mesh - 0 a.fx\n", "line 2: a program outside a shader"},
        {"global g.fx\nshader s\nprogram mesh - 1x a.fx\n", "line 3: '1x' is no texture mask"},
        {"global g.fx\nshader s\nprogram mesh - 0x400000 a.fx\n", "line 3: '0x400000' is no texture mask"},
        {"global g.fx\nshader s\nprogram mesh - 1 a.fx 22:0\n", "line 3: '22:0' is no <slot>:<sampler byte>"},
        {"global g.fx\nshader s\nshare mesh - 0 0\n",
         "line 3: a shared program names an earlier program with an effect of its own"},
        {"global g.fx\nshader s\nprogram mesh - 0\n", "line 3: a program needs an effect file"},
        // A wire frame draws an effect of the shader's own, not another row's.
        {"global g.fx\nshader s\nprogram mesh - 0 a.fx\nshare mesh - 1 0\nwireframe mesh W=1| 0 1\n",
         "line 5: a shared program names an earlier program with an effect of its own"},
        {"global g.fx\nparameter p sometimes\n", "line 2: 'sometimes': only \"plugin\" may follow a parameter's name"},
        {"global g.fx\nshader s t\n", "line 2: 't' follows the statement"},
        {"material m\n", "line 1: unknown statement 'material'"},
        {"shader s\n", "no global effect"},
    };
    for (const auto& [text, error] : cases)
    {
        // A fresh list for each case, so nothing parsed by an earlier case carries over.
        TShaderList list;
        std::string got;
        EXPECT_FALSE(list.Parse(text, got)) << text;
        EXPECT_EQ(got, error) << text;
    }
}

class ShaderWriterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // As in the tool: no user directory, the files are the test's own.
        g_pFileStreamManager->SetLocked(0);
        g_pCluster->LinkTypes();
        g_ManagerManager.Initialize();
    }
    void Write(const char* name, const std::string& text) { m_Folder.WriteFile(name, text); }
    // Reads the list and its effects from the scratch folder and writes the image to Output(). It
    // returns false with the message in error when anything is faulty.
    bool Run(std::string& error)
    {
        return WriteShaderRepository(m_Folder.Path().c_str(), Output().c_str(), error);
    }
    std::string Output() const { return m_Folder.Path() + "/shaders.data"; }

    // The folder holds shaders.list, the effects and the written image. Each test writes the files
    // it needs before calling Run.
    TScratchFolder m_Folder{"shaderwriter"};
};

// Every level that depends on the shader repository brings the shaders back: a top-level load
// clears the cluster, and the shaders' image is loaded again with the next level.
TEST_F(ShaderWriterTest, AFaultyDescriptionIsNamedAndNothingIsWrittenASoundOneLoadsWithEveryLevel)
{
    // The global effect declares CanvasColor, which the sound list further down names as a
    // parameter.
    Write("global.fx", "effect 1\nparameter vector CanvasColor shared\n");
    Write("flat.fx", "effect 1\ntechnique defaultshader\npass p0\nrenderstate NoSuchState = 1\n");
    Write("shaders.list", "global global.fx\nshader Shader_flat\nprogram mesh - 0 flat.fx\n");
    std::string error;
    EXPECT_FALSE(Run(error));
    // rfind at position 0 tests only the prefix: the effect's full path and its line. The wording
    // after them is not checked.
    EXPECT_EQ(error.rfind(m_Folder.Path() + "/flat.fx: line 4: ", 0), 0u) << error;
    // A failed run leaves no image behind, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists(Output()));

    Write("shaders.list", "global global.fx\nshader Shader_flat\nprogram mesh - 0 missing.fx\n");
    EXPECT_FALSE(Run(error));
    EXPECT_EQ(error, m_Folder.Path() + "/missing.fx: cannot be read");
    // A shader statement without a name is a list fault, so it is reported with the list's own
    // path.
    Write("shaders.list", "global global.fx\nshader\n");
    EXPECT_FALSE(Run(error));
    EXPECT_EQ(error, m_Folder.Path() + "/shaders.list: line 2: a shader needs a name");
    EXPECT_FALSE(std::filesystem::exists(Output()));

    // A known render state makes the effect sound, so this run must succeed.
    Write("flat.fx", "effect 1\ntechnique defaultshader\npass p0\nrenderstate ZEnable = False\n");
    Write("shaders.list", "global global.fx\nparameter CanvasColor\nshader Shader_flat\nprogram mesh - 0 flat.fx\n");
    ASSERT_TRUE(Run(error)) << error;
    // A level repository whose only dependency is the shader repository. Loading it must pull in
    // the shaders.
    TRepositoryWriter level(60, 0);
    level.AddDependency(SHADER_REPOSITORY_ID);
    const std::string levelPath = m_Folder.Path() + "/level.data";
    ASSERT_TRUE(level.Write(levelPath.c_str(), nullptr, 0, false));
    // Ties the shader repository's id to the written image, so a level naming that id can find the
    // file.
    g_pResourceManager->Associate(SHADER_REPOSITORY_ID, Output().c_str());
    // The second load checks that the shader is found again after the first load's cluster clear,
    // not only the first time.
    for (int load = 0; load < 2; ++load)
    {
        ASSERT_EQ(g_pResourceManager->LoadRepository(levelPath.c_str(), 0), 0);
        EXPECT_NE(g_pDxShaderManager->FindShader(TName("Shader_flat")), nullptr) << load;
    }
    // Clears the cluster and closes the repositories, so later tests do not start with these
    // shaders or files still open.
    g_pCluster->Clear();
    g_pResourceManager->CloseRepositories(0);
}
} // namespace
