// Drawing: images placed on pixels, cross-fades during transitions and culling against the
// device's scissor, recorded from what reaches the canvas.
#include "uxfixture.h"

#include "engine/render/canvasmanager.h"
#include "engine/render/device.h"
#include "engine/render/texture.h"
#include "support/recordingcanvas.h"
#include "ux/controls/ux.control.button.h"

#include <cmath>
#include <tuple>
#include <vector>

namespace
{
class RenderTest : public UxTest
{
protected:
    void SetUp() override
    {
        UxTest::SetUp();
        m_pOld = g_pCanvasManager;
        g_pCanvasManager = &canvas;
        texture = SolidTexture("ux_test_64", 64, 0xFFFFFFFF);
    }
    void TearDown() override
    {
        g_pCanvasManager = m_pOld;
        g_pDeviceManager->SetScissorTest(0);
        UxTest::TearDown();
    }

    // The corners of the quads drawn since the canvas was last cleared: (x0, y0, x1, y1, u0, v0,
    // u1, v1) each.
    std::vector<std::vector<f32>> Quads() const
    {
        std::vector<std::vector<f32>> quads;
        for (u32 q = 0; q < canvas.Quads(); ++q)
        {
            const TCanvasVertex& a = canvas.TopLeft(q);
            const TCanvasVertex& b = canvas.BottomRight(q);
            quads.push_back({a.x, a.y, b.x, b.y, a.u, a.v, b.u, b.v});
        }
        return quads;
    }

    TRecordingCanvas canvas;
    TTexture* texture = nullptr;

private:
    TCanvasManager* m_pOld = nullptr;
};

const TColor kTint = {1.0f, 1.0f, 1.0f, 1.0f};

// Keeps the scissor test and rectangle it was drawn with.
struct TScissorProbe : UX::TControl
{
    void Draw() override
    {
        nScissor = g_pDeviceManager->GetScissorTest();
        const TVector rect = g_pDeviceManager->GetScissorRect();
        seen = {rect.x, rect.y, rect.z, rect.w};
    }
    u32 nScissor = 9;
    std::vector<f32> seen;
};
} // namespace

TEST_F(RenderTest, ImagesCoverWholePixelsAndAtLeastOne)
{
    const UX::TImage image = UX::TImage::Make(texture);
    image.Draw(10.0f, 5.0f, 0.3f, 0.3f, 1.0f, 1.0f, kTint);
    image.Draw(10.0f, 5.0f, 100.7f, 20.0f, 1.0f, 1.0f, kTint);
    UX::TImage none = image;
    none.pTexture = nullptr;
    none.Draw(0.0f, 0.0f, 10.0f, 10.0f, 1.0f, 1.0f, kTint);
    image.Draw(0.0f, 0.0f, 0.0f, 10.0f, 1.0f, 1.0f, kTint);
    for (const f32 tileScale : {0.5f, 0.0f})
        UX::TImage::Make(texture, UX::IMAGE_TILE).Draw(0.0f, 0.0f, 128.0f, 32.0f, tileScale, 1.0f, kTint);
    EXPECT_EQ(canvas.textures, (std::vector<TTexture*>{texture, texture, texture})) << "no texture, width or tile scale: nothing";
    EXPECT_EQ(Quads(), (std::vector<std::vector<f32>>{{9.5f, 4.5f, 10.5f, 5.5f, 0.0f, 0.0f, 1.0f, 1.0f},
                                                      {9.5f, 4.5f, 109.5f, 24.5f, 0.0f, 0.0f, 1.0f, 1.0f},
                                                      {-0.5f, -0.5f, 127.5f, 31.5f, 0.0f, 0.0f, 4.0f, 0.5f}}));
}

// Halfway through a transition between two images both are drawn, each with its alpha times
// sin(pi/4) = cos(pi/4); two identical images of equal colours are drawn once.
TEST_F(RenderTest, TransitionsCrossFadeTheirImages)
{
    UX::TControl* form = Form();
    form->Show(2);
    Frames(2);
    UX::TControl* button = Find("ux_demo_button_1");
    button->SetState(UX::STATE_FOCUSED, 0, 0);
    button->fTransitionRemaining = button->fTransitionDuration * 0.5f;
    // Images only: the button's text is left out.
    static_cast<UX::TButton*>(button)->Text.SetText(nullptr);
    canvas.Clear();
    button->Render();
    ASSERT_EQ(canvas.textures, (std::vector<TTexture*>{button->aTransitionImage[UX::STATE_NORMAL].pTexture,
                                                        button->aTransitionImage[UX::STATE_FOCUSED].pTexture}));
    const u32 alpha = static_cast<u32>(std::sin(0.7853982f) * 255.0f);
    EXPECT_EQ(std::tuple(canvas.TopLeft(0).nColor >> 24, canvas.TopLeft(9).nColor >> 24), std::tuple(alpha, alpha));

    button->aTransitionImage[UX::STATE_FOCUSED] = button->aTransitionImage[UX::STATE_NORMAL];
    canvas.Clear();
    button->Render();
    EXPECT_EQ(std::tuple(canvas.textures.size(), canvas.TopLeft(0).nColor >> 24), std::tuple(size_t{1}, 255u));
}

