#include "platform/sound.h"

#include <SDL.h>
#include <fluidsynth.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

namespace platform {

// Our General MIDI bank, generated at build time by tools/soundfont.
extern const unsigned char embeddedSoundFont[];
extern const std::size_t embeddedSoundFontSize;

namespace {

// The name under which our SoundFont loader serves the embedded bank from memory; no file of
// that name is ever opened.
constexpr const char* embeddedBankName = "<tockmere embedded GM bank>";

// FluidSynth would otherwise print its warnings and errors; failures here stay silent.
void silenceFluidSynth() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

// File callbacks for the embedded bank. FluidSynth opens it once for the preset headers and again
// whenever dynamic sample loading needs samples, possibly on the audio thread; every open gets its
// own cursor and the bytes are constant, so that is safe.
struct MemoryFile {
    fluid_long_long_t position = 0;
};

constexpr fluid_long_long_t embeddedSize() {
    return static_cast<fluid_long_long_t>(embeddedSoundFontSize);
}

void* openMemoryFile(const char* filename) {
    if (filename == nullptr || std::strcmp(filename, embeddedBankName) != 0)
        return nullptr;
    return new MemoryFile;
}

int readMemoryFile(void* buffer, fluid_long_long_t count, void* handle) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (count < 0 || count > embeddedSize() - file->position)
        return FLUID_FAILED;
    std::memcpy(buffer, embeddedSoundFont + file->position, static_cast<std::size_t>(count));
    file->position += count;
    return FLUID_OK;
}

int seekMemoryFile(void* handle, fluid_long_long_t offset, int origin) {
    auto* file = static_cast<MemoryFile*>(handle);
    fluid_long_long_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? file->position : embeddedSize();
    if (offset < -base || offset > embeddedSize() - base)
        return FLUID_FAILED;
    file->position = base + offset;
    return FLUID_OK;
}

fluid_long_long_t tellMemoryFile(void* handle) {
    return static_cast<MemoryFile*>(handle)->position;
}

int closeMemoryFile(void* handle) {
    delete static_cast<MemoryFile*>(handle);
    return FLUID_OK;
}

bool isRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int ignoreMidiEvent(void*, fluid_midi_event_t*) {
    return FLUID_OK;
}

std::uint32_t readLittleEndian32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void writeLittleEndian32(unsigned char* p, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}

// A waveform voice: SDL decodes the whole file once (every encoding its WAV loader knows) and an
// audio stream converts it to the mixer's format as it plays. Looping feeds the start again into
// the same stream, so the resampler runs on across the seam and no gap opens.
class WaveVoice {
  public:
    static std::unique_ptr<WaveVoice> decode(std::span<const unsigned char> bytes, bool loop,
                                             int sampleRate) {
        const std::optional<std::size_t> dataChunk = waveDataChunkOffset(bytes);
        if (!dataChunk || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            return nullptr;
        // SDL allocates a data chunk at its declared size before reading it, so a chunk said to run
        // far past the end (an unfinished recording, or a hostile file) would cost gigabytes. Its
        // loader gets a copy whose size says what is really there.
        std::vector<unsigned char> clamped;
        const std::size_t present = bytes.size() - *dataChunk - 8;
        if (readLittleEndian32(bytes.data() + *dataChunk + 4) > present) {
            clamped.assign(bytes.begin(), bytes.end());
            writeLittleEndian32(clamped.data() + *dataChunk + 4, static_cast<std::uint32_t>(present));
            bytes = clamped;
        }
        SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        if (source == nullptr)
            return nullptr;
        auto voice = std::unique_ptr<WaveVoice>(new WaveVoice(loop));
        if (SDL_LoadWAV_RW(source, 1, &voice->m_spec, &voice->m_pcm, &voice->m_length) == nullptr)
            return nullptr;
        // SDL's audio stream miscomputes its buffers for rates far outside what any sound uses.
        if (voice->m_spec.freq < minWaveRate || voice->m_spec.freq > maxWaveRate)
            return nullptr;
        const Uint32 frameSize = SDL_AUDIO_BITSIZE(voice->m_spec.format) / 8 * voice->m_spec.channels;
        if (frameSize == 0)
            return nullptr;
        voice->m_frameSize = frameSize;
        voice->m_length -= voice->m_length % frameSize;
        if (voice->m_length == 0)
            return nullptr;
        voice->m_stream = SDL_NewAudioStream(voice->m_spec.format, voice->m_spec.channels, voice->m_spec.freq,
                                             AUDIO_F32SYS, 2, sampleRate);
        if (voice->m_stream == nullptr)
            return nullptr;
        return voice;
    }

    ~WaveVoice() {
        if (m_stream != nullptr)
            SDL_FreeAudioStream(m_stream);
        SDL_FreeWAV(m_pcm);
    }

    // Audio thread. Adds the next frames to out; ended() once a sound without loop has run out.
    void mixInto(float* out, int frames) {
        const int wanted = frames * 2 * static_cast<int>(sizeof(float));
        while (!m_drained && SDL_AudioStreamAvailable(m_stream) < wanted) {
            if (m_position == m_length) {
                if (m_loop) {
                    m_position = 0;
                } else {
                    SDL_AudioStreamFlush(m_stream);
                    m_drained = true;
                    break;
                }
            }
            const Uint32 chunk = std::min(m_length - m_position, feedFrames * m_frameSize);
            if (SDL_AudioStreamPut(m_stream, m_pcm + m_position, static_cast<int>(chunk)) != 0) {
                m_drained = true;
                break;
            }
            m_position += chunk;
        }
        m_scratch.resize(static_cast<std::size_t>(frames) * 2);
        const int got = std::max(0, SDL_AudioStreamGet(m_stream, m_scratch.data(), wanted));
        const int samples = got / static_cast<int>(sizeof(float));
        for (int i = 0; i < samples; ++i)
            out[i] += m_scratch[static_cast<std::size_t>(i)];
        if (m_drained && got < wanted)
            m_ended = true;
    }

    bool ended() const { return m_ended; }

  private:
    // SDL's resampler drifts within large chunks and steps where the next one starts; small ones
    // keep it within a hair of the ideal curve.
    static constexpr Uint32 feedFrames = 256;
    static constexpr int minWaveRate = 1000;
    static constexpr int maxWaveRate = 384000;

    explicit WaveVoice(bool loop) : m_loop(loop) {}

    bool m_loop;
    SDL_AudioSpec m_spec{};
    Uint8* m_pcm = nullptr; // owned, from SDL's WAV loader
    Uint32 m_length = 0;
    Uint32 m_frameSize = 0;
    Uint32 m_position = 0;
    SDL_AudioStream* m_stream = nullptr;
    std::vector<float> m_scratch;
    bool m_drained = false;
    bool m_ended = false;
};

} // namespace

std::vector<std::string> systemSoundFontPaths() {
    silenceFluidSynth();
    std::vector<std::string> paths;
    if (fluid_settings_t* settings = new_fluid_settings()) {
        char* configured = nullptr;
        if (fluid_settings_dupstr(settings, "synth.default-soundfont", &configured) == FLUID_OK &&
            configured != nullptr && *configured != '\0')
            paths.emplace_back(configured);
        fluid_free(configured);
        delete_fluid_settings(settings);
    }
    // Debian's default-GM links, then where other distributions keep a General MIDI bank.
    for (const char* path :
         {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
          "/usr/share/soundfonts/default.sf2", "/usr/share/soundfonts/default.sf3",
          "/usr/share/soundfonts/FluidR3_GM.sf2", "/usr/share/soundfonts/FluidR3_GM2-2.sf2",
          "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
          "/usr/share/soundfonts/freepats-general-midi.sf2", "/usr/local/share/soundfonts/default.sf2"})
        if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.emplace_back(path);
    return paths;
}

struct SoundMixer::Impl {
    int sampleRate;
    std::vector<std::string> soundFontPaths;

