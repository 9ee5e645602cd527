/*
 * Holds the sound interface's base bodies. Name lookups scan the implementation's arrays through
 * its virtual getters. The listener pointer lives in this file, so every sound manager shares it.
 * AddMethod registers up to SOUND_METHOD_CAPACITY distinct listener objects.
 */
#include "engine/sound/soundmanager.h"

#include "core/system/log.h"
#include "engine/sound/sounddata.h"
#include "engine/sound/soundgroup.h"
#include "engine/sound/soundreverb.h"
#include "engine/system/node.h"

TSoundManager* g_pSoundManager = nullptr;

namespace
{
TSoundListenerMethods* s_pListener = nullptr;
} // namespace

void TSoundManager::FindSoundGroup(TSoundGroup*& group, const TName& name)
{
    const i32 count = GetSoundGroupCount();
    for (i32 i = 0; i < count; ++i)
    {
        GetSoundGroup(group, i);
        // Null entries are passed over, and the first match wins. When nothing matches, the output
        // is set to null.
        if (group && group->m_Name == name)
            return;
    }
    group = nullptr;
}

void TSoundManager::FindSoundData(TSoundData*& data, const TName& name)
{
    const i32 count = GetSoundDataCount();
    for (i32 i = 0; i < count; ++i)
    {
        GetSoundData(data, i);
        if (data && data->m_Name == name)
            return;
    }
    data = nullptr;
}

void TSoundManager::SetListener(TSoundListenerMethods* listener)
{
    s_pListener = listener;
}

TSoundListenerMethods* TSoundManager::GetListener()
{
    return s_pListener;
}

u32 TSoundManager::AddMethod(TSoundMethods* listener)
{
    // A listener that is already present is not added twice. It reports 1, the same as a full
    // list.
    for (u32 i = 0; i < m_aMethod.GetCount(); ++i)
        if (m_aMethod[i] == listener)
            return 1;
    if (m_aMethod.GetCount() == SOUND_METHOD_CAPACITY)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR,
                    "TSoundManager::AddMethod(): error: ", "too many listeners (max %u): listener refused",
                    SOUND_METHOD_CAPACITY);
        return 1;
    }
    m_aMethod.Add(listener);
    return 0;
}
