// Alarm sound benchmark. For every built-in ringtone (the MIDI ones with the system's SoundFont,
// a 6 MB one and the embedded bank) and for a 60 s 48 kHz stereo 16-bit WAV file it prints the
// medians over several runs of:
//   start    time from startAlarmSound to the first non-silent sample in the device callback
//   return   time startAlarmSound takes to return
//   cpu      process CPU while sounding, in percent of one core (audio thread included)
//   silent   process CPU after stopAlarmSound, in milliseconds per second
//   peak     growth of the peak resident memory from just before the start, in MB
//   offline  cost of rendering with the offline mixer, in percent of real time
// Every run is a fresh child process, so the first MIDI alarm loads its SoundFont as it would
// in the program. The device is SDL's dummy driver unless SDL_AUDIODRIVER says otherwise; it
// calls back at the pace of real time like a sound card.
//
// Usage: sound_bench [RUNS]

#include "alarm/alarm_sound.h"
#include "alarm/ringtones.h"
#include "app/state.h"
#include "platform/sound.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Case {
    std::string label;
    std::string ringtoneName;
    std::string filePath;
    std::vector<std::string> soundFonts;
    std::string fontLabel;
};

struct Figures {
    double startMs = -1, returnMs = 0, cpuPercent = 0, silentMsPerS = 0, peakMb = 0, offlinePercent = 0;
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::string(field).size());
    return 0;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string writeLongWave() {
    const std::string path = "/tmp/tockmere-bench-60s.wav";
    const std::uint32_t rate = 48000, frames = rate * 60, dataBytes = frames * 4;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const auto left = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * t));
        const auto right = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 554.37 * t));
        u16(static_cast<std::uint16_t>(left));
        u16(static_cast<std::uint16_t>(right));
    }
    return path;
}

Figures measure(const Case& c) {
    Figures f;
    platform::setSoundFontPaths(c.soundFonts);
    app::ringtoneName = c.ringtoneName;
    app::ringtoneFilePath = c.filePath;

    std::atomic<bool> heard{false};
    std::atomic<std::int64_t> heardAt{0};
    platform::setSoundDeviceObserver([&](const float* frames, int count) {
        if (heard.load(std::memory_order_relaxed))
            return;
        for (int i = 0; i < 2 * count; ++i)
            if (std::abs(frames[i]) > 1e-4f) {
                heardAt = Clock::now().time_since_epoch().count();
                heard = true;
                return;
            }
    });

    std::ofstream("/proc/self/clear_refs") << "5"; // restart the peak-memory count from here
    const long rssBefore = statusKb("VmRSS:");
    const auto started = Clock::now();
    alarms::startAlarmSound();
    f.returnMs = secondsSince(started) * 1e3;
    while (!heard && secondsSince(started) < 5)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (heard)
        f.startMs = std::chrono::duration<double, std::milli>(Clock::duration(heardAt.load()) -
                                                              started.time_since_epoch())
                        .count();

    const double cpuStart = cpuSeconds();
    const auto sounding = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    f.cpuPercent = (cpuSeconds() - cpuStart) / secondsSince(sounding) * 100;
    alarms::stopAlarmSound();
    f.peakMb = (statusKb("VmHWM:") - rssBefore) / 1024.0;

    const double cpuSilent = cpuSeconds();
    const auto silent = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    f.silentMsPerS = (cpuSeconds() - cpuSilent) * 1e3 / secondsSince(silent);
    platform::setSoundDeviceObserver({});

    // The same sound through the offline mixer, as fast as it renders.
    std::vector<unsigned char> bytes;
    if (!c.filePath.empty()) {
        bytes = platform::readSoundFile(c.filePath).value_or(std::vector<unsigned char>{});
    } else if (const alarms::Ringtone* r = alarms::findRingtone(c.ringtoneName)) {
        bytes.assign(r->bytes.begin(), r->bytes.end());
    }
    platform::SoundMixer mixer(platform::SoundMixer::defaultSampleRate, c.soundFonts);
    if (mixer.play(bytes, true)) {
        constexpr int block = 1024;
        constexpr double seconds = 10;
        std::vector<float> buffer(2 * block);
        const auto renderStart = Clock::now();
        for (int done = 0; done < seconds * mixer.sampleRate(); done += block)
            mixer.render(buffer.data(), block);
        f.offlinePercent = secondsSince(renderStart) / seconds * 100;
    }
    return f;
}

// Runs one measurement in a child process and reads its figures back through a pipe.
bool measureInChild(const Case& c, Figures& f) {
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        Figures result = measure(c);
        [[maybe_unused]] ssize_t written = write(fds[1], &result, sizeof result);
        _exit(0);
    }
    close(fds[1]);
    const bool ok = read(fds[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return ok;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    setenv("SDL_AUDIODRIVER", getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "dummy", 1);

    const std::vector<std::string> system = platform::systemSoundFontPaths();
    const std::string small = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    std::vector<Case> cases;
    for (const alarms::Ringtone& r : alarms::ringtoneCatalogue()) {
        const std::string name(r.name);
        if (platform::detectSoundKind(r.bytes) != platform::SoundKind::Midi) {
            cases.push_back({name, name, "", system, "-"});
            continue;
        }
        cases.push_back({name, name, "", system, "system"});
        cases.push_back({name, name, "", {small}, "6 MB"});
        cases.push_back({name, name, "", {}, "embedded"});
    }
    cases.push_back({"60 s WAV 48k/16/2", "", writeLongWave(), system, "-"});

    const auto installed = std::find_if(system.begin(), system.end(),
                                        [](const std::string& path) { return std::ifstream(path).good(); });
    std::printf("system SoundFont: %s\n", installed == system.end() ? "none (embedded)" : installed->c_str());
    std::printf("medians of %d runs; device: %s\n\n", runs, getenv("SDL_AUDIODRIVER"));
    std::printf("%-20s %-9s %9s %9s %7s %9s %8s %8s\n", "sound", "font", "start ms", "return ms", "cpu %",
                "silent", "peak MB", "offline %");
    for (const Case& c : cases) {
        std::vector<double> start, ret, cpu, silent, peak, offline;
        for (int i = 0; i < runs; ++i) {
            Figures f;
            if (!measureInChild(c, f))
                continue;
            start.push_back(f.startMs);
            ret.push_back(f.returnMs);
            cpu.push_back(f.cpuPercent);
            silent.push_back(f.silentMsPerS);
            peak.push_back(f.peakMb);
            offline.push_back(f.offlinePercent);
        }
        // Chinese names are three bytes a character in UTF-8; pad by characters.
        std::string label = c.label;
        int width = 0;
        for (unsigned char ch : label)
            width += (ch & 0xc0) != 0x80 ? ((ch & 0x80) ? 2 : 1) : 0;
        label.append(static_cast<std::size_t>(std::max(0, 20 - width)), ' ');
        std::printf("%s %-9s %9.1f %9.1f %7.2f %9.2f %8.1f %8.2f\n", label.c_str(), c.fontLabel.c_str(),
                    median(start), median(ret), median(cpu), median(silent), median(peak), median(offline));
        std::fflush(stdout);
    }
    std::remove("/tmp/tockmere-bench-60s.wav");
    return 0;
}
