// The game's option rows: each row's wiring (the inner control focused by the mouse, the caption
// following its activation), key input rows not taking the focus while one of their list
// listens, the date row's lists and SetDate; missing parts told at load.
#include "uxfixture.h"

#include "core/system/platform.h"
#include "morvane/ux/datecontrol.h"
#include "morvane/ux/extendedcheckbox.h"
#include "morvane/ux/extendedkeyinput.h"
#include "morvane/ux/extendedlabel.h"
#include "morvane/ux/extendedselector.h"
#include "morvane/ux/extendedslider.h"
#include "morvane/ux/extendedtextbox.h"
#include "morvane/ux/extendedtrackbar.h"
#include "ux/controls/ux.control.form.h"
#include "ux/controls/ux.control.layer.h"
#include "ux/controls/ux.control.textbox.h"

#include <string>
#include <tuple>
#include <vector>

namespace
{
// A form of layer 1 holding a row of every kind (two key input rows), each with its parts.
void WriteRows(TUxDataWriter& data)
{
    data.AddLayer("layer0");
    UX::TLayer* layer = data.AddLayer("layer1");
    auto* form = data.AddControl<UX::TForm>("rows", nullptr);
    form->LayerIndex = 1;
    form->SetSize(1200.0f, 1000.0f);
    data.AddFormToLayer(form, layer);
    // The captions' style shows the focused state.
    data.AddStyle("row_caption");
    f32 y = 0.0f;
    auto row = [&](auto* control) {
        control->SetPosition(0.0f, y);
        control->SetSize(1000.0f, 60.0f);
        y += 70.0f;
        control->pLabel = data.AddControl<UX::TLabel>(nullptr, control, "row_caption");
        control->pLabel->SetSize(300.0f, 60.0f);
        return control;
    };
    auto part = [&](auto* control, f32 x) {
        control->SetPosition(x, 0.0f);
        control->SetSize(200.0f, 60.0f);
        control->nFlags |= UX::CONTROL_FOCUSABLE;
        return control;
    };
    auto* check = row(data.AddControl<UX::TExtendedCheckBox>("row_check", form));
    check->pCheckBox = part(data.AddControl<UX::TCheckBox>("row_check_box", check), 400.0f);
    auto* selector = row(data.AddControl<UX::TExtendedSelector>("row_selector", form));
    selector->pSelector = part(data.AddControl<UX::TSelector>("row_selector_inner", selector), 400.0f);
    auto* label = row(data.AddControl<UX::TExtendedLabel>("row_label", form));
    label->pValue = part(data.AddControl<UX::TLabel>("row_label_value", label), 400.0f);
    auto* text = row(data.AddControl<UX::TExtendedTextBox>("row_text", form));
    text->pTextBox = part(data.AddControl<UX::TTextBox>("row_text_box", text), 400.0f);
    for (const char* name : {"row_keys_1", "row_keys_2"})
    {
        auto* keys = row(data.AddControl<UX::TExtendedKeyInput>(name, form));
        keys->pButtonPrimary = part(data.AddControl<UX::TCheckBox>((std::string(name) + "_a").c_str(), keys), 400.0f);
        keys->pButtonSecondary =
            part(data.AddControl<UX::TCheckBox>((std::string(name) + "_b").c_str(), keys), 700.0f);
    }
    auto* track = row(data.AddControl<UX::TExtendedTrackBar>("row_track", form));
    track->pLeft = part(data.AddControl<UX::TButton>("row_track_left", track), 400.0f);
    track->pRight = part(data.AddControl<UX::TButton>("row_track_right", track), 800.0f);
    track->pTrackbar = part(data.AddControl<UX::TTrackBar>("row_track_bar", track), 600.0f);
    track->pTrackbar->Value = 0;
    auto* date = row(data.AddControl<UX::TDateControl>("row_date", form));
    const char* lists[3] = {"row_year", "row_month", "row_day"};
    UX::TComboBox* combos[3];
    for (int i = 0; i < 3; ++i)
    {
        combos[i] = part(data.AddControl<UX::TComboBox>(lists[i], date), 400.0f + 200.0f * static_cast<f32>(i));
        combos[i]->SetSize(180.0f, 40.0f);
    }
    date->pYear = combos[0];
    date->pMonth = combos[1];
    date->pDay = combos[2];
}

class OptionRowsTest : public UxTest
{
protected:
    void SetUp() override
    {
        UxTest::SetUp();
        LoadWritten(WriteRows);
        // Each row as written carries its own class.
        EXPECT_FALSE(Logged("is not its class"));
        Ux().PrepareForm(TName("rows", true))->Show(2);
        // The mouse off the rows: no caption shows hovered.
        MouseTo(1150.0f, 700.0f);
        Frame();
    }
    template <class T> T* Row(const char* name) { return static_cast<T*>(Named(name)); }
    // The caption marked focused and showing it.
    static bool Highlighted(const UX::TOptionRow* row)
    {
        const UX::TControl* caption = row->pLabel;
        const u32 shown = caption->nTargetState != UX::STATE_NONE ? caption->nTargetState : caption->nState;
        EXPECT_EQ((caption->nFlags & UX::CONTROL_FOCUSED) != 0, shown == UX::STATE_FOCUSED) << row->GetNameText();
        return shown == UX::STATE_FOCUSED;
    }
    static void Enter(UX::TControl* control) { control->Event(UX::EVENT_MOUSE_ENTER).Invoke(control, nullptr); }
};
} // namespace

