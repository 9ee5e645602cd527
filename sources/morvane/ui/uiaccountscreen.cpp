/*
 * Backs every account screen with shared helpers. It checks user names and birth dates, maps
 * result codes and request kinds to localization keys, finds controls by name, and reads or writes
 * rows of date lists. BindForm ties the form's show and hide to adding and removing the screen as
 * a protocol listener, so results reach only a screen that is on screen. Slides reuse the form's
 * hidden-state transition as the place where a show starts and a hide ends. While a request runs,
 * the per-frame update redraws a status label with a cycling count of dots, and failures turn into
 * message dialogs.
 */
#include "morvane/ui/uiaccountscreen.h"

#include "core/system/datetime.h"
#include "core/system/log.h"
#include "core/system/timer.h"
#include "morvane/ui/uiaccountcreate.h"
#include "morvane/ui/uiaccountlogin.h"
#include "morvane/ui/uigamemanager.h"
#include "network/account/accountmanager.h"
#include "network/account/accountprotocol.h"
#include "network/account/accounttext.h"
#include "player/formatwidetext.h"
#include "ux/controls/ux.control.button.h"
#include "ux/controls/ux.control.combobox.h"
#include "ux/controls/ux.control.label.h"
#include "ux/controls/ux.control.panel.h"
#include "ux/controls/ux.control.selector.h"
#include "ux/controls/ux.control.stacker.h"
#include "ux/controls/ux.control.textbox.h"
#include "ux/ux.style.h"
#include "ux/ux.text.h"

namespace
{
// Indexed directly by result code, so it needs exactly ACCOUNT_LAST_RESULT_CODE + 1 entries;
// GetResultKey checks the bound before indexing.
const char* const kResultKeys[ACCOUNT_LAST_RESULT_CODE + 1] = {
    "msgAccountResultOK",
    "msgAccountResultError",
    "msgAccountResultInvalidMessage",
    "msgAccountResultUnknownSession",
    "msgAccountResultUsernameAvailable",
    "msgAccountResultUsernameUsed",
    "locaAccountUnknownResult",
    "msgAccountResultInvalidUsernameOrPassword",
    "msgAccountResultInvalidUnverified",
    "locaAccountUnknownResult",
    "locaAccountUnknownResult",
    "msgAccountResultLoggedinElsewhere",
    "msgAccountResultTimedOut",
    "msgAccountResultConnectionError"};
// Indexed directly by request kind; empty entries are kinds with no title of their own, and
// GetKindKey returns them as they stand.
const char* const kKindKeys[ACCOUNT_LAST_REQUEST_KIND + 1] = {
    "",
    "msgAccountCreate",
    "msgAccountCheckUsername",
    "msgAccountLogin",
    "msgAccountLogout",
    "msgAccountUpdateUserdata",
    "msgAccountChangeUserPassword",
    "msgAccountRequest",
    "",
    "",
    "msgAccountPing"};
// The status text with zero to three dots.
const char16_t* const kStatusFormats[4] = {u"%s", u"%s.", u"%s..", u"%s..."};

// Only the 52 ASCII letters pass; a first character that is accented, a digit or a symbol makes
// IsValidUserName fail.
bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Builds a localization from a key's name, so a message can be shown from a plain key string.
UX::TLocalization Key(const char* key)
{
    UX::TLocalization text;
    text.SetName(TName(key, true));
    return text;
}
} // namespace

TUIAccountScreen::TUIAccountScreen(const char* className, const char* statusKey)
    : UX::TInstance(className), m_pStatusKey(statusKey)
{
}

// A null text or one not starting with an ASCII letter fails before the scan.
bool TUIAccountScreen::IsValidUserName(const char16_t* text)
{
    if (!text || !IsAsciiLetter(text[0]))
        return false;
    // at and dot end up as the last positions of '@' and '.', and -1 if the character never
    // appears.
    i32 at = -1, dot = -1, length = 0;
    for (; text[length]; ++length)
    {
        if (text[length] == u'@')
            at = length;
        else if (text[length] == u'.')
            dot = length;
    }
    return at >= 0 && dot >= 0 && at < dot && dot != length - 1;
}

// The day is checked against its month, with February's length depending on the year.
bool TUIAccountScreen::IsValidBirthDate(u32 year, u32 month, u32 day)
{
    static const u32 kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1601 || month < 1 || month > 12 || day < 1)
        return false;
    // Gregorian leap rule: 2000 is a leap year, but 1900 is not, so 1900-02-29 fails while
    // 2000-02-29 passes.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1u : 0u);
}

