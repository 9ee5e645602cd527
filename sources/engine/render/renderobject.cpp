/*
 * Keeps a render object in its queue's intrusive doubly linked list. Setting or joining a queue
 * first unlinks the object from the old queue. Enabling relinks it, and destruction unlinks it and
 * tells the shadow manager to forget it.
 */
#include "engine/render/renderobject.h"

#include "engine/render/renderqueue.h"
#include "engine/render/shadowmanager.h"
#include "engine/system/node.h"

TRenderObject::~TRenderObject()
{
    RemoveFromQueue();
    TShadowManager::ForgetCaster(this);
}

void TRenderObject::OnEnable(u32 enabled)
{
    if (!enabled)
        RemoveFromQueue();
    else if (pRenderQueue && !IsLinked())
        AppendToQueue();
}

const TBoundBox* TRenderObject::GetBoundBox()
{
    static const TBoundBox s_Empty{};
    return &s_Empty;
}

u32 TRenderObject::IsLinked() const
{
    // A lone member has no neighbours, so being the queue's first object is the only sign that it
    // is linked.
    return pPrev || pNext || (pRenderQueue && pRenderQueue->lObject.pFirst == this) ? 1 : 0;
}

void TRenderObject::RemoveFromQueue()
{
    if (!pRenderQueue || !IsLinked())
        return;
    TLinkedList<TRenderObject>& list = pRenderQueue->lObject;
    if (list.pFirst == this)
        list.pFirst = pNext;
    if (list.pLast == this)
        list.pLast = pPrev;
    if (pPrev)
        pPrev->pNext = pNext;
    if (pNext)
        pNext->pPrev = pPrev;
    pPrev = nullptr;
    pNext = nullptr;
}

void TRenderObject::SetQueue(TRenderQueue* queue)
{
    RemoveFromQueue();
    pRenderQueue = queue;
    // The object is appended only when there is no node, or when both of the node's two low flag
    // bits are set; JoinQueue appends regardless.
    if (queue && (!pNode || (pNode->m_nFlags & 3) == 3))
        AppendToQueue();
}

void TRenderObject::JoinQueue(TRenderQueue* queue)
{
    RemoveFromQueue();
    pRenderQueue = queue;
    if (queue)
        AppendToQueue();
}

void TRenderObject::AppendToQueue()
{
    TLinkedList<TRenderObject>& list = pRenderQueue->lObject;
    pPrev = list.pLast;
    pNext = nullptr;
    if (list.pLast)
        list.pLast->pNext = this;
    else
        list.pFirst = this;
    list.pLast = this;
}
