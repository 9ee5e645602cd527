// Bad input is refused with XAUDIO2_E_INVALID_CALL and one error line: formats, buffers,
// matrices, filters, effect parameters, and voices that are still in use or already gone.
#include "platform/xaudio2/xaudio2fx.h"
#include "steppedengine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

namespace
{
// The one refusal code that every failing case in these tests expects.
constexpr HRESULT kBad = XAUDIO2_E_INVALID_CALL;

// The call's result, and that it printed exactly one "xaudio2:" line when it failed.
HRESULT Refused(const std::function<HRESULT()>& call)
{
    ::testing::internal::CaptureStderr();
    // The call runs between the start and end of the capture, so any line it prints lands in
    // printed rather than in the test log.
    const HRESULT result = call();
    const std::string printed = ::testing::internal::GetCapturedStderr();
    if (FAILED(result))
    {
        // rfind with start position 0 can only match at the beginning, so this checks that the
        // output begins with the prefix.
        EXPECT_EQ(printed.rfind("xaudio2: ", 0), 0u) << printed;
        // One newline means one line. For example, "xaudio2: bad format\n" counts 1, while two
        // messages count 2.
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    }
    else
        EXPECT_EQ(printed, "");
    // A success must print nothing at all. Callers compare the returned code against kBad or S_OK.
    return result;
}

// Each test gets a new stepped engine. samples holds 64 values of 100, which is 64 frames for a
// mono voice or 32 frames for a stereo one.
class RefusalsTest : public ::testing::Test
{
protected:
    // Besides checking the code and the error line, Create checks that the out-pointer is filled
    // exactly when creation succeeds.
    HRESULT Create(const WAVEFORMATEX& format)
    {
        IXAudio2SourceVoice* voice = nullptr;
        const HRESULT result = Refused([&] { return stepped.engine->CreateSourceVoice(&voice, &format); });
        EXPECT_EQ(voice != nullptr, SUCCEEDED(result));
        return result;
    }
    // This call is not wrapped in Refused, so it is for setup only: the voice must be created, and
    // any output it prints is not checked.
    IXAudio2SourceVoice* Voice(UINT32 channels = 1)
    {
        IXAudio2SourceVoice* voice = nullptr;
        const WAVEFORMATEX format = Pcm16Format(channels);
        EXPECT_EQ(stepped.engine->CreateSourceVoice(&voice, &format), S_OK);
        return voice;
    }

