/*
 * Drives one sound instance on an XAudio2 source voice. Play checks the data and the manager's
 * admission, then creates the voice with the clip's whole block submitted as one buffer, sending
 * to the reverb and mastering voices, and runs the start script. _Update, given the elapsed time,
 * counts down any start delay, steps the pitch and volume ramps and the fade, and sets the output
 * matrices, through X3DAudio when a node places the sound. It also sets the volume and frequency
 * ratio and starts the voice once. Stop either arms a fade-out, which _Update ends with Stop(1) at
 * silence, or stops at once, and _Release tears the sound down. The flag word changes only through
 * atomic operations.
 */
#include "xaudio2/xaudio2sound.h"

#include "core/math/random.h"
#include "core/system/abort.h"
#include "core/system/log.h"
#include "engine/sound/sounddata.h"
#include "engine/system/node.h"
#include "engine/system/repository.h"
#include "engine/system/script.h"
#include "engine/system/scriptargument.h"
#include "xaudio2/outputmatrix.h"
#include "xaudio2/sounddatablock.h"
#include "xaudio2/soundvariables.h"
#include "xaudio2/xaudio2soundgroup.h"
#include "xaudio2/xaudio2soundmanager.h"
#include "xaudio2/xaudio2state.h"

#include <algorithm>
#include <cmath>

// With no listener set, Tell does nothing.
TSoundCallListener* TXAudio2Sound::s_pCallListener = nullptr;

namespace
{
const char* const kSource = "sources/xaudio2/xaudio2sound";

// The voices may play up to an octave above the clip's rate.
constexpr f32 SOUND_MAX_FREQUENCY_RATIO = 2.0f;
// X3DAudio: no cone; the first two channels of a clip stand left and right of the emitter.
constexpr u32 SOUND_CALCULATE_FLAGS = X3DAUDIO_CALCULATE_MATRIX | X3DAUDIO_CALCULATE_LPF_DIRECT |
                                      X3DAUDIO_CALCULATE_REVERB | X3DAUDIO_CALCULATE_DOPPLER;
constexpr f32 SOUND_LEFT_AZIMUTH = 3.0f * X3DAUDIO_PI / 2.0f;
constexpr f32 SOUND_RIGHT_AZIMUTH = X3DAUDIO_PI / 2.0f;

// SetLevelsWithNode reinterprets the curve points as X3DAudio's, so the sizes must match.
static_assert(sizeof(TSoundCurvePoint) == sizeof(X3DAUDIO_DISTANCE_CURVE_POINT));

// The w component is dropped.
X3DAUDIO_VECTOR Of(const TVector& vector)
{
    return {vector.x, vector.y, vector.z};
}

// A custom curve X3DAudio can read: from distance 0 to 1 in order, finite values, and a
// positive distance scaler.
bool UsableCurve(const TSoundCurvePoint* curve, f32 scaler)
{
    // Writing !(scaler > 0) also rejects a NaN scaler.
    if (!(scaler > 0.0f) || !std::isfinite(scaler) || curve[0].fDistance != 0.0f ||
        curve[SOUND_CURVE_POINTS - 1].fDistance != 1.0f)
        return false;
    for (u32 i = 0; i < SOUND_CURVE_POINTS; ++i)
        if (!std::isfinite(curve[i].fValue) || (i && !(curve[i].fDistance >= curve[i - 1].fDistance)))
            return false;
    return true;
}

void ScaleMatrix(f32 (&matrix)[OUTPUT_MATRIX_SIZE], f32 factor)
{
    for (f32& level : matrix)
        level *= factor;
}
} // namespace

TXAudio2Sound::TXAudio2Sound()
{
    _Reset();
}

