/*
 * Runs the account login screen. OnFormShown fills the name from the protocol's account when the
 * box is empty. It then checks whether a password is stored for that name, normalised, and shows a
 * placeholder in the password box if so. It sets the two check boxes and may start one automatic
 * log-in per program run. OnLogin queues the request, clears a typed password, and keeps only its
 * digest, which StartOfflinePath and LoginOffline pass on. A login answer saves the stored login,
 * may warn about an unvalidated mail address, and leaves by the route that Open's mode chose.
 */
#include "morvane/ui/uiaccountlogin.h"

#include "core/system/unistring.h"
#include "morvane/ui/gamemenumanager.h"
#include "morvane/ui/uiaccountconnected.h"
#include "morvane/ui/uiaccountcreate.h"
#include "morvane/ui/uigamemanager.h"
#include "network/account/accountprotocol.h"
#include "network/account/accounttext.h"
#include "network/account/storedlogin.h"
#include "player/formatwidetext.h"
#include "player/playerprofilemanager.h"
#include "ux/controls/ux.control.button.h"
#include "ux/controls/ux.control.checkbox.h"
#include "ux/controls/ux.control.label.h"
#include "ux/controls/ux.control.textbox.h"

namespace
{
// FILETIME units in a day.
constexpr f64 FILETIME_PER_DAY = 86400.0 * 10000000.0;
// The mail question's text is cut here.
constexpr i32 MAIL_TEXT_LENGTH = 512;

// Set at program start, cleared by the first automatic log-in.
bool s_bAutomaticLoginPending = true;

// Builds a localised text whose name is the key.
UX::TLocalization Key(const char* key)
{
    UX::TLocalization text;
    text.SetName(TName(key, true));
    return text;
}

// A missing box counts as empty, so the login button and OnLogin treat it as unfilled.
bool IsEmpty(const UX::TTextBox* box)
{
    return !box || box->Length() == 0;
}
} // namespace

TUIAccountLogin::TUIAccountLogin() : TUIAccountScreen(ACCOUNT_LOGIN_NAME, "lblStatusLogin") {}

// Lets the next OnFormShown with stored automatic log-in log in again.
void TUIAccountLogin::ResetAutomaticLogin()
{
    s_bAutomaticLoginPending = true;
}

void TUIAccountLogin::OnInitialize()
{
    m_pClose = Find<UX::TButton>(ACCOUNT_CLOSE_BUTTON);
    m_pLogin = Find<UX::TButton>(ACCOUNT_LOGIN_BUTTON);
    m_pCreate = Find<UX::TButton>(ACCOUNT_CREATE_BUTTON);
    m_pForgot = Find<UX::TButton>(ACCOUNT_FORGOT_BUTTON);
    m_pUserName = RowPart<UX::TTextBox>(FindRow(ACCOUNT_USERNAME_BOX));
    m_pPassword = RowPart<UX::TTextBox>(FindRow(ACCOUNT_PASSWORD_BOX));
    m_pRemember = RowPart<UX::TCheckBox>(FindRow(ACCOUNT_REMEMBER_BOX));
    m_pAutoLogin = RowPart<UX::TCheckBox>(FindRow(ACCOUNT_AUTOLOGIN_BOX));
    m_pStatus = Find<UX::TLabel>(ACCOUNT_STATUS_LABEL);
    m_bStoredPassword = false;

    if (m_pClose)
        m_pClose->Event(UX::EVENT_CLICK).AddHandler(0, this, &TUIAccountLogin::OnClose);
    if (m_pLogin)
        m_pLogin->Event(UX::EVENT_CLICK).AddHandler(0, this, &TUIAccountLogin::OnLogin);
    if (m_pCreate)
        m_pCreate->Event(UX::EVENT_CLICK).AddHandler(0, this, &TUIAccountLogin::OnCreate);
    if (m_pForgot)
        m_pForgot->Event(UX::EVENT_CLICK).AddHandler(0, this, &TUIAccountLogin::OnForgot);
    if (m_pUserName)
        m_pUserName->OnTextChange.AddHandler(0, this, &TUIAccountLogin::OnTextChanged);
    if (m_pPassword)
        m_pPassword->OnTextChange.AddHandler(0, this, &TUIAccountLogin::OnPasswordChanged);
    if (m_pAutoLogin)
        m_pAutoLogin->OnChange.AddHandler(0, this, &TUIAccountLogin::OnAutoLoginChanged);
    BindForm();
}