    TSteppedEngine stepped;
    std::vector<std::int16_t> samples = std::vector<std::int16_t>(64, 100);
};

TEST_F(RefusalsTest, FormatsOutsideWhatTheMixerReadsAreRefused)
{
    // Builds a valid PCM format first, then applies one change, so each case breaks a single rule.
    const auto with = [](UINT32 channels, UINT32 rate, auto change) {
        WAVEFORMATEX format = Pcm16Format(channels, rate);
        change(format);
        return format;
    };
    // A change that does nothing, for the valid stereo baseline.
    const auto same = [](WAVEFORMATEX&) {};
    const struct
    {
        WAVEFORMATEX format;
        HRESULT expected;
    } cases[] = {
        {Pcm16Format(8), S_OK},
        {Pcm16Format(9), kBad},
        {with(1, 44100, [](WAVEFORMATEX& f) { f.nChannels = 0; }), kBad},
        {Pcm16Format(1, 1000), S_OK},   {Pcm16Format(1, 999), kBad},
        {Pcm16Format(1, 200000), S_OK}, {Pcm16Format(1, 200001), kBad},
        {with(2, 44100, [](WAVEFORMATEX& f) { f.wBitsPerSample = 24, f.nBlockAlign = 6; }), kBad},
        {with(2, 44100, [](WAVEFORMATEX& f) { f.wFormatTag = WAVE_FORMAT_IEEE_FLOAT; }), kBad},
        {with(2, 44100, [](WAVEFORMATEX& f) { f.nBlockAlign = 2; }), kBad},
        {with(2, 44100, [](WAVEFORMATEX& f) { f.cbSize = 22; }), S_OK},
        {with(2, 44100, [](WAVEFORMATEX& f) { f.cbSize = 23; }), kBad},
        {with(2, 44100, [](WAVEFORMATEX& f) { f.wFormatTag = WAVE_FORMAT_WMAUDIO2; }), kBad},
        {with(2, 44100, same), S_OK},
    };
    // The channel count and rate are printed with a failure, to show which case broke.
    for (const auto& c : cases)
        EXPECT_EQ(Create(c.format), c.expected) << c.format.nChannels << " " << c.format.nSamplesPerSec;
    // A null format pointer is refused like any bad format.
    EXPECT_EQ(Refused([&] {
                  IXAudio2SourceVoice* voice = nullptr;
                  return stepped.engine->CreateSourceVoice(&voice, nullptr);
              }), kBad);
    // Submix voices run at the mastering voice's rate.
    IXAudio2SubmixVoice* submix = nullptr;
    // A submix at 48,000 Hz is refused because the mastering voice runs at 44,100 Hz.
    EXPECT_EQ(Refused([&] { return stepped.engine->CreateSubmixVoice(&submix, 2, 48000); }), kBad);
    EXPECT_EQ(Refused([&] { return stepped.engine->CreateSubmixVoice(&submix, 2, 44100); }), S_OK);
}

TEST_F(RefusalsTest, BuffersMustBeWholeBlocksWithinTheQueueLimit)
{
    // This voice is used for the WMA and queue-limit checks further down. Each size case below
    // gets its own fresh voice.
    IXAudio2SourceVoice* voice = Voice(2);
    // Voices never started: only the buffers' sizes are read (6 bytes: a frame and a half).
    struct
    {
        UINT32 bytes;
        bool data;
        UINT32 flags;
        HRESULT expected;
    } const cases[] = {{0, true, 0, kBad},    {128, false, 0, kBad},
                       {6, true, 0, kBad},    {128, true, 0x1, kBad},
                       {XAUDIO2_MAX_BUFFER_BYTES, true, 0, S_OK},
                       {XAUDIO2_MAX_BUFFER_BYTES + 4, true, 0, kBad}};
    for (const auto& c : cases)
    {
        // Starts from a valid buffer of samples and overrides one field per case. Stereo 16-bit
        // frames are 4 bytes, so 6 bytes is a frame and a half. The size limit plus 4 stays a
        // whole number of frames and only exceeds the limit.
        XAUDIO2_BUFFER buffer = BufferOf(samples);
        buffer.AudioBytes = c.bytes;
        // A false data flag leaves the size at 128 but makes the pointer null.
        buffer.pAudioData = c.data ? buffer.pAudioData : nullptr;
        buffer.Flags = c.flags;
        // A fresh voice per case keeps buffers accepted in earlier cases from counting toward the
        // queue limit.
        IXAudio2SourceVoice* fresh = Voice(2);
        EXPECT_EQ(Refused([&] { return fresh->SubmitSourceBuffer(&buffer); }), c.expected) << c.bytes;
    }
    EXPECT_EQ(Refused([&] { return voice->SubmitSourceBuffer(nullptr); }), kBad);
    const XAUDIO2_BUFFER buffer = BufferOf(samples);
    // A WMA table without packets is a plain buffer, the first of the queue.
    const UINT32 table[1] = {128};
    // none has a null table and zero packets, while packets has one entry.
    XAUDIO2_BUFFER_WMA none = {nullptr, 0}, packets = {table, 1};
    EXPECT_EQ(Refused([&] { return voice->SubmitSourceBuffer(&buffer, &packets); }), kBad);
    EXPECT_EQ(Refused([&] { return voice->SubmitSourceBuffer(&buffer, &none); }), S_OK);
    // The buffer accepted just above is the first in the queue. Starting at 1 therefore fills the
    // queue exactly to XAUDIO2_MAX_QUEUED_BUFFERS, and the next submit must be refused.
    for (UINT32 i = 1; i < XAUDIO2_MAX_QUEUED_BUFFERS; ++i)
        ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK) << i;
    EXPECT_EQ(Refused([&] { return voice->SubmitSourceBuffer(&buffer); }), kBad);
}

