/*
 * Runs the XAudio2 sound manager: it registers the sound, data, group, geometry, reverb and
 * parameter arrays with the cluster and keeps three index lists over the sound records: a free
 * stack, the playing list and the finished list. Each frame UpdateManager moves the X3DAudio
 * listener, steps every playing sound and moves the finished ones to the finished list. It then
 * releases those, returning pool indices to the free stack, and commits the frame's deferred
 * XAudio2 operations. Group fades step separately, once per frame, in ThreadUpdateManager. A state
 * restore replaces the index lists through SetData and flags the playing sounds so their voices
 * are made again; a cluster load first clears stale voice pointers.
 */
#include "xaudio2/xaudio2soundmanager.h"

#include "core/cluster/cluster.h"
#include "core/cluster/clusterloadhook.h"
#include "core/system/abort.h"
#include "core/system/log.h"
#include "core/system/timer.h"
#include "engine/render/canvasmanager.h"
#include "engine/render/device.h"
#include "engine/sound/soundmethods.h"
#include "engine/system/managermanager.h"
#include "engine/system/resourcemanager.h"
#include "engine/system/statemanager.h"
#include "xaudio2/soundtypes.h"
#include "xaudio2/soundvariables.h"
#include "xaudio2/xaudio2sound.h"
#include "xaudio2/xaudio2sounddata.h"
#include "xaudio2/xaudio2soundgeometry.h"
#include "xaudio2/xaudio2soundgroup.h"
#include "xaudio2/xaudio2soundparameter.h"
#include "xaudio2/xaudio2soundreverb.h"
#include "xaudio2/xaudio2state.h"

#include <algorithm>
#include <cstring>

TXAudio2SoundManager* g_pXAudio2SoundManager = nullptr;
// Shared XAudio2 state: engine, reverb voice, listener frame and X3DAudio listener, reverb
// presets, serial counter and operation set.
TXAudio2State g_XAudio2;

// The listener frame and the X3DAudio listener start out matching, at the origin facing +z with
// top -y, so they agree before the first _UpdateListener.
TXAudio2State::TXAudio2State()
{
    Frame.Position = TVector(0.0f, 0.0f, 0.0f, 1.0f);
    Frame.Front = TVector(0.0f, 0.0f, 1.0f, 1.0f);
    Frame.Top = TVector(0.0f, -1.0f, 0.0f, 1.0f);
    Frame.Velocity = TVector(0.0f, 0.0f, 0.0f, 0.0f);
    Listener.OrientFront = {0.0f, 0.0f, 1.0f};
    Listener.OrientTop = {0.0f, -1.0f, 0.0f};
}

namespace
{
// Source name handed to __Abort by the methods that are not supported.
const char* const kSource = "sources/xaudio2/xaudio2sound";

TXAudio2SoundManager s_Manager;
// Runs during static initialization; the manager is published to g_pSoundManager through its
// TSoundManager base.
const i32 s_nRegistered = TManagerManager::RegisterManager("Sound", "XAudio2", &g_pSoundManager,
                                                           static_cast<TSoundManager*>(&s_Manager));

// The longest step of one update.
constexpr f32 SOUND_MAX_STEP = 0.1f;

// Linear search, used to keep duplicates out of the finished and free lists.
bool Contains(const TSoundIndexList& list, i32 value)
{
    for (u32 i = 0; i < list.GetCount(); ++i)
        if (list[i] == value)
            return true;
    return false;
}

// Cuts a loaded array to the capacity of the manager's arrays.
template <class T> void CutArray(DArray<T*>& array, const char* what)
{
    // With a capacity of N and N+3 loaded records, the error is logged and the last three records
    // are dropped.
    if (array.GetCount() <= SOUND_ARRAY_CAPACITY)
        return;
    TLog::Print(g_pSystemLog, LOG_ERROR, "TXAudio2SoundManager::SetArray(): error: ",
                "%d %s records cut to %d", array.GetCount(), what, SOUND_ARRAY_CAPACITY);
    array.SetCount(SOUND_ARRAY_CAPACITY);
}
} // namespace

