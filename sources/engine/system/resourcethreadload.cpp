/*
 * Queues block reads of resources for a worker thread. The thread reads them in order of file
 * position and parks each finished read on a done list, which the main thread drains with
 * ProcessQueue. Request inserts under m_Lock, keeping the queue sorted by nPosition, then sets
 * m_Wake. Run pops the front, reads it through its repository and appends it to m_aDone, holding
 * the global resource lock for the whole step. ProcessQueue calls OnDataArrived and releases page
 * locks. s_nUndeliveredBytes rises when a read finishes and falls when it is delivered. Until
 * Begin has started a thread, Request refuses and the caller reads for itself.
 */
#include "engine/system/resourcethreadload.h"

#include "core/system/log.h"
#include "core/system/pagelock.h"
#include "engine/system/repository.h"
#include "engine/system/resource.h"
#include "engine/system/resourcemanager.h"

#include <cstring>

// Static, so shared by every loader: Run adds each finished request's size, ProcessQueue subtracts
// it on delivery, and Clear sets it back to zero.
u32 TResourceThreadLoad::s_nUndeliveredBytes = 0;

// A function-local static is built on first call, so the start-up registration below and any other
// early caller get a constructed lock whatever the order of static initialisation.
TCriticalSection& GlobalResourceLock()
{
    static TCriticalSection s_Lock;
    return s_Lock;
}

namespace
{
// Made with the other start-up registrations.
[[maybe_unused]] TCriticalSection& s_GlobalLockAtStart = GlobalResourceLock();

// nSize 0 means the resource's whole block. Run adds and ProcessQueue subtracts this same value,
// so the two cancel as long as m_nDataSize stays the same between them.
u32 RequestSize(const TResourceThreadLoadData& request)
{
    return request.nSize ? request.nSize : request.pResource->m_nDataSize;
}
} // namespace

TResourceThreadLoad::TResourceThreadLoad() : m_bEnabled(true), m_nIdleWaits(0), m_nTimedOutWaits(0)
{
    SetName("ResourceThreadLoad");
}

TResourceThreadLoad::~TResourceThreadLoad()
{
    StopThread();
}

// Does nothing when no thread was started. The wake after RequestStop lets a thread sleeping in
// Run's wait reach its stop check, so Stop can return.
void TResourceThreadLoad::StopThread()
{
    if (!HasThread())
        return;
    RequestStop();
    m_Wake.Set();
    Stop();
}

// Calling it again while the thread runs changes nothing. After a failed start m_bEnabled stays
// false, so Request refuses until SetEnabled(true).
void TResourceThreadLoad::Begin()
{
    SetName("ResourceThreadLoad");
    if (HasThread())
        return;
    // Without a thread nothing would ever read the queue: requests are then read at once.
    if (!Start())
    {
        TLog::Print(g_pSystemLog, LOG_WARNING,
                    "TResourceThreadLoad::Begin(): warning: ", "no loader thread: blocks are read at once");
        m_bEnabled = false;
    }
}

// Clear takes the global lock, so it waits for a read in progress. It runs before the stop, while
// the thread still exists.
void TResourceThreadLoad::End()
{
    Clear();
    StopThread();
}

u32 TResourceThreadLoad::Request(u32 tag, void* target, TResource* resource, u32 position, u32 size,
                                 u32 flags)
{
    // Also refused when a resource manager exists with m_nUpload zero; a return of 1 always leaves
    // the queue untouched.
    if (!m_bEnabled || !HasThread() || (g_pResourceManager && !g_pResourceManager->m_nUpload))
        return 1;
    m_Lock.Enter();
    if (m_aQueue.GetCount() == RESOURCE_QUEUE_CAPACITY)
    {
        m_Lock.Leave();
        return 1;
    }
    // After the requests of the same or a lower position: the file is read front to back.
    u32 at = m_aQueue.GetCount();
    // Walks back past every entry with a greater position. For queued positions 10, 20, 30 and a
    // new 20, at ends at 2, giving 10, 20, 20 (new), 30: equal positions keep their arrival order.
    while (at > 0 && m_aQueue[at - 1].nPosition > position)
        --at;
    m_aQueue.SetCount(m_aQueue.GetCount() + 1);
    // Shifts the tail up one slot, from the end down to at, so nothing is overwritten before it is
    // copied.
    for (u32 i = m_aQueue.GetCount() - 1; i > at; --i)
        m_aQueue[i] = m_aQueue[i - 1];
    m_aQueue[at] = {resource, tag, target, position, size, flags};
    m_Lock.Leave();
    // Set after m_Lock is released, so a woken thread can take the lock at once.
    m_Wake.Set();
    return 0;
}

// The repository comes from the resource, or else from the resource manager by id. The block is
// read with RESOURCE_READ_NO_NOTIFY, and the resource hears of it later through ProcessQueue's
// OnDataArrived.
bool TResourceThreadLoad::Read(TResourceThreadLoadData& request)
{
    TResource* resource = request.pResource;
    TRepository* repository = resource->pRepository;
    if (!repository)
        repository = g_pResourceManager->FindRepository(resource->m_nRepositoryId);
    if (!repository)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, "TResourceThreadLoad::Read(): error: ",
                    "'%s': repository 0x%04x is not open", resource->GetNameText(), resource->m_nRepositoryId);
        return false;
    }
    const u32 size = RequestSize(request);
    const u32 flags = RESOURCE_READ_NO_NOTIFY | ((request.nFlags & LOAD_COMPRESSED) ? RESOURCE_READ_COMPRESSED : 0);
    if (repository->__LoadBlock(resource, 0, request.pTarget, request.nPosition, size, flags) == 0)
        return true;
    TLog::Print(g_pSystemLog, LOG_ERROR, "TResourceThreadLoad::Read(): error: ",
                "'%s': its %u bytes at %u of '%s' were not read", resource->GetNameText(), size,
                request.nPosition, repository->GetName().GetText());
    return false;
}

