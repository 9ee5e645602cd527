// A console frame as the player sees it: background, output lines with their colour codes, the
// typed line and its cursor, drawn through the canvas, its shaders and the fonts.
#include "canvasfixture.h"

#include "core/system/timer.h"
#include "directx/render/dxfontmanager.h"
#include "engine/system/console.h"

namespace
{
constexpr i32 kConsoleWidth = 620;
constexpr i32 kConsoleHeight = 560;

i64 s_nClock = 0;
i64 FakeClock()
{
    return s_nClock;
}

class ConsoleFrameTest : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        m_pOldListener = g_pCommandManager->GetListener();
        g_pCommandManager->SetListener(&m_Console);
    }
    void TearDown() override
    {
        g_pCommandManager->SetListener(m_pOldListener);
        g_pFontManager->SetUserColors(0, nullptr);
        // The fonts stay in the manager; their device objects go with this test's device.
        g_pDxFontManager->FinalizeManager();
        CanvasFixture::TearDown();
    }

    TCommandMethods* m_pOldListener = nullptr;
    TConsoleManager m_Console;
};

TEST_F(ConsoleFrameTest, TypedTextAndOutputLinesMatchTheGoldenImage)
{
    m_pManager->SetBackBufferSize(kConsoleWidth, kConsoleHeight);
    m_pCanvas->SetApertureMode(0);
    MakeUnitRect();
    MakeCanvasShader("Shader_canvasalpha");
    m_pCanvas->OnClusterLoad();
    MakeChecker("Texture_console", 0xC0182030, 0xC0182030);
    MakeChecker("Texture_cursor", 0xFFFFFFFF, 0xFFFFFFFF);

    m_Console.PrintLine("^Hversion 2.0.1", 0);
    m_Console.PrintLine("quick start:", 0);
    m_Console.PrintLine("   type ^Gcommand.list^. for the list of all commands", 0);
    m_Console.PrintLine("^r___________________________________________________________", 0);
    m_Console.PrintLine("^Gdevice.size 800", 0);
    m_Console.PrintLine("^Ierror: command does not take 1 parameter (2 expected)", 0);
    m_Console.PrintLine("   ^Fbloom|200^kon", 0);
    m_Console.SetInput("hello world");
    m_Console.Toggle();
    m_Console.AdvanceFade(0.2f);

    TRenderTarget* target = BeginImage(kConsoleWidth, kConsoleHeight, nullptr, 0xFF406080);
    // The cursor at the top of its blink.
    TTimer timer(FakeClock);
    s_nClock += static_cast<i64>(TIMER_COUNTS_PER_SECOND * 3.14159265 / 12.0);
    TTimer* old = g_pTimer;
    g_pTimer = &timer;
    m_Console.RenderManager();
    g_pTimer = old;
    EXPECT_EQ(EndImage(target, "console_frame"), "");
}

// Wide text (the menus' localized texts) and formatted text (the debug lists') look as the same
// text drawn narrow.
TEST_F(ConsoleFrameTest, WideTextIsDrawnAsTheSameTextNarrow)
{
    constexpr i32 kWidth = 96;
    constexpr i32 kBand = 24;
    TRenderTarget* target = BeginImage(kWidth, 3 * kBand, nullptr, 0xFF000000);
    m_pCanvas->SetFont(TName("Myriad Pro", true), 18);
    const TColor white = {1.0f, 1.0f, 1.0f, 1.0f};
    m_pCanvas->WriteColored(4.0f, 2.0f, white, "Gate 42", 0);
    m_pCanvas->WriteColoredW(4.0f, 2.0f + kBand, white, u"Gate 42", 0);
    CanvasWritefColored(4.0f, 2.0f + 2 * kBand, white, "Gate %d", 42);
    m_pManager->GetDevice()->EndScene();
    u32 bytes = 0;
    const auto* pixels = static_cast<const u32*>(target->Lock(bytes, RENDER_TARGET_LOCK_READ));
    ASSERT_NE(pixels, nullptr);
    const std::vector<u32> narrow(pixels, pixels + kWidth * kBand);
    const std::vector<u32> wide(pixels + kWidth * kBand, pixels + 2 * kWidth * kBand);
    const std::vector<u32> formatted(pixels + 2 * kWidth * kBand, pixels + 3 * kWidth * kBand);
    target->Unlock();
    EXPECT_EQ(std::pair(wide, formatted), std::pair(narrow, narrow));
    EXPECT_LT(std::count(narrow.begin(), narrow.end(), 0xFF000000u), kWidth * kBand - 20);
}
} // namespace
