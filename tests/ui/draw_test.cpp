// Icon frames as quads of a recording canvas: icons whose stored data cannot be drawn, and the
// cursor; unknown names and the records going with the cluster (the placement rules are the
// golden screen's).
#include "uifixture.h"

#include "engine/input/inputcursor.h"
#include "engine/input/inputmanager.h"
#include "engine/render/canvasmanager.h"
#include "engine/render/texture.h"
#include "engine/render/texturemanager.h"
#include "support/recordingcanvas.h"
#include "ui/uibutton.h"
#include "ui/uidraw.h"
#include "ui/uislider.h"
#include "ui/uitext.h"

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
class UIDrawTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        m_pOld = g_pCanvasManager;
        g_pCanvasManager = &m_Canvas;
        m_pStrip = g_pTextureManager->FindTexture(TName("ui.button"));
        ASSERT_NE(m_pStrip, nullptr);
        m_Icon.Name = TName("test icon", true);
        for (f32& b : m_Icon.aBorder)
            b = 6.0f;
        for (u32 s = 0; s < UI_STATE_COUNT; ++s)
            m_Icon.aFrame[s] = static_cast<i32>(s);
        m_Icon.nFrameCount = 6;
        m_Icon.nSlicing = UI_SLICE_NINE;
        m_Icon.pNormal = m_pStrip;
    }
    void TearDown() override
    {
        g_pCanvasManager = m_pOld;
        UITest::TearDown();
    }

    static TUIItem* Root() { return MakeRoot<TUIItem>("TUITabControl", "parent", 10.0f, 10.0f); }

    TRecordingCanvas m_Canvas;
    TCanvasManager* m_pOld = nullptr;
    TTexture* m_pStrip = nullptr;
    TUIIcon m_Icon{};
};

TEST_F(UIDrawTest, IconsThatCannotBeDrawnDrawNothingAndAreToldOnce)
{
    const TUIRect rect = {0.0f, 0.0f, 100.0f, 40.0f};
    TTexture* white = g_pTextureManager->FindTexture(TName("ui.white"));
    ASSERT_NE(white, nullptr);
    // (the icon's damage, its state, the line told; borders of exactly the texture's width draw)
    const std::tuple<std::function<void(TUIIcon&)>, u32, const char*> cases[] = {
        {[](TUIIcon& i) { i.nSlicing = 3; }, UI_STATE_NORMAL, "slicing mode 3 unknown"},
        {[](TUIIcon& i) { i.aFrame[UI_STATE_OVER] = 6; }, UI_STATE_OVER, "frame 6 beyond the frame count"},
        {[](TUIIcon& i) { i.aBorder[0] = 200.0f, i.aBorder[2] = 121.0f; }, UI_STATE_NORMAL,
         "borders wider than the texture"},
        {[white](TUIIcon& i) { i.pNormal = white, i.nFrameCount = 5, i.aFrame[0] = 0; }, UI_STATE_NORMAL,
         "texture of height 4 cannot hold its frames"},
        {[](TUIIcon& i) { i.aBorder[0] = 200.0f, i.aBorder[2] = 120.0f; }, UI_STATE_NORMAL, nullptr}};
    for (const auto& [damage, state, line] : cases)
    {
        TUIIcon icon = m_Icon;
        icon.Name = TName(line ? line : "fitting", true);
        damage(icon);
        m_Canvas.Clear();
        icon.Draw(rect, state, 0xFFFFFFFF, nullptr);
        icon.Draw(rect, state, 0xFFFFFFFF, nullptr);
        EXPECT_EQ(m_Canvas.Quads(), line ? 0u : 18u) << icon.Name.GetText();
        if (line)
            EXPECT_EQ(m_Log.Count("'" + std::string(line) + "': " + line), 1u) << line;
    }
    // A frame index below 0 takes the normal state's frame.
    TUIIcon fallback = m_Icon;
    fallback.aFrame[UI_STATE_DOWN] = -1;
    fallback.nSlicing = UI_SLICE_PLAIN;
    m_Canvas.Clear();
    fallback.Draw(rect, UI_STATE_DOWN, 0xFFFFFFFF, nullptr);
    ASSERT_EQ(m_Canvas.Quads(), 1u);
    EXPECT_EQ(m_Canvas.TopLeft(0).v, 0.0f);
    // Without frames a state draws its own texture whole.
    TUIIcon whole = fallback;
    whole.nFrameCount = 0;
    whole.pMouseOver = white;
    m_Canvas.Clear();
    whole.Draw(rect, UI_STATE_OVER, 0xFFFFFFFF, nullptr);
    ASSERT_EQ(m_Canvas.Quads(), 1u);
    EXPECT_EQ(std::tuple(m_Canvas.textures[0], m_Canvas.TopLeft(0).v, m_Canvas.BottomRight(0).v), std::tuple(white, 0.0f, 1.0f));
}