// Codes past the table all share the unknown-result key instead of reading out of bounds.
const char* TUIAccountScreen::GetResultKey(u32 code)
{
    return code > ACCOUNT_LAST_RESULT_CODE ? "locaAccountUnknownResult" : kResultKeys[code];
}

const char* TUIAccountScreen::GetKindKey(u32 kind)
{
    return kind > ACCOUNT_LAST_REQUEST_KIND ? "locaAccountUnknownAction" : kKindKeys[kind];
}

// Null while there is no account manager; every caller checks for null before use.
TAccountProtocol* TUIAccountScreen::Protocol()
{
    return g_pAccountManager ? &g_pAccountManager->GetProtocol() : nullptr;
}

TUIGameManager* TUIAccountScreen::Screens()
{
    return g_pUIGameManager;
}

TUIMessageDialog* TUIAccountScreen::MessageBox()
{
    return g_pUIGameManager ? &g_pUIGameManager->GetMessageDialog() : nullptr;
}

// An empty className accepts any control; otherwise a child of the wrong class counts as missing.
UX::TControl* TUIAccountScreen::_Find(const char* name, const TName& className)
{
    UX::TControl* form = GetForm();
    UX::TControl* control = form ? form->FindChild(TName(name, true)) : nullptr;
    if (control && (className == TName() || control->IsClass(className)))
        return control;
    // Names the screen's class, the expected class and the control, so a form that lacks a control
    // can be found from the log.
    TLog::Print(g_pSystemLog, LOG_ERROR, "TUIAccountScreen::Find(): error: ", "'%s' has no %s '%s'.",
                GetClassName().GetText(), className == TName() ? "control" : className.GetText(), name);
    return nullptr;
}

// Walks only the row's direct children, in order, and counts only those of the class.
UX::TControl* TUIAccountScreen::_RowPart(UX::TControl* row, const TName& className, u32 index)
{
    // index-- == 0 compares before decrementing: with index 1, the first match turns it to 0 and
    // the second match is returned.
    for (UX::TControl* part = row ? row->lChild.pFirst : nullptr; part; part = part->pNext)
        if (part->IsClass(className) && index-- == 0)
            return part;
    return nullptr;
}

// The year list starts at the current local year, and each index goes one year back; month and day
// lists are zero-based.
bool TUIAccountScreen::GetRowDate(UX::TControl* row, u32& year, u32& month, u32& day)
{
    UX::TComboBox* lists[3] = {RowPart<UX::TComboBox>(row, 0), RowPart<UX::TComboBox>(row, 1),
                               RowPart<UX::TComboBox>(row, 2)};
    // The outputs stay untouched when any list is missing; OnSave's zero year then fails
    // IsValidBirthDate.
    if (!lists[0] || !lists[1] || !lists[2])
        return false;
    TDateTime now;
    now.FromFileTime(GetLocalFileTime());
    year = now.year - lists[0]->SelectedIndex;
    month = lists[1]->SelectedIndex + 1u;
    day = lists[2]->SelectedIndex + 1u;
    return true;
}

// The inverse of GetRowDate: the year's index is the current year minus the year.
void TUIAccountScreen::SetRowDate(UX::TControl* row, u32 year, u32 month, u32 day)
{
    UX::TComboBox* lists[3] = {RowPart<UX::TComboBox>(row, 0), RowPart<UX::TComboBox>(row, 1),
                               RowPart<UX::TComboBox>(row, 2)};
    if (!lists[0] || !lists[1] || !lists[2])
        return;
    TDateTime now;
    now.FromFileTime(GetLocalFileTime());
    lists[0]->SetSelectedIndex(static_cast<i32>(now.year) - static_cast<i32>(year));
    lists[1]->SetSelectedIndex(static_cast<i32>(month) - 1);
    lists[2]->SetSelectedIndex(static_cast<i32>(day) - 1);
}

// Resets the dot cycle and hooks the form; it must run after the form exists. The per-frame update
// is hooked only for screens given a status key.
void TUIAccountScreen::BindForm()
{
    m_nStatusStep = 0;
    m_fStatusCountdown = 0.0f;
    UX::TControl* form = GetForm();
    if (!form)
        return;
    form->Event(UX::EVENT_SHOW).AddHandler(0, this, &TUIAccountScreen::_OnShow);
    form->Event(UX::EVENT_HIDE).AddHandler(0, this, &TUIAccountScreen::_OnHide);
    if (m_pStatusKey)
        form->Event(UX::EVENT_UPDATE).AddHandler(0, this, &TUIAccountScreen::_OnUpdate);
}

bool TUIAccountScreen::IsShowing() const
{
    const UX::TControl* form = GetForm();
    return form && form->IsVisibleOnScreen();
}