void TXAudio2Sound::_Reset()
{
    m_nState = SOUND_STOPPED;
    // By default a sound is released when its fade-out ends. A fade level of 1 and unit ramp
    // targets make a sound with no fades play at full level.
    m_nFlags = SOUND_RELEASE_WHEN_FADED;
    pVoice = nullptr;
    m_PreviousPosition = TVector(0.0f, 0.0f, 0.0f, 1.0f);
    m_EmitterVelocity = TVector(0.0f, 0.0f, 0.0f, 1.0f);
    m_fVelocityTimer = 0.0f;
    m_fStartDelay = 0.0f;
    m_fFadeInTime = 0.0f;
    m_fFadeOutTime = 0.0f;
    m_fFadeLevel = 1.0f;
    m_fReverbSend = 0.5f;
    m_fDirectLevel = 1.0f;
    m_fEffectiveVolume = 1.0f;
    m_fEffectivePitch = 1.0f;
    Volume = {1.0f, 1.0f, 1.0f, 0};
    Pitch = {1.0f, 1.0f, 1.0f, 0};
    m_nSerial = 0;
    pOwner = nullptr;
    pCurve = nullptr;
}

void TXAudio2Sound::ForgetLoadedWords()
{
    pOwner = nullptr;
    pCurve = nullptr;
    pVoice = nullptr;
}

void TXAudio2Sound::_SetFlags(u32 bits)
{
    // Both helpers change bits with atomic read-modify-write, so concurrent flag changes are not
    // lost.
    __atomic_fetch_or(&m_nFlags, bits, __ATOMIC_ACQ_REL);
}

void TXAudio2Sound::_ClearFlags(u32 bits)
{
    __atomic_fetch_and(&m_nFlags, ~bits, __ATOMIC_ACQ_REL);
}

void TXAudio2Sound::Tell(ESoundCall call, i32 id, f32 value)
{
    if (s_pCallListener)
        s_pCallListener->OnSoundCall(this, call, id, value);
}

TSoundParameter* TXAudio2Sound::FindParameter(const TName&)
{
    // Aborts when called. Parameters are set by id through SetParameter.
    __Abort("TXAudio2Sound::FindParameter", kSource, __LINE__, "unimplemented");
}

void TXAudio2Sound::SetParameter(i32 id, f32 value)
{
    // The listener is told before the value applies, also for ids nothing handles.
    Tell(SOUND_CALL_PARAMETER, id, value);
    switch (id)
    {
    case SOUND_PARAMETER_VOLUME:
        Volume.fTarget = value;
        break;
    case SOUND_PARAMETER_VOLUME_NOW:
        // The _NOW variants set current and target together, so there is no ramp.
        Volume.fCurrent = Volume.fTarget = value;
        break;
    case SOUND_PARAMETER_PITCH:
        Pitch.fTarget = value;
        break;
    case SOUND_PARAMETER_PITCH_NOW:
        Pitch.fCurrent = Pitch.fTarget = value;
        break;
    case SOUND_PARAMETER_RANDOM_PITCH:
        if (value != 0.0f)
        {
            // Two draws, each given the value, set the pitch to 1 + up - down. A value of 0 gives
            // exactly 1.
            const f32 up = TRandom::Shared().GetFloat(&value);
            const f32 down = TRandom::Shared().GetFloat(&value);
            Pitch.fCurrent = Pitch.fTarget = (1.0f + up) - down;
        }
        else
            Pitch.fCurrent = Pitch.fTarget = 1.0f;
        break;
    case SOUND_PARAMETER_REVERB_SEND:
        m_fReverbSend = value;
        break;
    case SOUND_PARAMETER_FADE_IN:
        m_fFadeInTime = value;
        // On a sound not playing, the level drops to 0 so Play starts from silence. A playing
        // sound keeps its level.
        if (m_nState != SOUND_PLAYING)
            m_fFadeLevel = 0.0f;
        break;
    case SOUND_PARAMETER_FADE_OUT:
        m_fFadeOutTime = value;
        if (m_nState != SOUND_PLAYING)
            m_fFadeLevel = 1.0f;
        break;
    case SOUND_PARAMETER_DIRECT_LEVEL:
        m_fDirectLevel = value;
        break;
    case SOUND_PARAMETER_START_DELAY:
        m_fStartDelay = value;
        break;
    case SOUND_PARAMETER_FADE_LEVEL:
        m_fFadeLevel = value;
        break;
    case SOUND_PARAMETER_PITCH_RATE:
        // Rates are stored as reciprocals: 0.5 becomes 2.
        Pitch.fRate = 1.0f / value;
        break;
    case SOUND_PARAMETER_VOLUME_RATE:
        Volume.fRate = 1.0f / value;
        break;
    default:
        break;
    }
}

