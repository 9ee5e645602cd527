// Stackers and panels: line breaking tested after or before adding an item, the line limits, a
// hidden last item, the column alignments and the item limit; a panel's bar by its content, the
// content scrolled by the bar and the scroll actions served only with the mouse or the focus;
// stored stackers checked at load.
#include "uxfixture.h"

#include "ux/controls/ux.control.form.h"
#include "ux/controls/ux.control.label.h"
#include "ux/controls/ux.control.layer.h"
#include "ux/controls/ux.control.panel.h"
#include "ux/controls/ux.control.stacker.h"
#include "ux/controls/ux.control.vscroller.h"
#include "ux/ux.actions.h"

#include <memory>
#include <tuple>
#include <vector>

namespace
{
// A stacker of 300 x 200 on layer 1 (scale 1) with items of the sizes given.
struct TStack
{
    explicit TStack(UX::TLayer* on, std::vector<UX::TRect> sizes) : layer(on)
    {
        stacker.SetSize(300.0f, 200.0f);
        stacker.SpacingX = stacker.SpacingY = 10.0f;
        layer->AddChild(&stacker);
        for (const UX::TRect& size : sizes)
        {
            items.push_back(std::make_unique<UX::TLabel>());
            stacker.AddChild(items.back().get());
            items.back()->SetSize(size.width, size.height);
            stacker.AddItem(items.back().get());
        }
        layer->UpdateLayout(1);
    }
    ~TStack() { layer->RemoveChild(&stacker); }

    // Each line's items, length and cross size.
    std::tuple<std::vector<i32>, std::vector<f32>, std::vector<f32>> Lines() const
    {
        const u32 n = stacker.GetLineCount();
        return {{stacker.aLineItems.GetData(), stacker.aLineItems.GetData() + n},
                {stacker.aLineLength.GetData(), stacker.aLineLength.GetData() + n},
                {stacker.aLineCross.GetData(), stacker.aLineCross.GetData() + n}};
    }
    f32 X(u32 i) const { return items[i]->Base.Rect.x; }
    f32 Y(u32 i) const { return items[i]->Base.Rect.y; }

    UX::TLayer* layer;
    UX::TStacker stacker;
    std::vector<std::unique_ptr<UX::TLabel>> items;
};

const std::vector<UX::TRect> kThreeOf100 = {{0, 0, 100, 50}, {0, 0, 100, 50}, {0, 0, 100, 50}};

using StackerTest = UxTest;
using TLines = std::tuple<std::vector<i32>, std::vector<f32>, std::vector<f32>>;

struct TClicks
{
    void Hear(UX::TControl*, void* argument)
    {
        const auto* args = static_cast<UX::TStacker::TItemClickArgs*>(argument);
        indices.push_back(args->nIndex);
        controls.push_back(args->pControl);
    }
    std::vector<i32> indices;
    std::vector<UX::TControl*> controls;
};
} // namespace