void TUIAccountLogin::Open(u32 mode)
{
    // With ACCOUNT_LOGIN_FROM_PAGE a successful login slides on to the connected screen. Any other
    // mode returns to the menu buttons.
    m_nMode = mode;
    SlideInFromLeft();
    // The message box stays in front of the screen.
    TUIMessageDialog* box = MessageBox();
    if (mode == ACCOUNT_LOGIN_FROM_MENU && box && box->GetForm() && box->GetForm()->IsVisibleOnScreen())
        box->GetForm()->Show(0);
}

// After this, a login counts as typed, and the offline path receives the wiped digest.
void TUIAccountLogin::WipePasswords()
{
    SetBoxText(m_pPassword, u"");
    m_bStoredPassword = false;
    WipeSecret(m_aTypedDigest, sizeof m_aTypedDigest);
}

void TUIAccountLogin::OnFormShown()
{
    TAccountProtocol* protocol = Protocol();
    if (IsEmpty(m_pUserName) && protocol)
    {
        // The account's UTF-8 name is converted into at most ACCOUNT_TEXT_LENGTH units plus the
        // terminator.
        char16_t stored[ACCOUNT_TEXT_LENGTH + 1] = {};
        Utf8ToUtf16(stored, ACCOUNT_TEXT_LENGTH + 1, protocol->GetAccount().Username.GetText());
        SetBoxText(m_pUserName, stored);
    }
    // The stored login keeps the name as logins send it: trimmed and lower-cased.
    char user[ACCOUNT_PASSWORD_ROOM * 3 + 1] = {};
    const bool known = m_pUserName && AccountUtf8(user, sizeof user, m_pUserName->GetText());
    if (known)
        NormalizeUsername(user);
    // A password counts as stored only when the name converted, is non-empty after normalising,
    // and has an entry in the store.
    m_bStoredPassword = known && user[0] && HasStoredPassword(user);
    // m_bFilling keeps OnPasswordChanged from treating the placeholder as a typed password.
    m_bFilling = true;
    SetBoxText(m_pPassword, m_bStoredPassword ? ACCOUNT_PASSWORD_PLACEHOLDER : u"");
    m_bFilling = false;
    if (m_pRemember)
        m_pRemember->SetChecked(m_bStoredPassword ? 1 : 0, 1);
    if (m_pAutoLogin)
        m_pAutoLogin->SetChecked(GetStoredAutologin() ? 1 : 0, 1);
    SetIdle(true);
    HideStatus();
    if (m_pClose)
        m_pClose->SetText(Key("btnClose"));
    UpdateLoginButton();
    // The flag is cleared before the attempt, so a failed automatic log-in is not retried on the
    // next show unless ResetAutomaticLogin is called. Without a stored password the box is empty
    // and OnLogin sends nothing.
    if (GetStoredAutologin() && s_bAutomaticLoginPending)
    {
        s_bAutomaticLoginPending = false;
        OnLogin(m_pLogin, nullptr);
    }
    LayOutButtons();
}

