// The popup dialogs of TGameMenuManager: one window per dialog id under the modal layer, opened
// by name with PushWindow; a title, a wrapped text and one or two buttons, every text a language
// key formed from the id. Any button closes its dialog and lets the game clock run again.
#include "morvane/ui/gamemenumanager.h"

#include "core/system/timer.h"
#include "ui/uibutton.h"
#include "ui/uiicon.h"
#include "ui/uimanager.h"
#include "ui/uilabel.h"
#include "ui/uiwindow.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The dialogs' frame (ours: the frame icon's texture is sliced over it).
constexpr f32 DIALOG_WIDTH = 720.0f;
// Every dialog gets this fixed frame from _CreatePopupWindow, whatever the length of its text, and
// is placed at the fraction 0.5 along both axes of the modal layer.
constexpr f32 DIALOG_HEIGHT = 300.0f;

// One row per dialog. The id names the window and forms its default keys: the title is id plus
// "Title" and the text is the id itself. A null second button key means a one-button dialog. The
// tag goes to the window's m_nTag. The action is bound only to the first button, beside the close
// handler that every button gets.
struct TDialog
{
    const char* id;
    const char* buttons[2];
    i32 tag;
    TGameMenuManager::TClickHandler action;
    // The title's and text's keys when they are not formed from the id.
    const char* title = nullptr;
    const char* text = nullptr;
};

// In the order they are built.
const TDialog DIALOGS[] = {
    {"NewGameWelcome", {"OK", nullptr}, 0, nullptr},
    {"NewGameConfirm", {"ContinueAnyway", "Reconsider"}, 0, &TGameMenuManager::OnNewGameConfirmed},
    {"GameLoadFailed", {"TooBad", nullptr}, 0, nullptr},
    {"GameSaveFailed", {"TooBad", nullptr}, 0, nullptr},
    {"GameDeleteFailed", {"TooBad", nullptr}, 0, nullptr},
    {"GameDeleteConfirm", {"ContinueAnyway", "Reconsider"}, 0, &TGameMenuManager::OnDeleteGameConfirmed},
    {"ProfilesNewFailed", {"TooBad", nullptr}, 0, nullptr},
    {"ProfilesDeleteConfirm", {"ContinueAnyway", "Reconsider"}, 0, &TGameMenuManager::OnDeleteProfileConfirmed},
    {"ProfilesDeleteFailed", {"TooBad", nullptr}, 0, nullptr},
    {"ProfilesRenameFailedDuplicate", {"TooBad", nullptr}, 0, nullptr},
    {"ProfilesRenameFailedDisk", {"TooBad", nullptr}, 0, nullptr},
    {"ProfilesSelectFailed", {"TooBad", nullptr}, 0, nullptr},
    {"GameCompleted", {"GoToMainMenu", "ContinuePlaying"}, 1, &TGameMenuManager::OnGoToMainMenu},
    {"GameTaskResetConfirm", {"OK", "Cancel"}, 1, &TGameMenuManager::OnTaskResetConfirmed},
    // Quitting a running game asks the language's own question.
    {"QuitConfirm", {"dialog_yes", "dialog_no"}, 0, &TGameMenuManager::OnQuitConfirmed, "menu_quit",
     "dialog_quit_question"},
};

// The timer scale under which every dialog stops the game clock when it shows and restarts it when
// any of its buttons is pressed.
const TName s_ModalBoxScale(TIME_SCALE_MODAL_BOX, true);

// Without a timer this does nothing, so dialogs still open and close.
void SetModalBoxScale(f32 factor)
{
    if (g_pTimer)
        g_pTimer->SetScale(factor, s_ModalBoxScale);
}

// Only the second key decides the count: a null second entry gives one button, and the first entry
// is never tested.
u32 ButtonCount(const TDialog& dialog)
{
    return dialog.buttons[1] ? 2u : 1u;
}
} // namespace