TEST_F(RefusalsTest, RegionsAndLoopCountsStayInsideTheBuffer)
{
    // A mono voice, so the 64 samples are 64 frames. Play 63+1 ends at frame 64 and is accepted,
    // 32+33 reaches 65 and is refused, loop 10+54 ends at 64, and 10+55 overruns.
    IXAudio2SourceVoice* voice = Voice();
    // Play begin and length, loop begin and length, loop count.
    const std::pair<std::array<UINT32, 5>, HRESULT> cases[] = {
        {{63, 1, 0, 0, 0}, S_OK}, {{64, 0, 0, 0, 0}, kBad}, {{32, 33, 0, 0, 0}, kBad},
        {{0, 0, 10, 54, XAUDIO2_MAX_LOOP_COUNT}, S_OK}, {{0, 0, 10, 55, 1}, kBad},
        {{0, 0, 0, 0, XAUDIO2_LOOP_INFINITE}, S_OK}, {{0, 0, 0, 0, 256}, kBad},
        {{0, 0, 4, 4, 0}, kBad}, // a loop region without loops
        // A loop ending where the play region begins lies outside it; one frame more reaches in.
        {{20, 10, 5, 15, 1}, kBad}, {{20, 10, 5, 16, 1}, S_OK}};
    for (const auto& [region, expected] : cases)
    {
        // The loop count is passed to BufferOf as region[4].
        XAUDIO2_BUFFER buffer = BufferOf(samples, region[4]);
        // The four region fields are assigned at once from the first four entries of the case.
        std::tie(buffer.PlayBegin, buffer.PlayLength, buffer.LoopBegin, buffer.LoopLength) =
            std::tie(region[0], region[1], region[2], region[3]);
        EXPECT_EQ(Refused([&] { return voice->SubmitSourceBuffer(&buffer); }), expected) << region[0] << " " << region[3];
    }
}

TEST_F(RefusalsTest, MatricesMustHaveTheVoicesCountsAndADestination)
{
    IXAudio2SourceVoice* voice = Voice(2);
    // Only the first four values are used for a 2-by-2 identity.
    const float levels[16] = {1, 0, 0, 1};
    EXPECT_EQ(Refused([&] { return voice->SetOutputMatrix(stepped.mastering, 2, 2, levels); }), S_OK);
    // A null destination is accepted here because the voice has a single send, to the mastering
    // voice.
    EXPECT_EQ(Refused([&] { return voice->SetOutputMatrix(nullptr, 2, 2, levels); }), S_OK);
    // The source count of 1 does not match this stereo voice.
    EXPECT_EQ(Refused([&] { return voice->SetOutputMatrix(stepped.mastering, 1, 2, levels); }), kBad);
    // The destination count of 6 does not match the stereo mastering voice.
    EXPECT_EQ(Refused([&] { return voice->SetOutputMatrix(stepped.mastering, 2, 6, levels); }), kBad);
    EXPECT_EQ(Refused([&] { return voice->SetOutputMatrix(stepped.mastering, 2, 2, nullptr); }), kBad);
    // One gain at twice XAUDIO2_MAX_VOLUME_LEVEL puts the whole matrix out of range.
    const float huge[4] = {1, 0, 0, 2 * XAUDIO2_MAX_VOLUME_LEVEL};
    EXPECT_EQ(Refused([&] { return voice->SetOutputMatrix(stepped.mastering, 2, 2, huge); }), kBad);
    IXAudio2SourceVoice* other = Voice();
    // other is a source voice, not a destination of voice.
    EXPECT_EQ(Refused([&] { return voice->SetOutputMatrix(other, 2, 1, levels); }), kBad);
    // The mastering voice has no output of its own to set a matrix for.
    EXPECT_EQ(Refused([&] { return stepped.mastering->SetOutputMatrix(nullptr, 2, 2, levels); }), kBad);
    EXPECT_EQ(Refused([&] { return voice->SetVolume(XAUDIO2_MAX_VOLUME_LEVEL); }), S_OK);
    EXPECT_EQ(Refused([&] { return voice->SetVolume(2 * XAUDIO2_MAX_VOLUME_LEVEL); }), kBad);
    // A NaN frequency ratio is refused like an out-of-range one.
    EXPECT_EQ(Refused([&] { return voice->SetFrequencyRatio(std::nanf("")); }), kBad);
}

