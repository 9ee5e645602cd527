// Menus moved by the menu actions, grids selected and scrolled, and sliders stepped, paged,
// dragged and labelled, through the window layer.
#include "uifixture.h"

#include "engine/render/texture.h"
#include "engine/system/command/deferredvariable.h"
#include "ui/uibutton.h"
#include "ui/uigrid.h"
#include "ui/uimenu.h"
#include "ui/uislider.h"
#include "ui/uistacker.h"
#include "ui/uisounds.h"

#include "platform/window/windowsystem.h"

#include <string>
#include <tuple>
#include <vector>

namespace
{
u32 s_nMenuSounds = 0;
void CountMenuSound()
{
    ++s_nMenuSounds;
}

class UIContainerTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        s_nMenuSounds = 0;
        g_UISoundPlayer.pPlayMenuSelect = CountMenuSound;
    }
    void TearDown() override
    {
        g_UISoundPlayer.pPlayMenuSelect = nullptr;
        UITest::TearDown();
    }

    TUIMenu* Menu(u32 entries)
    {
        auto* menu = MakeRoot<TUIMenu>("TUIMenu", "menu", 0.0f, 0.0f);
        for (u32 i = 0; i < entries; ++i)
            menu->AddButton("Entry", "MenuButtonStyle", 0)->AddAction("menuselect");
        menu->UpdateLayout();
        return menu;
    }
    TUIGrid* Grid(i32 rows)
    {
        auto* grid = MakeRoot<TUIGrid>("TUIGrid", "grid", 400.0f, 100.0f);
        grid->SetColumnCount(2);
        grid->SetColumnWidth(0, 200.0f);
        grid->SetColumnWidth(1, 150.0f);
        grid->SetRowHeight(20.0f);
        TUISlider* bar =
            TUISlider::Create(grid, "bar", 20.0f, 100.0f, "UI Slider Track", "UI Arrow Up", "UI Arrow Down",
                              "UI Slider Thumb", 1.0f, 1.0f, 0.0f, false, UI_THUMB_CLIP, nullptr);
        bar->m_fButtonSize = 20.0f;
        bar->m_fTrackInset = 20.0f;
        bar->SetFromRight(0.0f);
        grid->SetScrollBar(bar);
        grid->SetRowCount(rows, true);
        return grid;
    }
};

TEST_F(UIContainerTest, TheMenuActionsStepTheFocusWrappingOverVisibleEntries)
{
    TUIMenu* menu = Menu(4);
    menu->Activate();
    menu->SetFocus(0);
    menu->GetChildren()[2]->SetVisible(false);
    // Down skips the hidden entry and wraps from the last to the first, up from the first to the last.
    for (const auto& [key, focus] : {std::pair{0x50, 1}, {0x50, 3}, {0x50, 0}, {0x48, 3}})
    {
        Tap(static_cast<u16>(key), true);
        EXPECT_EQ(menu->GetFocusIndex(), focus) << key;
    }
    auto* focused = static_cast<TUIButton*>(menu->GetChildren()[3]);
    EXPECT_EQ(std::tuple(g_pUIManager->m_pDefaultItem, s_nMenuSounds, focused->GetIconState()),
              std::tuple(static_cast<TUIItem*>(focused), 5u, static_cast<u32>(UI_STATE_CHECKED)));
    // While the console shows, the keys are its own.
    TDeferredVariable console("console_show");
    console.SetInt(1);
    Tap(0x50, true);
    console.SetInt(0);
    EXPECT_EQ(menu->GetFocusIndex(), 3);
    // With one visible entry the focus stays.
    menu->GetChildren()[0]->SetVisible(false);
    menu->GetChildren()[1]->SetVisible(false);
    menu->FocusNext();
    const i32 next = menu->GetFocusIndex();
    menu->FocusPrevious();
    EXPECT_EQ(std::tuple(next, menu->GetFocusIndex()), std::tuple(3, 3));
}