// The inner control takes the focus when the mouse enters it (or the row), and the caption shows
// its focused state while it is active.
TEST_F(OptionRowsTest, InnerControlsTakeTheFocusAndTheCaptionFollows)
{
    auto* check = Row<UX::TExtendedCheckBox>("row_check");
    check->OnMouseEnter(nullptr);
    Frame();
    // Its style keeps the default blend of a tenth of a second: still blending a frame later.
    EXPECT_EQ(std::tuple(Ux().GetFocus(), Highlighted(check), check->pLabel->nTargetState),
              std::tuple(check->pCheckBox, true, UX::STATE_FOCUSED));
    auto* selector = Row<UX::TExtendedSelector>("row_selector");
    selector->OnMouseEnter(nullptr);
    EXPECT_EQ(std::tuple(Ux().GetFocus(), Highlighted(selector), Highlighted(check)), std::tuple(selector->pSelector, true, false));
    // The text box's enter does nothing; its activation still lights the caption.
    auto* text = Row<UX::TExtendedTextBox>("row_text");
    Enter(text->pTextBox);
    EXPECT_EQ(Ux().GetFocus(), selector->pSelector);
    text->pTextBox->SetFocus();
    EXPECT_TRUE(Highlighted(text));
    auto* track = Row<UX::TExtendedTrackBar>("row_track");
    Enter(track->pTrackbar);
    EXPECT_EQ(std::tuple(Ux().GetFocus(), Highlighted(track), Highlighted(text)), std::tuple(track->pTrackbar, true, false));
    // A click on a value row's value copies its text.
    UX::TLabel* value = Row<UX::TExtendedLabel>("row_label")->pValue;
    value->Text.SetText(u"1234");
    Click(value);
    EXPECT_EQ(std::u16string(ClipboardGetText()), u"1234");
}

