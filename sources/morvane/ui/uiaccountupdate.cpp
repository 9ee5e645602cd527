/*
 * Runs the account update screen. When shown, it fills the text boxes, birth date and avatar from
 * the protocol's account data and clears the three password boxes. On save, it validates the
 * fields and queues a profile update. When the old-password box holds text, it also queues a
 * password change, with m_bPending recording that this second request is outstanding. Success
 * waits until any pending change is done before sliding back to the connected page, while any
 * failure re-enables the buttons and shows the failure.
 */
#include "morvane/ui/uiaccountupdate.h"

#include "core/system/datetime.h"
#include "morvane/ui/uiaccountcreate.h"
#include "morvane/ui/uiaccountlogin.h"
#include "morvane/ui/uigamemanager.h"
#include "network/account/accountprotocol.h"
#include "network/account/accounttext.h"
#include "ux/controls/ux.control.button.h"
#include "ux/controls/ux.control.label.h"
#include "ux/controls/ux.control.panel.h"
#include "ux/controls/ux.control.selector.h"
#include "ux/controls/ux.control.stacker.h"
#include "ux/controls/ux.control.textbox.h"

#include <cstring>
#include <string_view>

namespace
{
// Order matters: index 0 is the old password, 1 the new one, 2 its repeat, matching m_apBox and
// CheckFields.
const char* const kBoxes[3] = {ACCOUNT_OLD_PASSWORD_BOX, ACCOUNT_PASSWORD_BOX, ACCOUNT_REPEAT_BOX};
// Title and text keys of the field errors 1 to 5 (2 is the create screen's user name).
const char* const kFieldKeys[6][2] = {{"", ""},
                                      {"locAccountInvalidOldPasswordTitle", "locAccountInvalidOldPasswordText"},
                                      {"", ""},
                                      {"locAccountInvalidPasswordTitle", "locAccountInvalidPasswordText"},
                                      {"locAccountInvalidPassword2Title", "locAccountInvalidPassword2Text"},
                                      {"locAccountInvalidBirthDateTitle", "locAccountInvalidBirthDateText"}};

} // namespace

// Passes a status key, so BindForm hooks the per-frame status dots.
TUIAccountUpdate::TUIAccountUpdate() : TUIAccountScreen(ACCOUNT_UPDATE_NAME, "lblStatusCreate") {}

// Without a form nothing is bound. Each missing control is logged by Find or FindRow and left
// null, and later code checks for null.
void TUIAccountUpdate::OnInitialize()
{
    if (!GetForm())
        return;
    m_pBack = Find<UX::TButton>(ACCOUNT_BACK_BUTTON);
    m_pSave = Find<UX::TButton>(ACCOUNT_SAVE_BUTTON);
    for (u32 i = 0; i < 3; ++i)
    {
        m_apBox[i] = RowPart<UX::TTextBox>(FindRow(kBoxes[i]));
        m_apText[i] = RowPart<UX::TTextBox>(FindRow(ACCOUNT_TEXT_BOXES[i]));
    }
    // The old-password row's caption label, disabled to mark a wrong old password.
    m_pOldLabel = RowPart<UX::TLabel>(FindRow(ACCOUNT_OLD_PASSWORD_BOX));
    m_pDate = FindRow(ACCOUNT_BIRTH_DATE);
    m_pAvatar = Find<UX::TSelector>(ACCOUNT_AVATAR);
    m_pStacker = Find<UX::TStacker>(ACCOUNT_FIELDS_STACKER);
    m_pPanel = Find<UX::TPanel>(ACCOUNT_FIELDS_PANEL);
    m_pStatus = Find<UX::TLabel>(ACCOUNT_STATUS_LABEL);
    FillAvatars(m_pAvatar);
    if (m_pBack)
        m_pBack->Event(UX::EVENT_CLICK).AddHandler(0, this, &TUIAccountUpdate::OnBack);
    if (m_pSave)
        m_pSave->Event(UX::EVENT_CLICK).AddHandler(0, this, &TUIAccountUpdate::OnSave);
    // Watches the old-password box so the caption can be re-enabled once it is emptied.
    if (m_apBox[0])
        m_apBox[0]->OnTextChange.AddHandler(0, this, &TUIAccountUpdate::OnOldPasswordChanged);
    BindForm();
}

