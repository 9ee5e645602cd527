/*
 * Runs the account client's protocol thread and its request queue. Request methods, on any caller
 * thread, normalize names and hash passwords, then Queue copies the request into a four-slot array
 * under m_Lock and sets m_Wake. Run copies the head request, releases the lock while Process
 * connects, either straight to the session's server or by racing every server, and passes the
 * socket to Handle; it then shifts the queue down and wipes the slot it frees. Outcomes become
 * events in m_Events through Succeed, Fail, StartSession and LoseSession, and DeliverEvents pops
 * them on the main thread in order. Every temporary copy that holds a password or digest is wiped
 * after use.
 */
#include "network/account/accountprotocol.h"

#include "core/system/log.h"
#include "core/system/timer.h"
#include "engine/system/command/commandmanager.h"
#include "engine/system/command/deferredvariable.h"
#include "network/account/accountlistener.h"
#include "network/account/accountservers.h"
#include "network/account/accounttext.h"
#include "network/account/storedlogin.h"
#include "network/account/tcpthreadconnect.h"
#include "network/socket/socket.h"

#include <algorithm>
#include <cstring>

namespace
{
// Bound by name to the account_connection_timeout variable that the console commands register.
TDeferredVariable s_ConnectionTimeout("account_connection_timeout");
// Set only at the start of Run, so it is true only on the thread that runs the protocol loop.
thread_local bool t_bProtocolThread = false;

f64 TimerClock()
{
    // Reads 0.0 while g_pTimer is null.
    return g_pTimer ? g_pTimer->GetTime() : 0.0;
}

// The race's connect threads, made on first use.
TTCPThreadConnect* ConnectThreads()
{
    // A function-local static, so the threads are constructed on the first race and reused by
    // every later one, one for each server slot and indexed by server number.
    static TTCPThreadConnect s_aThread[ACCOUNT_SERVER_COUNT];
    return s_aThread;
}

// A user name as sent: UTF-8, trimmed, lower-cased; false when it does not fit 31 bytes.
bool MakeUsername(char (&out)[32], const char16_t* user)
{
    // Room for ACCOUNT_PASSWORD_ROOM units at up to three UTF-8 bytes each plus a terminator; a
    // false return from AccountUtf8 ends in ACCOUNT_TOO_LONG for the callers.
    char utf8[ACCOUNT_PASSWORD_ROOM * 3 + 1];
    if (!AccountUtf8(utf8, sizeof utf8, user))
        return false;
    NormalizeUsername(utf8);
    // The length is checked after normalizing, so a name whose padding trims it down to 31 bytes
    // is accepted.
    if (std::strlen(utf8) > ACCOUNT_TEXT_LENGTH)
        return false;
    // The copy includes the terminator, so at most 32 bytes reach out.
    std::memcpy(out, utf8, std::strlen(utf8) + 1);
    return true;
}

// The digest of a password; false when its UTF-8 does not fit the 31 bytes an account's
// password holds (no account can have it).
bool MakePasswordDigest(u8 (&digest)[ACCOUNT_DIGEST_SIZE], const char16_t* password)
{
    char utf8[ACCOUNT_PASSWORD_ROOM * 3 + 1];
    // The UTF-8 form is only measured and then wiped; HashPassword is given the UTF-16 password.
    const bool fits = AccountUtf8(utf8, sizeof utf8, password) && std::strlen(utf8) <= ACCOUNT_TEXT_LENGTH;
    WipeSecret(utf8, sizeof utf8);
    return fits && HashPassword(digest, password);
}

// The digest of a password, or the stored one; false when the password does not fit.
bool MakeDigest(u8 (&digest)[ACCOUNT_DIGEST_SIZE], const char16_t* password, bool storedPassword,
                bool& stored)
{
    // stored reports whether a stored digest was found; with storedPassword the function returns
    // true even when none was found, so the caller must check stored.
    stored = false;
    if (storedPassword)
    {
        stored = GetStoredDigest(digest);
        return true;
    }
    return MakePasswordDigest(digest, password);
}
// Every secret a request may hold, in the whole of its storage: a copy keeps only the count's
// bytes, so a slot's shorter successor would leave the tail behind.
void WipeRequest(TAccountRequest& request)
{
    WipeSecret(request.Data.Password.GetData(), request.Data.Password.GetCapacity());
    WipeSecret(request.Data.aPasswordDigest, ACCOUNT_DIGEST_SIZE);
    WipeSecret(request.aNewPasswordDigest, ACCOUNT_DIGEST_SIZE);
    WipeSecret(request.aLoginDigest, ACCOUNT_DIGEST_SIZE);
}
} // namespace

