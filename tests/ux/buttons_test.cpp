// Check boxes, radio buttons and tabs of the demonstration form: clicks and "$OnClick" toggling
// check states with their styles and events, radio groups, tabs selecting their panels and
// sharing their control's width, and stored tab controls checked at load.
#include "uxfixture.h"

#include "ux/controls/ux.control.checkbox.h"
#include "ux/controls/ux.control.form.h"
#include "ux/controls/ux.control.layer.h"
#include "ux/controls/ux.control.radiobutton.h"
#include "ux/controls/ux.control.tab.h"
#include "ux/controls/ux.control.tabcontrol.h"
#include "ux/ux.actions.h"

#include <tuple>
#include <vector>

namespace
{
// Keeps the sender and the argument of every event it hears.
struct TEvents
{
    void Hear(UX::TControl* sender, void* argument)
    {
        senders.push_back(sender);
        arguments.push_back(argument);
    }
    void Listen(UX::TEvent& event) { event.AddHandler(0, this, &TEvents::Hear); }
    size_t Count() const { return senders.size(); }

    std::vector<UX::TControl*> senders;
    std::vector<void*> arguments;
};

class ButtonsTest : public UxTest
{
protected:
    void SetUp() override
    {
        UxTest::SetUp();
        Form()->Show(2);
        Frames(2);
    }

    static void Act(UX::TControl* control) { control->DoAction(control, UX::ClickAction(), 0); }
    template <class T> static T* Get(const char* name) { return static_cast<T*>(Find(name)); }
};
} // namespace

TEST_F(ButtonsTest, TheClickActionRaisesOnClickAndTogglesACheckBoxWithItsStyle)
{
    auto* check = Get<UX::TCheckBox>("ux_demo_check");
    TEvents clicks, changes;
    clicks.Listen(check->Event(UX::EVENT_CLICK));
    changes.Listen(check->OnChange);
    ASSERT_EQ(check->Checked, 0);
    Act(check);
    EXPECT_EQ(std::tuple(check->Checked, clicks.Count(), changes.senders, check->UX::TControl::pStyle),
              std::tuple(1, 1u, std::vector<UX::TControl*>{check}, check->pStyle[1]));
    for (u32 state = 0; state < UX::STATE_COUNT; ++state)
        EXPECT_EQ(check->aTransitionImage[state], check->pStyle[1]->aTransition[state].Image) << state;
    Act(check);
    EXPECT_EQ(std::tuple(check->Checked, changes.Count(), check->UX::TControl::pStyle), std::tuple(0, 2u, check->pStyle[0]));
    // The mouse toggles on a left release only.
    Click(check);
    EXPECT_EQ(check->Checked, 1);
    Click(check, 1);
    EXPECT_EQ(check->Checked, 1) << "a right click";
    // Checking to the state it has, or silently, raises nothing.
    check->SetChecked(1, 0);
    check->SetChecked(0, 1);
    EXPECT_EQ(changes.Count(), 3u);
}

TEST_F(ButtonsTest, CheckingARadioButtonUnchecksItsSiblingQuietlyUnlessItIsToggleable)
{
    UX::TRadioButton* radio[3] = {Get<UX::TRadioButton>("ux_demo_radio_1"), Get<UX::TRadioButton>("ux_demo_radio_2"),
                                  Get<UX::TRadioButton>("ux_demo_radio_3")};
    TEvents changes[3];
    for (int i = 0; i < 3; ++i)
        changes[i].Listen(radio[i]->OnChange);
    // The check of each and the changes each heard.
    const auto seen = [&] {
        std::vector<size_t> state;
        for (int i = 0; i < 3; ++i)
            state.insert(state.end(), {radio[i]->Checked, changes[i].Count()});
        return state;
    };
    ASSERT_EQ(radio[1]->Checked, 1);
    Act(radio[0]);
    EXPECT_EQ(seen(), (std::vector<size_t>{1, 1, 0, 0, 0, 0})) << "the sibling unchecked without its event";
    EXPECT_EQ(radio[1]->UX::TControl::pStyle, radio[1]->pStyle[0]) << "its unchecked style";
    // A checked radio button that is not toggleable: nothing.
    Act(radio[0]);
    EXPECT_EQ(seen(), (std::vector<size_t>{1, 1, 0, 0, 0, 0}));
    // A toggleable one tells the sibling it unchecks, as its sender.
    radio[2]->Toggleable = 1;
    Act(radio[2]);
    EXPECT_EQ(seen(), (std::vector<size_t>{0, 2, 0, 0, 1, 1}));
    EXPECT_EQ(changes[0].senders[1], radio[2]);
    Act(radio[2]);
    EXPECT_EQ(seen(), (std::vector<size_t>{0, 2, 0, 0, 0, 2})) << "toggled off";
}