// A menu's entries of no size take their captions' sizes, one given a size keeps it, and the
// menu takes the size of its open entries: a closed one takes no cell, and the menu grows back
// when it opens again. A row places them side by side with the gap, or spreads them over its
// spread width.
TEST_F(UIContainerTest, AMenuTakesTheSizeOfItsOpenEntries)
{
    auto* menu = MakeRoot<TUIMenu>("TUIMenu", "menu", 0.0f, 0.0f);
    menu->m_nAlign = UI_ALIGN_NEAR;
    for (const char* caption : {"A much longer entry", "Entry", "Mid", "Sized"})
        menu->AddButton(caption, "UILabelStyle", 0);
    const std::vector<TUIItem*>& entries = menu->GetChildren();
    entries[3]->SetSize(400.0f, 50.0f);
    menu->UpdateLayout();
    const f32 w = entries[0]->m_Size.x, h = entries[0]->m_Size.y, gap = menu->m_fRowGap;
    ASSERT_TRUE(w * h > 0.0f && w < 400.0f && h < 50.0f);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(entries[i]->m_Size.x, entries[i]->m_Caption.GetExtent().fWidth) << entries[i]->m_Caption.GetText();
    EXPECT_GT(w, entries[2]->m_Size.x);
    for (const auto& [open, rows] : {std::pair{true, 4.0f}, {false, 3.0f}, {true, 4.0f}})
    {
        entries[2]->Show(open, true);
        menu->UpdateLayout();
        EXPECT_EQ(std::tuple(menu->m_Size.x, menu->m_Size.y), std::tuple(400.0f, (rows - 1.0f) * (h + gap) + 50.0f)) << open;
    }
    // A row, spread first: its right end then leaves it room for the gapped one. Far from the
    // origin, its left edge plus its width less that edge is not its width in floats.
    auto* row = MakeRoot<TUIMenu>("TUIMenu", "row", 0.0f, 0.0f);
    row->m_nHorizontal = 1;
    row->m_fColumnGap = 10.0f;
    for (const char* caption : {"A much longer entry", "Entry", "Mid"})
        row->AddButton(caption, "UILabelStyle", 0);
    f32 total = 0.0f;
    for (TUIItem* entry : row->GetChildren())
        total += entry->m_Caption.GetExtent().fWidth;
    for (const auto& [at, spread] : {std::pair{0.0f, total + 100.0f}, {0.0f, -1.0f}, {1000.0f, -1.0f}})
    {
        row->SetPosition(at, 0.0f, 0.0f, 1.0f);
        row->m_fSpreadWidth = spread;
        row->UpdateLayout();
        const f32 between = spread < 0.0f ? 10.0f : (spread - total) / 2.0f;
        std::vector<f32> placed, expected;
        f32 x = 0.0f;
        for (TUIItem* entry : row->GetChildren())
        {
            const f32 width = entry->m_Caption.GetExtent().fWidth;
            placed.insert(placed.end(), {entry->m_Position.x, entry->m_Size.x});
            expected.insert(expected.end(), {x, width});
            x += width + between;
        }
        placed.push_back(row->m_Size.x);
        expected.push_back(x - between);
        for (size_t i = 0; i < placed.size(); ++i)
            EXPECT_NEAR(placed[i], expected[i], 0.01f) << spread << ": " << i;
    }
}

// A picture fitted to its parent keeps its aspect, centred: inside it, or covering it (the main
// menu's background).
TEST_F(UIContainerTest, AFittedPictureKeepsItsAspectInsideOrOverItsParent)
{
    auto* parent = MakeRoot<TUIButton>("TUIButton", "frame", 400.0f, 300.0f);
    auto* picture = MakeRoot<TUIButton>("TUIButton", "picture", 0.0f, 0.0f);
    parent->AddChild(picture);
    TTexture* white = g_pUIManager->GetWhiteTexture();
    ASSERT_TRUE(white && white->m_nWidth == white->m_nHeight);
    picture->SetImage(white);
    for (const auto& [cover, side] : {std::pair{false, 300.0f}, {true, 400.0f}})
    {
        picture->FitToParent(cover);
        EXPECT_EQ(std::tuple(picture->m_Size.x, picture->m_Size.y, picture->m_Position.x, picture->m_Position.y),
                  std::tuple(side, side, (400.0f - side) * 0.5f, (300.0f - side) * 0.5f)) << cover;
    }
}