void TXAudio2Sound::SetParameterInt(i32 id, i32 value)
{
    // Only the release flag is taken as an integer. Every other id goes on as a float.
    if (id != SOUND_PARAMETER_RELEASE_FADED)
    {
        SetParameter(id, static_cast<f32>(value));
        return;
    }
    Tell(SOUND_CALL_PARAMETER, id, static_cast<f32>(value));
    if (value)
        _SetFlags(SOUND_RELEASE_WHEN_FADED);
    else
        _ClearFlags(SOUND_RELEASE_WHEN_FADED);
}

void TXAudio2Sound::Play(i32, const TSoundCurvePoint* curve)
{
    Tell(SOUND_CALL_PLAY, 0, 0.0f);
    TXAudio2SoundManager& manager = *g_pXAudio2SoundManager;
    // Without an engine or data, or on a nonzero Require() result, only the listener hears of the
    // call.
    if (!g_XAudio2.pEngine || !pSoundData || pSoundData->Require())
        return;
    // The fade flags are set before the state check, so Play on a sound already playing re-arms
    // the fade-in while keeping its level.
    if (m_fFadeInTime > 0.0f)
    {
        _ClearFlags(SOUND_FADE_BITS);
        _SetFlags(SOUND_FADING_IN);
        // A sound that starts fades in from silence, whatever its fade-out setting (set after the
        // fade-in, as a game sound sets them) left the level at.
        if (m_nState == SOUND_STOPPED)
            m_fFadeLevel = 0.0f;
    }
    // Playing starts only from stopped, with the manager's consent and a voice created, since
    // _CreateVoice returns 0 on success.
    if (m_nState != SOUND_STOPPED || !manager._CanSoundPlay(this) || _CreateVoice())
        return;
    // The curve is checked only with a node, the one case in which SetLevelsWithNode reads it.
    if (curve && pNode && !UsableCurve(curve, m_fCurveDistanceScaler))
    {
        TLog::Print(g_pSystemLog, LOG_WARNING, "TXAudio2Sound::Play(): warning: ",
                    "'%s': custom volume curve unusable: the default curve is used", pSoundData->GetNameText());
        curve = nullptr;
    }
    pCurve = curve;
    const TVector& at = GetMatrix()->aRow[3];
    m_PreviousPosition = pNode ? TVector(at.x, at.y, at.z, 1.0f) : TVector(0.0f, 0.0f, 0.0f, 1.0f);
    m_fVelocityTimer = 0.0f;
    // This sets the levels before the state turns to playing. With t = 0 a start delay does not
    // count down, so such a voice waits.
    _Update(0.0f);
    m_nState = SOUND_PLAYING;
    manager._OnSoundPlayed(this);
    // The start script runs now with the sound as argument 0. The sync-point and end scripts get
    // argument 0 now for their later runs.
    const TVariableValue self = ScriptObjectArgument(this);
    if (pScriptStart)
    {
        pScriptStart->SetArgument(0, self);
        RunScript(pScriptStart);
    }
    if (pScriptSyncPoint)
        pScriptSyncPoint->SetArgument(0, self);
    if (pScriptEnd)
        pScriptEnd->SetArgument(0, self);
}

