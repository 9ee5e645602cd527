// The slider, the track bar and the scroll bar of the demonstration form: steps, clamps and the
// buttons at the ends, knob drags and their change arguments, positions, thumbs and arrows, and
// stored values checked at load.
#include "uxfixture.h"

#include "ux/controls/ux.control.slider.h"
#include "ux/controls/ux.control.trackbar.h"
#include "ux/controls/ux.control.vscroller.h"
#include "ux/ux.actions.h"

#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

namespace
{
struct TChanges
{
    void Hear(UX::TControl*, void* argument) { arguments.push_back(reinterpret_cast<uintptr_t>(argument)); }
    std::vector<uintptr_t> arguments;
};

class ValuesTest : public UxTest
{
protected:
    void SetUp() override
    {
        UxTest::SetUp();
        Form()->Show(2);
        Frames(2);
        slider = static_cast<UX::TSlider*>(Find("ux_demo_slider"));
        bar = static_cast<UX::TTrackBar*>(Find("ux_demo_trackbar"));
        scroll = static_cast<UX::TVScroller*>(Find("ux_demo_scroll"));
    }

    UX::TSlider* slider = nullptr;
    UX::TTrackBar* bar = nullptr;
    UX::TVScroller* scroll = nullptr;
};
} // namespace

// 0 .. 100 in steps of 10: from 95 "Right" gives 100 and disables the increase button, "Left"
// then 90 and enables it again, each told to the button; the arrow keys do it for the focused slider.
TEST_F(ValuesTest, TheSliderStepsClampsAndEnablesItsButtonsByTheEnds)
{
    TChanges changes, enables;
    slider->OnChange.AddHandler(0, &changes, &TChanges::Hear);
    slider->pRight->Event(UX::EVENT_ENABLE_CHANGE).AddHandler(0, &enables, &TChanges::Hear);
    // The value, its changes told, and the buttons enabled.
    const auto seen = [&] {
        return std::tuple(slider->Value, changes.arguments.size(), slider->pLeft->IsEnabledAll(), slider->pRight->IsEnabledAll());
    };
    slider->SetValue(95);
    EXPECT_EQ(slider->DoAction(slider, UX::RightAction(), 0), 1);
    EXPECT_EQ(seen(), std::tuple(100, 2u, true, false));
    slider->DoAction(slider, UX::RightAction(), 0);
    EXPECT_EQ(seen(), std::tuple(100, 2u, true, false)) << "no change at the end";
    slider->DoAction(slider, UX::LeftAction(), 0);
    EXPECT_EQ(seen(), std::tuple(90, 3u, true, true));
    EXPECT_EQ(enables.arguments.size(), 2u);
    slider->SetValue(-5);
    EXPECT_EQ(seen(), std::tuple(0, 4u, false, true));

    slider->SetFocus();
    Frame();
    KeyDown(0x27, 0x4D, true);
    Frame();
    EXPECT_EQ(slider->Value, 10) << "Right";
    KeyDown(0x25, 0x4B, true);
    Frame();
    EXPECT_EQ(slider->Value, 0) << "Left";
    // The buttons step too; the slider disabled disables them, enabled again they follow the value.
    Click(slider->pRight);
    EXPECT_EQ(slider->Value, 10);
    slider->Disable();
    EXPECT_EQ(seen(), std::tuple(10, 7u, false, false));
    slider->Enable();
    EXPECT_EQ(seen(), std::tuple(10, 7u, true, true));
}

// Dragging tells each change with the argument 1; the release tells the end with 0 whether the
// value moved or not.
TEST_F(ValuesTest, TheKnobDragsTheValueAndItsReleaseAlwaysTellsTheEnd)
{
    TChanges changes;
    bar->OnChange.AddHandler(0, &changes, &TChanges::Hear);
    f32 x, y;
    Centre(bar->pSlider, x, y);
    const UX::TRect scale = bar->pScale->Computed.Rect;
    Drag(x, y, scale.x + scale.width + 40.0f, y);
    ASSERT_FALSE(changes.arguments.empty());
    EXPECT_EQ(std::tuple(bar->Dragging, bar->Value, changes.arguments.back()), std::tuple(1, 10, 1u))
        << "clamped to the scale's end";
    // The knob sits on the value's place (laid out in the next frame).
    Frame();
    EXPECT_NEAR(bar->pSlider->Computed.Rect.x + bar->pSlider->Computed.Rect.width * 0.5f, scale.x + scale.width,
                1.0f);
    const size_t during = changes.arguments.size();
    Button(false);
    Frame();
    ASSERT_EQ(changes.arguments.size(), during + 1);
    EXPECT_EQ(std::tuple(bar->Dragging, changes.arguments.back()), std::tuple(0, 0u));
    // A press and release that moves nothing still ends with a change of argument 0.
    Centre(bar->pSlider, x, y);
    Drag(x, y, x, y);
    Button(false);
    Frame();
    EXPECT_EQ(std::tuple(bar->Value, changes.arguments.size(), changes.arguments.back()), std::tuple(10, during + 2, 0u));
}

