#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Sound output: waveform (RIFF WAVE) and MIDI sounds from memory or from a file, one at a time,
// in the background. Start and stop come from the user-interface thread; the mixing runs on the
// audio device's thread, which is open only while something sounds.
namespace platform {

enum class SoundKind { None, Waveform, Midi };

// Decided by the contents alone. A waveform is at least 36 bytes, "RIFF" at 0, "WAVE" at 8 and a
// "fmt " chunk followed by a "data" chunk in the chunk list from offset 12 (the data may be cut
// short). A MIDI sequence is "MThd" with header length 6 followed by whole "MTrk" chunks.
SoundKind detectSoundKind(std::span<const unsigned char> bytes);

// Where the header of a waveform's "data" chunk starts, or nothing when the bytes hold no waveform.
std::optional<std::size_t> waveDataChunkOffset(std::span<const unsigned char> bytes);

// The whole contents of a regular file, or nothing when it is missing, unreadable, larger than
// maxSoundFileSize or not a regular file (a FIFO, device or directory would block or never end).
inline constexpr std::size_t maxSoundFileSize = 256u << 20;
std::optional<std::vector<unsigned char>> readSoundFile(const std::string& path);

// Bytes in memory (which play only reads; it keeps no reference to them after it returns) or a
// file read whole when playback starts.
struct SoundSource {
    std::span<const unsigned char> bytes;
    std::string path;

    static SoundSource memory(std::span<const unsigned char> bytes) { return {bytes, {}}; }
    static SoundSource file(std::string path) { return {{}, std::move(path)}; }
    bool isFile() const { return !path.empty(); }
};

// Starts the sound in the background and returns whether it started. A sound that plays already
// is replaced. Without an audio device nothing sounds and the result is false; nothing is
// reported either way.
bool playSound(const SoundSource& source, bool loop = false);

// Stops every sound: the MIDI sequence has ended and waveforms are silent when it returns, and
// the audio device is closed. Harmless when nothing plays.
void stopAllSounds();

// Whether the audio device is open, i.e. something was started and not yet stopped.
bool soundDeviceOpen();

// Where MIDI looks for instruments, first to last; the embedded bank is the fallback after them.
// Defaults to systemSoundFontPaths(). An empty list means the embedded bank alone. Takes effect
// at the next MIDI sound; call with nothing playing.
std::vector<std::string> systemSoundFontPaths();
void setSoundFontPaths(std::vector<std::string> paths);

// The mixer the audio device runs, usable without a device by tests and benchmarks. It renders
// interleaved stereo float frames at its sample rate. play and stop may come from any thread;
// render runs on the audio thread (or the caller's, offline). A SoundFont is loaded at the first
// MIDI play, and its samples are read only when a program asks for them.
class SoundMixer {
  public:
    static constexpr int defaultSampleRate = 48000;

    explicit SoundMixer(int sampleRate = defaultSampleRate,
                        std::vector<std::string> soundFontPaths = systemSoundFontPaths());
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // Decodes or parses the bytes (keeping its own copy) and replaces what sounded; returns false
    // and stays silent when they hold no sound it can play.
    bool play(std::span<const unsigned char> bytes, bool loop);
    // Silences everything; the next render is silent.
    void stop();
    // Writes frames * 2 samples.
    void render(float* out, int frames);

    // A sound started and has not ended or been stopped.
    bool sounding() const;
    int sampleRate() const;
    // The file the MIDI instruments came from, "embedded" for our own bank; empty before the
    // first MIDI play.
    std::string soundFontInUse() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// A test seam: while set, playSound and stopAllSounds go to this output instead of the device.
// It runs on the calling thread; what it returns is what playSound returns (stopAll ignores it).
// An empty function restores the device.
struct SoundCall {
    enum class Action { Play, StopAll };
    Action action;
    SoundSource source; // for Play: the bytes point at the caller's data, e.g. a catalogue entry
    bool loop = false;
};
using SoundOutput = std::function<bool(const SoundCall&)>;
void setSoundOutputForTesting(SoundOutput output);

// Records every call while it lives, in order. onCall runs at the moment of each call, so a test
// can note what else was true then (the countdown's state, whether a box is open).
class SoundRecorder {
  public:
    SoundRecorder();
    ~SoundRecorder();
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    const std::vector<SoundCall>& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }
    void setOnCall(std::function<void(const SoundCall&)> onCall) { m_onCall = std::move(onCall); }
    void setPlayResult(bool started) { m_playResult = started; }

  private:
    std::vector<SoundCall> m_calls;
    std::function<void(const SoundCall&)> m_onCall;
    bool m_playResult = true;
};

// A benchmark seam: called on the audio thread after each device buffer is mixed, with the
// interleaved stereo frames it holds. Set it with nothing playing; an empty function removes it.
using SoundDeviceObserver = std::function<void(const float* frames, int count)>;
void setSoundDeviceObserver(SoundDeviceObserver observer);

} // namespace platform