void TXAudio2Sound::Pause()
{
    if (!g_XAudio2.pEngine || m_nState == SOUND_STOPPED || m_nState == SOUND_PAUSED)
        return;
    m_nState = SOUND_PAUSED;
    // Clearing the started flag tells Resume and _Update that the voice must be started again.
    _ClearFlags(SOUND_VOICE_STARTED);
    if (pVoice)
        pVoice->Stop(0, g_XAudio2.nOperationSet);
}

void TXAudio2Sound::Resume(u32 flag)
{
    // Resuming needs a nonzero flag and a paused sound.
    if (!g_XAudio2.pEngine || m_nState != SOUND_PAUSED || !flag)
        return;
    m_nState = SOUND_PLAYING;
    // Paused inside its start delay: the rest of the delay still holds, and the update starts it.
    if (m_fStartDelay > 0.0f)
        return;
    _SetFlags(SOUND_VOICE_STARTED);
    if (pVoice)
        pVoice->Start(0, g_XAudio2.nOperationSet);
}

void TXAudio2Sound::Stop(u32 immediate)
{
    Tell(SOUND_CALL_STOP, 0, static_cast<f32>(immediate));
    // A sound whose voice is gone (a restore that failed) must still be able to end.
    if (!g_XAudio2.pEngine || m_nState == SOUND_STOPPED)
        return;
    // The fade-out path needs a non-immediate stop, a positive fade-out time and no start delay
    // left, so a sound still waiting stops at once.
    if (!immediate && m_fFadeOutTime > 0.0f && !(m_fStartDelay > 0.0f))
    {
        _ClearFlags(SOUND_FADE_BITS);
        _SetFlags(SOUND_FADING_OUT);
        return;
    }
    if (pVoice)
        pVoice->Stop(0, g_XAudio2.nOperationSet);
    // An immediate stop only stops the voice and marks the sound finished and stopping. _Release
    // destroys the voice.
    _SetFlags(SOUND_FINISHED);
    m_nState = SOUND_STOPPING;
}

void TXAudio2Sound::SignalSyncPoint(i32 value)
{
    if (!pScriptSyncPoint)
        return;
    TVariableValue argument;
    argument.SetInt(value);
    // The sync value goes in argument 1, and Play already set argument 0.
    pScriptSyncPoint->SetArgument(1, argument);
    RunScript(pScriptSyncPoint);
}

void TXAudio2Sound::RunScript(TScript* script)
{
    script->Run(nullptr);
}

void TXAudio2Sound::_Bind(TSoundData* data, TNode* node)
{
    pSoundData = data;
    Volume.fCurrent = Volume.fTarget = data->m_fDefaultVolume;
    if (node)
    {
        pNode = node;
        const TVector& at = node->GetWorldMatrix()->aRow[3];
        // This seeds the previous position so the first velocity is measured from the bound node.
        m_PreviousPosition = TVector(at.x, at.y, at.z, 1.0f);
    }
}