// Builds every row of DIALOGS as a hidden window under the modal layer. The row's title and text
// keys, where given, replace the id-formed keys that _CreatePopupWindow set. The buttons are then
// captioned and placed one by one.
void TGameMenuManager::_CreateDialogs()
{
    for (const TDialog& dialog : DIALOGS)
    {
        const u32 count = ButtonCount(dialog);
        TUIButton* window = _CreatePopupWindow(dialog.id, count, dialog.tag);
        if (dialog.title)
            window->FindItem(TName("Title Label"))->SetCaption(dialog.title);
        if (dialog.text)
            window->FindItem(TName("Main Label"))->SetCaption(dialog.text);
        for (u32 i = 0; i < count; ++i)
        {
            // Each call re-lays out every button of the window, so the layout from the last call
            // is the one that stands, with all captions set.
            TUIButton* button = _PlaceDialogButton(window, i, dialog.buttons[i]);
            // In the two-button rows the first button is the one that goes ahead, for example
            // "ContinueAnyway". The second only closes the dialog through _OnPopupButton.
            if (i == 0 && dialog.action)
                button->OnClickList.Bind(this, dialog.action);
        }
    }
    // The welcome draws its own frame and text under its title, as the other dialogs place theirs;
    // its button stands under it.
    auto* welcome = static_cast<TUIButton*>(m_pModalLayer->FindItem(TName("NewGameWelcome")));
    // The welcome drops the sliced frame icon and draws its frame and text itself in
    // _DrawNewGameWelcome, so the frame is not drawn twice.
    welcome->OnDraw.Bind(this, &TGameMenuManager::_DrawNewGameWelcome);
    welcome->SetIcon(nullptr);
    // The label's text is replaced by the drawn one. Button0 stays hidden until the first draw
    // shows it again.
    for (const char* part : {"Main Label", "Button0"})
        welcome->FindItem(TName(part))->Show(false, true);
    // Places the button at the welcome's own height plus the gap, measured from the near edge, so
    // it stands below the frame.
    welcome->FindItem(TName("Button0"))->SetTop(UI_PLACE_NEAR, welcome->m_Size.y + WELCOME_BUTTON_GAP);
}

// Draws the frame icon over the whole rect and the wrapped text "NewGameWelcome" inset by
// WELCOME_TEXT_MARGIN on both sides, starting at DIALOG_TITLE_BOTTOM. Both are drawn at the item's
// effective opacity, so they fade with the window. Without a UI manager nothing is drawn and
// Button0 stays hidden.
i32 TGameMenuManager::_DrawNewGameWelcome(TUIItem* sender)
{
    if (!g_pUIManager)
        return 0;
    const TUIRect rect = sender->GetAbsoluteRect();
    const u32 white = UIColor(1.0f, 1.0f, 1.0f, sender->m_fEffectiveOpacity);
    if (const TUIIcon* frame = g_pUIManager->__FindIcon(TName("Game UI Popup Window")))
        frame->Draw(rect, UI_STATE_NORMAL, white, nullptr);
    TUIText text;
    text.SetStyle(TName("DialogTextStyle"));
    text.m_nFlags |= UI_TEXT_WRAP;
    text.SetText("NewGameWelcome");
    const TUIRect box = {rect.fLeft + WELCOME_TEXT_MARGIN, rect.fTop + DIALOG_TITLE_BOTTOM,
                         rect.fRight - WELCOME_TEXT_MARGIN, rect.fBottom};
    text.Draw(box, sender->m_fEffectiveOpacity);
    // Button0 becomes visible only once the welcome has been drawn, and each later draw leaves it
    // as it is.
    if (TUIItem* button = sender->FindItem(TName("Button0")); button && button->IsInactive())
        button->Show(true, true);
    return 0;
}

// Creates one hidden, modal dialog window with zero fade times: a title label, a wrapping text
// label, and buttons named Button0 up to Button<count-1>. Each button's tag is its index. Every
// button closes the dialog through _OnPopupButton. Captions and placement are left to
// _PlaceDialogButton.
TUIButton* TGameMenuManager::_CreatePopupWindow(const char* id, u32 buttonCount, i32 tag)
{
    auto* window = static_cast<TUIWindow*>(m_pModalLayer->CreateChild("TUIWindow", id));
    window->SetIconByName("Game UI Popup Window");
    window->SetSize(DIALOG_WIDTH, DIALOG_HEIGHT);
    window->SetLeft(UI_PLACE_FRACTION, 0.5f);
    window->SetTop(UI_PLACE_FRACTION, 0.5f);
    window->m_nFlags |= UI_MODAL;
    window->SetFadeTimes(0.0f, 0.0f);
    window->m_nTag = tag;

    auto* title = static_cast<TUILabel*>(window->CreateChild("TUILabel", "Title Label"));
    // For example, "GameLoadFailed" gets the title key "GameLoadFailedTitle".
    const std::string titleKey = std::string(id) + "Title";
    title->SetCaption(titleKey.c_str());
    title->SetStyle("DialogTitleStyle");
    title->SetLeft(UI_PLACE_NEAR, DIALOG_INSET);
    title->SetRightInset(DIALOG_INSET);
    title->SetTop(UI_PLACE_NEAR, DIALOG_INSET);
    title->SetBottom(DIALOG_TITLE_BOTTOM);

    auto* text = static_cast<TUILabel*>(window->CreateChild("TUILabel", "Main Label"));
    text->SetCaption(id);
    text->SetStyle("DialogTextStyle");
    text->m_Caption.m_nFlags |= UI_TEXT_WRAP;
    text->SetLeft(UI_PLACE_NEAR, DIALOG_INSET);
    text->SetRightInset(DIALOG_INSET);
    text->SetTop(UI_PLACE_NEAR, DIALOG_TITLE_BOTTOM);
    text->SetBottomInset(DIALOG_TEXT_BOTTOM);

    for (u32 i = 0; i < buttonCount; ++i)
    {
        const std::string name = "Button" + std::to_string(i);
        auto* button = static_cast<TUIButton*>(window->CreateChild("TUIButton", name.c_str()));
        button->m_nTag = static_cast<i32>(i);
        button->SetStyle("DialogButtonStyle");
        button->OnClickList.Bind(this, &TGameMenuManager::_OnPopupButton);
        // The first button answers both select actions and the last one answers back. In a
        // one-button dialog, Button0 answers all three.
        if (i == 0)
        {
            button->AddAction("menuselect");
            button->AddAction("menuselect2");
        }
        if (i + 1 == buttonCount)
            button->AddAction("menuback");
    }
    // Showing any dialog stops the game clock. The window is built hidden and opened later by
    // name.
    window->OnShow.Bind(this, &TGameMenuManager::_OnPopupShown);
    window->Show(false, true);
    return window;
}

