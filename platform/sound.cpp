#include "platform/sound.h"

#include <SDL.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

std::uint32_t littleEndian32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16 |
           std::uint32_t(p[0]) << 24;
}

bool hasId(std::span<const unsigned char> bytes, std::uint64_t offset, const char* id) {
    return offset + 4 <= bytes.size() && std::memcmp(bytes.data() + offset, id, 4) == 0;
}

// The first chunk after the header must be a track, and every track must be whole; chunks of
// other kinds after the tracks, and a few stray bytes at the end, are left alone.
bool isMidi(std::span<const unsigned char> bytes) {
    if (bytes.size() < 14 || !hasId(bytes, 0, "MThd") || bigEndian32(bytes.data() + 4) != 6)
        return false;
    std::uint64_t offset = 14;
    bool haveTrack = false;
    while (offset + 8 <= bytes.size() && hasId(bytes, offset, "MTrk")) {
        offset += 8 + std::uint64_t(bigEndian32(bytes.data() + offset + 4));
        if (offset > bytes.size())
            return false;
        haveTrack = true;
    }
    return haveTrack;
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

  private:
    int m_fd;
};

// The device side. Lives on the user-interface thread; while the device is open, SDL's audio
// thread runs the callback, which touches only the mixer (locked inside) and the observer (set
// only while the device is closed).
class SoundDevice {
  public:
    ~SoundDevice() { stop(); }

    bool play(const SoundSource& source, bool loop) {
        stop();
        std::optional<std::vector<unsigned char>> fileBytes;
        std::span<const unsigned char> bytes = source.bytes;
        if (source.isFile()) {
            fileBytes = readSoundFile(source.path);
            if (!fileBytes)
                return false;
            bytes = *fileBytes;
        }
        if (detectSoundKind(bytes) == SoundKind::None)
            return false;
        if (m_mixer == nullptr)
            m_mixer = std::make_unique<SoundMixer>(SoundMixer::defaultSampleRate, m_soundFontPaths);
        if (!m_mixer->play(bytes, loop))
            return false;
        if (!open()) {
            m_mixer->stop();
            return false;
        }
        return true;
    }

    // Closing the device waits for its thread, so nothing renders once it returns; quitting
    // SDL's audio part leaves no thread behind (some back-ends keep one for hot-plugging).
    void stop() {
        if (m_device != 0) {
            SDL_CloseAudioDevice(m_device);
            m_device = 0;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        if (m_mixer != nullptr)
            m_mixer->stop();
    }

    bool isOpen() const { return m_device != 0; }

    void setSoundFontPaths(std::vector<std::string> paths) {
        stop();
        m_mixer.reset();
        m_soundFontPaths = std::move(paths);
    }

    void setObserver(SoundDeviceObserver observer) { m_observer = std::move(observer); }

  private:
    bool open() {
        // SDL must not take over the program's SIGINT and SIGTERM.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tockmere");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        SDL_AudioSpec wanted{};
        wanted.freq = m_mixer->sampleRate();
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 2;
        wanted.samples = 1024;
        wanted.callback = &SoundDevice::fill;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // No changes allowed: SDL converts to whatever the hardware takes, so the mixer keeps one format.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (m_device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        SDL_PauseAudioDevice(m_device, 0);
        return true;
    }

    // Audio thread.
    static void SDLCALL fill(void* userdata, Uint8* stream, int length) {
        auto* device = static_cast<SoundDevice*>(userdata);
        auto* frames = reinterpret_cast<float*>(stream);
        const int count = length / static_cast<int>(2 * sizeof(float));
        device->m_mixer->render(frames, count);
        if (device->m_observer)
            device->m_observer(frames, count);
    }

    SDL_AudioDeviceID m_device = 0;
    std::unique_ptr<SoundMixer> m_mixer;
    std::vector<std::string> m_soundFontPaths = systemSoundFontPaths();
    SoundDeviceObserver m_observer;
};

SoundDevice& soundDevice() {
    static SoundDevice device;
    return device;
}

SoundOutput& testOutput() {
    static SoundOutput output;
    return output;
}

} // namespace

// RIFF chunks are padded to an even length.
std::optional<std::size_t> waveDataChunkOffset(std::span<const unsigned char> bytes) {
    if (bytes.size() < 36 || !hasId(bytes, 0, "RIFF") || !hasId(bytes, 8, "WAVE"))
        return std::nullopt;
    bool haveFormat = false;
    for (std::uint64_t offset = 12; offset + 8 <= bytes.size();) {
        const std::uint64_t size = littleEndian32(bytes.data() + offset + 4);
        const bool whole = offset + 8 + size <= bytes.size();
        if (hasId(bytes, offset, "fmt ")) {
            if (!whole || size < 16)
                return std::nullopt;
            haveFormat = true;
        } else if (hasId(bytes, offset, "data")) {
            // Samples cut short (a recording that was never finished) play as far as they go.
            if (!haveFormat)
                return std::nullopt;
            return static_cast<std::size_t>(offset);
        }
        offset += 8 + size + (size & 1);
    }
    return std::nullopt;
}

SoundKind detectSoundKind(std::span<const unsigned char> bytes) {
    if (waveDataChunkOffset(bytes))
        return SoundKind::Waveform;
    if (isMidi(bytes))
        return SoundKind::Midi;
    return SoundKind::None;
}

std::optional<std::vector<unsigned char>> readSoundFile(const std::string& path) {
    // O_NONBLOCK keeps the open itself from waiting on a FIFO without a writer.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info;
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<std::uint64_t>(info.st_size) > maxSoundFileSize)
        return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break; // the file shrank meanwhile: play what is there
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

bool playSound(const SoundSource& source, bool loop) {
    if (testOutput())
        return testOutput()({SoundCall::Action::Play, source, loop});
    return soundDevice().play(source, loop);
}

void stopAllSounds() {
    if (testOutput()) {
        testOutput()({SoundCall::Action::StopAll, {}, false});
        return;
    }
    soundDevice().stop();
}

bool soundDeviceOpen() {
    return soundDevice().isOpen();
}

void setSoundFontPaths(std::vector<std::string> paths) {
    soundDevice().setSoundFontPaths(std::move(paths));
}

void setSoundOutputForTesting(SoundOutput output) {
    testOutput() = std::move(output);
}

void setSoundDeviceObserver(SoundDeviceObserver observer) {
    soundDevice().setObserver(std::move(observer));
}

SoundRecorder::SoundRecorder() {
    setSoundOutputForTesting([this](const SoundCall& call) {
        m_calls.push_back(call);
        if (m_onCall)
            m_onCall(call);
        return call.action == SoundCall::Action::Play ? m_playResult : true;
    });
}

SoundRecorder::~SoundRecorder() {
    setSoundOutputForTesting({});
}

} // namespace platform
