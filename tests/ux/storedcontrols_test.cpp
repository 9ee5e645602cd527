// Stored controls checked at load: one repository holding a damaged control of every class that
// checks its own values (the control base, text boxes, combo boxes and selectors, grids, sliders, track bars and
// scroll bars, stackers, tab controls, forms), each reset with a line naming it, and each still
// working without its parts.
#include "uxfixture.h"

#include "ux/controls/ux.control.button.h"
#include "ux/controls/ux.control.combobox.h"
#include "ux/controls/ux.control.form.h"
#include "ux/controls/ux.control.gridview.h"
#include "ux/controls/ux.control.label.h"
#include "ux/controls/ux.control.layer.h"
#include "ux/controls/ux.control.picturebox.h"
#include "ux/controls/ux.control.selector.h"
#include "ux/controls/ux.control.slider.h"
#include "ux/controls/ux.control.stacker.h"
#include "ux/controls/ux.control.tab.h"
#include "ux/controls/ux.control.tabcontrol.h"
#include "ux/controls/ux.control.textbox.h"
#include "ux/controls/ux.control.trackbar.h"
#include "ux/controls/ux.control.vscroller.h"
#include "ux/ux.actions.h"

#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

namespace
{
using StoredControlsTest = UxTest;

// The count word of a stored array set to the value.
template <class T> void SetCount(T& array, u32 count)
{
    std::memcpy(static_cast<void*>(&array), &count, sizeof count);
}

void WriteDamaged(TUxDataWriter& data)
{
    UX::TLayer* layer = data.AddLayer("layer0");
    data.AddLayer("layer1");
    // A control's own values: the first refused on each side, a scope past the last, a negative
    // count and a duration that is no number; then the last accepted on each side.
    UX::TControl* bad = data.AddControl<UX::TPictureBox>("damaged", layer);
    bad->nState = UX::STATE_COUNT;
    bad->nTargetState = UX::STATE_NONE + 1;
    bad->nAspectMode = UX::ASPECT_MODE_COUNT;
    bad->nClipStage = UX::CLIP_STAGE_COUNT;
    bad->nActionBindingCount = UX::ACTION_BINDING_COUNT + 1;
    bad->fTransitionRemaining = -3.0f;
    UX::TControl* scoped = data.AddControl<UX::TPictureBox>("scoped", layer);
    scoped->AddActionBinding(TName("act", true), "a", UX::SCOPE_ALWAYS);
    scoped->aActionBinding[0].nScope = UX::SCOPE_COUNT;
    UX::TControl* negative = data.AddControl<UX::TPictureBox>("negative", layer);
    negative->nActionBindingCount = -1;
    negative->fTransitionDuration = std::nanf("");
    negative->nState = UX::STATE_COUNT;
    UX::TControl* edge = data.AddControl<UX::TPictureBox>("edge", nullptr);
    edge->nState = UX::STATE_HOVER;
    edge->nTargetState = UX::STATE_NONE;
    edge->aActionBinding[0].nScope = UX::SCOPE_ALWAYS;
    edge->nAspectMode = 7;
    edge->nClipStage = UX::CLIP_AFTER_CHILDREN;
    edge->nActionBindingCount = 8;
    // Text boxes: a text past the capacity, one without its end, limits past the text; a
    // selection to the text's end is kept, one past it is not, and a caret at the end stays.
    SetCount(data.AddControl<UX::TTextBox>("long", layer)->Text, UX::TEXT_BOX_CAPACITY + 1);
    auto* open = data.AddControl<UX::TTextBox>("unterminated", layer);
    open->Text = u"abc";
    open->Text.GetData()[3] = u'd';
    auto* limits = data.AddControl<UX::TTextBox>("limits", layer);
    limits->Text = u"abc";
    limits->MaxLength = 200;
    limits->SelectionStart = 2;
    limits->SelectionEnd = 9;
    limits->Cursor = 4;
    for (const char* name : {"edge", "past"})
    {
        auto* box = data.AddControl<UX::TTextBox>(name, layer);
        box->Text = u"abc";
        box->SelectionStart = 1;
        box->SelectionEnd = static_cast<i16>(name[0] == 'e' ? 3 : 4);
        box->Cursor = 3;
    }
    // A combo box whose list is of the wrong class; a selection past the items; item lists at
    // the capacity and past it.
    auto* combo = data.AddControl<UX::TComboBox>("stored_combo", layer);
    combo->pListBox = data.AddControl<UX::TLabel>("not_a_list", combo);
    combo->MaxDropRows = -3;
    auto* selector = data.AddControl<UX::TSelector>("stored_selector", layer);
    selector->Items.Add(0, UX::TLocalization());
    selector->SelectedIndex = 7;
    auto* full = data.AddControl<UX::TSelector>("full_selector", layer);
    for (u32 i = 0; i < UX::ITEM_CAPACITY; ++i)
        full->Items.Add(i, UX::TLocalization());
    SetCount(data.AddControl<UX::TSelector>("overfull_selector", layer)->Items.aValue, UX::ITEM_CAPACITY + 1);
    // A grid with a missing row, a scroll bar of another class and a row height below 1.
    auto* grid = data.AddControl<UX::TGridView>("stored_grid", layer);
    grid->aDetail.Add(data.AddControl<UX::TLabel>("row", grid));
    grid->aDetail.Add(nullptr);
    grid->pVScroller = data.AddControl<UX::TLabel>("not_a_bar", layer);
    grid->RowHeight = 0.0f;
    grid->SelectedIndex = -7;
    // Ranges upside down and values outside them, parts missing.
    auto* slider = data.AddControl<UX::TSlider>("stored_slider", layer);
    slider->Minimum = 10;
    slider->Maximum = 5;
    slider->Value = 40;
    slider->pLeft = data.AddControl<UX::TButton>("left", slider);
    auto* track = data.AddControl<UX::TTrackBar>("stored_bar", layer);
    track->Minimum = 3;
    track->Maximum = 2;
    track->Value = -1;
    auto* scroll = data.AddControl<UX::TVScroller>("stored_scroll", layer);
    scroll->Range = -4;
    scroll->Position = 7;
    // A stacker's motion records past their states and a missing item.
    auto* stack = data.AddControl<UX::TStacker>("stored_stack", layer);
    stack->aItemMotion[3].nState = UX::MOTION_STATE_COUNT;
    stack->aItemMotion[5].nState = UX::MOTION_STATE_COUNT - 1;
    stack->aItemMotion[4].fProgress = -1.0f;
    stack->AddItem(data.AddControl<UX::TLabel>("chip", stack));
    stack->AddItem(nullptr);
    // A tab control with one tab entry more than the array holds (the panels' count word would be
    // read as a tab), one that is no tab, and its selection past them.
    auto* tabs = data.AddControl<UX::TTabControl>("stored_tabs", layer);
    tabs->aTab.Add(data.AddControl<UX::TTab>("tab", tabs));
    tabs->aTab.Add(data.AddControl<UX::TButton>("not_a_tab", tabs));
    tabs->aPanel.Add(data.AddControl<UX::TPictureBox>("panel", tabs));
    SetCount(tabs->aTab, UX::TAB_CAPACITY + 1);
    tabs->SelectedTab = 40;
    // A form naming a layer past the last, stored mid-drag.
    UX::TForm* form = data.AddControl<UX::TForm>("far_layer", nullptr);
    form->LayerIndex = 7;
    form->Dragging = 1;
    data.AddFormToLayer(form, layer);
}
} // namespace