void TResourceThreadLoad::Run()
{
    while (!IsStopRequested())
    {
        // Global lock first, then m_Lock, the same order as Clear. When the queue is empty, both
        // are released before the wait so Request and Clear can run meanwhile.
        GlobalResourceLock().Enter();
        m_Lock.Enter();
        if (m_aQueue.GetCount() == 0)
        {
            ++m_nIdleWaits;
            m_Lock.Leave();
            GlobalResourceLock().Leave();
            const TEventHandle wake = m_Wake.GetHandle();
            if (WaitForEvents(1, &wake, 0.0f) == WAIT_TIMED_OUT)
            {
                m_Lock.Enter();
                ++m_nTimedOutWaits;
                m_Lock.Leave();
            }
            continue;
        }
        TResourceThreadLoadData request = m_aQueue[0];
        const u32 count = m_aQueue.GetCount();
        // Pops the front by moving the rest down one, which keeps the remaining entries in
        // position order.
        std::memmove(&m_aQueue[0], &m_aQueue[1], (count - 1) * sizeof request);
        m_aQueue.SetCount(count - 1);
        m_Lock.Leave();

        // A block that was not read arrives all the same, said so: its resource would otherwise
        // wait for it for ever.
        if (!Read(request))
            request.nTag |= RESOURCE_TAG_UNREAD;
        m_Lock.Enter();
        const u32 size = RequestSize(request);
        s_nUndeliveredBytes += size;
        m_aDone.Add(request);
        m_Lock.Leave();
        // The global lock is held across the read itself, so Clear cannot cancel or deliver while
        // a block is being read.
        GlobalResourceLock().Leave();
    }
}

void TResourceThreadLoad::ProcessQueue()
{
    m_Lock.Enter();
    // m_Lock is held for every delivery, so Run waits to add to m_aDone until the whole list is
    // delivered. Page unlocking needs the flag, a mapped repository and a position inside its
    // image.
    for (u32 i = 0; i < m_aDone.GetCount(); ++i)
    {
        TResourceThreadLoadData& request = m_aDone[i];
        request.pResource->OnDataArrived(request.nTag);
        const u32 size = RequestSize(request);
        s_nUndeliveredBytes -= size;
        TRepository* repository = request.pResource->pRepository;
        if ((request.nFlags & LOAD_UNLOCK_PAGES) && repository && repository->IsMapped() &&
            request.nPosition < repository->GetImageSize())
            PageUnlock(repository->GetImage() + request.nPosition, size);
    }
    m_aDone.SetCount(0);
    m_Lock.Leave();
}

void TResourceThreadLoad::Clear()
{
    GlobalResourceLock().Enter();
    m_Lock.Enter();
    // The resources are collected under m_Lock, but Unload and the delete run after it is
    // released. The global lock is still held, so the thread cannot pick up new work meanwhile.
    DArray<TResource*> cancelled;
    for (u32 i = 0; i < m_aQueue.GetCount(); ++i)
        cancelled.Add(m_aQueue[i].pResource);
    m_aQueue.SetCount(0);
    m_Lock.Leave();
    // A resource whose reads are cancelled leaves the list unloaded: kept half-loaded off the
    // list, nothing would ever release what it holds (a texture's device object, for one).
    for (i32 i = 0; i < cancelled.GetCount(); ++i)
    {
        cancelled[i]->Unload();
        g_pResourceManager->__ResourceDelete(cancelled[i]);
    }
    // Reads that had already finished are still delivered, not dropped. The counter is then zeroed
    // outright rather than reduced.
    ProcessQueue();
    s_nUndeliveredBytes = 0;
    GlobalResourceLock().Leave();
}

u32 TResourceThreadLoad::GetQueueCount()
{
    m_Lock.Enter();
    const u32 count = m_aQueue.GetCount();
    m_Lock.Leave();
    return count;
}

u32 TResourceThreadLoad::GetDoneCount()
{
    m_Lock.Enter();
    const u32 count = m_aDone.GetCount();
    m_Lock.Leave();
    return count;
}

u32 TResourceThreadLoad::GetIdleWaitCount()
{
    m_Lock.Enter();
    const u32 count = m_nIdleWaits;
    m_Lock.Leave();
    return count;
}

u32 TResourceThreadLoad::GetTimedOutWaitCount()
{
    m_Lock.Enter();
    const u32 count = m_nTimedOutWaits;
    m_Lock.Leave();
    return count;
}

// A request that Run has popped but not yet added to m_aDone is in neither list, so this can be
// true while a block is being read.
bool TResourceThreadLoad::IsQueueEmpty()
{
    m_Lock.Enter();
    const bool empty = m_aQueue.GetCount() == 0 && m_aDone.GetCount() == 0;
    m_Lock.Leave();
    return empty;
}