// Moves only the x of the hidden state's rectangle, so the next Show starts from there and the
// next Hide ends there.
void TUIAccountScreen::SetShowStart(f32 x)
{
    // The form's own style: its hidden place is where a show starts and a hide ends.
    UX::TControl* form = GetForm();
    if (form && form->pStyle)
        form->pStyle->aTransition[UX::STATE_HIDDEN].Rect.x = x;
}

// Clears the passwords before the hide starts, so they are gone while the form slides away.
void TUIAccountScreen::_SlideOut(f32 x)
{
    WipePasswords();
    SetShowStart(x);
    if (UX::TControl* form = GetForm())
        form->Hide(0);
}

void TUIAccountScreen::_SlideIn(f32 x)
{
    SetShowStart(x);
    if (UX::TControl* form = GetForm())
        form->Show(0);
}

// Listening starts only here, so request results reach only a screen that is showing.
void TUIAccountScreen::_OnShow(UX::TControl*, void*)
{
    if (TAccountProtocol* protocol = Protocol())
        protocol->AddListener(this);
    OnFormShown();
}

// Stops listening before the screen's own hide work, so no result arrives at a screen that is
// gone.
void TUIAccountScreen::_OnHide(UX::TControl*, void*)
{
    if (TAccountProtocol* protocol = Protocol())
        protocol->RemoveListener(this);
    WipePasswords();
    OnFormHidden();
}

// A zero countdown makes the next update draw the text at once with no dots.
void TUIAccountScreen::ShowStatus()
{
    m_nStatusStep = 0;
    m_fStatusCountdown = 0.0f;
    if (m_pStatus)
        m_pStatus->Show(0);
}

void TUIAccountScreen::HideStatus()
{
    if (m_pStatus)
        m_pStatus->Hide(1);
}

// Nothing runs while the label is hidden; a label left visible on a form that is no longer showing
// is hidden here.
void TUIAccountScreen::_OnUpdate(UX::TControl*, UX::TMouse*)
{
    if (!m_pStatus || !m_pStatus->IsVisibleOnScreen())
        return;
    if (!IsShowing())
    {
        HideStatus();
        return;
    }
    // The menus stop the game's clock: the dots count real time.
    m_fStatusCountdown -= g_pTimer ? g_pTimer->GetRealTimeStep() : 0.0f;
    if (m_fStatusCountdown > 0.0f)
        return;
    // Steps run 0 to 3 and wrap: with status text S the label reads S, S., S.., S..., then S
    // again, one a second.
    m_fStatusCountdown = ACCOUNT_STATUS_STEP;
    const UX::TLocalization status = Key(m_pStatusKey);
    const char16_t* text = status.GetText();
    UX::TLocalization shown;
    FormatWideText(shown, kStatusFormats[m_nStatusStep], text ? text : u"");
    m_pStatus->SetText(shown);
    m_nStatusStep = (m_nStatusStep + 1) % 4;
}

// Closing the warning runs the virtual OnFieldErrorClosed through _OnFieldErrorClosed.
void TUIAccountScreen::ShowFieldError(const char* titleKey, const char* textKey)
{
    if (TUIMessageDialog* box = MessageBox())
        box->ShowWithCallback(Key(titleKey), Key(textKey), this, &TUIAccountScreen::_OnFieldErrorClosed,
                              MESSAGE_WARNING, ACCOUNT_MESSAGE_MODE);
}

void TUIAccountScreen::_OnFieldErrorClosed(UX::TControl*, TUIMessageResult*)
{
    OnFieldErrorClosed();
}

void TUIAccountScreen::AskToResend(const UX::TLocalization& title, const UX::TLocalization& text)
{
    if (TUIMessageDialog* box = MessageBox())
        box->ShowWithCallback(title, text, this, &TUIAccountScreen::_OnResendAnswer, MESSAGE_QUESTION,
                              ACCOUNT_MESSAGE_MODE, TName("btnOK", true), TName("btnAccountResend", true));
}

// Only button 0 asks the protocol to resend; if the queue is full, that refusal is reported under
// the special kind.
void TUIAccountScreen::_OnResendAnswer(UX::TControl*, TUIMessageResult* result)
{
    if (result && result->nButton == 0)
        if (TAccountProtocol* protocol = Protocol())
            if (protocol->RequestSpecial(ACCOUNT_SPECIAL_RESEND) == ACCOUNT_QUEUE_FULL)
                ShowQueueFull(ACCOUNT_SPECIAL);
}

