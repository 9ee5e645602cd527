// States, transitions and visibility, on the demonstration form's loaded styles: transitions and
// instant ones, hides that wait for their transition, the per-frame update, a handler hiding its
// sender.
#include "uxfixture.h"


#include <tuple>

namespace
{
// Fixture that finds the demonstration button and drives controls one frame at a time through
// UpdateFrame; a failed lookup in SetUp stops the test before its body runs.
class StateTest : public UxTest
{
protected:
    void SetUp() override
    {
        UxTest::SetUp();
        button = Find("ux_demo_button_1");
        ASSERT_NE(button, nullptr);
    }

    // The button's update without the UX manager's input step.
    void Step(UX::TControl* control, f32 seconds)
    {
        // A zeroed mouse, so no position or button input reaches the control during the step.
        UX::TMouse mouse{};
        control->UpdateFrame(&mouse, seconds);
    }

    UX::TControl* button = nullptr;
};

// Counts calls to Update and records its changed argument; nLastChanged starts at 9, so a later 0
// or 1 can only come from a real call.
struct TUpdateProbe : UX::TControl
{
    void Update(UX::TMouse*, f32, u32 changed) override
    {
        ++nUpdates;
        nLastChanged = changed;
    }
    i32 nUpdates = 0;
    u32 nLastChanged = 9;
};

struct TCounter
{
    void Count(UX::TControl*, void*) { ++nCount; }
    // Used as a show handler: it hides the very control whose event is being raised.
    void HideSender(UX::TControl* sender, void*)
    {
        ++nCount;
        sender->Hide(1);
    }
    i32 nCount = 0;
};
} // namespace

TEST_F(StateTest, ATransitionBlendsOverTheStyleTimeAndATimeOfZeroSwitchesAtTheNextStep)
{
    Form()->Show(2);
    // A zero-length step settles the layout, so width is the normal state's width before any
    // offset applies.
    Step(button, 0.0f);
    const f32 width = button->Computed.Rect.width;
    button->pStyle->aTransition[UX::STATE_PRESSED].Rect.width = 20.0f;
    button->SetPressed(1, 0);
    EXPECT_FLOAT_EQ(button->fTransitionDuration, 0.15f);
    // 0.075 s is half of 0.15 s, so the state is still normal and the width has moved 10 of the 20
    // units, scaled by ScaleX.
    Step(button, 0.075f);
    EXPECT_EQ(button->nState, UX::STATE_NORMAL);
    EXPECT_FLOAT_EQ(button->Computed.Rect.width - width, 10.0f * button->Computed.ScaleX)
        << "halfway to the pressed offset of 20";
    // 0.075 + 0.1 = 0.175 s passes 0.15 s, so the transition ends: the pressed state is taken and
    // the target clears.
    Step(button, 0.1f);
    EXPECT_EQ(std::tuple(button->nState, button->nTargetState), std::tuple(UX::STATE_PRESSED, UX::STATE_NONE));

    button->pStyle->aTransition[UX::STATE_NORMAL].TransitionTime = 0.0f;
    // SetPressed lays the button out: that step ends the transition without blending.
    button->SetPressed(0, 0);
    EXPECT_EQ(std::tuple(button->nState, button->nTargetState, button->Computed.Rect.width),
              std::tuple(UX::STATE_NORMAL, UX::STATE_NONE, width));
}

TEST_F(StateTest, AHideWaitsForItsTransitionAShowCancelsItAndAHandlerMayHideItsSender)
{
    UX::TControl* form = Form();
    form->Show(2);
    // The form stays visible while hiding, with the hidden state as its target.
    form->Hide(0);
    EXPECT_EQ(std::tuple(form->nFlags & (UX::CONTROL_VISIBLE | UX::CONTROL_HIDING), form->nTargetState),
              std::tuple(UX::CONTROL_VISIBLE | UX::CONTROL_HIDING, UX::STATE_HIDDEN));
    Step(form, 0.25f);
    EXPECT_TRUE(form->IsVisibleOnScreen());
    // Showing during a hide clears the hiding flag and retargets the normal state.
    form->Show(0);
    EXPECT_EQ(std::tuple(form->nFlags & UX::CONTROL_HIDING, form->nTargetState), std::tuple(0u, UX::STATE_NORMAL))
        << "shown again from the hidden state";
    Step(form, 0.6f);
    EXPECT_EQ(form->nState, UX::STATE_NORMAL);

    // This hide runs to its end within 0.6 s and clears the visible flag.
    form->Hide(0);
    Step(form, 0.6f);
    EXPECT_EQ(std::tuple(form->nFlags & UX::CONTROL_VISIBLE, form->nState, button->IsVisibleOnScreen()),
              std::tuple(0u, UX::STATE_HIDDEN, false)) << "the children left the screen with it";
    form->Show(2);
    TCounter hider;
    button->Event(UX::EVENT_SHOW).AddHandler(0, &hider, &TCounter::HideSender);
    // HideNow hides at once, so the Show after it raises the show event.
    button->HideNow();
    button->Show(0);
    // The handler ran once and its Hide wins over the Show that raised it.
    EXPECT_EQ(std::tuple(hider.nCount, button->nFlags & UX::CONTROL_VISIBLE), std::tuple(1, 0u));
}

TEST_F(StateTest, HiddenControlsRaiseOnUpdateButNothingElseUnlessAlwaysUpdated)
{
    UX::TControl* form = Form();
    TUpdateProbe probe, inner;
    probe.AddChild(&inner);
    form->AddChild(&probe);
    TCounter updates;
    probe.Event(UX::EVENT_UPDATE).AddHandler(0, &updates, &TCounter::Count);
    Step(form, 0.1f);
    EXPECT_EQ(updates.nCount, 0) << "a hidden form stops before its children";
    form->Show(2);
    // Hidden, the probe still raises its update event, but neither its Update override nor its
    // child's runs.
    probe.HideNow();
    Step(form, 0.1f);
    EXPECT_EQ(std::tuple(updates.nCount, probe.nUpdates, inner.nUpdates), std::tuple(1, 0, 0));
    // The always-updated flag makes Update run though the probe is hidden.
    probe.nFlags |= UX::CONTROL_ALWAYS_UPDATED;
    Step(form, 0.1f);
    EXPECT_EQ(probe.nUpdates, 1);

    probe.Show(2);
    Step(form, 0.1f);
    // The second step sees nothing changed since the first, so Update receives 0.
    Step(form, 0.1f);
    EXPECT_EQ(std::tuple(probe.nLastChanged, probe.nFlags & UX::CONTROL_CHANGED), std::tuple(0u, 0u))
        << "nothing moved and nothing marked it";
    probe.nFlags |= UX::CONTROL_CHANGED;
    // A hand-set changed flag reaches Update as 1 and the step then clears it.
    Step(form, 0.1f);
    EXPECT_EQ(std::tuple(probe.nLastChanged, probe.nFlags & UX::CONTROL_CHANGED), std::tuple(1u, 0u));
    // Both probes live on the stack, so they are detached before they go out of scope.
    probe.RemoveChild(&inner);
    form->RemoveChild(&probe);
}