TEST_F(StoredControlsTest, DamagedValuesAreResetWithALineNamingTheControl)
{
    LoadWritten(WriteDamaged);
    using TValues = std::tuple<u32, u32, u32, u32, i32, f32>;
    const auto values = [](i32 index) {
        const UX::TControl* c = UX::TPictureBox::Manager().Get(index);
        return TValues(c->nState, c->nTargetState, c->nAspectMode, c->nClipStage, c->nActionBindingCount,
                       c->fTransitionRemaining);
    };
    EXPECT_EQ(values(0), TValues(UX::STATE_NORMAL, UX::STATE_NONE, 0u, UX::CLIP_BEFORE_CHILDREN, 0, 0.0f));
    EXPECT_EQ(std::tuple(std::get<4>(values(1)), std::get<0>(values(2))), std::tuple(0, u32{UX::STATE_NORMAL}));
    EXPECT_EQ(values(3), TValues(UX::STATE_HOVER, UX::STATE_NONE, 7u, UX::CLIP_AFTER_CHILDREN, 8, 0.0f));
    const auto box = [](i32 i) {
        const UX::TTextBox* b = UX::TTextBox::Manager().Get(i);
        return std::tuple(b->Text.GetCount(), b->MaxLength, b->SelectionStart, b->SelectionEnd, b->Cursor);
    };
    ASSERT_EQ(UX::TTextBox::Manager().GetCount(), 5);
    EXPECT_EQ(std::tuple(std::get<0>(box(0)), std::get<0>(box(1))), std::tuple(0u, 0u));
    EXPECT_EQ(box(2), std::tuple(4u, i16{127}, i16{-1}, i16{-1}, i16{3}));
    EXPECT_EQ(std::tuple(std::get<2>(box(3)), std::get<3>(box(3)), std::get<3>(box(4))), std::tuple(1, 3, -1));
    auto* combo = UX::TComboBox::Manager().Get(0);
    EXPECT_EQ(std::tuple(combo->pListBox, combo->MaxDropRows), std::tuple(static_cast<UX::TControl*>(nullptr), 1));
    auto& selectors = UX::TSelector::Manager();
    EXPECT_EQ(std::tuple(selectors.Get(0)->SelectedIndex, selectors.Get(1)->Items.GetCount(), selectors.Get(2)->Items.GetCount()),
              std::tuple(0, UX::ITEM_CAPACITY, 0u)) << "the overfull list read as empty";
    UX::TGridView* grid = UX::TGridView::Manager().Get(0);
    EXPECT_EQ(std::tuple(grid->aDetail[1], grid->pVScroller, grid->RowHeight, grid->SelectedIndex),
              std::tuple(static_cast<UX::TControl*>(nullptr), static_cast<UX::TControl*>(nullptr), 1.0f, -1));
    UX::TSlider* slider = UX::TSlider::Manager().Get(0);
    UX::TTrackBar* track = UX::TTrackBar::Manager().Get(0);
    UX::TVScroller* scroll = UX::TVScroller::Manager().Get(0);
    EXPECT_EQ(std::vector<i32>({slider->Maximum, slider->Value, track->Maximum, track->Value, scroll->Range, scroll->Position}),
              std::vector<i32>({10, 10, 3, 3, 0, 0}));
    UX::TStacker* stack = UX::TStacker::Manager().Get(0);
    EXPECT_EQ(std::tuple(stack->aItemMotion[3].nState, stack->aItemMotion[5].nState, stack->aItemMotion[4].fProgress),
              std::tuple(0u, UX::MOTION_STATE_COUNT - 1, 0.0f));
    ASSERT_EQ(stack->aDetail.GetCount(), 2u);
    EXPECT_EQ(std::tuple(stack->aDetail[0] != nullptr, stack->aDetail[1]), std::tuple(true, static_cast<UX::TControl*>(nullptr)));
    auto* tabs = UX::TTabControl::Manager().Get(0);
    EXPECT_EQ(std::tuple(tabs->aTab.GetCount(), tabs->aTab[0] != nullptr, tabs->aTab[1], tabs->SelectedTab),
              std::tuple(UX::TAB_CAPACITY, true, static_cast<UX::TControl*>(nullptr), 31));
    // Shown, the form joins the layer it names; its bindings are Tab and Shift+Tab.
    UX::TForm* form = UX::TForm::Manager().Get(0);
    EXPECT_EQ(std::tuple(form->LayerIndex, form->Dragging, Ux().GetLayer(1)->Holds(form), form->nActionBindingCount),
              std::tuple(1u, 0, true, 2));
    // One line of each kind names its control.
    for (const char* line : {"'damaged': state reset", "'limits': maximum length 200 outside 0 .. 127: 127 kept",
                             "'stored_combo': its list is no loaded control of its kind: cut",
                             "'stored_slider': no increase button: its work is skipped"})
        EXPECT_TRUE(Logged(line)) << line;
    EXPECT_FALSE(Logged("no decrease button") || Logged("'edge': caret reset"));

    // Without their parts they still work: a combo box without its drop-down does nothing, the
    // values step and clamp, a stacker arranges what it has, a tab selects through the checked
    // array passing over the missing entries.
    combo->ToggleDrop();
    combo->SetSelectedIndex(0);
    slider->SetValue(3);
    slider->DoAction(slider, UX::RightAction(), 0);
    track->DoAction(track, UX::RightAction(), 0);
    scroll->UpdateThumb();
    scroll->ScrollDown();
    EXPECT_EQ(slider->Value, 10);
    EXPECT_EQ(stack->GetLineCount(), 0u);
    stack->Arrange(1);
    EXPECT_EQ(stack->GetLineCount(), 1u);
    static_cast<UX::TTab*>(tabs->aTab[0])->SetChecked(1, 0);
    EXPECT_EQ(tabs->SelectedTab, 0);
}