// m_nServerIndex -1 and an empty session address mean no server has been chosen, so Connect will
// race all servers.
TAccountProtocol::TAccountProtocol()
    : m_Wake(false, false), m_pClock(TimerClock), m_nLoggedIn(0), m_nServerIndex(-1), m_nOfflineSession(0),
      m_fLastActivity(0.0), m_nSessionNumber(0), m_nSessionKey(0), m_aSessionAddress(), m_nSessionPort(0),
      m_nPollFailures(0), m_nOfflineFlags(0), m_nRequestCount(0), m_nListenerCount(0), m_apListener()
{
    SetName("AccountProtocol");
}

TAccountProtocol::~TAccountProtocol()
{
    // The thread is stopped before the record's digest is wiped.
    StopThread();
    WipeSecret(m_Account.aPasswordDigest, ACCOUNT_DIGEST_SIZE);
}

void TAccountProtocol::StopThread()
{
    // The stop is requested before the wake, so the loop leaves at its next check instead of
    // waiting out ACCOUNT_PASS_PAUSE.
    RequestStop();
    m_Wake.Set();
    Stop();
}

u32 TAccountProtocol::GetTimeout()
{
    // A value of zero or below falls back to 5000 ms, the variable's default.
    const i32 value = s_ConnectionTimeout.GetValue().ToInt();
    return value > 0 ? static_cast<u32>(value) : 5000;
}

void TAccountProtocol::SetClock(TAccountClock clock)
{
    // A null clock restores the timer clock, so m_pClock is never null when Now calls it.
    m_pClock = clock ? clock : TimerClock;
}

f64 TAccountProtocol::Now() const
{
    // Run and Process use this clock; WaitUntilIdle reads TimerClock directly.
    return m_pClock();
}

void TAccountProtocol::SetOfflineFlags(u32 flags)
{
    m_Lock.Enter();
    m_nOfflineFlags = flags;
    m_Lock.Leave();
}

// ---------------------------------------------------------------------------------------------
// The queue

TAccountRequest* TAccountProtocol::_Append(u32 kind)
{
    // The caller holds m_Lock. The slot is reset to a default request, so no field of the request
    // that used it before is left in it.
    if (m_nRequestCount >= ACCOUNT_QUEUE_SIZE)
        return nullptr;
    TAccountRequest& slot = m_aRequest[m_nRequestCount++];
    slot = TAccountRequest();
    slot.nKind = kind;
    return &slot;
}

u32 TAccountProtocol::Queue(const TAccountRequest& request)
{
    m_Lock.Enter();
    // _Append resets and tags the slot, then the whole request is copied over it.
    TAccountRequest* slot = _Append(request.nKind);
    if (slot)
        *slot = request;
    m_Lock.Leave();
    if (!slot)
        return ACCOUNT_QUEUE_FULL;
    // The wake is set after the lock is released; the thread takes the request on its next pass.
    m_Wake.Set();
    return ACCOUNT_QUEUED;
}

void TAccountProtocol::ReportQueueFull()
{
    TCommandManager::Instance().PrintError("%d account requests are pending: this one is not sent",
                                           ACCOUNT_QUEUE_SIZE);
}

u32 TAccountProtocol::RequestCreate(const TAccountData& account)
{
    TAccountRequest request;
    request.nKind = ACCOUNT_CREATE;
    request.Data = account;
    char user[32];
    // user has room for all 32 units of Username, terminator included; the name is normalized
    // here, so the queued name is trimmed and lower-cased.
    std::memcpy(user, account.Username.GetText(), account.Username.GetLength() + 1);
    NormalizeUsername(user);
    request.Data.Username = user;
    const u32 result = Queue(request);
    // Only the local copy is wiped; the slot keeps the password until Run processes the request
    // and wipes it.
    WipeRequest(request);
    return result;
}