// Width 300, items of 100, spacing 10, margin 0, tested after adding: the third item closes the
// first line (it is in it); with MaxPerLine 2 the second does. Tested before adding (StackFlags bit
// 1): the first item is preceded by one spacing, and an item that does not fit opens the next line.
// A hidden last item adds nothing and closes the open line without its trailing spacing.
TEST_F(StackerTest, LinesBreakAfterTheItemThatFillsThemOrAtTheirLimit)
{
    TStack stack(Ux().GetLayer(1), kThreeOf100);
    // From the top left.
    stack.stacker.Alignment = 10;
    stack.stacker.Arrange(1);
    EXPECT_EQ(stack.Lines(), TLines({3}, {320.0f}, {50.0f}));
    stack.stacker.MaxPerLine = 2;
    stack.stacker.Arrange(0);
    EXPECT_EQ(stack.Lines(), TLines({2, 1}, {210.0f, 110.0f}, {50.0f, 50.0f}));
    // Placed because the lines changed: the third item starts the second row.
    EXPECT_EQ(std::tuple(stack.X(1), stack.X(2), stack.Y(2)), std::tuple(110.0f, 0.0f, 60.0f));
    // Columns break on the height: 50 + 10 + 50 + 10 + 50 = 170 of 200; the open line's length
    // keeps the spacing after its last item.
    stack.stacker.Orientation = 1;
    stack.stacker.MaxPerColumn = 0;
    stack.stacker.Arrange(1);
    EXPECT_EQ(stack.Lines(), TLines({3}, {180.0f}, {100.0f}));
    EXPECT_EQ(stack.Y(2), 120.0f);

    TStack before(Ux().GetLayer(1), kThreeOf100);
    before.stacker.StackFlags = UX::STACK_BREAK_BEFORE;
    before.stacker.Arrange(1);
    EXPECT_EQ(before.Lines(), TLines({2, 1}, {220.0f, 100.0f}, {50.0f, 50.0f}));

    TStack hidden(Ux().GetLayer(1), {{0, 0, 100, 50}, {0, 0, 100, 50}, {0, 0, 100, 80}});
    hidden.items[2]->nFlags &= ~UX::CONTROL_VISIBLE;
    hidden.stacker.Arrange(1);
    EXPECT_EQ(hidden.Lines(), TLines({2}, {210.0f}, {50.0f}));
    // A stacker with nothing to show has no line to place.
    TStack empty(Ux().GetLayer(1), {});
    empty.stacker.Arrange(1);
    EXPECT_EQ(empty.Lines(), TLines());
}

// A stored moving item slides over the move time to its place, realigned on its way its new one.
TEST_F(StackerTest, AMovingItemSlidesToItsPlaceOverTheMoveTime)
{
    TStack stack(Ux().GetLayer(1), kThreeOf100);
    stack.stacker.Alignment = 10;
    stack.stacker.Arrange(1);
    stack.stacker.MoveDuration = 0.5f;
    stack.stacker.aItemMotion[1].nState = UX::MOTION_MOVE;
    stack.stacker.MaxPerLine = 1;
    Frame();
    stack.stacker.Arrange(0);
    const f32 x = stack.X(1);
    stack.stacker.Alignment = 12;
    for (i32 i = 0; i < 40; ++i, Frame())
        stack.stacker.Arrange(0);
    EXPECT_EQ(std::tuple(x < 110.0f, stack.X(1), stack.Y(1), stack.stacker.aItemMotion[1].nState),
              std::tuple(true, 200.0f, 60.0f, u32{UX::MOTION_ARRIVED})) << x;
}

// In columns each code shifts x by the block and y by the column's own length (one column of
// 100 across, its length 180 with the spacing after its last item, in 300 x 200).
TEST_F(StackerTest, AlignmentsShiftColumnsAcrossByTheBlockAndAlongByTheirLength)
{
    TStack stack(Ux().GetLayer(1), kThreeOf100);
    stack.stacker.Orientation = 1;
    const struct
    {
        u32 code;
        f32 x, y;
    } cases[] = {{0, 0, 10},   {1, 100, 10}, {2, 200, 10},  {10, 0, 0},   {11, 100, 0},
                 {12, 200, 0}, {20, 0, 20},  {21, 100, 20}, {22, 200, 20}};
    for (const auto& c : cases)
    {
        stack.stacker.Alignment = c.code;
        stack.stacker.Arrange(1);
        ASSERT_EQ(std::get<0>(stack.Lines()), std::vector<i32>{3});
        for (u32 i = 0; i < 3; ++i)
            EXPECT_EQ(std::tuple(stack.X(i), stack.Y(i)), std::tuple(c.x, c.y + 60.0f * static_cast<f32>(i)))
                << "code " << c.code << ", item " << i;
    }
}

