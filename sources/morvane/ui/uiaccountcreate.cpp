/*
 * Runs the account creation screen. OnInitialize finds the boxes, the birth-date row, the avatar
 * selector and the Back and Create buttons. OnCreate checks the fields in a fixed order and, on
 * the first failure, shows that field's error and remembers it, so OnFieldErrorClosed can put the
 * focus back there. Otherwise it builds a TAccountData with MakeRecord, queues a create request,
 * and clears the password boxes. The answer arrives in OnRequestSucceeded, which slides on to the
 * connected screen, or in OnRequestFailed, which enables the buttons again.
 */
#include "morvane/ui/uiaccountcreate.h"

#include "core/system/datetime.h"
#include "morvane/ui/gamemenumanager.h"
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
// In the order of m_apBox and of the field codes from ACCOUNT_FIELD_USER_NAME on, so a code minus
// ACCOUNT_FIELD_USER_NAME picks its box.
const char* const kBoxes[3] = {ACCOUNT_USERNAME_BOX, ACCOUNT_PASSWORD_BOX, ACCOUNT_REPEAT_BOX};
// Title and text keys of the field errors 2 to 5.
const char* const kFieldKeys[4][2] = {{"locAccountInvalidUsernameTitle", "locAccountInvalidUsernameText"},
                                      {"locAccountInvalidPasswordTitle", "locAccountInvalidPasswordText"},
                                      {"locAccountInvalidPassword2Title", "locAccountInvalidPassword2Text"},
                                      {"locAccountInvalidBirthDateTitle", "locAccountInvalidBirthDateText"}};
// A name or password converted for the record: longer than this is taken as empty.
constexpr u32 RECORD_TEXT_BYTES = 128;

// Converts to UTF-8 in a local buffer and stores an empty string when the conversion fails. The
// result is cut to what Utf8CutLength allows within ACCOUNT_TEXT_LENGTH bytes and copied into the
// record. The local copy is then wiped, since it may hold a password.
void PutUtf8(SArray<char, 32, 0>& out, const char16_t* text)
{
    char bytes[RECORD_TEXT_BYTES + 1] = {};
    if (!AccountUtf8(bytes, sizeof bytes, text))
        bytes[0] = 0;
    const u32 length = Utf8CutLength(bytes, static_cast<u32>(std::strlen(bytes)), ACCOUNT_TEXT_LENGTH);
    bytes[length] = 0;
    out = bytes;
    WipeSecret(bytes, sizeof bytes);
}

// Copies at most ACCOUNT_TEXT_LENGTH UTF-16 units, and a null text gives an empty field.
void PutWide(SArray<char16_t, 32, 0>& out, const char16_t* text)
{
    char16_t cut[ACCOUNT_TEXT_LENGTH + 1] = {};
    u32 length = 0;
    while (text && text[length] && length < ACCOUNT_TEXT_LENGTH)
        ++length;
    // A pair of surrogates is one character: never kept in half.
    if (length == ACCOUNT_TEXT_LENGTH && text[length] && text[length - 1] >= 0xD800 && text[length - 1] < 0xDC00)
        --length;
    for (u32 i = 0; i < length; ++i)
        cut[i] = text[i];
    out = cut;
}

} // namespace

// A failed conversion counts as not fitting. A user name is measured after NormalizeUsername, a
// password as typed. The buffer is wiped before returning. The login screen also calls this to
// tell which field was too long.
bool TUIAccountCreate::FitsRecord(const char16_t* text, bool userName)
{
    char bytes[RECORD_TEXT_BYTES + 1] = {};
    if (!AccountUtf8(bytes, sizeof bytes, text))
        return false;
    // A name goes out trimmed and lower-cased: that is the form that must fit.
    if (userName)
        NormalizeUsername(bytes);
    const bool fits = std::strlen(bytes) <= ACCOUNT_TEXT_LENGTH;
    WipeSecret(bytes, sizeof bytes);
    return fits;
}

TUIAccountCreate::TUIAccountCreate() : TUIAccountScreen(ACCOUNT_CREATE_NAME, "lblStatusCreate") {}

