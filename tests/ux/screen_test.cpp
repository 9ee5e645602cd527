// Screens and the fader: the registered demonstration screen bound to its loaded controls (Close
// hides the form, the slider's value shows in a label), the instance object's entries checked,
// registration numbers; the fader's fades and their ends.
#include "uxfixture.h"

#include "morvane/ux/datecontrol.h"
#include "morvane/ux/uxdemoscreen.h"
#include "ux/controls/ux.control.gridview.h"
#include "ux/controls/ux.control.label.h"
#include "ux/controls/ux.control.layer.h"
#include "ux/controls/ux.control.panel.h"
#include "ux/controls/ux.control.slider.h"
#include "ux/controls/ux.control.stacker.h"
#include "ux/controls/ux.control.trackbar.h"
#include "ux/controls/ux.control.vscroller.h"
#include "ux/ux.actions.h"
#include "ux/ux.instance.h"

#include <string>
#include <tuple>

namespace
{
using ScreenTest = UxTest;

struct TFinished
{
    void Hear(UX::TControl*, void*) { ++count; }
    int count = 0;
};
} // namespace

TEST_F(ScreenTest, TheDemonstrationScreenIsBoundToItsControlsAtLoad)
{
    UX::TInstance* screen = Ux().GetInstance(0);
    UX::TControl* form = Form();
    ASSERT_EQ(std::tuple(screen->GetRegistrationNumber(), screen->GetClassName(), screen->GetForm()),
              std::tuple(0, TName(UX_DEMO_NAME), form));
    // The slider's value in its label.
    auto* slider = static_cast<UX::TSlider*>(Find("ux_demo_slider"));
    auto* value = static_cast<UX::TLabel*>(Find("ux_demo_slider_value"));
    EXPECT_EQ(std::u16string(value->Text.GetText()), u"30");
    form->Show(2);
    Frame();
    // The saved games' list shows each game's title, the first selected; the panel takes the
    // chips' height; the chips are numbered from 1 to the last.
    const auto* saved = static_cast<UX::TGridView*>(Find(UX_DEMO_SAVED_GAMES_NAME));
    EXPECT_EQ(std::tuple(LabelText(saved->aDetail[0]->lChild.pFirst), saved->SelectedIndex), std::tuple(u"Morning shift", 0));
    const auto* chips = static_cast<UX::TStacker*>(Find("ux_demo_chips"));
    EXPECT_EQ(std::tuple(static_cast<UX::TPanel*>(Find("ux_demo_area"))->ContentHeight, LabelText(chips->aDetail[0]),
                         LabelText(chips->aDetail[chips->aDetail.GetCount() - 1])),
              std::tuple(chips->GetContentHeight(), u"1", u"30"));
    // With the mouse over the chips the form's scroll actions reach their panel's bar.
    auto* area = static_cast<UX::TPanel*>(Find("ux_demo_area"));
    MouseOn(area);
    Frame();
    const i32 top = area->GetScrollBar()->Position;
    for (i32 i = 0; i < 8; ++i)
        form->DoAction(form, UX::ScrollDownAction(), 0);
    EXPECT_GT(area->GetScrollBar()->Position, top);
    slider->SetValue(70);
    EXPECT_EQ(std::u16string(value->Text.GetText()), u"70");
    // The track bar's too, from its loaded value on.
    auto* bar = static_cast<UX::TTrackBar*>(Find("ux_demo_trackbar"));
    auto* barValue = static_cast<UX::TLabel*>(Find("ux_demo_trackbar_value"));
    EXPECT_EQ(std::u16string(barValue->Text.GetText()), u"5");
    bar->SetValue(7, 0);
    EXPECT_EQ(std::u16string(barValue->Text.GetText()), u"7");
    // The volume row's too.
    const UX::TControl* volumeValue = Find("ux_demo_option_volume_value");
    EXPECT_EQ(LabelText(volumeValue), u"80");
    static_cast<UX::TSlider*>(Find("ux_demo_option_volume_slider"))->SetValue(40);
    EXPECT_EQ(LabelText(volumeValue), u"40");
    // The licence date row found by its class and set.
    auto* licence = static_cast<UX::TDateControl*>(Find("ux_demo_option_licence"));
    EXPECT_EQ(std::tuple(licence->GetYear(), licence->pMonth->SelectedIndex, licence->pDay->SelectedIndex),
              std::tuple(1998, 3, 16));
    // The slider's parts are bound: its increase button steps it.
    slider->pRight->Event(UX::EVENT_CLICK).Invoke(slider->pRight, nullptr);
    EXPECT_EQ(slider->Value, 80);
    // Apply asks for a confirmation that either answer closes.
    UX::TControl* confirm = Ux().PrepareForm(TName(UX_DEMO_CONFIRM_NAME, true));
    for (const char* answer : {"ux_demo_confirm_yes", "ux_demo_confirm_no"})
    {
        Click(Find("ux_demo_apply"));
        Frames(39);
        ASSERT_TRUE(confirm->IsVisibleOnScreen()) << answer;
        Click(confirm->FindChild(TName(answer, true)));
        Frames(39);
        EXPECT_FALSE(confirm->IsVisibleOnScreen()) << answer;
    }
    // Close hides the form.
    Click(Find("ux_demo_close"));
    Frames(39);
    EXPECT_FALSE(form->IsVisibleOnScreen());
    // ux_form_show does not load the tree a second time.
    EXPECT_EQ(Ux().PrepareForm(TName(UX_DEMO_NAME)), form);
    EXPECT_EQ(slider->pRight->Event(UX::EVENT_CLICK).aList[0].GetCount(), 1u);
}

