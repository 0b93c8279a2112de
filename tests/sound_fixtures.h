#pragma once

// Small media files built in the tests, so each fixture shows exactly the fault it is about.

#include "platform/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace fixtures {

using Bytes = std::vector<unsigned char>;

inline void putLe(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

inline void putBe(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

inline Bytes text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A RIFF chunk; declaredSize overrides the length written in its header (the body stays as given)
// and pad adds the byte that evens an odd length.
inline Bytes riffChunk(std::string_view id, const Bytes& body, std::int64_t declaredSize = -1,
                       bool pad = true) {
    Bytes out = text(id);
    putLe(out, static_cast<std::uint32_t>(declaredSize < 0 ? body.size() : declaredSize), 4);
    out.insert(out.end(), body.begin(), body.end());
    if (pad && body.size() % 2)
        out.push_back(0);
    return out;
}

inline Bytes wave(const Bytes& chunks) {
    Bytes body = concat({text("WAVE"), chunks});
    return riffChunk("RIFF", body);
}

inline Bytes fmtChunk(int channels, int rate, int bits, int formatTag = 1) {
    Bytes body;
    const int blockAlign = channels * bits / 8;
    putLe(body, static_cast<std::uint32_t>(formatTag), 2);
    putLe(body, static_cast<std::uint32_t>(channels), 2);
    putLe(body, static_cast<std::uint32_t>(rate), 4);
    putLe(body, static_cast<std::uint32_t>(rate * blockAlign), 4);
    putLe(body, static_cast<std::uint32_t>(blockAlign), 2);
    putLe(body, static_cast<std::uint32_t>(bits), 2);
    return riffChunk("fmt ", body);
}

// Interleaved samples in -1..1 as PCM of 8, 16 bits or 32-bit float.
inline Bytes samples(const std::vector<double>& values, int bits) {
    Bytes out;
    for (double v : values) {
        if (bits == 8) {
            out.push_back(static_cast<unsigned char>(std::lround(128 + 127 * v)));
        } else if (bits == 16) {
            putLe(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32767 * v))), 2);
        } else {
            float f = static_cast<float>(v);
            std::uint32_t word;
            std::memcpy(&word, &f, 4);
            putLe(out, word, 4);
        }
    }
    return out;
}

// A cosine of a whole number of cycles, the same on every channel, so that looping it is
// seamless; it starts and ends at its peak, where a gap at the seam could not hide.
inline std::vector<double> sineFrames(int frames, int channels, int cycles, double amplitude = 0.5) {
    std::vector<double> values;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            values.push_back(amplitude * std::cos(2 * std::numbers::pi * cycles * i / frames));
    return values;
}

inline Bytes sineWave(int rate, int channels, int bits, double seconds, double frequency) {
    const int frames = static_cast<int>(rate * seconds);
    const int cycles = static_cast<int>(std::lround(frequency * seconds));
    const int formatTag = bits == 32 ? 3 : 1;
    return wave(concat({fmtChunk(channels, rate, bits, formatTag),
                        riffChunk("data", samples(sineFrames(frames, channels, cycles), bits))}));
}

inline Bytes midiFile(int format, int division, std::initializer_list<Bytes> tracks,
                      int declaredTracks = -1) {
    Bytes out = text("MThd");
    putBe(out, 6, 4);
    putBe(out, static_cast<std::uint32_t>(format), 2);
    putBe(out, static_cast<std::uint32_t>(declaredTracks < 0 ? tracks.size() : declaredTracks), 2);
    putBe(out, static_cast<std::uint32_t>(division), 2);
    for (const Bytes& track : tracks)
        out.insert(out.end(), track.begin(), track.end());
    return out;
}

inline Bytes midiTrack(const Bytes& events, std::int64_t declaredSize = -1) {
    Bytes out = text("MTrk");
    putBe(out, static_cast<std::uint32_t>(declaredSize < 0 ? events.size() : declaredSize), 4);
    out.insert(out.end(), events.begin(), events.end());
    return out;
}

inline const Bytes endOfTrack = {0x00, 0xff, 0x2f, 0x00};

// One piano C major chord lasting half a second at 120 beats a minute (96 ticks a beat).
inline Bytes chordMidi() {
    Bytes events = {0x00, 0xc0, 0x00, 0x00, 0x90, 60,   100,  0x00, 0x90, 64,   100,  0x00, 0x90, 67,
                    100,  0x60, 0x80, 60,   0,    0x00, 0x80, 64,   0,    0x00, 0x80, 67,   0};
    events.insert(events.end(), endOfTrack.begin(), endOfTrack.end());
    return midiFile(0, 96, {midiTrack(events)});
}

inline std::vector<float> render(platform::SoundMixer& mixer, double seconds, int block = 1024) {
    std::vector<float> out(static_cast<std::size_t>(seconds * mixer.sampleRate()) * 2);
    for (std::size_t frame = 0; frame < out.size() / 2; frame += static_cast<std::size_t>(block)) {
        const int frames =
            static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), out.size() / 2 - frame));
        mixer.render(out.data() + frame * 2, frames);
    }
    return out;
}

inline double rms(const float* begin, const float* end) {
    double sum = 0;
    for (const float* p = begin; p != end; ++p)
        sum += double(*p) * *p;
    return begin == end ? 0 : std::sqrt(sum / static_cast<double>(end - begin));
}

inline double rms(const std::vector<float>& v) {
    return rms(v.data(), v.data() + v.size());
}

} // namespace fixtures