    // Guards everything below: render holds it on the audio thread while play and stop change
    // the voices from the user-interface thread.
    mutable std::mutex mutex;
    std::unique_ptr<WaveVoice> wave;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr; // created at the first MIDI play, kept for the next ones
    fluid_player_t* player = nullptr;
    bool midiLoop = false;
    std::string soundFontInUse;

    std::vector<unsigned char> midiBytes; // our copy, parsed afresh at every pass
    int totalTicks = 0;
    bool passOver = false;

    bool ensureSynth();
    bool loadSoundFont();
    int probeMidiTicks(std::span<const unsigned char> bytes);
    bool startMidi(std::span<const unsigned char> bytes, bool loop);
    bool startPass();
    void renderMidi(float* out, int frames);
    void stopLocked();
};

bool SoundMixer::Impl::ensureSynth() {
    if (synth != nullptr)
        return true;
    silenceFluidSynth();
    settings = new_fluid_settings();
    if (settings == nullptr)
        return false;
    fluid_settings_setnum(settings, "synth.sample-rate", sampleRate);
    // Only the presets a tune selects have their samples in memory.
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    // The player runs inside rendering, on the audio thread, rather than on a timer thread of its
    // own; offline rendering is then exact, and nothing runs while the device is closed.
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    // Keeps the selected programs (and their loaded samples) from one pass of a loop to the next.
    fluid_settings_setint(settings, "player.reset-synth", 0);
    synth = new_fluid_synth(settings);
    if (synth == nullptr)
        return false;
    fluid_sfloader_t* memoryLoader = new_fluid_defsfloader(settings);
    if (memoryLoader != nullptr) {
        fluid_sfloader_set_callbacks(memoryLoader, openMemoryFile, readMemoryFile, seekMemoryFile,
                                     tellMemoryFile, closeMemoryFile);
        fluid_synth_add_sfloader(synth, memoryLoader); // the synth owns it from here
    }
    return loadSoundFont();
}

bool SoundMixer::Impl::loadSoundFont() {
    for (const std::string& path : soundFontPaths) {
        if (isRegularFile(path) && fluid_is_soundfont(path.c_str()) &&
            fluid_synth_sfload(synth, path.c_str(), 1) != FLUID_FAILED) {
            soundFontInUse = path;
            return true;
        }
    }
    if (fluid_synth_sfload(synth, embeddedBankName, 1) == FLUID_FAILED)
        return false;
    soundFontInUse = "embedded";
    return true;
}

// FluidSynth parses a file only when its player first runs, and its players differ between
// versions on files that parse but hold nothing to play: some retry such a file for ever inside
// one render call when looping, some keep "playing" it in silence. So a throwaway player with its
// events discarded runs one block first; the file is taken only if it parsed and lasts.
int SoundMixer::Impl::probeMidiTicks(std::span<const unsigned char> bytes) {
    fluid_player_t* probe = new_fluid_player(synth);
    if (probe == nullptr)
        return 0;
    fluid_player_set_playback_callback(probe, ignoreMidiEvent, nullptr);
    int ticks = 0;
    if (fluid_player_add_mem(probe, bytes.data(), bytes.size()) == FLUID_OK &&
        fluid_player_play(probe) == FLUID_OK) {
        float block[2 * 64];
        fluid_synth_write_float(synth, 64, block, 0, 2, block, 1, 2);
        if (fluid_player_get_status(probe) == FLUID_PLAYER_PLAYING)
            ticks = fluid_player_get_total_ticks(probe);
    }
    delete_fluid_player(probe);
    return ticks;
}

// One pass of the sequence on a fresh player. Looping is ours rather than the player's: a
// player's own loop waits a moment of silence after the last event.
bool SoundMixer::Impl::startPass() {
    player = new_fluid_player(synth);
    if (player == nullptr)
        return false;
    fluid_player_set_loop(player, 1);
    if (fluid_player_add_mem(player, midiBytes.data(), midiBytes.size()) != FLUID_OK ||
        fluid_player_play(player) != FLUID_OK) {
        delete_fluid_player(player);
        player = nullptr;
        return false;
    }
    passOver = false;
    return true;
}

bool SoundMixer::Impl::startMidi(std::span<const unsigned char> bytes, bool loop) {
    if (!ensureSynth())
        return false;
    totalTicks = probeMidiTicks(bytes);
    if (totalTicks <= 0)
        return false;
    midiBytes.assign(bytes.begin(), bytes.end());
    midiLoop = loop;
    return startPass();
}

// Audio thread, in FluidSynth's own block size, so that a new pass starts within 64 frames of
// the end of the last one.
void SoundMixer::Impl::renderMidi(float* out, int frames) {
    constexpr int block = 64;
    for (int done = 0; done < frames; done += block) {
        float* at = out + static_cast<std::ptrdiff_t>(done) * 2;
        const int count = std::min(block, frames - done);
        if (player == nullptr) {
            std::fill(at, at + static_cast<std::ptrdiff_t>(count) * 2, 0.0f);
            continue;
        }
        fluid_synth_write_float(synth, count, at, 0, 2, at, 1, 2);
        if (!passOver && fluid_player_get_current_tick(player) >= totalTicks) {
            passOver = true;
            if (midiLoop) {
                delete_fluid_player(player);
                player = nullptr;
                startPass();
            }
        }
        // Without loop the sound has ended once the last notes have died away.
        if (passOver && fluid_synth_get_active_voice_count(synth) == 0) {
            delete_fluid_player(player);
            player = nullptr;
        }
    }
}

void SoundMixer::Impl::stopLocked() {
    wave.reset();
    if (player != nullptr) {
        fluid_player_stop(player);
        delete_fluid_player(player);
        player = nullptr;
    }
    if (synth != nullptr) {
        fluid_synth_all_sounds_off(synth, -1);
        fluid_synth_system_reset(synth);
    }
    midiBytes.clear();
}

SoundMixer::SoundMixer(int sampleRate, std::vector<std::string> soundFontPaths)
    : m_impl(std::make_unique<Impl>()) {
    m_impl->sampleRate = sampleRate;
    m_impl->soundFontPaths = std::move(soundFontPaths);
}

SoundMixer::~SoundMixer() {
    stop();
    if (m_impl->synth != nullptr)
        delete_fluid_synth(m_impl->synth);
    if (m_impl->settings != nullptr)
        delete_fluid_settings(m_impl->settings);
}

bool SoundMixer::play(std::span<const unsigned char> bytes, bool loop) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->stopLocked();
    switch (detectSoundKind(bytes)) {
    case SoundKind::Waveform:
        m_impl->wave = WaveVoice::decode(bytes, loop, m_impl->sampleRate);
        return m_impl->wave != nullptr;
    case SoundKind::Midi:
        return m_impl->startMidi(bytes, loop);
    case SoundKind::None:
        break;
    }
    return false;
}

void SoundMixer::stop() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->stopLocked();
}

void SoundMixer::render(float* out, int frames) {
    std::lock_guard lock(m_impl->mutex);
    Impl& d = *m_impl;
    if (d.player != nullptr) {
        d.renderMidi(out, frames);
    } else {
        std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    }
    if (d.wave != nullptr) {
        d.wave->mixInto(out, frames);
        if (d.wave->ended())
            d.wave.reset();
    }
    for (float* sample = out; sample != out + static_cast<std::ptrdiff_t>(frames) * 2; ++sample)
        *sample = std::clamp(*sample, -1.0f, 1.0f);
}

bool SoundMixer::sounding() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->wave != nullptr || m_impl->player != nullptr;
}

int SoundMixer::sampleRate() const {
    return m_impl->sampleRate;
}

std::string SoundMixer::soundFontInUse() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->soundFontInUse;
}

} // namespace platform