// Lays the three buttons out from the right, each next right value being the previous one minus
// that button's width plus one. With edge E and widths 100 and 120, Login is at E, Create at E -
// 101 and Forgot at E - 222.
void TUIAccountLogin::LayOutButtons()
{
    if (m_pClose)
        m_pClose->SetWidth(ButtonWidth(m_pClose));
    f32 right = ACCOUNT_BUTTON_EDGE;
    for (UX::TButton* button : {m_pLogin, m_pCreate, m_pForgot})
    {
        if (!button)
            continue;
        const f32 width = ButtonWidth(button);
        button->nEdgeFlags = 0;
        button->fLeft = button->fTop = button->fRight = button->fBottom = 0.0f;
        button->SetWidth(width);
        button->SetRight(right);
        button->SetBottom(ACCOUNT_BUTTON_EDGE);
        right -= width + 1.0f;
    }
    if (UX::TControl* form = GetForm())
        form->UpdateLayout(1);
}

// The five controls follow idle. Afterwards "remember" is disabled again when automatic log-in is
// checked, because the loop has just enabled it.
void TUIAccountLogin::SetIdle(bool idle)
{
    for (UX::TControl* control : {static_cast<UX::TControl*>(m_pLogin), static_cast<UX::TControl*>(m_pCreate),
                                  static_cast<UX::TControl*>(m_pForgot), static_cast<UX::TControl*>(m_pRemember),
                                  static_cast<UX::TControl*>(m_pAutoLogin)})
        SetEnabled(control, idle);
    // Automatic log-in keeps "remember" locked.
    if (idle && m_pAutoLogin && m_pAutoLogin->Checked && m_pRemember)
        m_pRemember->Disable();
}

// Enabled only when both name and password are non-empty.
void TUIAccountLogin::UpdateLoginButton()
{
    SetEnabled(m_pLogin, !IsEmpty(m_pUserName) && !IsEmpty(m_pPassword));
}

void TUIAccountLogin::OnTextChanged(UX::TControl*, void*)
{
    UpdateLoginButton();
}

// Any change not made by OnFormShown's fill marks the box as holding a typed password, so a later
// login sends its text rather than the stored one.
void TUIAccountLogin::OnPasswordChanged(UX::TControl*, void*)
{
    // A typed password is the player's own, whatever it reads.
    if (!m_bFilling)
        m_bStoredPassword = false;
    UpdateLoginButton();
}

// Checking automatic log-in checks and locks "remember". Unchecking it only unlocks "remember" and
// leaves it checked.
void TUIAccountLogin::OnAutoLoginChanged(UX::TControl*, void*)
{
    if (!m_pAutoLogin || !m_pRemember)
        return;
    if (m_pAutoLogin->Checked)
    {
        m_pRemember->SetChecked(1, 0);
        m_pRemember->Disable();
    }
    else
        m_pRemember->Enable();
}

// REMEMBER is always set. For example, "remember" checked and automatic log-in unchecked gives
// REMEMBER | PASSWORD.
u32 TUIAccountLogin::StoredLoginFlags() const
{
    u32 flags = STORED_LOGIN_REMEMBER;
    if (m_pRemember && m_pRemember->Checked)
        flags |= STORED_LOGIN_PASSWORD;
    if (m_pAutoLogin && m_pAutoLogin->Checked)
        flags |= STORED_LOGIN_AUTOLOGIN;
    return flags;
}