// A frame of a vertical strip draws its own rows, and a clip (a scroll bar's thumb) leaves out
// what lies wholly outside it, touching edges included, and cuts the rest with its texture
// coordinates in proportion; a frame outside the strip, or a strip of no frames, draws nothing.
TEST_F(UIDrawTest, AStripsFrameDrawsItsRowsCutByTheClip)
{
    const TUIRect none = {-1e6f, -1e6f, 1e6f, 1e6f};
    // (the frame, the frame count, the clip, the quad drawn as left, top, right, bottom and u0,
    // v0, u1, v1; none when empty)
    const std::tuple<i32, i32, TUIRect, std::vector<f32>> cases[] = {
        {0, 4, none, {0.0f, 0.0f, 100.0f, 40.0f, 0.0f, 0.0f, 1.0f, 0.25f}},
        {3, 4, none, {0.0f, 0.0f, 100.0f, 40.0f, 0.0f, 0.75f, 1.0f, 1.0f}},
        {4, 4, none, {}},
        {-1, 4, none, {}},
        {0, 0, none, {}},
        {0, 1, {100.0f, 0.0f, 200.0f, 40.0f}, {}},
        {0, 1, {-100.0f, 0.0f, 0.0f, 40.0f}, {}},
        {0, 1, {0.0f, 40.0f, 100.0f, 80.0f}, {}},
        {0, 1, {0.0f, -40.0f, 100.0f, 0.0f}, {}},
        {1, 2, {50.0f, 10.0f, 150.0f, 30.0f}, {50.0f, 10.0f, 100.0f, 30.0f, 0.5f, 0.625f, 1.0f, 0.875f}},
        {0, 1, {-20.0f, -10.0f, 60.0f, 20.0f}, {0.0f, 0.0f, 60.0f, 20.0f, 0.0f, 0.0f, 0.6f, 0.5f}}};
    for (const auto& [frame, count, clip, quad] : cases)
    {
        m_Canvas.Clear();
        UIDrawFrame({0.0f, 0.0f, 100.0f, 40.0f}, frame, count, 0xFFFFFFFF, m_pStrip, &clip);
        std::vector<f32> drawn;
        if (m_Canvas.Quads() == 1)
        {
            const TCanvasVertex &a = m_Canvas.TopLeft(0), &b = m_Canvas.BottomRight(0);
            drawn = {a.x, a.y, b.x, b.y, a.u, a.v, b.u, b.v};
        }
        EXPECT_EQ(drawn, quad) << frame << " of " << count << ", clip " << clip.fLeft << ", " << clip.fTop;
    }
}

// The cursor is drawn once a frame: not by the UI while another manager (the UX, drawn after
// it) claims it.
TEST_F(UIDrawTest, TheCursorIsLeftToTheManagerThatClaimsIt)
{
    TInputCursor* cursor = g_pUIManager->GetCursor();
    ASSERT_NE(cursor, nullptr);
    ASSERT_NE(cursor->pTexture, nullptr);
    auto cursorQuads = [&] {
        u32 count = 0;
        for (TTexture* texture : m_Canvas.textures)
            count += texture == cursor->pTexture ? 1 : 0;
        return count;
    };
    g_pUIManager->RenderManager();
    EXPECT_EQ(cursorQuads(), 1u);
    const int other = 0;
    TInputManager::Instance().SetCursorDrawer(&other);
    m_Canvas.Clear();
    g_pUIManager->RenderManager();
    EXPECT_EQ(cursorQuads(), 0u);
    TInputManager::Instance().SetCursorDrawer(nullptr);
}