u32 TXAudio2Sound::_CreateVoice()
{
    const char* const error = "TXAudio2Sound::_CreateVoice(): error: ";
    TSoundData& data = *pSoundData;
    // A voice reads the clip while it plays: the block must stay where it is.
    TRepository* repository = data.GetRepository();
    if (!repository || !repository->GetImage())
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, error, "'%s': its block is not held in memory: not played",
                    data.GetNameText());
        return 1;
    }
    TSoundDataBlock block;
    // Read returns null on success, or a reason text that is logged.
    if (const char* why = block.Read(data.GetData(0, 0), data.m_nDataSize))
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, error, "'%s': damaged block (%s): not played", data.GetNameText(),
                    why);
        return 1;
    }
    // Packet-table clips are created without the filter flag and submitted without end-of-stream.
    // Other clips get both.
    const bool packets = (data.m_nFlags & SOUND_DATA_PACKET_TABLE) != 0;
    XAUDIO2_SEND_DESCRIPTOR destinations[2] = {{0, g_XAudio2.pReverbVoice}, {0, g_XAudio2.pMasteringVoice}};
    const XAUDIO2_VOICE_SENDS sends = {2, destinations};
    IXAudio2SourceVoice* voice = nullptr;
    HRESULT result = g_XAudio2.pEngine->CreateSourceVoice(&voice, block.pFormat, packets ? 0 : XAUDIO2_VOICE_USEFILTER,
                                                          SOUND_MAX_FREQUENCY_RATIO, &g_XAudio2.VoiceCallback, &sends);
    if (SUCCEEDED(result))
    {
        XAUDIO2_BUFFER buffer = {};
        buffer.Flags = packets ? 0 : XAUDIO2_END_OF_STREAM;
        buffer.AudioBytes = block.nAudioSize;
        buffer.pAudioData = block.pAudio;
        buffer.LoopCount = (data.m_nFlags & SOUND_DATA_ENDLESS) ? XAUDIO2_LOOP_INFINITE : 0;
        // The voice callback receives this sound as the buffer context.
        buffer.pContext = this;
        // The table holds one 4-byte entry per packet, so its byte size divided by 4 is the packet
        // count.
        const XAUDIO2_BUFFER_WMA table = {block.pPacketTable, block.nPacketTableSize / 4};
        result = voice->SubmitSourceBuffer(&buffer, packets ? &table : nullptr);
        // A voice whose buffer was refused is destroyed, so either failure leaves pVoice untouched
        // and logs once below.
        if (FAILED(result))
            voice->DestroyVoice();
    }
    if (FAILED(result))
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, error, "'%s': no voice [0x%X]: not played", data.GetNameText(),
                    static_cast<u32>(result));
        return 1;
    }
    pVoice = voice;
    return 0;
}

void TXAudio2Sound::DestroyVoice()
{
    if (pVoice)
        pVoice->DestroyVoice();
    pVoice = nullptr;
}

void TXAudio2Sound::_Update(f32 t)
{
    // A paused sound holds still until it is resumed.
    if (m_nState == SOUND_PAUSED)
        return;
    const u32 flags = __atomic_load_n(&m_nFlags, __ATOMIC_ACQUIRE);
    // The delay counts down only before the voice first starts. With a delay of 0.25 and t = 0.1,
    // the third update reaches -0.05, resets it to 0 and carries on in the same update.
    if (!(flags & SOUND_VOICE_STARTED) && pVoice && m_fStartDelay > 0.0f)
    {
        m_fStartDelay -= t;
        if (m_fStartDelay > 0.0f)
            return;
        m_fStartDelay = 0.0f;
    }
    Pitch.Step(t);
    m_fEffectivePitch = Pitch.fCurrent;
    Volume.Step(t);
    m_fEffectiveVolume = Volume.fCurrent;
    const u32 faded = _UpdateFade(t);

    auto* group = static_cast<TXAudio2SoundGroup*>(pSoundData ? pSoundData->pGroup : nullptr);
    // Pitch, volume and fade have already stepped. Without a voice or a group, nothing is applied.
    if (!pVoice || !group)
        return;
    XAUDIO2_VOICE_DETAILS details;
    pVoice->GetVoiceDetails(&details);
    // The ratio is group pitch times sound pitch, times the Doppler factor with a node. For
    // example, 1.2 × 0.9 × 1.05 ≈ 1.134.
    f32 ratio = group->m_fEffectivePitch * m_fEffectivePitch;
    if (pNode)
        ratio *= SetLevelsWithNode(details.InputChannels, t);
    else
        SetLevelsWithoutNode(details.InputChannels);
    const u32 set = g_XAudio2.nOperationSet;
    // Volume is group volume times sound volume times fade level.
    pVoice->SetVolume(group->GetVolume() * m_fEffectiveVolume * m_fFadeLevel, set);
    pVoice->SetFrequencyRatio(ratio, set);
    // A finished fade-out stops the voice at once. Otherwise the voice starts on the first update
    // that gets here.
    if (faded)
        Stop(1);
    else if (!(m_nFlags & SOUND_VOICE_STARTED))
    {
        pVoice->Start(0, set);
        _SetFlags(SOUND_VOICE_STARTED);
    }
}