TEST_F(RenderTest, ControlsOutsideTheClipAreNotDrawnUnlessUnclipped)
{
    UX::TControl* form = Form();
    form->Show(2);
    Frames(2);
    g_pDeviceManager->SetScissorRect(0, 0, 100, 100);
    g_pDeviceManager->SetScissorTest(1);
    canvas.Clear();
    form->Render();
    EXPECT_TRUE(canvas.textures.empty()) << "the form and its children lie outside";
    // Unclipped, they draw with the clip off, and the clip state is put back.
    form->nFlags |= UX::CONTROL_UNCLIPPED;
    TScissorProbe probe;
    probe.nFlags |= UX::CONTROL_UNCLIPPED;
    form->AddChild(&probe);
    form->Render();
    form->RemoveChild(&probe);
    EXPECT_EQ(std::tuple(canvas.textures.empty(), probe.nScissor, g_pDeviceManager->GetScissorTest()), std::tuple(false, 0u, 1u));
}

// A clipping control's scissor is its box less its style's inset on each side it flags (times its
// scale), its top and bottom kept within an enclosing scissor.
TEST_F(RenderTest, AClippingControlsScissorIsItsBoxLessItsStylesInset)
{
    Form()->Show(2);
    Frames(2);
    UX::TControl* button = Find("ux_demo_button_1");
    UX::TTransitionStyle style = UX::TTransitionStyle::Make(TName("inset", true));
    style.ScissorInset = {0, 4.0f, 6.0f, 8.0f, 10.0f};
    UX::TTransitionStyle* const stored = button->pStyle;
    button->pStyle = &style;
    button->nFlags |= UX::CONTROL_CLIPS;
    button->nClipStage = UX::CLIP_BEFORE_CHILDREN;
    TScissorProbe probe;
    probe.BoxRect = button->BoxRect;
    button->AddChild(&probe);
    const UX::TRect box = button->BoxRect;
    const f32 sx = button->Computed.ScaleX, sy = button->Computed.ScaleY;
    const f32 l = box.x, t = box.y, r = box.x + box.width, b = box.y + box.height;
    const auto pixels = [](f32 left, f32 top, f32 right, f32 bottom) {
        return std::vector<f32>{static_cast<f32>(static_cast<i32>(left)), static_cast<f32>(static_cast<i32>(top)),
                                static_cast<f32>(static_cast<i32>(right)), static_cast<f32>(static_cast<i32>(bottom))};
    };
    const u32 all = UX::SIDE_LEFT | UX::SIDE_TOP | UX::SIDE_RIGHT | UX::SIDE_BOTTOM;
    // (the sides flagged, an enclosing scissor 20 inside the box's top and bottom, the scissor seen)
    const std::tuple<u32, bool, std::vector<f32>> cases[] = {
        {0, false, pixels(l, t, r, b)},
        {all, false, pixels(l + 4.0f * sx, t + 6.0f * sy, r - 8.0f * sx, b - 10.0f * sy)},
        {UX::SIDE_TOP, false, pixels(l, t + 6.0f * sy, r, b)},
        {all, true, pixels(l + 4.0f * sx, t + 20.0f, r - 8.0f * sx, b - 20.0f)}};
    for (const auto& [sides, enclosed, seen] : cases)
    {
        style.ScissorInset.nFlags = sides;
        g_pDeviceManager->SetScissorRect(0, static_cast<i32>(t + 20.0f), Width(), static_cast<i32>(b - 20.0f));
        g_pDeviceManager->SetScissorTest(enclosed ? 1 : 0);
        probe.seen.clear();
        button->Render();
        EXPECT_EQ(probe.seen, seen) << sides << (enclosed ? " enclosed" : "");
    }
    button->RemoveChild(&probe);
    button->pStyle = stored;
}