// m_nFadeFrame starts at ~0u, so the first frame's count differs from it, unless that count is
// ~0u, and the group fades run.
TXAudio2SoundManager::TXAudio2SoundManager()
    : m_nStateFlags(0), m_nReverbPreset(0), m_nAmbientReverbPreset(0), m_nFadeFrame(~0u), m_nNewRecords(0)
{
    // Once per frame, on the first update worker; the fades need the frame's whole time.
    m_nChannel = 0;
    m_nWorker = 1;
    m_nUpdateFlags = (m_nUpdateFlags & ~(MANAGER_UPDATE_SKIP_ZERO | MANAGER_UPDATE_OWN_CLOCK)) |
                     MANAGER_UPDATE_COLLAPSE | MANAGER_UPDATE_SUM;
    // The sounds reach the implementation from the start, the tools' records too.
    g_pXAudio2SoundManager = this;
    // Without a cluster no arrays are registered, but the global pointer is still set.
    if (!g_pCluster)
        return;
    RegisterArray(&SoundDecl(), &m_aSound);
    // Every loaded sound record passes through ForgetLoadedWords once its fix-up is done.
    SetClusterLoadHook(SOUND_TYPE_ID, [](void* object) { static_cast<TXAudio2Sound*>(object)->ForgetLoadedWords(); });
    RegisterArray(&SoundDataDecl(), &m_aData);
    RegisterArray(&SoundGroupDecl(), &m_aGroup);
    RegisterArray(&SoundGeometryDecl(), &m_aGeometry);
    RegisterArray(&SoundReverbDecl(), &m_aReverb);
    RegisterArray(&SoundParameterDecl(), &m_aParameter);
    RegisterId(SOUND_MANAGER_ID);
}

// Only logs and republishes the global; 0 reports success.
i32 TXAudio2SoundManager::InitializeManager()
{
    TLog::Print(g_pSystemLog, LOG_INFO, "TXAudio2SoundManager::InitializeManager(): ", "XAudio2 initializing.");
    g_pXAudio2SoundManager = this;
    return 0;
}

void TXAudio2SoundManager::FinalizeManager()
{
    // Pairs with the CoInitialize in BeginManager.
    CoUninitialize();
}

void TXAudio2SoundManager::BeginManager()
{
    // The cluster listener brings OnClusterLoad and OnClusterUnload, and the state manager brings
    // SaveState and LoadState; the state and device managers are optional.
    g_pCluster->AddListener(this);
    g_pResourceManager->AddMethod(this);
    if (g_pStateManager)
        g_pStateManager->RegisterStateObject(this);
    if (g_pDeviceManager)
        g_pDeviceManager->AddMethod(this);
    CoInitialize(nullptr);
    SetListener(&g_XAudio2.DefaultListener);
}

void TXAudio2SoundManager::EndManager()
{
    // Ending the manager stops sound, which _Start brings back on a cluster load.
    _Stop();
}

void TXAudio2SoundManager::RenderManager()
{
    if (g_pCanvasManager)
        g_pCanvasManager->Flush();
}

void TXAudio2SoundManager::ThreadUpdateManager(f32)
{
    // However often the fixed-rate list runs in a frame, the fades move by the frame's time once.
    if (!g_XAudio2.pEngine || g_pTimer->GetFrameCount() == m_nFadeFrame)
        return;
    // Remembering the frame count makes any further call in the same frame return early.
    m_nFadeFrame = g_pTimer->GetFrameCount();
    // Unlike UpdateManager, the fades' step is not capped.
    const f32 t = g_pTimer->GetRealTimeStep();
    for (i32 i = 0; i < m_aGroup.GetCount(); ++i)
        m_aGroup[i]->_UpdateFades(t);
}

void TXAudio2SoundManager::UpdateManager(f32)
{
    if (!g_XAudio2.pEngine)
        return;
    // Real time: the sounds go on while the game's clock stands still (menus, pauses).
    const f32 t = std::min(g_pTimer->GetRealTimeStep(), SOUND_MAX_STEP);
    // The step is capped at SOUND_MAX_STEP, so a 0.5 s hitch moves start delays and fades by only
    // 0.1 s. The listener is set before the sounds so X3DAudio works from this frame's listener.
    // Sounds found finished in this pass are released in the same frame.
    _UpdateListener(t);
    _UpdateSounds(t);
    _ReleaseFinishedSounds();
    // Applies every change deferred under the current operation set in one batch.
    g_XAudio2.pEngine->CommitChanges(g_XAudio2.nOperationSet);
    // 0 is XAUDIO2_COMMIT_NOW, so the counter skips it: after 0xFFFFFFFF it wraps to 0 and is set
    // to 1.
    if (++g_XAudio2.nOperationSet == 0)
        g_XAudio2.nOperationSet = 1;
}

