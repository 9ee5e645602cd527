// The first frame after a screen opens, drawn as the game draws it while the loader thread still
// reads the screen's textures: nothing white where they go; the frame after the reads has them.
#include "menufixture.h"

#include "directx/render/dxmeshdata.h"
#include "directx/render/dxmeshmanager.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/texturemanager.h"
#include "engine/system/renderstats.h"
#include "engine/system/repository.h"
#include "engine/system/resourcemanager.h"
#include "igame/effects/effectsmanager.h"

namespace
{
class FirstFrameTest : public MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // As in the game: a texture asked for is read by the loader thread and arrives with the
        // resource manager's next update.
        Loader().SetEnabled(true);
    }
    void TearDown() override
    {
        Restart();
        Loader().SetEnabled(false);
        MenuTest::TearDown();
    }
    // The menu manager's next update starts over as at the game's start: player data, the tree.
    void Restart()
    {
        Settle();
        Menu().ShowManagement(false);
        Menu().CloseGameHelp();
        Menu().FinalizeManager();
        Profiles().FinalizeManager();
        Parameters().nStarted = 0;
    }
    static TResourceThreadLoad& Loader() { return g_pResourceManager->GetLoader(); }
    // Every texture back to its repository: the next draw asks for it again.
    static void UnloadTextures()
    {
        for (i32 i = 0; i < g_pTextureManager->GetTextureCount(); ++i)
            g_pTextureManager->GetTexture(i)->Unload();
    }
    // The loader's reads done and delivered (a read in flight is in neither list: twice empty
    // after a pause), at most two seconds.
    static void Settle()
    {
        u32 empty = 0;
        for (u32 i = 0; i < 400 && empty < 2; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Loader().ProcessQueue();
            empty = Loader().IsQueueEmpty() ? empty + 1 : 0;
        }
    }
    enum EScreen
    {
        SCREEN_MAIN_MENU,
        SCREEN_HELP,
        SCREEN_MANAGEMENT
    };
    // Opens the screen with every texture unread: the main menu as the game starts, the others
    // over a running game as the player opens them (the help button, the key M).
    void Open(EScreen screen)
    {
        if (screen == SCREEN_MAIN_MENU)
        {
            UnloadTextures();
            MenuFrame(0.0f);
            return;
        }
        StartGame();
        Settle();
        UnloadTextures();
        if (screen == SCREEN_HELP)
        {
            Menu().OnGameHelpClick(nullptr);
            MenuFrames(5);
            return;
        }
        Tap(0x32);
        MenuFrame();
    }
    // Pixels whose three channels are all 240 or more.
    static u32 WhitePixels(const std::vector<u32>& pixels)
    {
        u32 white = 0;
        for (u32 pixel : pixels)
            white += ((pixel >> 16) & 0xFF) >= 240 && ((pixel >> 8) & 0xFF) >= 240 && (pixel & 0xFF) >= 240 ? 1 : 0;
        return white;
    }
};
} // namespace

// Each screen opened with its textures unread, at two sizes: the first frame has no white where
// the textures go (the fader draws nothing or black, not white); the frame after the reads draws
// them (the frame differs).
TEST_F(FirstFrameTest, AScreensFirstFrameDrawsNoTextureStillBeingRead)
{
    const struct
    {
        const char* pName;
        EScreen eScreen;
    } screens[] = {{"main menu at start", SCREEN_MAIN_MENU}, {"help", SCREEN_HELP}, {"management", SCREEN_MANAGEMENT}};
    for (const auto& [width, height] : {std::pair{1280, 800}, std::pair{1600, 900}})
        for (const auto& screen : screens)
        {
            SCOPED_TRACE(testing::Message() << screen.pName << " at " << width << " x " << height);
            Resize(width, height);
            Open(screen.eScreen);
            const std::vector<u32> first = DrawFrame(width, height);
            ASSERT_EQ(first.size(), static_cast<size_t>(width * height));
            EXPECT_EQ(WhitePixels(first), 0u);
            Settle();
            MenuFrame(0.0f);
            const std::vector<u32> next = DrawFrame(width, height);
            EXPECT_NE(first, next) << "the textures drawn once read";
            Restart();
        }
}