// The mouse entering or leaving an inner control goes no further than it, even one that passes
// the mouse through: its row hears nothing.
TEST_F(OptionRowsTest, TheMouseOverAnInnerControlStopsThere)
{
    struct TRecorder
    {
        void Hear(UX::TControl*, void*) { ++count; }
        int count = 0;
    } heard;
    const std::pair<const char*, UX::TControl*> inners[] = {
        {"row_check", Row<UX::TExtendedCheckBox>("row_check")->pCheckBox},
        {"row_selector", Row<UX::TExtendedSelector>("row_selector")->pSelector},
        {"row_text", Row<UX::TExtendedTextBox>("row_text")->pTextBox},
        {"row_track", Row<UX::TExtendedTrackBar>("row_track")->pTrackbar},
        {"row_keys_1", Row<UX::TExtendedKeyInput>("row_keys_1")->pButtonSecondary}};
    for (const auto& [row, inner] : inners)
    {
        inner->nFlags |= UX::CONTROL_TRANSPARENT;
        for (UX::EControlEvent event : {UX::EVENT_MOUSE_ENTER, UX::EVENT_MOUSE_LEAVE})
            Named(row)->Event(event).AddHandler(0, &heard, &TRecorder::Hear);
        MouseOn(inner);
        Frame();
        ASSERT_TRUE(inner->nFlags & UX::CONTROL_HOVERED) << row;
        MouseTo(1150.0f, 700.0f);
        Frame();
        EXPECT_EQ(heard.count, 0) << row;
        inner->nFlags &= ~UX::CONTROL_TRANSPARENT;
    }
}

// The track-bar row's arrows step its value by one; each is disabled at its end of the range.
TEST_F(OptionRowsTest, TrackBarArrowsStepAndStopAtTheEnds)
{
    auto* track = Row<UX::TExtendedTrackBar>("row_track");
    const auto click = [](UX::TControl* arrow) { arrow->Event(UX::EVENT_CLICK).Invoke(arrow, nullptr); };
    const auto enabled = [&] {
        return std::vector<bool>{(track->pLeft->nFlags & UX::CONTROL_ENABLED) != 0,
                                 (track->pRight->nFlags & UX::CONTROL_ENABLED) != 0};
    };
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true})) << "at the minimum";
    click(track->pRight);
    EXPECT_EQ(std::tuple(track->pTrackbar->Value, enabled()), std::tuple(i16{1}, std::vector<bool>{true, true}));
    while (track->pTrackbar->Value < track->pTrackbar->Maximum - 1)
        click(track->pRight);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true})) << "one below the maximum";
    click(track->pRight);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false})) << "at the maximum";
    click(track->pLeft);
    EXPECT_EQ(std::tuple(track->pTrackbar->Value + 1, enabled()), std::tuple(track->pTrackbar->Maximum + 0, std::vector<bool>{true, true}));
}

// While a key button of the list is checked (waiting for a key), entering other key buttons does
// not move the focus.
TEST_F(OptionRowsTest, KeyRowsKeepTheFocusWhileOneListens)
{
    auto* first = Row<UX::TExtendedKeyInput>("row_keys_1");
    auto* second = Row<UX::TExtendedKeyInput>("row_keys_2");
    Enter(second->pButtonSecondary);
    EXPECT_EQ(std::tuple(Ux().GetFocus(), Highlighted(second)), std::tuple(second->pButtonSecondary, true));
    first->OnMouseEnter(nullptr);
    EXPECT_EQ(Ux().GetFocus(), first->pButtonPrimary);
    first->pButtonPrimary->SetChecked(1, 1);
    EXPECT_TRUE(second->IsListening());
    Enter(second->pButtonPrimary);
    second->OnMouseEnter(nullptr);
    EXPECT_EQ(Ux().GetFocus(), first->pButtonPrimary);
    first->pButtonPrimary->SetChecked(0, 1);
    Enter(second->pButtonPrimary);
    EXPECT_EQ(Ux().GetFocus(), second->pButtonPrimary);
}

