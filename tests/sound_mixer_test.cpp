#include "sound_fixtures.h"

#include "alarm/ringtones.h"
#include "platform/sound.h"

#include <gtest/gtest.h>

#include <algorithm>

// Offline rendering through the mixer the audio device runs; no device is needed.
namespace {

using namespace fixtures;

constexpr int rate = platform::SoundMixer::defaultSampleRate;
const std::vector<std::string> embeddedOnly = {};

bool isMidi(const alarms::Ringtone& ringtone) {
    return platform::detectSoundKind(ringtone.bytes) == platform::SoundKind::Midi;
}

// The loudness of successive windows of the left channel.
std::vector<double> envelope(const std::vector<float>& out, int windowFrames) {
    std::vector<double> env;
    for (std::size_t frame = 0; frame + windowFrames <= out.size() / 2; frame += windowFrames) {
        double sum = 0;
        for (std::size_t i = frame; i < frame + windowFrames; ++i)
            sum += double(out[2 * i]) * out[2 * i];
        env.push_back(std::sqrt(sum / windowFrames));
    }
    return env;
}

TEST(SoundMixer, EveryBuiltInRingtoneIsAudible) {
    ASSERT_EQ(alarms::ringtoneCatalogue().size(), 6u);
    for (const alarms::Ringtone& ringtone : alarms::ringtoneCatalogue()) {
        for (const std::vector<std::string>& fonts : {platform::systemSoundFontPaths(), embeddedOnly}) {
            if (!isMidi(ringtone) && fonts.empty())
                continue;
            platform::SoundMixer mixer(rate, fonts);
            ASSERT_TRUE(mixer.play(ringtone.bytes, true)) << ringtone.name;
            const std::vector<float> out = render(mixer, 4.0);
            EXPECT_GT(rms(out), 0.003) << ringtone.name << " with " << mixer.soundFontInUse();
            EXPECT_LE(*std::max_element(out.begin(), out.end()), 1.0f);
        }
    }
}

// "布谷鸟" is 10256 samples at 11025 a second: a pass of 0.930 s, repeated with nothing between.
TEST(SoundMixer, CuckooRepeatsAboutOnceASecondWithoutGap) {
    const alarms::Ringtone* cuckoo = alarms::findRingtone("布谷鸟");
    ASSERT_NE(cuckoo, nullptr);
    platform::SoundMixer mixer;
    ASSERT_TRUE(mixer.play(cuckoo->bytes, true));
    const std::vector<float> out = render(mixer, 4.0);
    constexpr int window = rate / 1000;
    const std::vector<double> env = envelope(out, window);

    // The lag (in milliseconds) at which the envelope best matches itself.
    auto similarity = [&](std::size_t lag) {
        double dot = 0, a = 0, b = 0;
        for (std::size_t i = 0; i + lag < env.size(); ++i) {
            dot += env[i] * env[i + lag];
            a += env[i] * env[i];
            b += env[i + lag] * env[i + lag];
        }
        return dot / std::sqrt(a * b);
    };
    std::size_t best = 0;
    for (std::size_t lag = 500; lag <= 1500; ++lag)
        if (best == 0 || similarity(lag) > similarity(best))
            best = lag;
    EXPECT_NEAR(static_cast<double>(best), 930.2, 3.0);
    EXPECT_GT(similarity(best), 0.95);
    EXPECT_GT(similarity(2 * best), 0.95); // the second pass follows the first without a gap
}

// A looped waveform must sound exactly like a file holding the same samples several times over:
// a gap, click or dropped block at the seam shows as a difference. (Comparing against the same
// conversion keeps the resampler's own small errors out of the figure.)
TEST(SoundMixer, LoopedWaveformIsSeamlessInEveryFormat) {
    struct Case {
        int rate, channels, bits;
    };
    for (const Case& c : {Case{11025, 1, 8}, Case{44100, 2, 16}, Case{48000, 1, 16}, Case{22050, 2, 32}}) {
        SCOPED_TRACE(testing::Message()
                     << c.rate << " Hz, " << c.channels << " channels, " << c.bits << " bits");
        const int frames = c.rate / 10;
        const Bytes pass = samples(sineFrames(frames, c.channels, 50), c.bits);
        const Bytes format = fmtChunk(c.channels, c.rate, c.bits, c.bits == 32 ? 3 : 1);
        platform::SoundMixer looped, repeated;
        ASSERT_TRUE(looped.play(wave(concat({format, riffChunk("data", pass)})), true));
        ASSERT_TRUE(repeated.play(
            wave(concat({format, riffChunk("data", concat({pass, pass, pass, pass, pass}))})), false));
        const std::vector<float> loopedOut = render(looped, 0.45, 777);
        const std::vector<float> repeatedOut = render(repeated, 0.45, 1024);
        float largestDifference = 0;
        for (std::size_t i = 0; i < loopedOut.size(); ++i)
            largestDifference = std::max(largestDifference, std::abs(loopedOut[i] - repeatedOut[i]));
        EXPECT_LT(largestDifference, 0.01);
        EXPECT_NEAR(rms(loopedOut), 0.5 / std::sqrt(2.0), 0.03);
    }
}

// An unfinished recording says its samples run on far past the end of the file.
TEST(SoundMixer, WaveformCutShortPlaysWhatIsThere) {
    const Bytes pass = samples(sineFrames(4410, 1, 44), 16);
    platform::SoundMixer mixer;
    ASSERT_TRUE(
        mixer.play(wave(concat({fmtChunk(1, 44100, 16), riffChunk("data", pass, 0xfffffff0)})), false));
    const std::vector<float> out = render(mixer, 0.2);
    EXPECT_NEAR(rms(out.data(), out.data() + 2 * 4000), 0.5 / std::sqrt(2.0), 0.03);
    EXPECT_EQ(rms(out.data() + 2 * 5000, out.data() + out.size()), 0.0);
}

TEST(SoundMixer, StopSilencesTheNextBuffer) {
    for (const Bytes& sound : {sineWave(11025, 1, 8, 0.3, 440), chordMidi()}) {
        platform::SoundMixer mixer(rate, embeddedOnly);
        ASSERT_TRUE(mixer.play(sound, true));
        ASSERT_GT(rms(render(mixer, 0.2)), 0.01);
        mixer.stop();
        EXPECT_FALSE(mixer.sounding());
        std::vector<float> next(2 * 1024, 1.0f);
        mixer.render(next.data(), 1024);
        EXPECT_EQ(rms(next), 0.0);
    }
}

TEST(SoundMixer, SoundWithoutLoopEndsAndLoopedSoundComesBack) {
    for (const Bytes& sound : {sineWave(11025, 1, 8, 0.3, 440), chordMidi()}) {
        platform::SoundMixer once(rate, embeddedOnly);
        ASSERT_TRUE(once.play(sound, false));
        const std::vector<float> onceOut = render(once, 3.0);
        EXPECT_FALSE(once.sounding());
        EXPECT_EQ(rms(onceOut.data() + 2 * rate * 5 / 2, onceOut.data() + onceOut.size()), 0.0);

        // The chord sounds for half a second and its notes ring a little longer; the fixture
        // waveform is 0.3 s. Either way a looped one sounds again in the last half second.
        platform::SoundMixer looped(rate, embeddedOnly);
        ASSERT_TRUE(looped.play(sound, true));
        const std::vector<float> loopedOut = render(looped, 3.0);
        EXPECT_TRUE(looped.sounding());
        EXPECT_GT(rms(loopedOut.data() + 2 * rate * 5 / 2, loopedOut.data() + loopedOut.size()), 0.01);
    }
}

// Sounds that pass the detection but cannot be decoded play nothing. The MIDI cases would make a
// looping FluidSynth player retry for ever inside one render call.
TEST(SoundMixer, UndecodableSoundsStaySilentAndNeverHang) {
    const Bytes note = concat({{0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}, endOfTrack});
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"unknown waveform encoding",
         wave(concat({fmtChunk(1, 11025, 8, 0x1234), riffChunk("data", samples(sineFrames(64, 1, 4), 8))}))},
        {"no samples", wave(concat({fmtChunk(1, 11025, 8), riffChunk("data", {})}))},
        {"zero channels", wave(concat({fmtChunk(0, 11025, 8), riffChunk("data", text("abcd"))}))},
        {"six million samples a second",
         wave(concat({fmtChunk(1, 6007876, 8), riffChunk("data", text("abcd"))}))},
        {"MIDI declaring no tracks", midiFile(0, 96, {midiTrack(note)}, 0)},
        {"MIDI declaring more tracks than it has", midiFile(1, 96, {midiTrack(note)}, 2)},
        {"MIDI with only empty tracks", midiFile(1, 96, {midiTrack({}), midiTrack({})})},
        {"MIDI event without status", midiFile(0, 96, {midiTrack({0x00, 0x3c, 0x64})})},
        {"MIDI with SMPTE timing", midiFile(0, 0xe728, {midiTrack(note)})},
    };
    for (const auto& [what, bytes] : cases) {
        platform::SoundMixer mixer(rate, embeddedOnly);
        EXPECT_FALSE(mixer.play(bytes, true)) << what;
        EXPECT_FALSE(mixer.sounding()) << what;
        EXPECT_EQ(rms(render(mixer, 0.1)), 0.0) << what;
    }
}

// With no SoundFont installed the built-in MIDI tunes still sound, from our embedded bank.
TEST(SoundMixer, MidiSoundsWithTheEmbeddedBankAlone) {
    platform::SoundMixer mixer(rate, {"/nonexistent/default-GM.sf2"});
    ASSERT_TRUE(mixer.play(chordMidi(), true));
    EXPECT_EQ(mixer.soundFontInUse(), "embedded");
    EXPECT_GT(rms(render(mixer, 0.5)), 0.01);

    // Drums on channel 10 come from the kit in bank 128.
    Bytes drums = {0x00, 0x99, 36, 110, 0x00, 0x99, 38, 110, 0x00, 0x99, 42, 110, 0x60, 0x89, 36, 0};
    drums.insert(drums.end(), endOfTrack.begin(), endOfTrack.end());
    ASSERT_TRUE(mixer.play(midiFile(0, 96, {midiTrack(drums)}), false));
    EXPECT_GT(rms(render(mixer, 0.3)), 0.01);
}

} // namespace