void TXAudio2Sound::SetLevelsWithoutNode(u32 channels)
{
    const u32 set = g_XAudio2.nOperationSet;
    const u32 outputs = g_XAudio2.GetOutputChannels();
    f32 matrix[OUTPUT_MATRIX_SIZE];
    // The direct matrix is scaled by the direct level and the two-channel reverb matrix by the
    // send. The node path uses neither parameter.
    BuildOutputMatrix(channels, outputs, matrix);
    ScaleMatrix(matrix, m_fDirectLevel);
    pVoice->SetOutputMatrix(g_XAudio2.pMasteringVoice, channels, outputs, matrix, set);
    BuildOutputMatrix(channels, 2, matrix);
    ScaleMatrix(matrix, m_fReverbSend);
    pVoice->SetOutputMatrix(g_XAudio2.pReverbVoice, channels, 2, matrix, set);
}

f32 TXAudio2Sound::SetLevelsWithNode(u32 channels, f32 t)
{
    const TMatrix& world = *pNode->GetWorldMatrix();
    X3DAUDIO_EMITTER emitter = {};
    // The world matrix's rows give the front (row 2), the top (row 1) and the position (row 3).
    emitter.OrientFront = Of(world.aRow[2]);
    emitter.OrientTop = Of(world.aRow[1]);
    emitter.Position = Of(world.aRow[3]);
    emitter.ChannelCount = channels;
    // Channels past the first two get azimuth 0 from zero-filling.
    f32 azimuths[SOUND_DATA_MAX_CHANNELS] = {SOUND_LEFT_AZIMUTH, SOUND_RIGHT_AZIMUTH};
    emitter.pChannelAzimuths = azimuths;
    emitter.DopplerScaler = g_sound_dopplerscale.GetValue().ToFloat();
    X3DAUDIO_DISTANCE_CURVE volumeCurve = {};
    // A custom curve uses the sound's own distance scaler. The default curve uses the global
    // distance scale.
    if (pCurve)
    {
        volumeCurve.pPoints = const_cast<X3DAUDIO_DISTANCE_CURVE_POINT*>(
            reinterpret_cast<const X3DAUDIO_DISTANCE_CURVE_POINT*>(pCurve));
        volumeCurve.PointCount = SOUND_CURVE_POINTS;
        emitter.pVolumeCurve = &volumeCurve;
        emitter.CurveDistanceScaler = m_fCurveDistanceScaler;
    }
    else
        emitter.CurveDistanceScaler = g_sound_distancescale.GetValue().ToFloat();

    // The velocity is measured over at least the update interval; in between it is zero.
    const TVector position(world.aRow[3].x, world.aRow[3].y, world.aRow[3].z, 1.0f);
    m_EmitterVelocity = TVector(0.0f, 0.0f, 0.0f, 1.0f);
    m_fVelocityTimer += t;
    // The movement is averaged over the whole accumulated time. Moving 3 units over 0.3 gives a
    // speed of 10 per unit time.
    if (m_fVelocityTimer > g_sound_updateinterval.GetValue().ToFloat() && m_fVelocityTimer > 0.0f)
    {
        m_EmitterVelocity = TVector::Subtract(position, m_PreviousPosition).Scaled(1.0f / m_fVelocityTimer);
        m_PreviousPosition = position;
        m_fVelocityTimer = 0.0f;
    }
    emitter.Velocity = Of(m_EmitterVelocity);

    const u32 outputs = g_XAudio2.GetOutputChannels();
    f32 coefficients[OUTPUT_MATRIX_SIZE] = {};
    X3DAUDIO_DSP_SETTINGS dsp = {};
    dsp.pMatrixCoefficients = coefficients;
    dsp.SrcChannelCount = channels;
    dsp.DstChannelCount = outputs;
    // Starts at 1 and is written by X3DAudioCalculate, which is asked for Doppler.
    dsp.DopplerFactor = 1.0f;
    X3DAudioCalculate(g_XAudio2.X3DAudio, &g_XAudio2.Listener, &emitter, SOUND_CALCULATE_FLAGS, &dsp);
    const u32 set = g_XAudio2.nOperationSet;
    pVoice->SetOutputMatrix(g_XAudio2.pMasteringVoice, channels, outputs, coefficients, set);
    f32 reverb[OUTPUT_MATRIX_SIZE];
    BuildOutputMatrix(channels, 2, reverb);
    // The reverb level is clamped into 0..1 before scaling the two-channel reverb matrix.
    ScaleMatrix(reverb, std::clamp(dsp.ReverbLevel, 0.0f, 1.0f));
    pVoice->SetOutputMatrix(g_XAudio2.pReverbVoice, channels, 2, reverb, set);
    return dsp.DopplerFactor;
}