// Sends: at most 8, flags 0 (the sound code's, so its filters stay off), each to a submix or
// mastering voice, none twice.
TEST_F(RefusalsTest, SendsAndFiltersTheMixerCannotServeAreRefused)
{
    IXAudio2SourceVoice* voice = nullptr;
    const WAVEFORMATEX format = Pcm16Format(1);
    ASSERT_EQ(stepped.engine->CreateSourceVoice(&voice, &format, XAUDIO2_VOICE_USEFILTER), S_OK);
    const XAUDIO2_FILTER_PARAMETERS lowPass = {LowPassFilter, 0.0f, 1.0f};
    EXPECT_EQ(Refused([&] { return voice->SetOutputFilterParameters(stepped.mastering, &lowPass); }), kBad);
    // twice copies nine[0] twice, a duplicate destination. nine[1] to nine[8] are filled below
    // with distinct submixes so that eight or nine sends are all different.
    XAUDIO2_SEND_DESCRIPTOR nine[9] = {{0, stepped.mastering}}, filtered = {XAUDIO2_SEND_USEFILTER, stepped.mastering},
                            flagged = {0x4, stepped.mastering}, toSource = {0, voice}, twice[2] = {nine[0], nine[0]};
    for (UINT32 i = 1; i < 9; ++i)
    {
        IXAudio2SubmixVoice* submix = nullptr;
        // Mono at 44,100 Hz, the mastering voice's rate, so these submixes are valid send targets.
        ASSERT_EQ(stepped.engine->CreateSubmixVoice(&submix, 1, 44100), S_OK);
        nine[i] = {0, submix};
    }
    const std::pair<XAUDIO2_VOICE_SENDS, HRESULT> cases[] = {
        {{8, nine}, S_OK},         {{9, nine}, kBad},     {{1, &filtered}, kBad},
        {{2, twice}, kBad}, {{1, &flagged}, kBad}, {{1, &toSource}, kBad}};
    // Each case creates a new source voice with a maximum frequency ratio of 2 and only the case's
    // sends.
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        IXAudio2SourceVoice* made = nullptr;
        EXPECT_EQ(Refused([&] { return stepped.engine->CreateSourceVoice(&made, &format, 0, 2.0f, nullptr, &cases[i].first); }),
                  cases[i].second) << i;
    }
}

TEST_F(RefusalsTest, EffectParametersMustBeAReverbsInRange)
{
    IUnknown* reverb = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_AudioReverb, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&reverb)),
              S_OK);
    // The reverb starts enabled and has 2 output channels, matching the stereo submix below.
    XAUDIO2_EFFECT_DESCRIPTOR descriptor = {reverb, TRUE, 2};
    const XAUDIO2_EFFECT_CHAIN chain = {1, &descriptor};
    IXAudio2SubmixVoice* submix = nullptr;
    ASSERT_EQ(stepped.engine->CreateSubmixVoice(&submix, 2, 44100, 0, 0, nullptr, &chain), S_OK);
    // A second voice may not share the reverb, nor may a mono voice run it.
    IXAudio2SubmixVoice* sharing = nullptr;
    // The same chain on a second voice is refused because the reverb is already in use.
    EXPECT_EQ(Refused([&] { return stepped.engine->CreateSubmixVoice(&sharing, 2, 44100, 0, 0, nullptr, &chain); }),
              kBad);
    // The test drops its own reference after the submix is made; from here on the effect is
    // reached only by index through the submix.
    reverb->Release();

    XAUDIO2FX_REVERB_PARAMETERS parameters;
    const XAUDIO2FX_REVERB_I3DL2_PARAMETERS cave = XAUDIO2FX_I3DL2_PRESET_CAVE;
    // The cave preset converted to native form gives an in-range baseline to vary.
    ReverbConvertI3DL2ToNative(&cave, &parameters);
    EXPECT_EQ(Refused([&] { return submix->SetEffectParameters(0, &parameters, sizeof(parameters)); }), S_OK);
    // Byte counts other than the struct's own size are refused.
    EXPECT_EQ(Refused([&] { return submix->SetEffectParameters(0, &parameters, 51); }), kBad);
    EXPECT_EQ(Refused([&] { return submix->SetEffectParameters(0, &parameters, 56); }), kBad);
    // The chain has one effect, so index 1 does not exist for either call.
    EXPECT_EQ(Refused([&] { return submix->SetEffectParameters(1, &parameters, sizeof(parameters)); }), kBad);
    EXPECT_EQ(Refused([&] { return submix->EnableEffect(1); }), kBad);
    const XAUDIO2FX_REVERB_PARAMETERS off = {};
    EXPECT_EQ(Refused([&] { return submix->SetEffectParameters(0, &off, sizeof(off)); }), S_OK);

    // Each field at its limit and past it.
    using TReverb = XAUDIO2FX_REVERB_PARAMETERS;
    // Each entry changes one field of a copy of the cave values and gives the expected result, so
    // at most one field is ever out of range.
    const std::pair<void (*)(TReverb&), HRESULT> fields[] = {
        {[](auto& p) { p.WetDryMix = 100.0f; }, S_OK}, {[](auto& p) { p.WetDryMix = 100.5f; }, kBad},
        {[](auto& p) { p.ReflectionsDelay = 300; }, S_OK}, {[](auto& p) { p.ReflectionsDelay = 301; }, kBad},
        {[](auto& p) { p.ReverbDelay = 85; }, S_OK}, {[](auto& p) { p.ReverbDelay = 86; }, kBad},
        {[](auto& p) { p.PositionMatrixRight = 30; }, S_OK}, {[](auto& p) { p.LowEQGain = 13; }, kBad},
        {[](auto& p) { p.EarlyDiffusion = 15; }, S_OK}, {[](auto& p) { p.LateDiffusion = 16; }, kBad},
        {[](auto& p) { p.HighEQGain = 9; }, kBad}, {[](auto& p) { p.RoomFilterMain = 0.5f; }, kBad},
        {[](auto& p) { p.RoomFilterHF = 0.5f; }, kBad}, {[](auto& p) { p.ReflectionsGain = 20.5f; }, kBad},
        {[](auto& p) { p.ReverbGain = 20.0f; }, S_OK}, {[](auto& p) { p.ReverbGain = 20.5f; }, kBad},
        {[](auto& p) { p.DecayTime = std::nanf(""); }, kBad}, {[](auto& p) { p.RoomSize = 101.0f; }, kBad}};
    // The index is printed to show which field's case failed.
    for (size_t i = 0; i < std::size(fields); ++i)
    {
        TReverb changed = parameters;
        fields[i].first(changed);
        EXPECT_EQ(Refused([&] { return submix->SetEffectParameters(0, &changed, sizeof(changed)); }), fields[i].second)
            << i;
    }
}