// Each control may be missing. Later code tests the buttons, the avatar selector and the focused
// field before use.
void TUIAccountCreate::OnInitialize()
{
    if (!GetForm())
        return;
    m_pBack = Find<UX::TButton>(ACCOUNT_BACK_BUTTON);
    m_pCreate = Find<UX::TButton>(ACCOUNT_CREATE_CONFIRM);
    for (u32 i = 0; i < 3; ++i)
    {
        // m_apText[i] takes ACCOUNT_TEXT_BOXES[i]. MakeRecord stores texts[0] to texts[2] as Text1
        // to Text3.
        m_apBox[i] = RowPart<UX::TTextBox>(FindRow(kBoxes[i]));
        m_apText[i] = RowPart<UX::TTextBox>(FindRow(ACCOUNT_TEXT_BOXES[i]));
    }
    m_pDate = FindRow(ACCOUNT_BIRTH_DATE);
    m_pAvatar = Find<UX::TSelector>(ACCOUNT_AVATAR);
    m_pStacker = Find<UX::TStacker>(ACCOUNT_FIELDS_STACKER);
    m_pPanel = Find<UX::TPanel>(ACCOUNT_FIELDS_PANEL);
    m_pStatus = Find<UX::TLabel>(ACCOUNT_STATUS_LABEL);
    FillAvatars(m_pAvatar);
    if (m_pBack)
        m_pBack->Event(UX::EVENT_CLICK).AddHandler(0, this, &TUIAccountCreate::OnBack);
    if (m_pCreate)
        m_pCreate->Event(UX::EVENT_CLICK).AddHandler(0, this, &TUIAccountCreate::OnCreate);
    BindForm();
}

// Returns the code of the first failing field in the order name, password, repeat, birth date, or
// ACCOUNT_FIELD_OK. For example, an empty repeat box with a valid name and password returns
// ACCOUNT_FIELD_REPEAT even when the date is also wrong. The repeat must match the password unit
// for unit.
u32 TUIAccountCreate::CheckFields(const char16_t* user, const char16_t* password, const char16_t* repeat, u32 year,
                                  u32 month, u32 day)
{
    if (!IsValidUserName(user) || !FitsRecord(user, true))
        return ACCOUNT_FIELD_USER_NAME;
    if (!password || !IsValidPassword(password) || !FitsRecord(password, false))
        return ACCOUNT_FIELD_PASSWORD;
    if (!repeat || !repeat[0] || std::u16string_view(repeat) != std::u16string_view(password))
        return ACCOUNT_FIELD_REPEAT;
    if (!IsValidBirthDate(year, month, day))
        return ACCOUNT_FIELD_BIRTH_DATE;
    return ACCOUNT_FIELD_OK;
}

// The date carries only year, month and day, with every other field zero, and is stored in nValue3
// as a file time. The avatar index goes to nValue1. The returned record holds the password bytes,
// and OnCreate wipes them after the request.
TAccountData TUIAccountCreate::MakeRecord(const char16_t* user, const char16_t* password,
                                          const char16_t* const (&texts)[3], u32 year, u32 month, u32 day,
                                          u32 avatar)
{
    TAccountData record;
    PutUtf8(record.Username, user);
    PutUtf8(record.Password, password);
    PutWide(record.Text1, texts[0]);
    PutWide(record.Text2, texts[1]);
    PutWide(record.Text3, texts[2]);
    TDateTime date = {};
    date.year = static_cast<u16>(year);
    date.month = static_cast<u8>(month);
    date.day = static_cast<u8>(day);
    record.nValue3 = date.ToFileTime();
    record.nValue1 = avatar;
    return record;
}

void TUIAccountCreate::OnFormShown()
{
    SetIdle(true);
    HideStatus();
    ArrangeFields(m_pStacker, m_pPanel);
    if (m_pBack)
        m_pBack->SetWidth(ButtonWidth(m_pBack));
    if (m_pCreate)
    {
        // The edge flags and all four offsets are cleared first, so the right and bottom anchoring
        // set next is the only one in force.
        m_pCreate->nEdgeFlags = 0;
        m_pCreate->fLeft = m_pCreate->fTop = m_pCreate->fRight = m_pCreate->fBottom = 0.0f;
        m_pCreate->SetWidth(ButtonWidth(m_pCreate));
        m_pCreate->SetRight(ACCOUNT_BUTTON_EDGE);
        m_pCreate->SetBottom(ACCOUNT_BUTTON_EDGE);
    }
    if (UX::TControl* form = GetForm())
        form->UpdateLayout(1);
}

// Disabled while a request is in flight, so neither a second request nor Back can be used until it
// is answered.
void TUIAccountCreate::SetIdle(bool idle)
{
    SetEnabled(m_pBack, idle);
    SetEnabled(m_pCreate, idle);
}