// Called after a loaded array replaces one; each type is cut to capacity, and the result is always
// 0.
i32 TXAudio2SoundManager::SetArray(u32 typeId, void*, i32)
{
    switch (typeId)
    {
    case SOUND_TYPE_ID:
        CutArray(m_aSound, "sound");
        // The records are not fixed up yet: their stored voices are forgotten once they are.
        m_nNewRecords = 1;
        // The lists named records of the replaced array.
        m_aPlaying.SetCount(0);
        m_aFinished.SetCount(0);
        // The free stack is rebuilt over the new records.
        _ResetDynamicSounds();
        break;
    case SOUND_DATA_TYPE_ID:
        CutArray(m_aData, "sound data");
        break;
    case SOUND_GROUP_TYPE_ID:
        CutArray(m_aGroup, "sound group");
        break;
    case SOUND_GEOMETRY_TYPE_ID:
        CutArray(m_aGeometry, "sound geometry");
        break;
    case SOUND_REVERB_TYPE_ID:
        CutArray(m_aReverb, "sound reverb");
        break;
    case SOUND_PARAMETER_TYPE_ID:
        CutArray(m_aParameter, "sound parameter");
        break;
    default:
        break;
    }
    return 0;
}

// Maps state block 0 to the free stack, 1 to the playing list and 2 to the finished list; others
// give null.
TSoundIndexList* TXAudio2SoundManager::Block(i32 index)
{
    switch (index)
    {
    case 0:
        return &m_aFree;
    case 1:
        return &m_aPlaying;
    case 2:
        return &m_aFinished;
    default:
        return nullptr;
    }
}

i32 TXAudio2SoundManager::GetData(i32 index, void*& data, i32& size)
{
    TSoundIndexList* block = Block(index);
    if (!block)
        return 1;
    data = block;
    // The size is always the fixed block size, whatever the count; SetData reads the same block as
    // a 4-byte count followed by that many 4-byte indices.
    size = SOUND_DATA_BLOCK_SIZE;
    return 0;
}

i32 TXAudio2SoundManager::SetData(i32 index, const void* data, i32 size)
{
    const char* const error = "TXAudio2SoundManager::SetData(): error: ";
    TSoundIndexList* block = Block(index);
    if (!block)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, error, "no block %d", index);
        return 1;
    }
    if (size != SOUND_DATA_BLOCK_SIZE)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, error, "block %d of %d bytes refused (%d expected)", index, size,
                    SOUND_DATA_BLOCK_SIZE);
        return 1;
    }
    const u8* bytes = static_cast<const u8*>(data);
    u32 count;
    std::memcpy(&count, bytes, 4);
    // Bounding the count keeps the copy inside the local indices array.
    if (count > SOUND_POOL_CAPACITY)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, error, "block %d of %u indices refused (at most %u)", index, count,
                    SOUND_POOL_CAPACITY);
        return 1;
    }
    i32 indices[SOUND_POOL_CAPACITY];
    std::memcpy(indices, bytes + 4, 4 * count);
    // Every index is checked before anything changes, so a refused block leaves the list as it
    // was.
    for (u32 i = 0; i < count; ++i)
        if (indices[i] < 0 || indices[i] >= m_aSound.GetCount())
        {
            TLog::Print(g_pSystemLog, LOG_ERROR, error, "block %d refused: index %d outside the %d sound records",
                        index, indices[i], m_aSound.GetCount());
            return 1;
        }
    // Makes the next _RestartVoices create voices again for the playing sounds.
    m_nStateFlags |= SOUND_STATE_RESTORE_VOICES;
    block->SetCount(count);
    std::memcpy(block->GetData(), indices, 4 * count);
    return 0;
}