TEST_F(RefusalsTest, AVoiceOthersSendToStaysAndAGoneVoiceIsNeverTouched)
{
    IXAudio2SourceVoice* voice = Voice();
    ::testing::internal::CaptureStderr();
    // DestroyVoice returns nothing, so its output is captured directly instead of through Refused.
    // The source voice still sends to the mastering voice, so the destroy is refused with one
    // line.
    stepped.mastering->DestroyVoice();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "xaudio2: DestroyVoice: other voices still send to this voice; it stays\n");
    // Held changes of a destroyed voice go with it; the commit finds nothing of it.
    const float levels[2] = {1.0f, 1.0f};
    // Operation set 4 holds both changes until CommitChanges(4).
    EXPECT_EQ(voice->SetOutputMatrix(stepped.mastering, 1, 2, levels, 4), S_OK);
    EXPECT_EQ(voice->SetVolume(0.5f, 4), S_OK);
    voice->DestroyVoice();
    // The voice was destroyed with changes still held; the commit still succeeds.
    EXPECT_EQ(stepped.engine->CommitChanges(4), S_OK);
    // Two passes are mixed with the source gone.
    stepped.Step(2);
    // Nothing sends to the mastering voice any more, so this destroy goes through.
    stepped.mastering->DestroyVoice();
    IXAudio2MasteringVoice* again = nullptr;
    EXPECT_EQ(stepped.engine->CreateMasteringVoice(&again), S_OK);
    // A second mastering voice while one exists is refused.
    EXPECT_EQ(Refused([&] { return stepped.engine->CreateMasteringVoice(&again); }), kBad);
    // The fixture now holds the live mastering voice instead of the destroyed one.
    stepped.mastering = again;
}

// A callback that tries what XAudio2 forbids there.
class TDestroyingCallback : public TCountingCallback
{
public:
    void OnBufferEnd(void* context) override
    {
        // The end is counted before the forbidden destroy is attempted, so the count still shows
        // the callback ran.
        TCountingCallback::OnBufferEnd(context);
        voice->DestroyVoice();
    }
    // Set by the test after Play returns the started voice.
    IXAudio2SourceVoice* voice = nullptr;
};

TEST_F(RefusalsTest, DestroyingAVoiceFromItsCallbackIsRefused)
{
    TDestroyingCallback callback;
    callback.voice = stepped.Play(Pcm16Format(1), BufferOf(samples), &callback);
    ::testing::internal::CaptureStderr();
    // 64 frames fit in one quantum, so the buffer ends, and the callback fires, during this pass.
    stepped.Step(1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "xaudio2: DestroyVoice: called from a voice callback; the voice stays\n");
    EXPECT_EQ(callback.ends.size(), 1u);
    // Another pass with the queue empty, then a destroy from the test itself, outside any
    // callback.
    stepped.Step(1);
    callback.voice->DestroyVoice();
}
} // namespace