// The refusal is reported to the protocol before the dialog, which shows only when a message
// dialog exists.
void TUIAccountScreen::ShowQueueFull(u32 kind)
{
    TAccountProtocol::ReportQueueFull();
    if (TUIMessageDialog* box = MessageBox())
        box->Show(Key(GetKindKey(kind)), Key("msgAccountQueueFull"), MESSAGE_WARNING, ACCOUNT_MESSAGE_MODE);
}

// Stops at the first box with lost keys and skips null boxes; it returns true even when no dialog
// can be shown.
bool TUIAccountScreen::RefuseLostKeys(u32 kind, std::initializer_list<const UX::TTextBox*> boxes)
{
    for (const UX::TTextBox* box : boxes)
        if (box && box->HasLostKeys())
        {
            if (TUIMessageDialog* dialog = MessageBox())
                dialog->Show(Key(GetKindKey(kind)), Key("msgAccountKeysLost"), MESSAGE_WARNING, ACCOUNT_MESSAGE_MODE);
            return true;
        }
    return false;
}

// The cases are checked in order: polls stay silent; an unverified login offers the resend; a
// local failure on login hands over to the login screen's offline path; anything else becomes a
// warning.
void TUIAccountScreen::ShowRequestFailure(u32 kind, u32 code)
{
    if (kind == ACCOUNT_POLL)
        return;
    if (kind == ACCOUNT_LOGIN && code == ACCOUNT_RESULT_UNVERIFIED)
    {
        AskToResend(Key(GetKindKey(kind)), Key(GetResultKey(code)));
        return;
    }
    if (kind == ACCOUNT_LOGIN && code == ACCOUNT_LOCAL_FAILURE && Screens())
    {
        static_cast<TUIAccountLogin&>(Screens()->GetScreen(UI_SCREEN_ACCOUNT_LOGIN)).StartOfflinePath();
        return;
    }
    if (TUIMessageDialog* box = MessageBox())
        box->Show(Key(GetKindKey(kind)), Key(GetResultKey(code)), MESSAGE_WARNING, ACCOUNT_MESSAGE_MODE);
}

const char16_t* TUIAccountScreen::TextOf(const UX::TTextBox* box)
{
    return box ? box->GetText() : u"";
}

// A null box is ignored.
void TUIAccountScreen::SetBoxText(UX::TTextBox* box, const char16_t* text)
{
    if (!box)
        return;
    // The whole storage: the text replaced may have been a password.
    WipeSecret(box->Text.GetData(), box->Text.GetCapacity() * sizeof(char16_t));
    // Copies at most capacity minus one characters, keeping room for the terminator: capacity 8
    // takes "abcdefghij" as "abcdefg" plus '\0'.
    box->Text.SetCount(0);
    for (const char16_t* c = text; c && *c && box->Text.GetCount() + 1 < box->Text.GetCapacity(); ++c)
        box->Text.Add(*c);
    box->Text.Add(u'\0');
    // A text put in whole: no key of it was lost.
    box->LostKeys = 0;
    box->ResetCursor();
}

// A null control is ignored, so callers can pass rows or buttons the form may lack.
void TUIAccountScreen::SetEnabled(UX::TControl* control, bool enabled)
{
    if (!control)
        return;
    if (enabled)
        control->Enable();
    else
        control->Disable();
}

// A selector that already has items is left as it is, so repeated initialization adds no
// duplicates; each item's value is its index.
void TUIAccountScreen::FillAvatars(UX::TSelector* avatar)
{
    if (!avatar || avatar->Items.GetCount() != 0)
        return;
    for (const char* key : ACCOUNT_AVATAR_KEYS)
    {
        UX::TLocalization text;
        text.SetName(TName(key, true));
        avatar->Items.Add(avatar->Items.GetCount(), text);
    }
}

// Arranges the rows first so the content height is current. With a stacker height of 500 and a
// scale of 1.5, the panel gets (500 + 10) x 1.5 = 765.
void TUIAccountScreen::ArrangeFields(UX::TStacker* stacker, UX::TPanel* panel)
{
    if (!stacker)
        return;
    stacker->Arrange(1);
    if (panel)
        panel->SetContentHeight((stacker->GetContentHeight() + ACCOUNT_FIELDS_ROOM) * stacker->Base.ScaleY);
}

// The button must be non-null. A missing style block or text counts as zero width, so the width is
// just the padding, 46; a 100-wide text gives 146.
f32 TUIAccountScreen::ButtonWidth(UX::TButton* button)
{
    const UX::TStateBlock* block = button->StyleBlock(UX::STATE_NORMAL);
    const char16_t* text = button->Text.GetText();
    return (block && text ? UX::MeasureTextWidth(*block, text) : 0.0f) + ACCOUNT_BUTTON_PADDING;
}