void TXAudio2SoundManager::OnClusterUnload()
{
    // Stopping during an unload tells no method that a sound ended; OnClusterLoad clears this
    // again.
    g_XAudio2.nSuppressNotify = 1;
    _Stop();
}

void TXAudio2SoundManager::OnClusterLoad()
{
    // A record's voice belongs to the run that made it.
    if (m_nNewRecords)
        for (i32 i = 0; i < m_aSound.GetCount(); ++i)
            m_aSound[i]->pVoice = nullptr;
    // _RestartVoices needs the engine, so it must come after _Start.
    m_nNewRecords = 0;
    _Start();
    _RestartVoices();
    // The loaded groups take their parents' volumes and pitches now.
    for (i32 i = 0; i < m_aGroup.GetCount(); ++i)
        m_aGroup[i]->_UpdateFades(0.0f);
    // Game sounds continue on the notification: a reload must not leave it off for good.
    g_XAudio2.nSuppressNotify = 0;
}

void TXAudio2SoundManager::UnloadResources()
{
    // Both SaveState and LoadState call this on pass 1.
    for (i32 i = 0; i < m_aData.GetCount(); ++i)
        m_aData[i]->Unload();
    for (i32 i = 0; i < m_aGroup.GetCount(); ++i)
        m_aGroup[i]->Unload();
}

i32 TXAudio2SoundManager::SaveState(u32 pass, TStream&)
{
    // The stream is not used; pass 1 only unloads the clips and groups.
    if (pass == 1)
        UnloadResources();
    return 0;
}

i32 TXAudio2SoundManager::LoadState(u32 pass, TStream&)
{
    // Pass 1 unloads resources; on pass 4 every record's voice pointer is cleared so no restored
    // pointer is followed.
    if (pass == 1)
        UnloadResources();
    else if (pass == 4)
        for (i32 i = 0; i < m_aSound.GetCount(); ++i)
            m_aSound[i]->pVoice = nullptr;
    return 0;
}

void TXAudio2SoundManager::GetSoundGroup(TSoundGroup*& group, i32 index)
{
    // An index out of range gives null, here and in GetSoundData and GetSound.
    group = index >= 0 && index < m_aGroup.GetCount() ? m_aGroup[index] : nullptr;
}

void TXAudio2SoundManager::GetSoundData(TSoundData*& data, i32 index)
{
    data = index >= 0 && index < m_aData.GetCount() ? m_aData[index] : nullptr;
}

void TXAudio2SoundManager::GetSound(TSound*& sound, i32 index)
{
    sound = index >= 0 && index < m_aSound.GetCount() ? m_aSound[index] : nullptr;
}

TSoundDataLibrary* TXAudio2SoundManager::GetSoundDataLibrary(i32)
{
    __Abort("TXAudio2SoundManager::GetSoundDataLibrary", kSource, __LINE__, "unimplemented");
}

TSoundDataLibrary* TXAudio2SoundManager::CreateSoundDataLibrary()
{
    __Abort("TXAudio2SoundManager::CreateSoundDataLibrary", kSource, __LINE__, "unimplemented");
}

TSound* TXAudio2SoundManager::CreateSound()
{
    __Abort("TXAudio2SoundManager::CreateSound", kSource, __LINE__, "unimplemented");
}

i32 TXAudio2SoundManager::GetSoundReverbCount()
{
    // Counts the reverb presets, not the records in m_aReverb.
    return static_cast<i32>(g_XAudio2.ReverbPresets.GetCount());
}

TSoundReverb* TXAudio2SoundManager::GetSoundReverb(i32)
{
    __Abort("TXAudio2SoundManager::GetSoundReverb", kSource, __LINE__, "unimplemented");
}

TSoundReverb* TXAudio2SoundManager::CreateSoundReverb()
{
    __Abort("TXAudio2SoundManager::CreateSoundReverb", kSource, __LINE__, "unimplemented");
}

TSoundGeometry* TXAudio2SoundManager::GetSoundGeometry(i32)
{
    __Abort("TXAudio2SoundManager::GetSoundGeometry", kSource, __LINE__, "unimplemented");
}