void TUIAccountCreate::OnCreate(UX::TControl*, UX::TMouse*)
{
    // When this refuses, nothing is sent and the passwords are cleared. Name and texts stay.
    if (RefuseLostKeys(ACCOUNT_CREATE, {m_apBox[0], m_apBox[1], m_apBox[2], m_apText[0], m_apText[1], m_apText[2]}))
    {
        WipePasswords();
        return;
    }
    u32 year = 0, month = 0, day = 0;
    GetRowDate(m_pDate, year, month, day);
    const u32 code = CheckFields(TextOf(m_apBox[0]), TextOf(m_apBox[1]), TextOf(m_apBox[2]), year, month, day);
    if (code != ACCOUNT_FIELD_OK)
    {
        m_nErrorField = code;
        // The code selects its row of kFieldKeys by its offset from ACCOUNT_FIELD_USER_NAME.
        // m_nErrorField keeps the code for OnFieldErrorClosed.
        ShowFieldError(kFieldKeys[code - ACCOUNT_FIELD_USER_NAME][0], kFieldKeys[code - ACCOUNT_FIELD_USER_NAME][1]);
        return;
    }
    TAccountProtocol* protocol = Protocol();
    // Without a protocol nothing is sent, and the password boxes keep their text.
    if (!protocol)
        return;
    const char16_t* const texts[3] = {TextOf(m_apText[0]), TextOf(m_apText[1]), TextOf(m_apText[2])};
    TAccountData record = MakeRecord(TextOf(m_apBox[0]), TextOf(m_apBox[1]), texts, year, month, day,
                                     m_pAvatar ? m_pAvatar->SelectedIndex : 0);
    const u32 result = protocol->RequestCreate(record);
    WipeSecret(&record.Password, sizeof record.Password);
    // The request holds the password now, or was refused: the boxes keep it no longer.
    WipePasswords();
    // Any result other than ACCOUNT_QUEUED leaves the screen idle. Only a full queue gets its own
    // message.
    if (result == ACCOUNT_QUEUE_FULL)
        ShowQueueFull(ACCOUNT_CREATE);
    if (result != ACCOUNT_QUEUED)
        return;
    SetIdle(false);
    ShowStatus();
}

// Clears the password and repeat boxes only.
void TUIAccountCreate::WipePasswords()
{
    SetBoxText(m_apBox[1], u"");
    SetBoxText(m_apBox[2], u"");
}

// Focuses the box of a name, password or repeat error, or the date row for a birth-date error. Any
// other code moves the focus nowhere.
void TUIAccountCreate::OnFieldErrorClosed()
{
    UX::TControl* field = nullptr;
    if (m_nErrorField >= ACCOUNT_FIELD_USER_NAME && m_nErrorField <= ACCOUNT_FIELD_REPEAT)
        field = m_apBox[m_nErrorField - ACCOUNT_FIELD_USER_NAME];
    else if (m_nErrorField == ACCOUNT_FIELD_BIRTH_DATE)
        field = m_pDate;
    if (field)
        field->SetFocus();
}

// A logged-in player goes back to the menu buttons. Otherwise the login screen slides in from the
// left.
void TUIAccountCreate::OnBack(UX::TControl*, UX::TMouse*)
{
    SlideOutRight();
    TAccountProtocol* protocol = Protocol();
    if (protocol && protocol->IsLoggedIn())
    {
        if (g_pGameMenuManager)
            g_pGameMenuManager->SetButtonsVisible(1);
    }
    else if (Screens())
        static_cast<TUIAccountScreen&>(Screens()->GetScreen(UI_SCREEN_ACCOUNT_LOGIN)).SlideInFromLeft();
}

void TUIAccountCreate::OnRequestSucceeded(u32 kind)
{
    if (kind != ACCOUNT_CREATE)
        return;
    SlideOutLeft();
    if (Screens())
        static_cast<TUIAccountScreen&>(Screens()->GetScreen(UI_SCREEN_ACCOUNT_CONNECTED)).SlideInFromRight();
}

// Failures of any kind are shown, but only a create failure makes the screen idle again and hides
// the status.
void TUIAccountCreate::OnRequestFailed(u32 kind, u32 code)
{
    if (kind == ACCOUNT_CREATE)
    {
        SetIdle(true);
        HideStatus();
    }
    ShowRequestFailure(kind, code);
}