TEST_F(ButtonsTest, SelectingATabShowsItsPanelAndHidesTheOthersAtOnce)
{
    auto* tabs = Get<UX::TTabControl>("ux_demo_tabs");
    auto* first = Get<UX::TTab>("ux_demo_tab_1");
    auto* second = Get<UX::TTab>("ux_demo_tab_2");
    UX::TControl* panels[2] = {Find("ux_demo_panel_1"), Find("ux_demo_panel_2")};
    ASSERT_EQ(tabs->SelectedTab, 0);
    ASSERT_TRUE(panels[0]->IsVisibleOnScreen());
    ASSERT_FALSE(panels[1]->nFlags & UX::CONTROL_VISIBLE);
    TEvents changes, hides;
    changes.Listen(tabs->OnTabChange);
    hides.Listen(panels[0]->Event(UX::EVENT_HIDE));
    Act(second);
    EXPECT_EQ(std::tuple(tabs->SelectedTab, first->Checked, second->Checked, panels[1]->IsVisibleOnScreen(),
                         (panels[0]->nFlags & UX::CONTROL_VISIBLE) != 0, panels[0]->nState, hides.Count()),
              std::tuple(1, 0, 1, true, false, UX::STATE_HIDDEN, 1u)) << "the other panel hidden at once";
    EXPECT_EQ(changes.arguments, std::vector<void*>{second});
    // Selected again, the tab hides the other panels again, hidden or not.
    TEvents hiddenAgain;
    hiddenAgain.Listen(panels[0]->Event(UX::EVENT_HIDE));
    tabs->SelectTab(second);
    EXPECT_EQ(hiddenAgain.Count(), 1u);
    EXPECT_EQ(changes.Count(), 2u);
    // Clicking the selected tab changes nothing; a tab without its panel still selects.
    Act(second);
    EXPECT_EQ(changes.Count(), 2u);
    tabs->aPanel.SetCount(1);
    Act(first);
    EXPECT_EQ(std::tuple(tabs->SelectedTab, second->Checked, panels[0]->IsVisibleOnScreen()), std::tuple(0, 0, true));
    tabs->aPanel.SetCount(2);
}

// T = width + spacing; each tab T / n wide (+ 1 when the whole part of T is no multiple of n)
// less the spacing, at i x T / n.
TEST_F(ButtonsTest, TabsShareTheWidthOfTheirControl)
{
    struct TCase
    {
        i32 tabs;
        f32 width;
        std::vector<f32> x;
    };
    for (const TCase& c : {TCase{4, 99.0f, {0.0f, 101.0f, 202.0f, 303.0f}},
                           TCase{5, 79.0f, {0.0f, 80.0f, 161.0f, 242.0f, 323.0f}}})
    {
        LoadWritten([&](TUxDataWriter& data) {
            UX::TLayer* layer = data.AddLayer("layer");
            UX::TForm* form = data.AddControl<UX::TForm>("tabform", nullptr);
            form->SetSize(800.0f, 400.0f);
            data.AddFormToLayer(form, layer);
            auto* control = data.AddControl<UX::TTabControl>("tabs", form);
            control->SetSize(402.0f, 100.0f);
            control->TabSpacing = 2.0f;
            control->AutoLayoutTabs = 1;
            for (i32 i = 0; i < c.tabs; ++i)
            {
                auto* tab = data.AddControl<UX::TTab>("tab", control);
                tab->SetPosition(0.0f, 5.0f);
                tab->SetSize(10.0f, 30.0f);
                control->aTab.Add(tab);
            }
            form->HideNow();
        });
        UX::TForm* form = UX::TForm::Manager().Get(0);
        form->Show(2);
        auto* control = UX::TTabControl::Manager().Get(0);
        ASSERT_EQ(control->aTab.GetCount(), static_cast<u32>(c.tabs));
        for (i32 i = 0; i < c.tabs; ++i)
        {
            EXPECT_EQ(control->aTab[static_cast<u32>(i)]->Base.Rect, (UX::TRect{c.x[static_cast<size_t>(i)], 5.0f, c.width, 30.0f}))
                << c.tabs << " tabs, tab " << i;
        }
    }
}