// A closed button shown with fading fades in to open, and closed with fading fades out to closed,
// its open state changing at the fade's end; twice.
TEST_F(UIContainerTest, AButtonFadesInAndOutToTheEnd)
{
    auto* button = static_cast<TUIButton*>(Menu(1)->GetChildren()[0]);
    button->Show(false, true);
    for (i32 round = 0; round < 2; ++round)
        for (const auto& [open, fading, end] :
             {std::tuple{true, UI_FADE_IN, UI_FADE_OPEN}, {false, UI_FADE_OUT, UI_FADE_CLOSED}})
        {
            button->Show(open, false);
            EXPECT_EQ(std::tuple(button->m_nFadeState, button->IsOpen()), std::tuple(static_cast<u32>(fading), !open)) << open;
            Frames(20);
            EXPECT_EQ(std::tuple(button->m_nFadeState, button->IsOpen()), std::tuple(static_cast<u32>(end), open));
        }
}

TEST_F(UIContainerTest, SelectClicksTheFocusedEntryAndNextControlWalksTheRing)
{
    TUIMenu* first = Menu(2);
    TUIMenu* second = Menu(2);
    first->m_pNextMenu = second;
    second->m_pNextMenu = first;
    std::vector<i32> clicked;
    for (TUIMenu* menu : {first, second})
        for (TUIItem* entry : menu->GetChildren())
            entry->OnClickList.Add([&clicked, menu, first](TUIItem* sender, const void*) {
                clicked.push_back((menu == first ? 0 : 10) + sender->m_nTag);
                return 0;
            });
    first->SetFocus(1);
    second->SetFocus(0);
    first->Activate();
    Frame();
    Tap(0x1C);
    EXPECT_EQ(clicked, std::vector<i32>{1});
    Tap(0x0F);
    EXPECT_EQ(std::tuple(g_pUIManager->m_pActiveMenu, static_cast<TUIButton*>(first->GetChildren()[1])->GetIconState()),
              std::tuple(second, static_cast<u32>(UI_STATE_INACTIVE_FOCUS)));
    Frame();
    Tap(0x1C);
    EXPECT_EQ(clicked, (std::vector<i32>{1, 10}));
    i32 backs = 0;
    second->OnBack.Add([&backs](TUIItem*, const void*) {
        ++backs;
        return 0;
    });
    Tap(0x01);
    Frame();
    EXPECT_EQ(backs, 1) << "once, at the press";
    // A click on an entry of the other menu activates that menu and focuses the entry.
    second->SetPosition(600.0f, 0.0f, second->m_Position.z, second->m_Position.w);
    const TUIItem* entry = first->GetChildren()[0];
    ClickAt(static_cast<i32>(entry->m_Absolute.x) + 5, static_cast<i32>(entry->m_Absolute.y) + 5);
    EXPECT_EQ(std::tuple(clicked, g_pUIManager->m_pActiveMenu, first->GetFocusIndex()),
              std::tuple(std::vector<i32>{1, 10, 0}, first, 0));
}