// Password checks run only when any of the three boxes has text; with all three empty, only the
// birth date is checked.
u32 TUIAccountUpdate::CheckFields(const char16_t* oldPassword, const char16_t* password, const char16_t* repeat,
                                  const u8 (&digest)[ACCOUNT_DIGEST_SIZE], u32 year, u32 month, u32 day)
{
    const std::u16string_view typed[3] = {oldPassword ? oldPassword : u"", password ? password : u"",
                                          repeat ? repeat : u""};
    // Checks go in order: old password, then the new one's validity and fit, then its repeat. The
    // first failure wins, and the birth date is checked last.
    if (!typed[0].empty() || !typed[1].empty() || !typed[2].empty())
    {
        // The old password's hash is compared against the stored digest, then the local hash is
        // wiped from the stack either way.
        u8 old[ACCOUNT_DIGEST_SIZE] = {};
        const bool hashed = HashPassword(old, oldPassword ? oldPassword : u"");
        const bool same = hashed && std::memcmp(old, digest, ACCOUNT_DIGEST_SIZE) == 0;
        WipeSecret(old, sizeof old);
        if (!same)
            return ACCOUNT_FIELD_OLD_PASSWORD;
        // The account's password holds 31 bytes, as create's: a longer one is never sent.
        if (!IsValidPassword(password ? password : u"") || !TUIAccountCreate::FitsRecord(password, false))
            return ACCOUNT_FIELD_PASSWORD;
        if (typed[2] != typed[1])
            return ACCOUNT_FIELD_REPEAT;
    }
    return IsValidBirthDate(year, month, day) ? ACCOUNT_FIELD_OK : ACCOUNT_FIELD_BIRTH_DATE;
}

// Touches only the three password boxes; the profile text boxes keep their content.
void TUIAccountUpdate::WipePasswords()
{
    for (UX::TTextBox* box : m_apBox)
        SetBoxText(box, u"");
}

void TUIAccountUpdate::OnFormShown()
{
    WipePasswords();
    TAccountProtocol* protocol = Protocol();
    const TAccountData account = protocol ? protocol->GetAccount() : TAccountData();
    SetBoxText(m_apText[0], account.Text1.GetText());
    SetBoxText(m_apText[1], account.Text2.GetText());
    SetBoxText(m_apText[2], account.Text3.GetText());
    // A zero birth time leaves the date row on its previous selection.
    if (account.nValue3)
    {
        TDateTime birth = {};
        birth.FromFileTime(account.nValue3);
        SetRowDate(m_pDate, birth.year, birth.month, birth.day);
    }
    if (m_pAvatar)
        m_pAvatar->SetSelectedIndex(static_cast<i32>(account.nValue1));
    // Buttons come back and the status hides, in case the screen was left while a request was
    // running.
    SetIdle(true);
    HideStatus();
    ArrangeFields(m_pStacker, m_pPanel);
}

void TUIAccountUpdate::SetIdle(bool idle)
{
    SetEnabled(m_pBack, idle);
    SetEnabled(m_pSave, idle);
}