u32 TAccountProtocol::RequestCheckUsername(const char* user)
{
    // The raw name may be longer than 31 bytes before trimming, so a larger buffer holds it; a
    // name too long for even this buffer is refused.
    char normalized[ACCOUNT_PASSWORD_ROOM * 3 + 1];
    if (std::strlen(user) >= sizeof normalized)
        return ACCOUNT_TOO_LONG;
    std::memcpy(normalized, user, std::strlen(user) + 1);
    NormalizeUsername(normalized);
    if (std::strlen(normalized) > ACCOUNT_TEXT_LENGTH)
        return ACCOUNT_TOO_LONG;
    TAccountRequest request;
    request.nKind = ACCOUNT_CHECK_USERNAME;
    request.Data.Username = normalized;
    return Queue(request);
}

u32 TAccountProtocol::RequestLogin(const char16_t* user, const char16_t* password, const char16_t* extra,
                                   bool storedPassword)
{
    // Checked before hashing, so a digest of an empty typed password is never made.
    if (!storedPassword && (!password || !password[0]))
        return ACCOUNT_NO_PASSWORD;
    char name[32];
    char extraText[ACCOUNT_PASSWORD_ROOM * 3 + 1];
    TAccountRequest request;
    bool stored = false;
    // A name too long, an extra text that does not fit and a password that does not fit all return
    // the same ACCOUNT_TOO_LONG; a null extra is sent as empty.
    if (!MakeUsername(name, user) || !AccountUtf8(extraText, sizeof extraText, extra ? extra : u"") ||
        !MakeDigest(request.aLoginDigest, password, storedPassword, stored))
        return ACCOUNT_TOO_LONG;
    request.nKind = ACCOUNT_LOGIN;
    // The login name is carried as a TName id, not as text.
    request.nLoginName = TName(name, true).GetId();
    request.nUseStoredDigest = storedPassword ? 1 : 0;
    // Without a stored digest the login is refused by the thread, in its turn (7).
    if (storedPassword && !stored)
        request.nUseStoredDigest = 2;
    // At most sizeof aLoginExtra bytes are copied, without the terminator.
    std::memcpy(request.aLoginExtra, extraText, std::min(std::strlen(extraText), sizeof request.aLoginExtra));
    const u32 result = Queue(request);
    // The digest is wiped from the local copy once Queue has copied it into the slot.
    WipeSecret(request.aLoginDigest, ACCOUNT_DIGEST_SIZE);
    return result;
}

u32 TAccountProtocol::RequestLogout(u32 messageKind, const void* payload, u32 length)
{
    if (!IsLoggedIn())
        return ACCOUNT_NOT_LOGGED_IN;
    TAccountRequest request;
    request.nKind = ACCOUNT_LOGOUT;
    request.nMessageKind = messageKind;
    if (payload && length > 0)
    {
        // A 5,000-byte payload keeps its first ACCOUNT_PAYLOAD_SIZE bytes (3,968).
        const u32 kept = length < ACCOUNT_PAYLOAD_SIZE ? length : ACCOUNT_PAYLOAD_SIZE;
        request.MessagePayload.SetCount(kept);
        std::memcpy(request.MessagePayload.GetData(), payload, kept);
    }
    return Queue(request);
}

bool TAccountProtocol::TryRequestLogout(u32 messageKind, const void* payload, u32 length, u32& result)
{
    // TryEnter returns at once; when it fails, result is left unchanged.
    if (!m_Lock.TryEnter())
        return false;
    // The lock is held here: the queue cannot change under the crash hook.
    if (!m_nLoggedIn)
        result = ACCOUNT_NOT_LOGGED_IN;
    else if (TAccountRequest* slot = _Append(ACCOUNT_LOGOUT))
    {
        slot->nMessageKind = messageKind;
        // A null payload sends nothing, whatever length says.
        const u32 kept = payload ? (length < ACCOUNT_PAYLOAD_SIZE ? length : ACCOUNT_PAYLOAD_SIZE) : 0;
        slot->MessagePayload.SetCount(kept);
        if (kept)
            std::memcpy(slot->MessagePayload.GetData(), payload, kept);
        result = ACCOUNT_QUEUED;
    }
    else
        result = ACCOUNT_QUEUE_FULL;
    m_Lock.Leave();
    if (result == ACCOUNT_QUEUED)
        m_Wake.Set();
    return true;
}