// A stacker lines its open children up, each followed by the gap, with the gap as margin when
// asked, and takes the size of what it holds; horizontally each is centred across between the
// margins.
TEST_F(UIContainerTest, AStackerLinesItsOpenChildrenUpAndTakesTheirSize)
{
    auto* stacker = MakeRoot<TUIStacker>("TUIStacker", "stack", 0.0f, 0.0f);
    stacker->m_fGap = 5.0f;
    for (const auto& [width, height] : {std::pair{40.0f, 10.0f}, {30.0f, 20.0f}, {50.0f, 99.0f}})
        stacker->CreateChild("TUITabControl", "entry")->SetSize(width, height);
    stacker->GetChildren()[2]->Show(false, true);
    const auto placed = [stacker] {
        std::vector<f32> at = {stacker->m_Size.x, stacker->m_Size.y};
        for (TUIItem* child : stacker->GetChildren())
            at.insert(at.end(), {child->m_Position.x, child->m_Position.y});
        return at;
    };
    stacker->UpdateLayout();
    EXPECT_EQ(placed(), (std::vector<f32>{40.0f, 40.0f, 0.0f, 0.0f, 0.0f, 15.0f, 0.0f, 0.0f}));
    stacker->m_nVertical = 0;
    stacker->m_nMargin = 1;
    for (i32 layout = 0; layout < 2; ++layout)
    {
        stacker->UpdateLayout();
        EXPECT_EQ(placed(), (std::vector<f32>{90.0f, 30.0f, 5.0f, 10.0f, 50.0f, 5.0f, 0.0f, 0.0f})) << layout;
    }
}

TEST_F(UIContainerTest, GridRowsWrapOrStayAndTheViewFollows)
{
    TUIGrid* grid = Grid(10);
    std::vector<std::pair<i32, i32>> selections;
    grid->OnSelect.Add([&selections](TUIItem*, const void* args) {
        const auto& s = *static_cast<const TUIGridSelection*>(args);
        selections.push_back({s.nRow, s.nOldRow});
        return 0;
    });
    // The selected row and the first in view.
    const auto seen = [grid] { return std::tuple(grid->m_nSelectedRow, grid->GetScrollRow()); };
    grid->SelectRow(8, true);
    grid->SelectNextRow(true, false);
    EXPECT_EQ(seen(), std::tuple(9, 5)) << "the last row";
    grid->SelectNextRow(true, false);
    EXPECT_EQ(seen(), std::tuple(9, 5)) << "without wrap it stays";
    grid->SelectNextRow(true, true);
    EXPECT_EQ(seen(), std::tuple(0, 0));
    grid->SetScrollRow(3);
    grid->SelectPreviousRow(true, false);
    EXPECT_EQ(seen(), std::tuple(0, 0)) << "on the first row only the view moves";
    grid->SelectPreviousRow(true, true);
    EXPECT_EQ(seen(), std::tuple(9, 5));
    const std::vector<std::pair<i32, i32>> expected = {{8, -1}, {9, 8}, {0, 9}, {9, 0}};
    EXPECT_EQ(selections, expected);
    // The last row is selected, one past it is none; shrunk, the last row when the selection is gone.
    for (const auto& [row, selected] : {std::pair{9, 9}, {10, -1}, {12, -1}})
    {
        grid->SetSelection(row, 0, false);
        EXPECT_EQ(grid->m_nSelectedRow, selected) << row;
    }
    // A grid without columns has no row to select.
    grid->SetColumnCount(0);
    grid->SetSelection(3, 0, false);
    EXPECT_EQ(grid->m_nSelectedRow, -1);
    grid->SetColumnCount(2);
    for (const auto& [row, count, selected] : {std::tuple{7, 8, 7}, {7, 4, 3}, {3, 3, 2}, {1, 3, 1}})
    {
        grid->SelectRow(row, false);
        grid->SetRowCount(count, true);
        EXPECT_EQ(grid->m_nSelectedRow, selected) << row << " of " << count;
    }
    // An empty grid's steps select nothing and tell no one.
    grid->SetRowCount(0, true);
    selections.clear();
    grid->SelectPreviousRow(true, true);
    grid->SelectNextRow(true, true);
    EXPECT_EQ(std::tuple(grid->m_nSelectedRow, selections.size()), std::tuple(-1, size_t{0}));
    // In cells, a row step with no column selected selects the first column.
    grid->SetRowCount(10, true);
    grid->m_nFlags |= UI_GRID_CELLS;
    grid->SelectNextRow(true, false);
    EXPECT_EQ(std::make_pair(grid->m_nSelectedRow, grid->m_nSelectedColumn), std::make_pair(0, 0));
}