// A null reference, a reference to anything but a loaded control, and entries beyond the 128 an
// object holds are reported as uninitialized controls; the screen binds what there is.
TEST_F(ScreenTest, BadEntriesOfAnInstanceObjectAreReported)
{
    UX::TInstanceObject* loaded = Ux().InstanceObjects()[0];
    UX::TInstanceObject object = *loaded;
    object.nCount = 3;
    object.aEntry[1] = {};
    // A style is no control.
    object.aEntry[2] = {g_pCluster->GetHandle(Ux().Styles()[0]), nullptr};
    UX::TInstance* screen = Ux().GetInstance(0);
    screen->Initialize(object);
    EXPECT_EQ(std::tuple(LoggedCount("UX::TInstance::Initialize(): error: uninitialized control"), screen->GetForm()),
              std::tuple(size_t{2}, Form()));

    object.nCount = static_cast<i32>(UX::INSTANCE_ENTRY_CAPACITY) + 1;
    screen->Initialize(object);
    EXPECT_TRUE(Logged("'UXDemo': 129 controls, 128 read"));
    object.nCount = -1;
    screen->Initialize(object);
    EXPECT_EQ(std::tuple(Logged("'UXDemo': -1 controls, 0 read"), screen->GetForm()), std::tuple(true, static_cast<UX::TControl*>(nullptr)));
    // A chip of another kind than a label (a damaged form) is left as it is.
    auto* chips = static_cast<UX::TStacker*>(Find("ux_demo_chips"));
    UX::TControl* const chip = chips->aDetail[0];
    auto* slider = static_cast<UX::TSlider*>(Find("ux_demo_slider"));
    chips->aDetail[0] = slider;
    const i32 value = slider->Value;
    screen->Initialize(*loaded);
    chips->aDetail[0] = chip;
    EXPECT_EQ(slider->Value, value);
    // Back to the loaded one.
    screen->Initialize(*loaded);
}

// A fade to black over a second is at half after half a second and ends black, telling its end;
// a fade from black ends idle.
TEST_F(ScreenTest, TheFaderFadesToAndFromBlackAndTellsEachEnd)
{
    UX::TFader& fader = Ux().GetFader();
    ASSERT_EQ(Ux().GetLayer(1)->aOverlay.GetCount(), 1u);
    EXPECT_EQ(std::tuple(Ux().GetLayer(1)->aOverlay[0], fader.IsActive()), std::tuple(&fader, false));
    TFinished finished;
    fader.OnFinished.AddHandler(0, &finished, &TFinished::Hear);
    // The frame time is smoothed over ten frames: steady from here on.
    Frames(10);
    fader.Start(UX::FADER_TO_BLACK);
    EXPECT_TRUE(fader.IsActive());
    Frames(30);
    EXPECT_NEAR(fader.Alpha(), 0.5f, 0.01f);
    Frames(31);
    Draw();
    EXPECT_EQ(std::tuple(fader.State, fader.Alpha(), finished.count), std::tuple(UX::FADER_BLACK, 1.0f, 1));
    Draw();
    EXPECT_EQ(finished.count, 1) << "black stays";
    fader.Start(UX::FADER_FROM_BLACK);
    Frames(15);
    EXPECT_NEAR(fader.Alpha(), 0.75f, 0.01f);
    Frames(46);
    Draw();
    EXPECT_EQ(std::tuple(fader.State, finished.count), std::tuple(UX::FADER_IDLE, 2));
    fader.OnFinished.Clear();
}