TSoundGeometry* TXAudio2SoundManager::CreateSoundGeometry()
{
    __Abort("TXAudio2SoundManager::CreateSoundGeometry", kSource, __LINE__, "unimplemented");
}

i32 TXAudio2SoundManager::FindReverbPreset(const TName& name, i32 defaultIndex)
{
    // A name with id 0 gives the default; otherwise Find's result, which the callers check for a
    // negative value. For example, SetReverb with such a name passes the current preset, so
    // ApplyReverbPreset returns at once.
    return name.GetId() == 0 ? defaultIndex : g_XAudio2.ReverbPresets.Find(name);
}

void TXAudio2SoundManager::ApplyReverbPreset(i32 index)
{
    // The index is recorded even when there is no reverb voice or it is outside the presets, so
    // repeating it later does nothing.
    if (index == m_nReverbPreset)
        return;
    m_nReverbPreset = index;
    const TReverbPresetSet& presets = g_XAudio2.ReverbPresets;
    if (g_XAudio2.pReverbVoice && index >= 0 && static_cast<u32>(index) < presets.GetCount())
        g_XAudio2.pReverbVoice->SetEffectParameters(0, &presets.GetParameters(static_cast<u32>(index)),
                                                    sizeof(XAUDIO2FX_REVERB_PARAMETERS), XAUDIO2_COMMIT_NOW);
}

void TXAudio2SoundManager::SetReverb(const TName& name)
{
    // Sound is off: there is no reverb to choose, and no fault to report.
    if (!g_XAudio2.pReverbVoice)
        return;
    const i32 index = FindReverbPreset(name, m_nReverbPreset);
    if (index < 0)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR,
                    "TXAudio2SoundManager::SetReverb(): error: ", "unable to find '%s'", name.GetText());
        return;
    }
    ApplyReverbPreset(index);
}

void TXAudio2SoundManager::SetAmbientReverb(const TName& name)
{
    // Sound is off: there is no reverb to choose, and no fault to report.
    if (!g_XAudio2.pReverbVoice)
        return;
    // The ambient default is the current ambient preset, kept apart from the main reverb's.
    const i32 index = FindReverbPreset(name, m_nAmbientReverbPreset);
    if (index < 0)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR,
                    "TXAudio2SoundManager::SetAmbientReverb(): error: ", "unable to find '%s'", name.GetText());
        return;
    }
    SetAmbientReverbIndex(index);
}

void TXAudio2SoundManager::PlaySound(TSound*& sound, TSoundData* data, TNode* node, i32 startArgument, u32 play)
{
    // The sound is returned even when play is 0; it is null when audio is off, data is null or no
    // record is free.
    TXAudio2Sound* made = _CreateDynamicSound(data, node);
    if (made && play)
        made->Play(startArgument, nullptr);
    sound = made;
}

void TXAudio2SoundManager::PlaySoundEx(TSound*& sound, TSoundData* data, TNode* node, i32 idA, f32 valueA,
                                       i32 idB, f32 valueB)
{
    TXAudio2Sound* made = _CreateDynamicSound(data, node);
    if (made)
    {
        // Negative ids are skipped. If either id is SOUND_PARAMETER_NOT_STARTED, the sound stays
        // bound but does not play.
        if (idA >= 0)
            made->SetParameter(idA, valueA);
        if (idB >= 0)
            made->SetParameter(idB, valueB);
        if (idA != SOUND_PARAMETER_NOT_STARTED && idB != SOUND_PARAMETER_NOT_STARTED)
            made->Play(-1, nullptr);
    }
    sound = made;
}

void TXAudio2SoundManager::UpdateNow()
{
    // With t 0 the listener is not moved, and nothing is committed here.
    _UpdateSounds(0.0f);
    _ReleaseFinishedSounds();
}

void TXAudio2SoundManager::PauseAll(u32 pause)
{
    // Covers every record, not only the playing ones.
    for (i32 i = 0; i < m_aSound.GetCount(); ++i)
        if (pause)
            m_aSound[i]->Pause();
        else
            m_aSound[i]->Resume(1);
}