TEST_F(UIContainerTest, AClickSelectsTheRowUnderThePointerButNotOnTheScrollBar)
{
    TUIGrid* grid = Grid(10);
    std::vector<f32> scrolled;
    grid->m_pScrollBar->OnChange.Add([&scrolled](TUIItem* bar, const void*) {
        scrolled.push_back(static_cast<TUISlider*>(bar)->GetValue());
        return 0;
    });
    // The wheel's scroll actions move the grid a row, no higher than the first, and the scroll bar
    // tells its listeners.
    g_pUIManager->m_pDefaultItem = nullptr;
    for (const auto& [wheel, row] : {std::pair{-120, 1}, {120, 0}, {120, 0}})
    {
        RAWINPUT record = {};
        record.header.dwType = RIM_TYPEMOUSE;
        record.data.mouse.usFlags = MOUSE_MOVE_RELATIVE;
        record.data.mouse.usButtonFlags = RI_MOUSE_WHEEL;
        record.data.mouse.usButtonData = static_cast<USHORT>(wheel);
        TWindowSystem::Get().PostRawInput(record);
        Frame();
        EXPECT_EQ(grid->GetScrollRow(), row) << wheel;
    }
    EXPECT_EQ(scrolled, (std::vector<f32>{1.0f, 0.0f}));
    grid->SetScrollRow(3);
    ClickAt(50, 45);
    EXPECT_EQ(grid->m_nSelectedRow, 5);
    ClickAt(390, 45);
    EXPECT_EQ(grid->m_nSelectedRow, 5) << "the scroll bar's strip selects nothing";
    // The last row under the pointer is selected, the place one past it selects none.
    for (const auto& [rows, scroll, y, selected] : {std::tuple{10, 5, 95, 9}, {4, 0, 75, 3}, {4, 0, 95, -1}})
    {
        grid->SetRowCount(rows, true);
        grid->SetScrollRow(scroll);
        ClickAt(50, y);
        EXPECT_EQ(grid->m_nSelectedRow, selected) << rows << " rows, y " << y;
    }
    grid->SetRowCount(10, true);
    grid->SetScrollRow(3);
    grid->m_nFlags |= UI_GRID_CELLS;
    ClickAt(250, 5);
    EXPECT_EQ(std::tuple(grid->m_nSelectedRow, grid->m_nSelectedColumn), std::tuple(3, 1));
    // Cells: one record per visible cell, the selected one marked.
    std::vector<TUIGridCell> cells;
    grid->OnDrawCell.Add([&cells](TUIItem*, const void* args) {
        cells.push_back(*static_cast<const TUIGridCell*>(args));
        return 0;
    });
    grid->Draw();
    ASSERT_EQ(cells.size(), 10u);
    EXPECT_EQ(std::tuple(cells[0].nSelected, cells[1].nSelected, cells[1].fX, cells[1].fWidth), std::tuple(0, 1, 200.0f, 150.0f));
}