// Captions Button<index> and returns it, or returns null with no layout when it is missing. The
// layout step collects Button0, Button1 and so on up to the first gap. Each button gets a width of
// at least DIALOG_BUTTON_WIDTH.
TUIButton* TGameMenuManager::_PlaceDialogButton(TUIItem* window, u32 index, const char* key)
{
    const std::string name = "Button" + std::to_string(index);
    auto* button = static_cast<TUIButton*>(window->FindItem(TName(name.c_str())));
    if (!button)
        return nullptr;
    button->SetCaption(key);
    std::vector<TUIButton*> buttons;
    // The next name is formed from the count found so far, so the search stops at the first
    // missing index.
    while (auto* next = static_cast<TUIButton*>(window->FindItem(TName(("Button" + std::to_string(buttons.size())).c_str()))))
        buttons.push_back(next);
    std::vector<f32> widths;
    for (TUIButton* each : buttons)
        widths.push_back(std::max(each->m_Caption.GetExtent().fWidth, DIALOG_BUTTON_WIDTH));
    // Centres 144 apart, further where wide captions would bring two buttons closer than two
    // narrow ones stand.
    f32 spacing = DIALOG_BUTTON_SPACING;
    // With both buttons at DIALOG_BUTTON_WIDTH this yields DIALOG_BUTTON_SPACING. In general the
    // gap between the two buttons' edges stays SPACING minus WIDTH: with widths w0 and w1, the gap
    // is spacing - (w0 + w1) / 2.
    for (size_t i = 1; i < widths.size(); ++i)
        spacing = std::max(spacing, (widths[i - 1] + widths[i]) * 0.5f + DIALOG_BUTTON_SPACING - DIALOG_BUTTON_WIDTH);
    f32 windowWidth, windowHeight;
    window->GetInnerSize(windowWidth, windowHeight);
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        // With one button the centre is at half the inner width. With two, the centres are at half
        // the inner width minus half the spacing and plus half the spacing.
        const f32 centre = windowWidth * 0.5f +
                           (static_cast<f32>(i) - static_cast<f32>(buttons.size() - 1) * 0.5f) * spacing;
        buttons[i]->SetSize(widths[i], DIALOG_BUTTON_HEIGHT);
        buttons[i]->SetLeft(UI_PLACE_NEAR, centre - widths[i] * 0.5f);
        buttons[i]->SetFromBottom(DIALOG_BUTTON_BOTTOM);
    }
    return button;
}

// Bound to every dialog's OnShow: the game clock stands still while a dialog shows.
i32 TGameMenuManager::_OnPopupShown(TUIItem*)
{
    SetModalBoxScale(0.0f);
    return 0;
}

// Every button of every dialog runs this: the clock runs again and the top window closes.
i32 TGameMenuManager::_OnPopupButton(TUIItem*)
{
    SetModalBoxScale(1.0f);
    PopWindow();
    return 0;
}

// Bound to the first button of "GameCompleted", on top of the closing handler.
i32 TGameMenuManager::OnGoToMainMenu(TUIItem*)
{
    SetMenuVisible(1, 0);
    return 0;
}