// Linear search; -1 for a null sound (logged) or one not in the array.
i32 TXAudio2SoundManager::_GetSoundIndex(const TSound* sound) const
{
    if (!sound)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, "TXAudio2SoundManager::_GetSoundIndex(): error: ", "null sound.");
        return -1;
    }
    for (i32 i = 0; i < m_aSound.GetCount(); ++i)
        if (m_aSound[i] == sound)
            return i;
    return -1;
}

bool TXAudio2SoundManager::_CanSoundPlay(TSound*)
{
    // The playing list is limited to SOUND_PLAYING_CAPACITY entries; beyond that Play is refused
    // with a log.
    if (m_aPlaying.GetCount() < SOUND_PLAYING_CAPACITY)
        return true;
    TLog::Print(g_pSystemLog, LOG_ERROR, "TXAudio2SoundManager::_CanSoundPlay(): error: ",
                "Maximum number of simultaneous sounds reached.");
    return false;
}

void TXAudio2SoundManager::_OnSoundPlayed(TSound* sound)
{
    const i32 index = _GetSoundIndex(sound);
    if (index < 0)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR,
                    "TXAudio2SoundManager::_OnSoundPlayed(): error: ", "Unknown sound index.");
        return;
    }
    // No duplicate check is made here.
    m_aPlaying.Add(index);
}

void TXAudio2SoundManager::_OnSoundStopped(TSound* sound)
{
    const i32 index = _GetSoundIndex(sound);
    if (index < 0)
        return;
    // The methods are told unless a cluster unload set the suppress flag.
    if (!g_XAudio2.nSuppressNotify)
        for (u32 i = 0; i < m_aMethod.GetCount(); ++i)
            m_aMethod[i]->OnSoundEnded(sound);
    // Removes the first occurrence by shifting the rest down, which keeps the playing order.
    for (u32 i = 0; i < m_aPlaying.GetCount(); ++i)
        if (m_aPlaying[i] == index)
        {
            for (u32 j = i + 1; j < m_aPlaying.GetCount(); ++j)
                m_aPlaying[j - 1] = m_aPlaying[j];
            m_aPlaying.SetCount(m_aPlaying.GetCount() - 1);
            break;
        }
    // The node is dropped so the record no longer follows it once stopped.
    sound->pNode = nullptr;
    _FreeDynamicSound(sound);
}

void TXAudio2SoundManager::_FreeDynamicSound(TSound* sound)
{
    // The index goes back to the free stack with the release of the finished sounds.
    const i32 index = _GetSoundIndex(sound);
    // Only logs; the record itself stays as it is.
    if (index < 0 || index >= m_aSound.GetCount())
        TLog::Print(g_pSystemLog, LOG_ERROR, "TXAudio2SoundManager::_FreeDynamicSound(): error: ",
                    "Tried to free a non-dynamic sound.");
}

TXAudio2Sound* TXAudio2SoundManager::_AllocDynamicSound()
{
    // A record a console command played from its own data is not free while it plays.
    TXAudio2Sound* sound = nullptr;
    // Pops from the top of the stack. A record that is not stopped is dropped from the stack and
    // the next is tried; it comes back when it is released through the finished list.
    while (!sound && m_aFree.GetCount() > 0)
    {
        sound = m_aSound[m_aFree[m_aFree.GetCount() - 1]];
        m_aFree.SetCount(m_aFree.GetCount() - 1);
        if (sound->m_nState != SOUND_STOPPED)
            sound = nullptr;
    }
    if (!sound)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR,
                    "TXAudio2SoundManager::_AllocDynamicSound(): error: ", "No free dynamic sounds left.");
        return nullptr;
    }
    // Each allocation takes the next serial from the shared counter, which is set to 1 when it
    // wraps to 0.
    sound->m_nSerial = ++g_XAudio2.nSerial;
    if (g_XAudio2.nSerial == 0)
        g_XAudio2.nSerial = 1;
    return sound;
}