// A texture of the main menu whose block cannot be read, as the menu opens at the start with the
// loader thread reading: once where its file is damaged (the block lies past the file's end, read
// by the loader thread), once where its repository is not open (refused at once). The failure is
// said with the texture and the file, the texture counts as loaded (the screen does not wait for it
// for ever) with no device object, as a missing one, and the rest of the screen is drawn.
TEST_F(FirstFrameTest, ATextureWhoseBlockCannotBeReadIsSaidAndStandsAsMissing)
{
    constexpr i32 WIDTH = 1280, HEIGHT = 800;
    Resize(WIDTH, HEIGHT);
    // The main menu's textures: those its first frame asks for.
    Open(SCREEN_MAIN_MENU);
    DrawFrame(WIDTH, HEIGHT);
    TTexture* texture = nullptr;
    for (i32 i = 0; i < g_pTextureManager->GetTextureCount() && !texture; ++i)
    {
        TTexture* candidate = g_pTextureManager->GetTexture(i);
        if (candidate->m_nState == RESOURCE_LOADING && candidate->m_nType == TEXTURE_2D && candidate->GetRepository())
            texture = candidate;
    }
    ASSERT_NE(texture, nullptr) << "the main menu reads a texture";
    Settle();
    Restart();
    TRepository* repository = texture->GetRepository();
    const std::string file = repository->GetName().GetText();
    const u32 offset = texture->m_nDataOffset;
    const u32 id = texture->m_nRepositoryId;
    const struct
    {
        const char* pCase;
        u32 nOffset, nId;
        std::string line;
    } cases[] = {{"damaged file", repository->GetSize() + 4096u, id,
                  std::string("TResourceThreadLoad::Read(): error: '") + texture->GetNameText() + "': its "},
                 {"repository not open", offset, REPOSITORY_OPTIONAL_ID + 7u,
                  std::string("TResource::ReadData(): warning: '") + texture->GetNameText() +
                      "': repository 0x186a7 is not open"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pCase);
        texture->m_nDataOffset = c.nOffset;
        texture->m_nRepositoryId = c.nId;
        texture->pRepository = nullptr;
        m_Log.lines.clear();
        Open(SCREEN_MAIN_MENU);
        const std::vector<u32> first = DrawFrame(WIDTH, HEIGHT);
        Settle();
        MenuFrame(0.0f);
        const std::vector<u32> next = DrawFrame(WIDTH, HEIGHT);
        EXPECT_EQ(m_Log.Count(c.line), 1u) << c.line;
        if (c.nId == id)
            EXPECT_EQ(m_Log.Count(" of '" + file + "' were not read"), 1u) << "the file named";
        EXPECT_TRUE(texture->IsLoaded()) << "the screen waits no longer";
        EXPECT_EQ(texture->m_pTexture, nullptr) << "missing: nothing to draw";
        EXPECT_NE(first, next) << "the rest drawn once read";
        texture->m_nDataOffset = offset;
        texture->m_nRepositoryId = id;
        texture->pRepository = nullptr;
        texture->Unload();
        Restart();
    }
}

// The follow-me view (the van button) and back to the tower (the tower button) over a running
// game: each switch is a cut, so the screen's motion blur of the new view's first frame starts
// from that view, not from the other's last frame.
TEST_F(FirstFrameTest, ACameraSwitchStartsTheMotionBlurAfresh)
{
    StartGame();
    ASSERT_NE(g_pGameLogicManager->GetFollowMeTask(), nullptr) << "the level carries the follow-me car";
    const struct
    {
        const char* pButton;
        i32 (TGameMenuManager::*click)(TUIItem*);
        bool bFollowMe;
    } switches[] = {{"van", &TGameMenuManager::OnSwitchToFollowMe, true},
                    {"tower", &TGameMenuManager::OnSwitchToTowerCamera, false},
                    {"van again", &TGameMenuManager::OnSwitchToFollowMe, true}};
    for (const auto& s : switches)
    {
        SCOPED_TRACE(s.pButton);
        g_EffectsBlocks.nPreviousSet = 1;
        (Menu().*s.click)(nullptr);
        MenuFrame();
        EXPECT_EQ(g_pGameLogicManager->IsFollowMeActive(), s.bFollowMe);
        EXPECT_EQ(g_EffectsBlocks.nPreviousSet, 0u);
    }
    g_pGameLogicManager->SwitchToTowerCamera();
}

// The level's meshes drawn with their materials, as the scene draws them, while their textures
// are being read: no surface is drawn (an unbound texture samples black); once they are read,
// every surface of the mesh is. Each mesh twice: the second read comes after a release.
TEST_F(FirstFrameTest, ASurfaceWhoseTextureIsStillBeingReadWaitsForIt)
{
    std::vector<TDxMeshData*> meshes;
    for (i32 i = 0; i < g_pDxMeshManager->GetMeshDataCount() && meshes.size() < 3; ++i)
    {
        TDxMeshData* mesh = g_pDxMeshManager->GetMeshData(i);
        bool textured = !mesh->pInstancing && mesh->m_aSurface.GetCount() > 0;
        for (u32 s = 0; textured && s < mesh->m_aSurface.GetCount(); ++s)
        {
            const TMaterial* material = mesh->m_aSurface[s].pMaterial;
            textured = material && material->pShader && material->aTexture[0];
        }
        if (textured)
            meshes.push_back(mesh);
    }
    ASSERT_FALSE(meshes.empty()) << "the level has textured meshes";
    IDirect3DDevice9* device = g_pDxDeviceManager->GetDevice();
    const auto drawCalls = [&](TDxMeshData* mesh) {
        const u32 before = g_RenderStatsCurrent.aCounter[RENDER_STATS_DRAW_CALLS];
        device->BeginScene();
        mesh->DrawWithMaterials(TMatrix(1.0f), nullptr, nullptr);
        device->EndScene();
        return g_RenderStatsCurrent.aCounter[RENDER_STATS_DRAW_CALLS] - before;
    };
    for (TDxMeshData* mesh : meshes)
        for (u32 pass = 0; pass < 2; ++pass)
        {
            SCOPED_TRACE(testing::Message() << mesh->GetNameText() << " pass " << pass);
            mesh->Require();
            Settle();
            for (u32 s = 0; s < mesh->m_aSurface.GetCount(); ++s)
                mesh->m_aSurface[s].pMaterial->aTexture[0]->Unload();
            ASSERT_TRUE(mesh->IsLoaded()) << "the mesh itself stays read";
            EXPECT_EQ(drawCalls(mesh), 0u);
            Settle();
            EXPECT_EQ(drawCalls(mesh), mesh->m_aSurface.GetCount());
        }
}