u32 TAccountProtocol::RequestUpdate(const TAccountData& account)
{
    TAccountRequest request;
    request.nKind = ACCOUNT_UPDATE;
    // The record is queued as given; unlike RequestCreate, this does not normalize the user name.
    request.Data = account;
    return Queue(request);
}

u32 TAccountProtocol::RequestChangePassword(const char16_t* oldPassword, const char16_t* newPassword)
{
    TAccountRequest request;
    request.nKind = ACCOUNT_CHANGE_PASSWORD;
    // The second digest is not made when the first fails.
    if (!MakePasswordDigest(request.Data.aPasswordDigest, oldPassword) ||
        !MakePasswordDigest(request.aNewPasswordDigest, newPassword))
        return ACCOUNT_TOO_LONG;
    const u32 result = Queue(request);
    WipeSecret(request.Data.aPasswordDigest, ACCOUNT_DIGEST_SIZE);
    WipeSecret(request.aNewPasswordDigest, ACCOUNT_DIGEST_SIZE);
    return result;
}

u32 TAccountProtocol::RequestForgottenPassword(const char16_t* user)
{
    char name[32];
    if (!MakeUsername(name, user))
        return ACCOUNT_TOO_LONG;
    TAccountRequest request;
    request.nKind = ACCOUNT_SPECIAL;
    // A forgotten-password request is special request 2 and carries the normalized name.
    request.nSpecialKind = 2;
    request.Data.Username = name;
    return Queue(request);
}

u32 TAccountProtocol::RequestSpecial(u32 specialKind)
{
    TAccountRequest request;
    request.nKind = ACCOUNT_SPECIAL;
    request.nSpecialKind = specialKind;
    request.Data.Username = "";
    return Queue(request);
}

u32 TAccountProtocol::_RequestPoll()
{
    // The caller holds m_Lock. Only one poll may be pending; a second returns
    // ACCOUNT_NOT_LOGGED_IN (2), which here means a poll is already queued.
    if (m_nRequestCount >= ACCOUNT_QUEUE_SIZE)
        return ACCOUNT_QUEUE_FULL;
    for (u32 i = 0; i < m_nRequestCount; ++i)
        if (m_aRequest[i].nKind == ACCOUNT_POLL)
            return ACCOUNT_NOT_LOGGED_IN;
    // This cannot fail, because the count was checked above.
    _Append(ACCOUNT_POLL);
    return ACCOUNT_QUEUED;
}

u32 TAccountProtocol::RequestPoll()
{
    m_Lock.Enter();
    const u32 result = _RequestPoll();
    m_Lock.Leave();
    if (result == ACCOUNT_QUEUED)
        m_Wake.Set();
    return result;
}

