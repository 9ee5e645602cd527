/*
 * Keeps posted window messages in arrival order, up to kCapacity, plus one pending quit request
 * that is kept apart from the list. Take returns the first message that matches both filters. It
 * makes a WM_QUIT only when nothing queued matches and no window filter is given.
 */
#include "platform/window/messagequeue.h"

#include <algorithm>

namespace
{
bool WindowMatches(HWND messageWindow, HWND filter)
{
    return filter == nullptr || messageWindow == filter;
}
} // namespace

bool TMessageQueue::Post(const MSG& message)
{
    if (messages_.size() >= kCapacity)
        return false;
    messages_.push_back(message);
    return true;
}

void TMessageQueue::PostQuit(int exitCode)
{
    quitPending_ = true;
    quitCode_ = exitCode;
}

bool TMessageQueue::InRange(UINT message, UINT filterMin, UINT filterMax)
{
    // Zero for both bounds means no range filter, so every message passes.
    if (filterMin == 0 && filterMax == 0)
        return true;
    return message >= filterMin && message <= filterMax;
}

bool TMessageQueue::Take(MSG* message, HWND window, UINT filterMin, UINT filterMax, bool remove)
{
    auto found = std::find_if(messages_.begin(), messages_.end(), [&](const MSG& queued) {
        return WindowMatches(queued.hwnd, window) && InRange(queued.message, filterMin, filterMax);
    });
    if (found != messages_.end())
    {
        *message = *found;
        if (remove)
            messages_.erase(found);
        return true;
    }
    // The quit request is answered only for a null window filter and after every matching queued
    // message, so earlier posts are still delivered first.
    if (quitPending_ && window == nullptr)
    {
        *message = MSG{};
        message->message = WM_QUIT;
        message->wParam = static_cast<WPARAM>(quitCode_);
        if (remove)
            quitPending_ = false;
        return true;
    }
    return false;
}

void TMessageQueue::RemoveWindow(HWND window)
{
    std::erase_if(messages_, [window](const MSG& queued) { return queued.hwnd == window; });
}