// The date row's lists: this year back 99 years, 12 months, always 31 days; SetDate with this
// year chooses the first year; dates outside the lists choose the nearest entries.
TEST_F(OptionRowsTest, TheDateRowListsAndSetDate)
{
    auto* date = Row<UX::TDateControl>("row_date");
    const i32 year = UX::TDateControl::CurrentYear();
    const std::string yearText = std::to_string(year);
    EXPECT_EQ(std::tuple(date->pYear->Items.GetCount(), date->pMonth->Items.GetCount(), date->pDay->Items.GetCount(),
                         std::u16string(date->pYear->Items.GetText(0).GetText()), std::u16string(date->pDay->Items.GetText(30).GetText())),
              std::tuple(100u, 12u, 31u, std::u16string(yearText.begin(), yearText.end()), std::u16string(u"31")));
    // The year chosen and the three lists' indices.
    const auto chosen = [&] {
        return std::vector<i32>{date->GetYear(), date->pYear->SelectedIndex, date->pMonth->SelectedIndex, date->pDay->SelectedIndex};
    };
    date->SetDate({static_cast<i16>(year - 20), 2, 0, 30, {}});
    EXPECT_EQ(chosen(), (std::vector<i32>{year - 20, 20, 1, 29}));
    date->SetDate({static_cast<i16>(year), 1, 0, 1, {}});
    EXPECT_EQ(chosen(), (std::vector<i32>{year, 0, 0, 0}));
    date->SetDate({static_cast<i16>(year - 150), 0, 0, 0, {}});
    EXPECT_EQ(chosen(), (std::vector<i32>{year - 99, 99, 0, 0}));
    // The lists are centred in the row.
    EXPECT_NEAR(date->pDay->Computed.Rect.y + date->pDay->Computed.Rect.height / 2.0f,
                date->Computed.Rect.y + date->Computed.Rect.height / 2.0f, 1.0f);
}

// Missing parts are told with the row's name, and their wiring is skipped.
TEST_F(OptionRowsTest, MissingPartsAreToldAtLoad)
{
    LoadWritten([](TUxDataWriter& data) {
        UX::TLayer* layer = data.AddLayer("layer");
        data.AddControl<UX::TExtendedTrackBar>("bare_track", layer);
        data.AddControl<UX::TDateControl>("bare_date", layer);
        const auto captioned = [&](auto* row) { row->pLabel = data.AddControl<UX::TLabel>(nullptr, row); };
        captioned(data.AddControl<UX::TExtendedCheckBox>("bare_check", layer));
        data.AddControl<UX::TExtendedSelector>("bare_selector", layer);
        captioned(data.AddControl<UX::TExtendedLabel>("bare_label", layer));
        data.AddControl<UX::TExtendedTextBox>("bare_text", layer);
        captioned(data.AddControl<UX::TExtendedKeyInput>("bare_keys", layer));
        // Every row also takes a control's own checks.
        for (UX::TControl* row = layer->lChild.pFirst; row; row = row->pNext)
            row->nClipStage = UX::CLIP_STAGE_COUNT;
    });
    const std::pair<const char*, const char*> told[] = {
        {"bare_track", "caption"},      {"bare_track", "left arrow"},    {"bare_track", "right arrow"},
        {"bare_track", "track bar"},    {"bare_date", "year list"},      {"bare_date", "month list"},
        {"bare_date", "day list"},      {"bare_check", "check box"},     {"bare_selector", "selector"},
        {"bare_selector", "caption"},   {"bare_label", "value label"},   {"bare_text", "text box"},
        {"bare_text", "caption"},
        {"bare_keys", "primary button"}, {"bare_keys", "secondary button"}};
    for (const auto& [row, part] : told)
        EXPECT_TRUE(Logged(std::string("'") + row + "': no " + part + ": its work is skipped")) << row << ", " << part;
    for (const char* row : {"bare_track", "bare_date", "bare_check", "bare_selector", "bare_label", "bare_text", "bare_keys"})
        EXPECT_TRUE(Logged(std::string("'") + row + "': clip stage reset")) << row;
    EXPECT_FALSE(Logged("'bare_check': no caption"));
    // Their wiring is skipped: the mouse on them does nothing.
    UX::TExtendedCheckBox::Manager().Get(0)->OnMouseEnter(nullptr);
}
