// Text as the game draws it keeps every stroke, legible, at every size the options offer: the
// welcome, the quit question with its buttons' captions and the help's pages, each glyph held
// against the same glyph drawn by FreeType at the drawn size; a row of a glyph the screen lost,
// or strokes too faint to read, fail.
#include "menufixture.h"
#include "textstrokes.h"

#include "engine/render/texture.h"
#include "engine/render/texturemanager.h"
#include "morvane/ui/detaillevelvariable.h"
#include "ui/uibutton.h"

namespace
{
// The sizes the options offer, the smallest among them, and the default detail level, where the
// screens are drawn into the frame's float image and copied onto the back buffer at its end; then
// detail 0, where they are drawn into it straight and the textures lose their top levels.
struct TScreenSize
{
    i32 nWidth, nHeight;
    i32 nDetail;
};
constexpr TScreenSize SCREEN_SIZES[] = {{1280, 800, DETAIL_LEVEL_DEFAULT},
                                        {1024, 768, DETAIL_LEVEL_DEFAULT},
                                        {800, 600, DETAIL_LEVEL_DEFAULT},
                                        {1280, 800, 0}};

class BodyTextTest : public MenuTest
{
protected:
    void TearDown() override
    {
        SetDetail(DETAIL_LEVEL_DEFAULT);
        MenuTest::TearDown();
    }

    // The screen's size and the detail level as a player's settings give them at a start: the
    // textures and fonts are read afresh at the level's texture settings.
    void Screen(const TScreenSize& screen)
    {
        Resize(screen.nWidth, screen.nHeight);
        SetDetail(screen.nDetail);
        m_Screen = screen;
    }
    void SetDetail(i32 detail)
    {
        if (Variable("device_detaillevel")->GetValue().ToInt() == detail)
            return;
        Set("device_detaillevel", std::to_string(detail).c_str());
        for (i32 i = 0; i < g_pTextureManager->GetTextureCount(); ++i)
            g_pTextureManager->GetTexture(i)->Unload();
        for (i32 i = 0; i < g_pTextureFontManager->Fonts().GetCount(); ++i)
            g_pTextureFontManager->Fonts()[i]->Unload();
    }

    // One frame of the UI with the UX over it at the window's size, as the game's frame draws it
    // at the detail level; the texts to hold are laid out after, the frame's size still in force.
    TTextImage Render()
    {
        return TTextImage(DrawFrame(m_nWidth, m_nHeight, m_Screen.nDetail >= 2), m_nWidth, m_nHeight);
    }

    std::pair<f32, f32> UIPixelsPerUnit(const TUIItem* item) const
    {
        return ::UIPixelsPerUnit(item, m_nWidth, m_nHeight);
    }
    TDrawnText Caption(const TUIItem* item) const { return UICaption(item, m_nWidth, m_nHeight); }

    TTextStrokes m_Strokes;
    TScreenSize m_Screen{0, 0, DETAIL_LEVEL_DEFAULT};
};
} // namespace