u32 TXAudio2Sound::_UpdateFade(f32 t)
{
    const u32 fade = m_nFlags & SOUND_FADE_BITS;
    // Fading out lowers the level by t / fade-out time each update. With a time of 2 and t = 0.5,
    // four updates reach exactly 0 and the fifth goes below, clamps and returns.
    if (fade == SOUND_FADING_OUT)
    {
        // A zero or NaN fade-out time ends the fade and leaves the level as it is.
        if (!(m_fFadeOutTime > 0.0f))
        {
            _ClearFlags(SOUND_FADE_BITS);
            return 0;
        }
        m_fFadeLevel -= t / m_fFadeOutTime;
        if (m_fFadeLevel < 0.0f)
        {
            // The fade bits stay: a sound not released stays silent and playing.
            m_fFadeLevel = 0.0f;
            // This is nonzero only when the sound is released on fading, which makes _Update call
            // Stop(1).
            return m_nFlags & SOUND_RELEASE_WHEN_FADED;
        }
        return 0;
    }
    if (fade == SOUND_FADING_IN)
    {
        if (!(m_fFadeInTime > 0.0f))
            _ClearFlags(SOUND_FADE_BITS);
        else
        {
            m_fFadeLevel += t / m_fFadeInTime;
            // The fade-in rises to 1, then its bits clear.
            if (m_fFadeLevel > 1.0f)
            {
                m_fFadeLevel = 1.0f;
                _ClearFlags(SOUND_FADE_BITS);
            }
        }
    }
    return 0;
}

void TXAudio2Sound::_Release()
{
    // The manager is told first, and the end script runs while the voice still exists. Only then
    // are the voice destroyed, the data dropped and the fields reset.
    _ClearFlags(SOUND_VOICE_STARTED);
    g_pXAudio2SoundManager->_OnSoundStopped(this);
    if (pScriptEnd)
        RunScript(pScriptEnd);
    DestroyVoice();
    pSoundData = nullptr;
    _Reset();
}

void TXAudio2Sound::_RestartVoice()
{
    // Only a sound that had started, whose voice is gone, with data, and for which a new voice is
    // created, goes on.
    if (pVoice || !(m_nFlags & SOUND_VOICE_STARTED) || !pSoundData || _CreateVoice())
        return;
    // A restored voice starts its clip afresh: it fades in as from the engine's start rather than
    // at full level at once. One fading out goes on falling from its level.
    const f32 fadeIn = g_sound_initialfadetime.GetValue().ToFloat();
    if ((m_nFlags & SOUND_FADE_BITS) != SOUND_FADING_OUT && fadeIn > 0.0f)
    {
        m_fFadeInTime = fadeIn;
        m_fFadeLevel = 0.0f;
        _ClearFlags(SOUND_FADE_BITS);
        _SetFlags(SOUND_FADING_IN);
    }
    pVoice->Start(0, g_XAudio2.nOperationSet);
}
