#include "sound_fixtures.h"

#include "platform/sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace fixtures;
using platform::SoundKind;

Bytes pcmWave(const Bytes& before = {}) {
    return wave(concat({before, fmtChunk(1, 11025, 8), riffChunk("data", samples(sineFrames(64, 1, 4), 8))}));
}

struct DetectionCase {
    const char* what;
    Bytes bytes;
    SoundKind kind;
};

TEST(SoundDetection, DecidesByContentsAlone) {
    const Bytes track = midiTrack(concat({{0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}, endOfTrack}));
    Bytes riff35 = pcmWave();
    riff35.resize(35);
    const std::vector<DetectionCase> cases = {
        {"PCM waveform", pcmWave(), SoundKind::Waveform},
        {"fmt after other chunks", pcmWave(riffChunk("LIST", text("INFOISFT"))), SoundKind::Waveform},
        {"odd-sized chunk with its pad byte", pcmWave(riffChunk("junk", text("abc"))), SoundKind::Waveform},
        {"odd-sized chunk without its pad byte", pcmWave(riffChunk("junk", text("abc"), -1, false)),
         SoundKind::None},
        {"35-byte RIFF", riff35, SoundKind::None},
        {"no data chunk", wave(fmtChunk(1, 11025, 8)), SoundKind::None},
        {"data before fmt", wave(concat({riffChunk("data", text("ab")), fmtChunk(1, 11025, 8)})),
         SoundKind::None},
        {"fmt running past the end", wave(riffChunk("fmt ", Bytes(16), 40)), SoundKind::None},
        {"short fmt", wave(concat({riffChunk("fmt ", Bytes(14)), riffChunk("data", text("ab"))})),
         SoundKind::None},
        {"data running past the end",
         wave(concat({fmtChunk(1, 11025, 8), riffChunk("data", samples(sineFrames(64, 1, 4), 8), 1000)})),
         SoundKind::Waveform},
        {"huge data size", wave(concat({fmtChunk(1, 11025, 8), riffChunk("data", text("ab"), 0xffffffff)})),
         SoundKind::Waveform},
        {"huge chunk before fmt", pcmWave(riffChunk("junk", text("ab"), 0xfffffff0)), SoundKind::None},
        {"RIFF of another type",
         [] {
             Bytes b = pcmWave();
             b[8] = 'A';
             return b;
         }(),
         SoundKind::None},
        {"plain text", text("This is not a sound, just a few words of text."), SoundKind::None},
        {"nothing", {}, SoundKind::None},
        {"MIDI format 0", midiFile(0, 96, {track}), SoundKind::Midi},
        {"MIDI with bytes after the tracks", concat({midiFile(1, 96, {track, track}), {0, 0, 0}}),
         SoundKind::Midi},
        {"MThd of length 7",
         [&] {
             Bytes b = midiFile(0, 96, {track});
             b[7] = 7;
             return b;
         }(),
         SoundKind::None},
        {"MThd without MTrk", midiFile(0, 96, {}), SoundKind::None},
        {"MThd followed by another chunk", midiFile(0, 96, {riffChunk("XFIH", text("ab"))}), SoundKind::None},
        {"truncated MTrk",
         [&] {
             Bytes b = midiFile(0, 96, {track});
             b.resize(b.size() - 3);
             return b;
         }(),
         SoundKind::None},
        {"MTrk of huge size", midiFile(0, 96, {midiTrack(endOfTrack, 0xfffffff0)}), SoundKind::None},
    };
    for (const DetectionCase& c : cases)
        EXPECT_EQ(platform::detectSoundKind(c.bytes), c.kind) << c.what;
}

// Every test here goes through the real device path on SDL's dummy driver, which needs no
// hardware, and with the embedded bank, which needs no installed SoundFont.
class SoundFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        platform::setSoundFontPaths({});
        m_dir = std::filesystem::temp_directory_path() / ("tockmere-sound-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        platform::stopAllSounds();
        platform::setSoundFontPaths(platform::systemSoundFontPaths());
        std::filesystem::remove_all(m_dir);
    }

    std::string write(const std::string& name, const Bytes& bytes) {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::filesystem::path m_dir;
};

int threadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

TEST_F(SoundFiles, PlayByContentsWhateverTheirName) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool plays;
    };
    const std::vector<Case> cases = {
        {"alarm.txt", sineWave(11025, 1, 8, 0.5, 440), true},
        {"tune.wav", chordMidi(), true},
        {"notes.wav", text("RIFF? No, just text that happens to be named like a waveform."), false},
        {"empty.mid", {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::playSound(platform::SoundSource::file(write(c.name, c.bytes)), true), c.plays)
            << c.name;
        EXPECT_EQ(platform::soundDeviceOpen(), c.plays) << c.name;
        platform::stopAllSounds();
    }
}

// Reading such a "file" whole would block the window forever or never end.
TEST_F(SoundFiles, OnlyRegularFilesAreRead) {
    const std::string fifo = (m_dir / "ringtone.fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string openFifo = (m_dir / "held.fifo").string();
    ASSERT_EQ(mkfifo(openFifo.c_str(), 0600), 0);
    const int writer = ::open(openFifo.c_str(), O_RDWR | O_NONBLOCK); // a writer that never writes
    ASSERT_GE(writer, 0);

    for (const std::string& path :
         {fifo, openFifo, std::string("/dev/zero"), m_dir.string(), (m_dir / "deleted.wav").string()}) {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(platform::readSoundFile(path)) << path;
        EXPECT_FALSE(platform::playSound(platform::SoundSource::file(path), true)) << path;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << path;
    }
    ::close(writer);
}

TEST_F(SoundFiles, FileIsReadAtEveryPlayInItsStateThen) {
    const std::string path = write("changing.wav", sineWave(11025, 1, 8, 0.2, 440));
    EXPECT_TRUE(platform::playSound(platform::SoundSource::file(path), true));
    platform::stopAllSounds();
    write("changing.wav", text("overwritten with text"));
    EXPECT_FALSE(platform::playSound(platform::SoundSource::file(path), true));
    std::filesystem::remove(path);
    EXPECT_FALSE(platform::playSound(platform::SoundSource::file(path), true));
}

// The device, its thread and SDL's audio part exist only while a sound plays.
TEST_F(SoundFiles, DeviceIsOpenOnlyWhileSounding) {
    const Bytes wav = sineWave(11025, 1, 8, 0.5, 440);
    const int threadsWhileSilent = threadCount();
    EXPECT_FALSE(platform::soundDeviceOpen());
    ASSERT_TRUE(platform::playSound(platform::SoundSource::memory(wav), true));
    EXPECT_TRUE(platform::soundDeviceOpen());
    EXPECT_GT(threadCount(), threadsWhileSilent);
    platform::stopAllSounds();
    EXPECT_FALSE(platform::soundDeviceOpen());
    EXPECT_EQ(threadCount(), threadsWhileSilent);
    platform::stopAllSounds(); // a second stop is harmless
}

TEST_F(SoundFiles, NoAudioDeviceMeansSilence) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(platform::playSound(platform::SoundSource::memory(sineWave(11025, 1, 8, 0.5, 440)), true));
    EXPECT_FALSE(platform::soundDeviceOpen());
    platform::stopAllSounds();
}

} // namespace
