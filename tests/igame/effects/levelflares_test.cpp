// The level's runway lights drawn as lens flares over its frame, each query taking what it saw
// (the fades set to 0 here: the visibility jumps to its target).
#include "levelframefixture.h"

#include "core/system/string.h"
#include "igame/effects/lensflare.h"
#include "levelflares.h"

namespace
{
class LevelFlaresTest : public LevelFrameTest
{
protected:
    void SetUp() override
    {
        LevelFrameTest::SetUp();
        for (i32 i = 0; i < g_pLensFlareManager->Flares().GetCount(); ++i)
            g_pLensFlareManager->Flares()[i]->m_fFadeInTime = g_pLensFlareManager->Flares()[i]->m_fFadeOutTime = 0.0f;
    }
    static TLensFlare* Light(const char* name)
    {
        TNode* node = g_pNodeManager->FindNode(TName(name).GetId());
        return node ? static_cast<TLensFlare*>(node->FindObject(TName("TLensFlare").GetId())) : nullptr;
    }
    static TLensFlare* Runway(u32 i)
    {
        char name[32];
        FormatStringN(name, sizeof name, LEVEL_RUNWAY_LIGHT, i);
        return Light(name);
    }
};
} // namespace

TEST_F(LevelFlaresTest, RunwayLightsFlareAndLightsBehindTheTerminalFade)
{
    ASSERT_EQ(g_pLensFlareManager->Flares().GetCount(), static_cast<i32>(LEVEL_RUNWAY_LIGHTS + 1));
    TLensFlare* roof = Light(LEVEL_HIDDEN_LIGHT);
    ASSERT_TRUE(roof && Runway(0));

    // The first frame: every query goes out, every flare drawn whole.
    DrawFrame();
    EXPECT_TRUE(g_pLensFlareManager->GetQueriesIssued() == LEVEL_RUNWAY_LIGHTS + 1 && roof->m_fVisibility == 1.0f);
    // Then each takes what its query saw.
    DrawFrame();
    EXPECT_EQ(CompareWithGolden("lensflare_visible", DrawFrame(), kWidth, kHeight), "");
    for (u32 i = 0; i < LEVEL_RUNWAY_LIGHTS; ++i)
        EXPECT_GT(Runway(i)->m_fVisibility, 0.9f) << i;
    EXPECT_LT(roof->m_fVisibility, 0.05f);
    // A light switched off and on again starts unseen and fades in anew.
    Runway(1)->GetNode()->Enable(0, 0);
    Runway(1)->GetNode()->Enable(1, 0);
    EXPECT_EQ(Runway(1)->m_fVisibility, 0.0f);

    // A runway light moved behind the terminal goes too.
    TMatrix behind = *Runway(0)->GetMatrix();
    behind.aRow[3] = TVector(36.0f, 2.0f, -20.0f, 1.0f);
    Runway(0)->GetNode()->SetLocalMatrix(behind, TNode::OrdinaryCause());
    DrawFrame();
    EXPECT_EQ(CompareWithGolden("lensflare_hidden", DrawFrame(), kWidth, kHeight), "");
    EXPECT_LT(Runway(0)->m_fVisibility, 0.05f);

    // Switched off: no query, nothing drawn.
    Variable("effect.lensflares")->SetInt(0);
    const u32 drawn = g_pLensFlareManager->GetDrawnVertices();
    DrawFrame();
    EXPECT_EQ(g_pLensFlareManager->GetDrawnVertices(), drawn);
    Variable("effect.lensflares")->SetInt(1);

    // A program ending with the level loaded gives the queries back as the manager finalizes.
    ASSERT_NE(roof->pOcclusionQuery, nullptr);
    g_pLensFlareManager->FinalizeManager();
    for (i32 i = 0; i < g_pLensFlareManager->Flares().GetCount(); ++i)
        EXPECT_EQ(g_pLensFlareManager->Flares()[i]->pOcclusionQuery, nullptr) << i;
}