// A class, style, icon or font of no such name: told once per load, and nothing made or changed.
// A wide text (a player's name) shows before the key, cut to the buffer; set again it replaces the
// first, and emptied the key shows again.
TEST_F(UIDrawTest, UnknownNamesAreToldOnceAndAWideTextShowsBeforeItsKey)
{
    EXPECT_EQ(g_pUIManager->CreateItem("TUINoSuchItem", "x", 1.0f, 1.0f), nullptr);
    EXPECT_EQ(Root()->CreateChild("TUINoSuchItem", "y"), nullptr);
    TUIItem* item = Root();
    item->SetStyle("DialogTextStyle");
    const TUIStyle* style = item->GetStyle();
    ASSERT_NE(style, nullptr);
    TUIText text;
    text.SetText("Missing");
    text.m_Font = TName("no such font", true);
    for (i32 i = 0; i < 2; ++i)
    {
        item->SetStyle("NoSuchStyle");
        EXPECT_EQ(item->GetStyle(), style);
        EXPECT_GT(text.Measure(-1.0f).fWidth, 0.0f) << "the first font measures";
    }
    EXPECT_EQ(g_pUIManager->__FindIcon(TName("NoSuchIcon", true)), nullptr);
    for (const char* line : {"'TUINoSuchItem': no such item class", "'NoSuchStyle': undefined style",
                             "NoSuchIcon: undefined icon", "'no such font': undeclared font"})
        EXPECT_EQ(m_Log.Count(line), 1u) << line;
    constexpr size_t kMost = UI_TEXT_BUFFER_BYTES / sizeof(char16_t) - 1;
    text.SetText("Key");
    const std::u16string key = text.Resolve();
    for (const auto& [wide, shown] : {std::pair<std::u16string, std::u16string>{u"Anna", u"Anna"},
                                      {std::u16string(kMost + 1, u'w'), std::u16string(kMost, u'w')},
                                      {u"", key}})
    {
        text.SetWideText(wide.c_str());
        EXPECT_EQ(std::u16string(text.Resolve()), shown) << wide.size();
    }
}

TEST_F(UIDrawTest, ItemsLetTheLoadedRecordsGoWithTheClusterAndFindThemAgain)
{
    auto* button = MakeRoot<TUIButton>("TUIButton", "b", 0.0f, 0.0f);
    button->SetStyle("MenuButtonStyle");
    button->SetIconByName("UI Panel");
    TTexture* white = g_pUIManager->GetWhiteTexture();
    ASSERT_NE(white, nullptr);
    button->SetImage(white);
    // A slider under it: its tick and its own buttons' icons.
    TUISlider* slider = TUISlider::Create(button, "s", 100.0f, 20.0f, "UI Slider Track", "UI Arrow Left",
                                          "UI Arrow Right", "UI Slider Thumb", 1.0f, 4.0f, 0.0f, true,
                                          UI_THUMB_CLIP, white);
    // The records, and the input's readiness (the cursor and actions found).
    const auto records = [button, slider] {
        return std::tuple(button->GetStyle(), button->m_pIcon, button->m_pImage, slider->m_pTick,
                          slider->GetUpButton()->m_pIcon, g_pUIManager->IsInputReady());
    };
    const auto loaded = records();
    g_pUIManager->OnClusterUnload();
    EXPECT_EQ(records(), std::tuple(nullptr, nullptr, nullptr, nullptr, nullptr, false));
    g_pUIManager->OnClusterLoad();
    EXPECT_EQ(records(), loaded);
    EXPECT_EQ(std::tuple(std::get<2>(loaded), std::get<3>(loaded), std::get<5>(loaded)),
              std::tuple(white, white, true));
    EXPECT_NE(std::get<4>(loaded), nullptr);
}
} // namespace