void TUIAccountLogin::OnLogin(UX::TControl*, UX::TMouse*)
{
    TAccountProtocol* protocol = Protocol();
    // The button's own rule holds for the automatic log-in too: never a login without a password.
    if (!protocol || IsEmpty(m_pUserName) || IsEmpty(m_pPassword))
        return;
    // A refused typed password is cleared. The stored placeholder stays.
    if (RefuseLostKeys(ACCOUNT_LOGIN, {m_pUserName, m_pPassword}))
    {
        if (!m_bStoredPassword)
            SetBoxText(m_pPassword, u"");
        UpdateLoginButton();
        return;
    }
    // The last argument tells the protocol that the box holds the placeholder of a stored
    // password, not a typed one.
    const u32 result = protocol->RequestLogin(m_pUserName->GetText(), m_pPassword->GetText(), u"", m_bStoredPassword);
    if (result == ACCOUNT_TOO_LONG)
    {
        // The record holds 31 bytes of each: say which one does not fit.
        if (!TUIAccountCreate::FitsRecord(m_pUserName->GetText(), true))
            ShowFieldError("locAccountInvalidUsernameTitle", "locAccountInvalidUsernameText");
        else
            ShowFieldError("locAccountInvalidPasswordTitle", "locAccountInvalidPasswordText");
    }
    if (result == ACCOUNT_QUEUE_FULL)
        ShowQueueFull(ACCOUNT_LOGIN);
    // The request holds the digest, or was refused: the box keeps no password, only the offline
    // path its digest.
    if (!m_bStoredPassword)
    {
        // The digest is taken only for a queued request. The box is cleared whatever the result.
        if (result == ACCOUNT_QUEUED)
            HashPassword(m_aTypedDigest, m_pPassword->GetText());
        SetBoxText(m_pPassword, u"");
        UpdateLoginButton();
    }
    // Only a queued request disables the screen and shows the status.
    if (result != ACCOUNT_QUEUED)
        return;
    SetIdle(false);
    ShowStatus();
}

void TUIAccountLogin::OnCreate(UX::TControl*, UX::TMouse*)
{
    SlideOutLeft();
    if (Screens())
        static_cast<TUIAccountScreen&>(Screens()->GetScreen(UI_SCREEN_ACCOUNT_CREATE)).SlideInFromRight();
}

void TUIAccountLogin::OnForgot(UX::TControl*, UX::TMouse*)
{
    TUIMessageDialog* box = MessageBox();
    if (!box)
        return;
    // The text input is prefilled with the name box's text, or left empty without one.
    box->ShowWithCallback(Key("locAccountForgotPasswordTitle"), Key("locAccountForgotPasswordText"), this,
                          &TUIAccountLogin::OnForgotAnswer, MESSAGE_TEXT_INPUT, ACCOUNT_MESSAGE_MODE);
    if (UX::TTextBox* input = box->GetTextBox())
        SetBoxText(input, m_pUserName ? m_pUserName->GetText() : u"");
}

void TUIAccountLogin::OnForgotAnswer(UX::TControl*, TUIMessageResult* result)
{
    // Only button 1 sends the request, with the entered text or an empty one.
    if (result && result->nButton == 1 && Protocol())
        if (Protocol()->RequestForgottenPassword(result->pText ? result->pText : u"") == ACCOUNT_QUEUE_FULL)
            ShowQueueFull(ACCOUNT_SPECIAL);
}

void TUIAccountLogin::OnClose(UX::TControl*, UX::TMouse*)
{
    SlideOutRight();
    if (g_pGameMenuManager)
        g_pGameMenuManager->SetButtonsVisible(1);
}

// Days elapsed are measured in FILETIME units and subtracted from ACCOUNT_VALIDATION_DAYS, then
// truncated toward zero. For example, 2.5 days after registration gives ACCOUNT_VALIDATION_DAYS -
// 3. Past the limit the result is 0. A registration after now, or a now of 0, gives the full
// ACCOUNT_VALIDATION_DAYS.
i32 TUIAccountLogin::DaysLeftToValidate(u64 now, u64 registered)
{
    const f64 elapsed = (static_cast<f64>(now) - static_cast<f64>(registered)) / FILETIME_PER_DAY;
    const f64 left = static_cast<f64>(ACCOUNT_VALIDATION_DAYS) - elapsed;
    if (left <= 0.0)
        return 0;
    return left >= ACCOUNT_VALIDATION_DAYS ? ACCOUNT_VALIDATION_DAYS : static_cast<i32>(left);
}

