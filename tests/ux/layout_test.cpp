// Layout: aspect modes against the reference screen at the sizes the game runs in, and edge
// anchors.
#include "uxfixture.h"

#include "ux/ux.texture.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
class LayoutTest : public UxTest
{
protected:
    // A root of the back buffer's size (a layer) and a child of 960 x 600 under it.
    void Build(u32 aspectMode)
    {
        root.Base.Rect = {0.0f, 0.0f, static_cast<f32>(Width()), static_cast<f32>(Height())};
        child.nAspectMode = aspectMode;
        child.SetSize(960.0f, 600.0f);
        root.AddChild(&child);
        root.UpdateLayout(1);
    }
    void TearDown() override
    {
        root.RemoveChild(&child);
        UxTest::TearDown();
    }

    UX::TControl root;
    UX::TControl child;
};
} // namespace

TEST_F(LayoutTest, EachAspectModeScalesAgainstTheScreen)
{
    for (const auto& [width, height] : {std::pair{1920, 1200}, {1280, 720}, {1024, 640}})
    {
        Resize(width, height);
        const f32 w = static_cast<f32>(width), h = static_cast<f32>(height);
        // By mode: none, the reference's width, height, the smaller, the child's width, height, the
        // larger, and the width below 1280 only.
        const f32 scales[UX::ASPECT_MODE_COUNT] = {1.0f, w / 1920.0f, h / 1200.0f, std::min(w / 1920.0f, h / 1200.0f),
                                                   w / 960.0f, h / 600.0f, std::max(w / 960.0f, h / 600.0f),
                                                   w < 1280.0f ? w / 1280.0f : 1.0f};
        for (u32 mode = 0; mode < UX::ASPECT_MODE_COUNT; ++mode)
        {
            Build(mode);
            const f32 scale = scales[mode];
            SCOPED_TRACE(testing::Message() << width << " mode " << mode);
            EXPECT_NEAR(child.Computed.ScaleX, scale, 1e-5f);
            EXPECT_NEAR(child.Computed.ScaleY, scale, 1e-5f);
            EXPECT_NEAR(child.Computed.Rect.width, 960.0f * scale, 1e-2f);
            EXPECT_NEAR(child.BoxRect.height, 600.0f * scale, 1e-2f);
        }
    }
}

// A zero size or scale would divide by zero: the scale stays as it was.
TEST_F(LayoutTest, AspectModesThatWouldDivideByZeroKeepTheScale)
{
    child.SetSize(0.0f, 0.0f);
    root.Base.Rect = {0.0f, 0.0f, 1280.0f, 720.0f};
    root.AddChild(&child);
    for (u32 mode : {4u, 5u, 6u})
    {
        child.nAspectMode = mode;
        root.UpdateLayout(1);
        EXPECT_EQ(std::tuple(child.Computed.ScaleX, child.Computed.ScaleY), std::tuple(1.0f, 1.0f)) << mode;
    }
    root.Base.ScaleY = 0.0f;
    for (u32 mode = 1; mode < UX::ASPECT_MODE_COUNT; ++mode)
    {
        child.nAspectMode = mode;
        root.UpdateLayout(1);
        EXPECT_TRUE(std::isfinite(child.Computed.ScaleX) && std::isfinite(child.Computed.ScaleY)) << mode;
        EXPECT_EQ(child.Computed.ScaleY, 0.0f) << mode;
    }
}

TEST_F(LayoutTest, EdgesStretchCentreAndAnchorToTheFarSide)
{
    root.Base.Rect = {0.0f, 0.0f, 1000.0f, 500.0f};
    root.AddChild(&child);
    child.SetSize(100.0f, 100.0f);
    child.SetLeft(10.0f);
    child.SetRight(-10.0f);
    root.UpdateLayout(1);
    EXPECT_EQ(std::tuple(child.Computed.Rect.x, child.Computed.Rect.width), std::tuple(10.0f, 980.0f));
    root.Base.Rect.width = 800.0f;
    root.UpdateLayout(1);
    EXPECT_EQ(child.Computed.Rect.width, 780.0f) << "both edges stretch with the parent";

    child.nEdgeFlags = UX::EDGE_CENTRE_HORIZONTALLY | UX::EDGE_CENTRE_VERTICALLY;
    child.fLeft = child.fTop = 0.5f;
    root.UpdateLayout(1);
    EXPECT_EQ(std::tuple(child.Computed.Rect.x, child.Computed.Rect.y), std::tuple(350.0f, 200.0f));

    child.nEdgeFlags = UX::SIDE_RIGHT | UX::SIDE_BOTTOM;
    child.fRight = -20.0f;
    child.fBottom = -30.0f;
    root.UpdateLayout(1);
    EXPECT_EQ(std::tuple(child.Computed.Rect.x, child.Computed.Rect.y), std::tuple(680.0f, 370.0f));
}

// A style's images size the control given it: the focused and later states' images, the last
// one set, each its source part; a style without images leaves the size alone.
TEST_F(LayoutTest, AStylesImagesSizeTheControl)
{
    UX::TImage half = UX::TImage::Make(SolidTexture("ux_test_48", 48, 0xFFFFFFFF));
    half.U1 = 0.5f;
    const UX::TImage small = UX::TImage::Make(SolidTexture("ux_test_16", 16, 0xFFFFFFFF));
    UX::TTransitionStyle styles[] = {UX::TTransitionStyle::Make(TName("normal_only", true)),
                                     UX::TTransitionStyle::Make(TName("pressed_last", true)),
                                     UX::TTransitionStyle::Make(TName("no_images", true))};
    styles[0].aTransition[UX::STATE_NORMAL].Image = half;
    styles[1].aTransition[UX::STATE_NORMAL].Image = half;
    styles[1].aTransition[UX::STATE_PRESSED].Image = small;
    const i32 loaded = Ux().Styles().GetCount();
    for (UX::TTransitionStyle& style : styles)
        Ux().Styles().Add(&style);
    using TSize = std::pair<f32, f32>;
    // (the style, the size before, the size after)
    for (const auto& [style, before, after] :
         {std::tuple{"normal_only", TSize{-1.0f, -1.0f}, TSize{24.0f, 48.0f}}, {"normal_only", {30.0f, 20.0f}, {24.0f, 48.0f}},
          {"pressed_last", {-1.0f, 20.0f}, {16.0f, 16.0f}}, {"no_images", {-1.0f, 20.0f}, {-1.0f, 20.0f}}})
    {
        UX::TControl control;
        control.SetSize(before.first, before.second);
        control.SetStyle(TName(style, true));
        EXPECT_EQ(std::pair(control.Base.Rect.width, control.Base.Rect.height), after) << style << " " << before.first;
    }
    Ux().Styles().SetCount(loaded);
}