// A 257th item is refused with an error line; a prototype holding items is not copied.
TEST_F(StackerTest, TheItemLimitAndPrototypesWithItems)
{
    TStack stack(Ux().GetLayer(1), {});
    UX::TLabel item;
    u32 added = 0;
    for (u32 i = 0; i <= UX::STACKER_ITEM_CAPACITY; ++i)
        added += stack.stacker.AddItem(&item) ? 1 : 0;
    EXPECT_EQ(std::tuple(added, Logged("UX::TStacker::AddItem(): error: ")), std::tuple(UX::STACKER_ITEM_CAPACITY, true));
    TStack copy(Ux().GetLayer(1), {});
    copy.stacker.Alignment = 12;
    copy.stacker.CopyFrom(stack.stacker);
    EXPECT_EQ(copy.stacker.Alignment, 12u) << "refused";
    EXPECT_TRUE(Logged("a prototype holding items is not copied"));
    stack.stacker.aDetail.SetCount(0);
    stack.stacker.Alignment = 21;
    copy.stacker.CopyFrom(stack.stacker);
    EXPECT_EQ(copy.stacker.Alignment, 21u);
}

// The demonstration's panel: its content taller than the panel shows the bar with the content's
// height as range and the panel's as page; the bar moves the content; the wheel actions act only
// while the panel has the mouse or the focus.
TEST_F(StackerTest, APanelScrollsItsContentByItsBar)
{
    Form()->Show(2);
    Frames(2);
    auto* panel = static_cast<UX::TPanel*>(Find("ux_demo_area"));
    UX::TVScroller* bar = panel->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    const f32 height = panel->Computed.Rect.height / panel->Computed.ScaleY;
    panel->SetContentHeight(height + 10.0f);
    EXPECT_EQ(std::tuple(bar->IsVisibleOnScreen(), bar->Range, bar->Page),
              std::tuple(true, static_cast<i32>(height + 10.0f), static_cast<i32>(height)));
    const f32 top = panel->pContainer->Computed.Rect.y;
    bar->SetPosition(10);
    EXPECT_EQ(std::tuple(panel->pContainer->Base.Rect.y, panel->pContainer->Computed.Rect.y),
              std::tuple(-10.0f, top - 10.0f * panel->Computed.ScaleY)) << "drawn there at once";
    panel->SetContentHeight(height - 10.0f);
    Frames(20);
    EXPECT_FALSE(bar->IsVisibleOnScreen()) << "not needed";
    panel->AutoHideScrollBar = 0;
    panel->UpdateScrollBar();
    Frames(20);
    EXPECT_TRUE(bar->IsVisibleOnScreen()) << "always";
    // A bar without range leaves the content at the top.
    bar->Range = 0;
    bar->OnScroll.Invoke(bar, nullptr);
    EXPECT_EQ(panel->pContainer->Base.Rect.y, 0.0f);

    panel->SetContentHeight(height + 100.0f);
    EXPECT_EQ(panel->DoAction(panel, UX::ScrollDownAction(), 0), 0) << "neither the mouse nor the focus";
    MouseOn(panel);
    Frame();
    EXPECT_EQ(panel->DoAction(panel, UX::ScrollDownAction(), 0), 1);
}

// With BindItemClicks a stacker of a prepared form tells a click on an item, or on anything inside
// one, with the item's index and the control clicked.
TEST_F(StackerTest, AClickInsideAnItemIsToldWithTheItemsIndex)
{
    LoadWritten([](TUxDataWriter& data) {
        UX::TForm* form = data.AddControl<UX::TForm>("clicks_form", nullptr);
        data.AddFormToLayer(form, data.AddLayer("layer"));
        auto* stacker = data.AddControl<UX::TStacker>("clicks", form);
        stacker->BindItemClicks = 1;
        for (const char* name : {"first", "second"})
            stacker->AddItem(data.AddControl<UX::TLabel>(name, stacker));
        data.AddControl<UX::TLabel>("inner", stacker->aDetail[1]);
    });
    Ux().PrepareForm(TName("clicks_form", true));
    UX::TStacker* stacker = UX::TStacker::Manager().Get(0);
    TClicks clicks;
    stacker->OnItemClick.AddHandler(0, &clicks, &TClicks::Hear);
    const std::vector<UX::TControl*> clicked = {stacker->aDetail[0], stacker->aDetail[1]->lChild.pFirst};
    for (UX::TControl* control : clicked)
        control->Event(UX::EVENT_CLICK).Invoke(control, nullptr);
    EXPECT_EQ(std::tuple(clicks.indices, clicks.controls), std::tuple(std::vector<i32>{0, 1}, clicked));
}