// The welcome after New game with its title, and the quit question with its buttons over a
// running game, at every size and detail level of the table.
TEST_F(BodyTextTest, TheWelcomeAndTheQuitQuestionKeepEveryStrokeOfTheirTextsAndCaptions)
{
    Start();
    for (const TScreenSize& screen : SCREEN_SIZES)
    {
        SCOPED_TRACE(testing::Message() << screen.nWidth << " x " << screen.nHeight << " at detail "
                                        << screen.nDetail);
        Screen(screen);
        // The welcome draws its own text: the dialog text of its key inside its margins.
        Parameters().nStarted = 0;
        TUIItem* welcome = Menu().PushWindow("NewGameWelcome");
        ASSERT_NE(welcome, nullptr);
        MenuFrames(20);
        const TTextImage welcomeImage = Render();
        TUIText block;
        block.SetStyle(TName("DialogTextStyle"));
        block.m_nFlags |= UI_TEXT_WRAP;
        block.SetText("NewGameWelcome");
        const TUIRect rect = welcome->GetAbsoluteRect();
        const TDrawnText text = LayOutUIText(block,
                                             {rect.fLeft + WELCOME_TEXT_MARGIN, rect.fTop + DIALOG_TITLE_BOTTOM,
                                              rect.fRight - WELCOME_TEXT_MARGIN, rect.fBottom},
                                             UIPixelsPerUnit(welcome));
        EXPECT_GT(text.text.size(), 40u);
        EXPECT_EQ(m_Strokes.Lost(welcomeImage, text), "") << "the welcome";
        const TUIItem* title = welcome->FindItem(TName("Title Label"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(Caption(title).text, u"Welcome");
        EXPECT_EQ(m_Strokes.Lost(welcomeImage, Caption(title)), "") << "the welcome's title";
        Tap(0x1C);
        MenuFrames(20);
        ASSERT_EQ(Menu().GetWindowCount(), 0);

        Parameters().nStarted = 1;
        TUIItem* question = Menu().PushWindow("QuitConfirm");
        ASSERT_NE(question, nullptr);
        MenuFrames(20);
        const TTextImage questionImage = Render();
        for (const char* part : {"Main Label", "Button0", "Button1"})
        {
            const TUIItem* item = question->FindItem(TName(part));
            ASSERT_NE(item, nullptr) << part;
            EXPECT_EQ(m_Strokes.Lost(questionImage, Caption(item)), "") << part;
        }
        EXPECT_EQ(Caption(question->FindItem(TName("Button0"))).text, u"Yes");
        Menu().PopWindow();
        MenuFrames(20);
        Parameters().nStarted = 0;
    }
}

// The in-game help's pages of the aerodrome, as the level writer stores them (the test level has
// no help of its own), past its fade-in.
TEST_F(BodyTextTest, TheHelpPagesKeepEveryStrokeOfTheirText)
{
    DArray<THelpCategory*>& categories = g_pUIGameManager->HelpCategories();
    std::vector<THelpCategory*> saved;
    for (i32 i = 0; i < categories.GetCount(); ++i)
        saved.push_back(categories[i]);
    g_pUIGameManager->AddImage(TName("BodyTextImage", true), UIFindTexture(TName("Help Image 0", true)));
    THelpCategory aerodrome;
    aerodrome.Name = TName("HelpCategoryAerodrome", true);
    aerodrome.nPageCount = 3;
    for (u32 p = 0; p < aerodrome.nPageCount; ++p)
    {
        aerodrome.aPageText[p].Key = TName(("HelpPage0_" + std::to_string(p) + "Text").c_str(), true);
        aerodrome.aPageKeyText[p].Key = TName(("HelpPage0_" + std::to_string(p) + "Keys").c_str(), true);
        if (p > 0)
            aerodrome.aPageImage[p] = TName("BodyTextImage", true);
    }
    categories.SetCount(0);
    categories.Add(&aerodrome);
    // The level's categories back, however the test ends.
    struct TRestore
    {
        DArray<THelpCategory*>& categories;
        const std::vector<THelpCategory*>& saved;
        ~TRestore()
        {
            categories.SetCount(0);
            for (THelpCategory* category : saved)
                categories.Add(category);
        }
    } restore{categories, saved};

    StartGame();
    auto& help = static_cast<TUIHelpDialog&>(g_pUIGameManager->GetScreen(UI_SCREEN_HELP));
    for (const TScreenSize& screen : SCREEN_SIZES)
    {
        SCOPED_TRACE(testing::Message() << screen.nWidth << " x " << screen.nHeight << " at detail "
                                        << screen.nDetail);
        Screen(screen);
        MenuFrames(5);
        Menu().OnGameHelpClick(nullptr);
        MenuFrames(5);
        RealFrames(40);
        ASSERT_TRUE(help.GetForm()->IsVisibleOnScreen());
        std::vector<UX::TLabel*> labels;
        for (u32 i : {1u, 2u})
        {
            UX::TControl* page = help.GetPage(i);
            ASSERT_NE(page, nullptr);
            labels.push_back(static_cast<UX::TLabel*>(page->FindChild(TName(HELP_TEXT_NAME, true))));
            ASSERT_NE(labels.back(), nullptr);
        }
        const TTextImage image = Render();
        for (const UX::TLabel* label : labels)
        {
            const TDrawnText text = LayOutUXLabel(*label);
            EXPECT_GT(text.text.size(), 40u);
            EXPECT_EQ(m_Strokes.Lost(image, text), "") << "the help page";
        }
        help.GetForm()->HideNow();
        Menu().CloseGameHelp();
        MenuFrames(20);
    }
}