void TUIAccountLogin::OnRequestSucceeded(u32 kind)
{
    if (kind != ACCOUNT_LOGIN)
        return;
    TAccountProtocol* protocol = Protocol();
    const TAccountData account = protocol ? protocol->GetAccount() : TAccountData();
    // Saved with the flags of the two check boxes as they stand when the answer arrives.
    SaveStoredLogin(account, StoredLoginFlags());
    // An account without ACCOUNT_FLAG_STATE_13 gets the resend question, showing the days left.
    // Without a format text the number alone is shown.
    if (!(account.nFlags & ACCOUNT_FLAG_STATE_13))
    {
        const u64 now = g_pPlayerProfileManager ? g_pPlayerProfileManager->GetLocalTime() : 0;
        const UX::TLocalization format = Key("locAccountMailNotValidatedText");
        char16_t text[FORMAT_WIDE_TEXT_SIZE];
        FormatStringW(text, format.GetText() ? format.GetText() : u"%d", DaysLeftToValidate(now, account.nValue4));
        // The text is cut to MAIL_TEXT_LENGTH units.
        text[MAIL_TEXT_LENGTH] = 0;
        AskToResend(Key("locAccountMailNotValidatedTitle"), UX::TLocalization(text));
    }
    if (m_nMode == ACCOUNT_LOGIN_FROM_PAGE)
    {
        SlideOutLeft();
        if (Screens())
            static_cast<TUIAccountScreen&>(Screens()->GetScreen(UI_SCREEN_ACCOUNT_CONNECTED)).SlideInFromRight();
        return;
    }
    SlideOutRight();
    if (g_pGameMenuManager)
        g_pGameMenuManager->SetButtonsVisible(1);
}

void TUIAccountLogin::OnRequestFailed(u32 kind, u32 code)
{
    // Failures of any kind are shown, but only a login failure makes the screen idle again and
    // re-checks the login button.
    if (kind == ACCOUNT_LOGIN)
    {
        SetIdle(true);
        UpdateLoginButton();
        HideStatus();
    }
    ShowRequestFailure(kind, code);
}

// Passes the typed password's digest, or null when a stored password is used. A non-zero answer
// from SetCredentials goes straight to LoginOffline. Zero asks the player: button 1 logs in
// offline, any other answer shows the connection error.
void TUIAccountLogin::StartOfflinePath()
{
    TAccountProtocol* protocol = Protocol();
    if (!protocol || !m_pUserName)
        return;
    if (protocol->SetCredentials(m_pUserName->GetText(), m_bStoredPassword ? nullptr : m_aTypedDigest) != 0)
    {
        LoginOffline();
        return;
    }
    if (TUIMessageDialog* box = MessageBox())
        box->ShowWithCallback(Key("locAccountLoginConnectionErrorTitle"), Key("locAccountLoginConnectionErrorText"),
                              this, &TUIAccountLogin::OnConnectionAnswer, MESSAGE_QUESTION, ACCOUNT_MESSAGE_MODE,
                              TName("btnAccountConnectOffLine", true), TName("btnCancel", true));
}

void TUIAccountLogin::OnConnectionAnswer(UX::TControl*, TUIMessageResult* result)
{
    if (result && result->nButton == 1)
    {
        LoginOffline();
        return;
    }
    if (TUIMessageDialog* box = MessageBox())
        box->Show(Key("msgAccountLogin"), Key("msgAccountResultConnectionError"), MESSAGE_WARNING,
                  ACCOUNT_MESSAGE_MODE);
}

void TUIAccountLogin::LoginOffline()
{
    TAccountProtocol* protocol = Protocol();
    if (!protocol || !m_pUserName)
        return;
    // A result of 0 ends here. Any other value shows the offline login error.
    if (protocol->LoginOffline(m_pUserName->GetText(), m_bStoredPassword ? nullptr : m_aTypedDigest,
                               StoredLoginFlags()) == 0)
        return;
    if (TUIMessageDialog* box = MessageBox())
        box->Show(Key("locAccountOffLineLoginErrorTitle"), Key("locAccountOffLineLoginErrorText"), MESSAGE_WARNING,
                  ACCOUNT_MESSAGE_MODE);
}