TEST_F(UIContainerTest, ATrackPressPagesByHalfTheVisibleRangeThroughTheStepButtons)
{
    TUIGrid* grid = Grid(20);
    TUISlider* bar = grid->m_pScrollBar;
    // The thumb shows rows 0..5 of 20 (20..35 of the slider): dragged by 24 of the slider's 100,
    // 3.6 of 15, in whole steps; it swallows the select while held.
    MoveTo(390, 25);
    Frame();
    Button(true);
    Frame();
    EXPECT_TRUE(bar->m_nFlags & UI_SWALLOWS_SELECT);
    MoveTo(390, 49);
    Frame();
    EXPECT_EQ(bar->GetValue(), 3.0f);
    Button(false);
    Frames(2);
    EXPECT_FALSE(bar->m_nFlags & UI_SWALLOWS_SELECT);
    bar->SetValue(0.0f);
    i32 changes = 0;
    f32 seen = 0.0f;
    bar->OnChange.Add([&](TUIItem*, const void*) {
        ++changes;
        seen = bar->GetValue();
        return 0;
    });
    // The track below the thumb: 5 rows visible, a page of 2.5 steps of 1.
    ClickAt(390, 75);
    EXPECT_EQ(std::tuple(bar->GetValue(), changes), std::tuple(2.0f, 2)) << "each step goes through the down button";
    ClickAt(390, 25);
    EXPECT_EQ(std::tuple(bar->GetValue(), bar->GetUpButton()->IsVisible()), std::tuple(0.0f, false)) << "at 0 the up button hides";
    bar->SetValue(14.5f);
    ClickAt(390, 90);
    EXPECT_EQ(seen, 15.0f) << "a step stops at the rows less the visible ones";
    bar->SetValue(100.0f);
    EXPECT_EQ(std::tuple(bar->GetValue(), bar->GetDownButton()->IsVisible()), std::tuple(15.0f, false))
        << "no further than the rows less the visible ones";
}

TEST_F(UIContainerTest, AHorizontalSliderTakesTheValueUnderThePointerAndShowsItsLabelOfAtMostSixtyFour)
{
    TUISlider* slider = TUISlider::Create(nullptr, "slider", 300.0f, 20.0f, "UI Slider Track",
                                          "UI Arrow Left", "UI Arrow Right", "UI Slider Thumb", 1.0f, 10.0f,
                                          5.0f, true, UI_THUMB_CLIP, nullptr);
    slider->m_fButtonSize = 20.0f;
    slider->m_fTrackInset = 20.0f;
    slider->m_fThumbInset = 20.0f;
    slider->SetMinimumOne(true);
    for (const char* label :
         {"0", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"})
        slider->AddLabel(label);
    slider->UpdateLayout();
    EXPECT_STREQ(slider->m_Caption.GetText(), "five");
    i32 changes = 0;
    slider->OnChange.Add([&changes](TUIItem*, const void*) {
        ++changes;
        return 0;
    });
    ClickAt(20 + 26 * 8 + 13 + 4, 10);
    EXPECT_EQ(std::tuple(slider->GetValue(), changes, std::string(slider->m_Caption.GetText())), std::tuple(9.0f, 4, "nine"));
    ClickAt(5, 10);
    EXPECT_EQ(slider->GetValue(), 8.0f) << "the left arrow steps down";
    slider->SetValue(-3.0f);
    EXPECT_EQ(slider->GetValue(), 1.0f) << "the minimum-one option";
    // Sixty-four labels at most.
    for (u32 i = 11; i < UI_SLIDER_LABEL_CAPACITY; ++i)
        EXPECT_TRUE(slider->AddLabel("label"));
    EXPECT_FALSE(slider->AddLabel("one too many"));
    EXPECT_EQ(std::tuple(slider->GetLabelCount(), m_Log.Count("'one too many': more than 64 labels")), std::tuple(UI_SLIDER_LABEL_CAPACITY, 1u));
    slider->SetMaxValue(0.0f);
    EXPECT_EQ(slider->GetMaxValue(), 1.0f);
    // The range set in the profiles' order (minimum, maximum, value) or the other: "no
    // selection", one step below the first, is kept either way.
    for (const bool minimumFirst : {true, false})
    {
        slider->SetMinimum(0.0f);
        slider->SetMaxValue(0.0f);
        slider->SetValue(0.0f);
        if (minimumFirst)
            slider->SetMinimum(-1.0f);
        slider->SetMaxValue(2.0f);
        if (!minimumFirst)
            slider->SetMinimum(-1.0f);
        slider->SetValue(-1.0f);
        EXPECT_EQ(std::tuple(slider->GetValue(), slider->GetMaxValue()), std::tuple(-1.0f, 2.0f)) << minimumFirst;
    }
}
} // namespace