void TUIAccountUpdate::OnSave(UX::TControl*, UX::TMouse*)
{
    // Any box with lost keys cancels the save before anything is checked or sent.
    if (RefuseLostKeys(ACCOUNT_UPDATE, {m_apBox[0], m_apBox[1], m_apBox[2], m_apText[0], m_apText[1], m_apText[2]}))
    {
        WipePasswords();
        return;
    }
    TAccountProtocol* protocol = Protocol();
    const TAccountData account = protocol ? protocol->GetAccount() : TAccountData();
    u32 year = 0, month = 0, day = 0;
    // A missing date row leaves year 0, which fails as a birth-date error.
    GetRowDate(m_pDate, year, month, day);
    const u32 code = CheckFields(TextOf(m_apBox[0]), TextOf(m_apBox[1]), TextOf(m_apBox[2]),
                                 account.aPasswordDigest, year, month, day);
    // The caption is disabled only for a wrong old password; OnOldPasswordChanged re-enables it.
    SetEnabled(m_pOldLabel, code != ACCOUNT_FIELD_OLD_PASSWORD);
    if (code != ACCOUNT_FIELD_OK)
    {
        // Kept so OnFieldErrorClosed can focus the field after the dialog closes.
        m_nErrorField = code;
        ShowFieldError(kFieldKeys[code][0], kFieldKeys[code][1]);
        return;
    }
    if (!protocol)
        return;
    const char16_t* const texts[3] = {TextOf(m_apText[0]), TextOf(m_apText[1]), TextOf(m_apText[2])};
    // The record carries no user name or password; the password travels only in the separate
    // change request.
    const TAccountData record = TUIAccountCreate::MakeRecord(u"", u"", texts, year, month, day,
                                                             m_pAvatar ? m_pAvatar->SelectedIndex : 0);
    // If the update cannot be queued, neither request is sent.
    if (protocol->RequestUpdate(record) != ACCOUNT_QUEUED)
    {
        WipePasswords();
        ShowQueueFull(ACCOUNT_UPDATE);
        return;
    }
    // The update took the queue's last place: the change is refused, and said so.
    m_bPending = TextOf(m_apBox[0])[0] != 0 &&
                 protocol->RequestChangePassword(TextOf(m_apBox[0]), TextOf(m_apBox[1])) == ACCOUNT_QUEUED;
    // The old password is read before WipePasswords; wiping first would make every change look
    // empty.
    if (TextOf(m_apBox[0])[0] != 0 && !m_bPending)
        ShowQueueFull(ACCOUNT_CHANGE_PASSWORD);
    WipePasswords();
    // Buttons stay disabled until a result arrives through OnRequestSucceeded or OnRequestFailed.
    SetIdle(false);
    ShowStatus();
}

// Moves focus to the box or date row chosen by the stored error code; codes with no field move no
// focus.
void TUIAccountUpdate::OnFieldErrorClosed()
{
    UX::TControl* field = nullptr;
    if (m_nErrorField == ACCOUNT_FIELD_OLD_PASSWORD || m_nErrorField == ACCOUNT_FIELD_REPEAT)
        field = m_apBox[2];
    else if (m_nErrorField == ACCOUNT_FIELD_PASSWORD)
        field = m_apBox[1];
    else if (m_nErrorField == ACCOUNT_FIELD_BIRTH_DATE)
        field = m_pDate;
    if (field)
        field->SetFocus();
}

// Once the old-password box is empty, the caption's disabled mark no longer applies.
void TUIAccountUpdate::OnOldPasswordChanged(UX::TControl*, void*)
{
    if (m_apBox[0] && m_apBox[0]->Length() == 0 && m_pOldLabel)
        m_pOldLabel->Enable();
}

// This screen leaves to the right while the connected page comes in from the left.
void TUIAccountUpdate::BackToPage()
{
    SlideOutRight();
    if (Screens())
        static_cast<TUIAccountScreen&>(Screens()->GetScreen(UI_SCREEN_ACCOUNT_CONNECTED)).SlideInFromLeft();
}

void TUIAccountUpdate::OnBack(UX::TControl*, UX::TMouse*)
{
    BackToPage();
}

// Because results arrive in order, a queued update and change return only after the change
// succeeds. With no change queued, m_bPending is false and the update's success returns at once.
void TUIAccountUpdate::OnRequestSucceeded(u32 kind)
{
    if (kind == ACCOUNT_CHANGE_PASSWORD)
        m_bPending = false;
    if (!m_bPending)
        BackToPage();
}

// Any failure ends the wait, clearing m_bPending, so a later success of the other request goes
// back to the page.
void TUIAccountUpdate::OnRequestFailed(u32 kind, u32 code)
{
    SetIdle(true);
    HideStatus();
    m_bPending = false;
    WipePasswords();
    ShowRequestFailure(kind, code);
}