TEST_F(ValuesTest, TheTrackBarStepsClicksAndTakesNewRanges)
{
    // As stored: the maximum, minimum and value, 16 bits each from byte 1320.
    i16 stored[3];
    std::memcpy(stored, reinterpret_cast<const u8*>(bar) + 1320, sizeof stored);
    EXPECT_EQ(std::vector<i16>(stored, stored + 3), (std::vector<i16>{10, 0, 5}));
    TChanges changes;
    bar->OnChange.AddHandler(0, &changes, &TChanges::Hear);
    EXPECT_EQ(bar->DoAction(bar, UX::LeftAction(), 0), 1);
    EXPECT_EQ(std::tuple(bar->Value, changes.arguments.size()), std::tuple(4, 1u));
    // A click on the scale at 30 % of 0 .. 10 gives 3.
    const UX::TRect scale = bar->pScale->Computed.Rect;
    UX::TMouse mouse = {0, scale.x + scale.width * 0.3f, scale.y, UX::BUTTON_LEFT_RELEASED};
    bar->pScale->Event(UX::EVENT_CLICK).Invoke(bar->pScale, &mouse);
    EXPECT_EQ(bar->Value, 3);
    // Unchanged: 1 unless forced.
    EXPECT_EQ(bar->SetValue(3, 0), 1);
    EXPECT_EQ(bar->SetValue(3, 1), 0);
    EXPECT_EQ(changes.arguments.size(), 3u);
    // A range is taken only with its minimum below its maximum; the value follows it.
    bar->SetRange(8, 8);
    EXPECT_EQ(bar->Maximum, 10);
    bar->SetRange(5, 20);
    EXPECT_EQ(std::tuple(bar->Value, changes.arguments.size()), std::tuple(5, 4u));
    // A scale without width: every place reads as the minimum, the knob at its left.
    bar->pScale->SetSize(0.0f, 8.0f);
    bar->UpdateLayout(1);
    bar->SetValueFromX(1000.0f);
    EXPECT_EQ(bar->Value, 5);
    bar->Minimum = bar->Maximum = 5;
    bar->PlaceKnob();
    bar->UpdateLayout(1);
    EXPECT_NEAR(bar->pSlider->Computed.Rect.x + bar->pSlider->Computed.Rect.width * 0.5f,
                bar->pScale->Computed.Rect.x, 0.01f);
}

// Range 10, page 4: positions 0 .. 6, the thumb 0.4 of the track, the down arrow disabled at 6.
TEST_F(ValuesTest, AScrollBarOfTenWithAPageOfFourRunsFromZeroToSix)
{
    scroll->SetPosition(0);
    scroll->SetRange(10);
    scroll->SetPage(4);
    scroll->UpdateThumb();
    Frame();
    const f32 track = scroll->pDown->Computed.Rect.y - (scroll->pUp->Computed.Rect.y + scroll->pUp->Computed.Rect.height);
    EXPECT_NEAR(scroll->pSlider->Computed.Rect.height, track * 0.4f, 0.01f);
    // Held, an arrow scrolls 24 items a second: at 60 frames a second less than one a frame, each
    // fraction kept for the next.
    f32 x, y;
    Centre(scroll->pDown, x, y);
    MouseTo(x, y);
    Frame();
    Button(true);
    Frames(12);
    Button(false);
    Frame();
    EXPECT_EQ(scroll->Position, 4);
    scroll->SetPosition(0);
    TChanges scrolls;
    scroll->OnScroll.AddHandler(0, &scrolls, &TChanges::Hear);
    const auto enabled = [&] { return std::tuple(scroll->pUp->IsEnabledAll(), scroll->pDown->IsEnabledAll()); };
    EXPECT_EQ(scroll->SetPosition(9), 0);
    EXPECT_EQ(scroll->Position, 6);
    EXPECT_EQ(enabled(), std::tuple(true, false));
    Frame();
    EXPECT_NEAR(scroll->pSlider->Computed.Rect.y + scroll->pSlider->Computed.Rect.height, scroll->pDown->Computed.Rect.y,
                0.01f) << "at the end of the track";
    EXPECT_EQ(scroll->SetPosition(6), 1);
    EXPECT_EQ(scroll->SetPosition(-3), 0);
    EXPECT_EQ(std::tuple(scroll->Position, enabled(), scrolls.arguments.size()), std::tuple(0, std::tuple(false, true), 2u));
    // The thumb dragged by 0.3 of the track moves 3 of 10; over a track of no length it stays.
    for (const auto& [margin, position] : {std::pair{0.0f, 3}, {-track, 3}})
    {
        scroll->TrackBottomMargin = margin;
        Frame();
        Centre(scroll->pSlider, x, y);
        Drag(x, y, x, y + track * 0.3f);
        Button(false);
        Frame();
        EXPECT_EQ(scroll->Position, position) << margin;
    }
    scroll->TrackBottomMargin = 0.0f;
    // A page beyond the range moves the position back; the thumb never gets shorter than 16.
    scroll->SetPosition(6);
    scroll->SetPage(8);
    EXPECT_EQ(scroll->Position, 2);
    scroll->SetRange(1000);
    scroll->SetPage(1);
    scroll->UpdateThumb();
    Frame();
    EXPECT_NEAR(scroll->pSlider->Computed.Rect.height, 16.0f, 0.01f);
    // With HideArrows an arrow that cannot scroll is hidden instead, and one that can stays shown
    // however often the thumb is updated.
    scroll->HideArrows = 1;
    const struct
    {
        i32 position;
        bool up, down;
    } arrows[] = {{0, false, true}, {3, true, true}, {999, true, false}, {3, true, true}};
    for (const auto& c : arrows)
    {
        scroll->SetPosition(c.position);
        for (i32 update = 0; update < 3; ++update)
        {
            scroll->UpdateThumb();
            Frame();
            EXPECT_EQ(std::tuple((scroll->pUp->nFlags & UX::CONTROL_VISIBLE) != 0, (scroll->pDown->nFlags & UX::CONTROL_VISIBLE) != 0),
                      std::tuple(c.up, c.down)) << c.position << ", update " << update;
        }
    }
    EXPECT_TRUE(scroll->pUp->IsVisibleOnScreen());
}