void TXAudio2SoundManager::_ResetDynamicSounds()
{
    // Only the first SOUND_POOL_CAPACITY records join the pool.
    const i32 count = std::min(m_aSound.GetCount(), static_cast<i32>(SOUND_POOL_CAPACITY));
    if (count < m_aSound.GetCount())
        TLog::Print(g_pSystemLog, LOG_ERROR, "TXAudio2SoundManager::_ResetDynamicSounds(): error: ",
                    "%d sound records beyond the pool of %u left out", m_aSound.GetCount() - count,
                    SOUND_POOL_CAPACITY);
    m_aFree.SetCount(0);
    // Pushed in ascending order, so with three records the stack is [0,1,2] and the first
    // allocation takes record 2.
    for (i32 i = 0; i < count; ++i)
        m_aFree.Add(i);
}

TXAudio2Sound* TXAudio2SoundManager::_CreateDynamicSound(TSoundData* data, TNode* node)
{
    // The null checks come before allocation, so no record leaves the free stack for nothing.
    if (!IsAudioEnabled() || !data)
        return nullptr;
    TXAudio2Sound* sound = _AllocDynamicSound();
    if (sound)
        sound->_Bind(data, node);
    return sound;
}

void TXAudio2SoundManager::_RestartVoices()
{
    // Runs once per restore, since the flag is cleared before the loop; without an engine it waits
    // for a later call.
    if (!(m_nStateFlags & SOUND_STATE_RESTORE_VOICES) || !g_XAudio2.pEngine)
        return;
    m_nStateFlags &= ~SOUND_STATE_RESTORE_VOICES;
    for (u32 i = 0; i < m_aPlaying.GetCount(); ++i)
        m_aSound[m_aPlaying[i]]->_RestartVoice();
}

void TXAudio2SoundManager::_UpdateListener(f32 t)
{
    // A zero step, as from UpdateNow, leaves the listener where it was.
    if (t == 0.0f)
        return;
    TSoundListenerMethods* listener = GetListener();
    TSoundListenerFrame& frame = g_XAudio2.Frame;
    (listener ? listener : &g_XAudio2.DefaultListener)->GetFrame(t, frame);
    X3DAUDIO_LISTENER& heard = g_XAudio2.Listener;
    heard.OrientFront = {frame.Front.x, frame.Front.y, frame.Front.z};
    heard.OrientTop = {frame.Top.x, frame.Top.y, frame.Top.z};
    heard.Position = {frame.Position.x, frame.Position.y, frame.Position.z};
    heard.Velocity = {frame.Velocity.x, frame.Velocity.y, frame.Velocity.z};
    // No cone: the listener hears the same in every direction.
    heard.pCone = nullptr;
}

void TXAudio2SoundManager::_UpdateSounds(f32 t)
{
    _RestartVoices();
    for (u32 i = 0; i < m_aPlaying.GetCount(); ++i)
    {
        const i32 index = m_aPlaying[i];
        TXAudio2Sound* sound = m_aSound[index];
        // The acquire load pairs with the mixer thread setting the finished flag. With audio off
        // every playing sound goes to the finished list, and Contains stops a sound from being
        // added twice while it waits to be released.
        if (!(__atomic_load_n(&sound->m_nFlags, __ATOMIC_ACQUIRE) & SOUND_FINISHED) && IsAudioEnabled())
            sound->_Update(t);
        else if (!Contains(m_aFinished, index))
            m_aFinished.Add(index);
    }
}

void TXAudio2SoundManager::_ReleaseFinishedSounds()
{
    // Every finished sound is released before any index returns to the free stack.
    for (u32 i = 0; i < m_aFinished.GetCount(); ++i)
        m_aSound[m_aFinished[i]]->_Release();
    // Records beyond the pool (played by a console command) do not join it.
    for (u32 i = 0; i < m_aFinished.GetCount(); ++i)
        if (m_aFinished[i] < static_cast<i32>(SOUND_POOL_CAPACITY) && !Contains(m_aFree, m_aFinished[i]))
            m_aFree.Add(m_aFinished[i]);
    // Emptied so the next update finds each sound again from its flags.
    m_aFinished.SetCount(0);
}

void TXAudio2SoundManager::_ApplyVolumeVariables()
{
    // Calls each volume variable's change handler.
    TVariable* const* variables = SoundVolumeVariables();
    for (u32 i = 0; i < SOUND_VOLUME_VARIABLE_COUNT; ++i)
        variables[i]->OnChange();
}