bool TAccountProtocol::WaitUntilIdle(u32 milliseconds)
{
    // For example, 2000 ms gives a deadline 2.0 seconds ahead; with 0 the deadline is never
    // checked.
    const f64 deadline = TimerClock() + milliseconds / 1000.0;
    while (GetRequestCount() != 0)
    {
        if (milliseconds && TimerClock() >= deadline)
            return false;
        SleepSeconds(0.1f);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Credentials

u32 TAccountProtocol::SetCredentials(const char16_t* user, const u8* digest)
{
    char name[32];
    u8 stored[ACCOUNT_DIGEST_SIZE];
    // A name too long is refused before the record is touched.
    if (!MakeUsername(name, user))
        return ACCOUNT_TOO_LONG;
    // The stored digest is looked up only when no digest is given.
    const bool useStored = !digest && GetStoredDigest(stored);
    m_Lock.Enter();
    m_Account.Username = name;
    // The stored digest left unchanged when none is stored.
    if (digest || useStored)
        SetPasswordDigest(m_Account, digest ? digest : stored);
    m_Lock.Leave();
    WipeSecret(stored, sizeof stored);
    // 1 tells the caller that the stored digest was used.
    return useStored ? 1 : 0;
}

u32 TAccountProtocol::LoginOffline(const char16_t* user, const u8* digest, u32 flags)
{
    char name[32];
    u8 stored[ACCOUNT_DIGEST_SIZE] = {};
    if (!MakeUsername(name, user))
        return ACCOUNT_TOO_LONG;
    // known means a digest was given or a stored one was found.
    const bool known = digest || GetStoredDigest(stored);
    m_Lock.Enter();
    m_Account.Username = name;
    u32 result = 0;
    // Without bit 0 the result is 2, yet the name has already been written into the record above.
    if (!(m_nOfflineFlags & 1))
        result = 2;
    else if (!known || std::memcmp(digest ? digest : stored, m_Account.aPasswordDigest, ACCOUNT_DIGEST_SIZE) != 0)
        result = 3;
    // A copy taken under the lock, so saving the login and starting the session run without the
    // lock held.
    const TAccountData account = m_Account;
    m_Lock.Leave();
    WipeSecret(stored, sizeof stored);
    if (result != 0)
        return result;
    SaveStoredLogin(account, flags);
    StartSession(account);
    m_Lock.Enter();
    // Marked after StartSession, which has already set m_nLoggedIn.
    m_nOfflineSession = 1;
    m_Lock.Leave();
    // Queues success for ACCOUNT_LOGIN after the Connected event from StartSession, so listeners
    // see them in that order.
    Succeed(ACCOUNT_LOGIN);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// State

bool TAccountProtocol::IsLoggedIn() const
{
    m_Lock.Enter();
    const bool loggedIn = m_nLoggedIn != 0;
    m_Lock.Leave();
    return loggedIn;
}

i32 TAccountProtocol::GetServerIndex() const
{
    m_Lock.Enter();
    const i32 index = m_nServerIndex;
    m_Lock.Leave();
    return index;
}

u32 TAccountProtocol::GetPollFailures() const
{
    m_Lock.Enter();
    const u32 failures = m_nPollFailures;
    m_Lock.Leave();
    return failures;
}

u32 TAccountProtocol::GetRequestCount() const
{
    m_Lock.Enter();
    const u32 count = m_nRequestCount;
    m_Lock.Leave();
    return count;
}

TAccountData TAccountProtocol::GetAccount() const
{
    m_Lock.Enter();
    const TAccountData account = m_Account;
    m_Lock.Leave();
    return account;
}

void TAccountProtocol::SetAccount(const TAccountData& account)
{
    m_Lock.Enter();
    m_Account = account;
    m_Lock.Leave();
}

u32 TAccountProtocol::GetSessionKey() const
{
    m_Lock.Enter();
    const u32 key = m_nSessionKey;
    m_Lock.Leave();
    return key;
}

u32 TAccountProtocol::GetSessionNumber() const
{
    m_Lock.Enter();
    const u32 number = m_nSessionNumber;
    m_Lock.Leave();
    return number;
}

// ---------------------------------------------------------------------------------------------
// The thread

bool TAccountProtocol::IsProtocolThread()
{
    return t_bProtocolThread;
}

void TAccountProtocol::Run()
{
    // Marks this thread for IsProtocolThread.
    t_bProtocolThread = true;
    TSocket::InitSockets();
    while (!IsStopRequested())
    {
        const f64 now = Now();
        m_Lock.Enter();
        // Idle pass: a session quiet for more than ACCOUNT_POLL_INTERVAL gets a poll queued; for
        // example, last activity at 100.0 and now at 115.5 queues one, which the next pass
        // processes.
        if (m_nRequestCount == 0)
        {
            if (m_nLoggedIn && now - m_fLastActivity > ACCOUNT_POLL_INTERVAL)
                _RequestPoll();
            const bool idle = m_nRequestCount == 0;
            m_Lock.Leave();
            if (idle)
            {
                const TEventHandle wake = m_Wake.GetHandle();
                // Waits at most ACCOUNT_PASS_PAUSE seconds, or until m_Wake is set.
                WaitForEvents(1, &wake, ACCOUNT_PASS_PAUSE);
            }
            // Goes back to check the stop request and the queue.
            continue;
        }
        // Callers may queue while the request runs.
        TAccountRequest request = m_aRequest[0];
        m_Lock.Leave();

        // The request stays in slot 0 while it runs, so GetRequestCount still counts it and
        // WaitUntilIdle keeps waiting until it is removed.
        Process(request);
        WipeRequest(request);

        m_Lock.Enter();
        // Each slot is wiped before it is overwritten, and the vacated last slot is wiped and then
        // reset.
        for (u32 i = 1; i < m_nRequestCount; ++i)
        {
            WipeRequest(m_aRequest[i - 1]);
            m_aRequest[i - 1] = m_aRequest[i];
        }
        --m_nRequestCount;
        WipeRequest(m_aRequest[m_nRequestCount]);
        m_aRequest[m_nRequestCount] = TAccountRequest();
        m_Lock.Leave();
    }
    TSocket::CleanupSockets();
}

void TAccountProtocol::Process(TAccountRequest& request)
{
    // A stored-digest login with no stored digest (marked 2 by RequestLogin) fails here in queue
    // order, without connecting.
    if (request.nKind == ACCOUNT_LOGIN && request.nUseStoredDigest == 2)
    {
        Fail(ACCOUNT_LOGIN, ACCOUNT_NO_STORED_DIGEST);
        return;
    }
    winsock::SOCKET socket = winsock::INVALID_SOCKET;
    if (!Connect(socket))
    {
        // A server that refuses at once would otherwise be polled again at once.
        const f64 now = Now();
        m_Lock.Enter();
        const bool loggedIn = m_nLoggedIn != 0;
        // Only polls are counted as failures; the activity time moves forward for any request.
        if (request.nKind == ACCOUNT_POLL)
            ++m_nPollFailures;
        m_fLastActivity = now;
        m_Lock.Leave();
        // A failed connect for any request other than a poll ends a live session; a failed poll
        // only adds to the count.
        if (request.nKind != ACCOUNT_POLL && loggedIn)
            LoseSession();
        Fail(request.nKind, ACCOUNT_LOCAL_FAILURE);
        return;
    }
    // Handle exchanges the request and reports its outcome; the socket is closed here afterwards.
    Handle(request, socket);
    TSocket::Close(&socket);
    const f64 now = Now();
    m_Lock.Enter();
    m_fLastActivity = now;
    m_Lock.Leave();
}

bool TAccountProtocol::Connect(winsock::SOCKET& socket)
{
    m_Lock.Enter();
    // With a live session and a known address, the connect goes straight to that server; otherwise
    // the race below runs.
    const bool session = m_nLoggedIn && m_nServerIndex >= 0 && m_aSessionAddress[0];
    char address[16];
    // Copied under the lock, because Connect may write these fields from the race.
    std::memcpy(address, m_aSessionAddress, sizeof address);
    const u32 port = m_nSessionPort;
    m_Lock.Leave();
    if (session)
        return TSocket::Connect(&socket, address, GetTimeout(), port) == 0;

    // The race: every server at once; the first in list order that answered wins.
    TTCPThreadConnect* threads = ConnectThreads();
    const u32 count = g_AccountServers.GetCount();
    TEventHandle events[ACCOUNT_SERVER_COUNT];
    u32 started[ACCOUNT_SERVER_COUNT];
    u32 running = 0;
    // Servers whose thread fails to begin are left out of the wait and the scan.
    for (u32 i = 0; i < count; ++i)
        if (threads[i].Begin(i, GetTimeout()))
        {
            events[running] = threads[i].GetDoneEvent();
            started[running++] = i;
        }
    if (running)
        WaitForEvents(running, events, 0.0f);
    i32 chosen = -1;
    // Scanned in start order, which is list order, so the lowest-numbered server that succeeded
    // wins; for example, if server 0 fails and servers 1 and 2 connect, 1 is kept and 2's socket
    // is closed.
    for (u32 i = 0; i < running; ++i)
    {
        TTCPThreadConnect& thread = threads[started[i]];
        if (thread.GetResult() != 0)
            continue;
        winsock::SOCKET connected = thread.TakeSocket();
        if (chosen >= 0)
        {
            TSocket::Close(&connected);
            continue;
        }
        chosen = static_cast<i32>(started[i]);
        socket = connected;
        m_Lock.Enter();
        // Kept so that later requests in the session take the direct path.
        m_nServerIndex = chosen;
        std::memcpy(m_aSessionAddress, thread.GetAddress(), sizeof m_aSessionAddress);
        m_nSessionPort = thread.GetPort();
        m_Lock.Leave();
    }
    return chosen >= 0;
}

// ---------------------------------------------------------------------------------------------
// Outcomes and their delivery

void TAccountProtocol::Post(const TAccountEvent& event)
{
    m_Events.Push(event);
}

void TAccountProtocol::Succeed(u32 kind)
{
    TAccountEvent event;
    event.kind = TAccountEventKind::Succeeded;
    // nRequest holds the kind of request, which DeliverEvents prints as the number.
    event.nRequest = kind;
    Post(event);
}

void TAccountProtocol::Fail(u32 kind, u32 code)
{
    TAccountEvent event;
    event.kind = TAccountEventKind::Failed;
    event.nRequest = kind;
    event.nCode = code;
    Post(event);
}

void TAccountProtocol::StartSession(const TAccountData& account)
{
    m_Lock.Enter();
    m_nLoggedIn = 1;
    // A new session starts with no poll failures counted.
    m_nPollFailures = 0;
    m_Lock.Leave();
    TAccountEvent event;
    event.kind = TAccountEventKind::Connected;
    event.Account = account;
    // Events never carry the digest: it is wiped from the copy before the event is queued.
    WipeSecret(event.Account.aPasswordDigest, ACCOUNT_DIGEST_SIZE);
    Post(event);
}

void TAccountProtocol::LoseSession()
{
    m_Lock.Enter();
    // Clearing the address sends the next Connect back to the race.
    m_nLoggedIn = 0;
    m_nOfflineSession = 0;
    m_nServerIndex = -1;
    m_aSessionAddress[0] = 0;
    TAccountEvent event;
    event.kind = TAccountEventKind::Disconnected;
    // The record is copied while the lock is still held.
    event.Account = m_Account;
    m_Lock.Leave();
    WipeSecret(event.Account.aPasswordDigest, ACCOUNT_DIGEST_SIZE);
    Post(event);
}

bool TAccountProtocol::AddListener(TAccountListener* listener)
{
    // Adding the same listener twice does nothing and returns true; false means all
    // ACCOUNT_LISTENER_CAPACITY slots are used.
    for (u32 i = 0; i < m_nListenerCount; ++i)
        if (m_apListener[i] == listener)
            return true;
    if (m_nListenerCount == ACCOUNT_LISTENER_CAPACITY)
        return false;
    m_apListener[m_nListenerCount++] = listener;
    return true;
}

void TAccountProtocol::RemoveListener(TAccountListener* listener)
{
    for (u32 i = 0; i < m_nListenerCount; ++i)
        if (m_apListener[i] == listener)
        {
            // Later listeners shift down, so listeners are still called in the order they were
            // added.
            for (u32 j = i + 1; j < m_nListenerCount; ++j)
                m_apListener[j - 1] = m_apListener[j];
            --m_nListenerCount;
            return;
        }
}

void TAccountProtocol::DeliverEvents(TAccountManagerListener* const* managerListeners, u32 count)
{
    TCommandManager& commands = TCommandManager::Instance();
    // The lines come from the client, not from the script that runs the main loop.
    const TName source = commands.GetSource();
    commands.SetSource(TName());
    TAccountEvent event;
    // Events are delivered in the order they were queued: the protocol's listeners first, then the
    // manager's, then a console line; Message events go only to the manager's listeners and print
    // nothing.
    while (m_Events.Pop(event))
    {
        switch (event.kind)
        {
        case TAccountEventKind::Succeeded:
            for (u32 i = 0; i < m_nListenerCount; ++i)
                m_apListener[i]->OnRequestSucceeded(event.nRequest);
            commands.Print("account sucess (%d)", event.nRequest);
            break;
        case TAccountEventKind::Failed:
            for (u32 i = 0; i < m_nListenerCount; ++i)
                m_apListener[i]->OnRequestFailed(event.nRequest, event.nCode);
            commands.PrintError("account error (%d,%d)", event.nRequest, event.nCode);
            break;
        case TAccountEventKind::Connected:
            for (u32 i = 0; i < m_nListenerCount; ++i)
                m_apListener[i]->OnConnected();
            for (u32 i = 0; i < count; ++i)
                managerListeners[i]->OnAccountConnected(event.Account);
            commands.Print("account connected");
            break;
        case TAccountEventKind::Disconnected:
            for (u32 i = 0; i < m_nListenerCount; ++i)
                m_apListener[i]->OnDisconnected();
            for (u32 i = 0; i < count; ++i)
                managerListeners[i]->OnAccountDisconnected(event.Account);
            commands.Print("account disconnected");
            break;
        case TAccountEventKind::Message:
            for (u32 i = 0; i < count; ++i)
                managerListeners[i]->OnAccountMessage(event.nCode, event.aText, event.nLength);
            break;
        }
    }
    // The saved source is restored after the last event.
    commands.SetSource(source);
}
