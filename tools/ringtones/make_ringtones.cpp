// Turns the readable tune sources in alarm/tunes/ into one C++ source that holds the built-in
// ringtones as constant byte arrays plus the catalogue table (usage: make_ringtones OUT.cpp TUNE...;
// the catalogue keeps the order of the TUNE arguments).
//
// A tune source is a list of whitespace-separated words; a word starting with '#' begins a comment
// to the end of the line. Header words:
//   name TEXT            catalogue name (the rest of the line)
//   wave RATE            a PCM waveform, mono, 8 bits, RATE samples per second
//   samples N            its length in samples
//   tone AT LEN HZ [HZ2] AMP ATTACK RELEASE   a sine tone from AT for LEN seconds, gliding from HZ
//                        to HZ2, peak AMP (0..1), raised-cosine ramps of ATTACK and RELEASE seconds
//   format 0|1           a Standard MIDI File of that format
//   division N           ticks per quarter note
//   tempo US             initial tempo in microseconds per quarter note (first track, tick 0)
//   time N/D             time signature (first track, tick 0); also the length '|' checks
// Each "track NAME" starts a track (the rest of the line is its name; in format 0 all tracks are
// merged into one, later names as Instrument Name events). The first track is the conductor. Words:
//   channel N (1-16), program N (General MIDI 1-128), volume N, pan N, reverb N (controllers 7, 10, 91),
//   gate P (sounding part of each note in percent, default 90)
// and the music:
//   c4 f#5 bb3 r          pitch (c4 = middle C = 60) or rest, optionally ":DUR"; without it the
//                         previous duration holds. DUR is 1 2 4 8 16 32, dots allowed, '~' ties parts
//   d3+a3+f#4:2.          a chord
//   x'                    a trailing ' plays the note staccato (half its length)
//   v90                   velocity of the following notes
//   T360000               tempo change at this point
//   |                     bar line: checks that whole bars have passed since the last one
//   { ... }N              plays the enclosed words N times (N defaults to 2)
// Every track ends with End of Track at the end of the longest track, so the file loops seamlessly.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct Word {
    std::string text;
    int line;
};

struct Source {
    std::string path;
    std::string name;
    std::map<std::string, std::string> header;
    std::vector<std::vector<std::string>> tones;
    struct Track {
        std::string name;
        std::map<std::string, int> settings;
        std::vector<Word> music;
    };
    std::vector<Track> tracks;
};

struct Failure {
    std::string message;
};

[[noreturn]] void fail(const std::string& path, int line, const std::string& message) {
    throw Failure{path + ":" + std::to_string(line) + ": " + message};
}

int number(const std::string& text, const std::string& path, int line) {
    try {
        size_t used = 0;
        int value = std::stoi(text, &used);
        if (used == text.size())
            return value;
    } catch (...) {
    }
    fail(path, line, "not a number: " + text);
}

std::string restOfLine(std::istringstream& in) {
    std::string text;
    std::getline(in, text);
    text = text.substr(0, text.find(" #"));
    text.erase(0, text.find_first_not_of(" \t"));
    text.erase(text.find_last_not_of(" \t\r") + 1);
    return text;
}

Source readSource(const std::string& path) {
    std::ifstream file(path);
    if (!file)
        throw Failure{path + ": cannot read"};
    Source source{path, {}, {}, {}, {}};
    static const std::vector<std::string> headerWords{"wave",     "samples", "format",
                                                      "division", "tempo",   "time"};
    static const std::vector<std::string> trackWords{"channel", "program", "volume", "pan", "reverb", "gate"};
    std::string text;
    for (int line = 1; std::getline(file, text); ++line) {
        std::istringstream in(text);
        for (std::string word; in >> word && word[0] != '#';) {
            if (word == "name") {
                source.name = restOfLine(in);
            } else if (word == "track") {
                source.tracks.push_back({restOfLine(in), {}, {}});
            } else if (word == "tone") {
                std::vector<std::string> args;
                for (std::string arg; in >> arg;)
                    args.push_back(arg);
                if (args.size() != 6 && args.size() != 7)
                    fail(path, line, "tone wants AT LEN HZ [HZ2] AMP ATTACK RELEASE");
                source.tones.push_back(args);
            } else if (std::find(headerWords.begin(), headerWords.end(), word) != headerWords.end()) {
                if (!(in >> source.header[word]))
                    fail(path, line, word + " wants a value");
            } else if (std::find(trackWords.begin(), trackWords.end(), word) != trackWords.end()) {
                std::string value;
                if (source.tracks.empty() || !(in >> value))
                    fail(path, line, word + " belongs in a track and wants a value");
                source.tracks.back().settings[word] = number(value, path, line);
            } else {
                if (source.tracks.empty())
                    fail(path, line, "music before the first track: " + word);
                source.tracks.back().music.push_back({word, line});
            }
        }
    }
    if (source.name.empty())
        throw Failure{path + ": no name"};
    return source;
}

void put16(Bytes& out, unsigned value) {
    out.push_back(value >> 8 & 0xff);
    out.push_back(value & 0xff);
}
void put32(Bytes& out, uint32_t value) {
    put16(out, value >> 16);
    put16(out, value & 0xffff);
}
void put16le(Bytes& out, unsigned value) {
    out.push_back(value & 0xff);
    out.push_back(value >> 8 & 0xff);
}
void put32le(Bytes& out, uint32_t value) {
    put16le(out, value & 0xffff);
    put16le(out, value >> 16);
}
void putText(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

// The samples are unsigned 8-bit around the 128 midpoint; every tone starts and ends at zero
// amplitude, so the waveform and its loop have no clicks.
Bytes makeWave(const Source& source) {
    const int rate = std::stoi(source.header.at("wave"));
    const int count = std::stoi(source.header.at("samples"));
    std::vector<double> mix(count, 0.0);
    for (const auto& tone : source.tones) {
        std::vector<double> v;
        for (const std::string& arg : tone)
            v.push_back(std::stod(arg));
        if (v.size() == 6)
            v.insert(v.begin() + 3, v[2]);
        const double at = v[0], length = v[1], from = v[2], to = v[3], amp = v[4], attack = v[5],
                     release = v[6];
        const int first = int(std::lround(at * rate)), n = int(std::lround(length * rate));
        if (first < 0 || first + n > count)
            throw Failure{source.path + ": a tone lies outside the samples"};
        double phase = 0;
        for (int i = 0; i < n; ++i) {
            const double t = double(i) / rate;
            double envelope = 1.0;
            if (t < attack)
                envelope = 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack);
            else if (t > length - release)
                envelope = 0.5 - 0.5 * std::cos(std::numbers::pi * std::max(0.0, length - t) / release);
            mix[first + i] += amp * envelope * std::sin(phase);
            phase += 2 * std::numbers::pi * (from + (to - from) * t / length) / rate;
        }
    }
    Bytes out;
    putText(out, "RIFF");
    put32le(out, 36 + count);
    putText(out, "WAVEfmt ");
    put32le(out, 16);
    put16le(out, 1); // PCM
    put16le(out, 1); // mono
    put32le(out, rate);
    put32le(out, rate); // bytes per second
    put16le(out, 1);    // block align
    put16le(out, 8);    // bits per sample
    putText(out, "data");
    put32le(out, count);
    for (double sample : mix)
        out.push_back((unsigned char)std::clamp(std::lround(128 + 127 * sample), 0L, 255L));
    return out;
}

struct Event {
    long tick;
    int order; // at one tick: note-offs first, then metas and controllers, then note-ons
    Bytes bytes;
};

struct TrackEvents {
    std::vector<Event> events;
    long end = 0;
};

int pitchOf(const std::string& text, const std::string& path, int line) {
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
    if (text.size() < 2 || text[0] < 'a' || text[0] > 'g')
        fail(path, line, "not a pitch: " + text);
    int pitch = steps[text[0] - 'a'];
    size_t at = 1;
    if (text[at] == '#' || (text[at] == 'b' && at + 1 < text.size()))
        pitch += text[at++] == '#' ? 1 : -1;
    return pitch + 12 * (number(text.substr(at), path, line) + 1);
}

long durationOf(const std::string& text, int division, const std::string& path, int line) {
    long ticks = 0;
    std::istringstream parts(text);
    for (std::string part; std::getline(parts, part, '~');) {
        const size_t dots = part.size() - part.find_last_not_of('.') - 1;
        const int kind = number(part.substr(0, part.size() - dots), path, line);
        if (kind <= 0 || 4 * division % kind != 0)
            fail(path, line, "bad duration: " + text);
        long value = 4L * division / kind, add = value;
        for (size_t i = 0; i < dots; ++i)
            value += add /= 2;
        ticks += value;
    }
    return ticks;
}

std::vector<Word> expandRepeats(const std::vector<Word>& words, size_t& at, const std::string& path) {
    std::vector<Word> out;
    while (at < words.size()) {
        const Word& word = words[at++];
        if (word.text == "{") {
            const int line = word.line;
            std::vector<Word> body = expandRepeats(words, at, path);
            if (at == 0 || words[at - 1].text[0] != '}')
                fail(path, line, "unclosed {");
            const std::string count = words[at - 1].text.substr(1);
            for (int i = count.empty() ? 2 : number(count, path, line); i > 0; --i)
                out.insert(out.end(), body.begin(), body.end());
        } else if (word.text[0] == '}') {
            return out;
        } else {
            out.push_back(word);
        }
    }
    return out;
}

TrackEvents makeTrack(const Source& source, const Source::Track& track, bool first, long barTicks) {
    const std::string& path = source.path;
    const int division = std::stoi(source.header.at("division"));
    TrackEvents out;
    auto meta = [&](long tick, int type, const Bytes& data) {
        Bytes bytes{0xff, (unsigned char)type, (unsigned char)data.size()};
        bytes.insert(bytes.end(), data.begin(), data.end());
        out.events.push_back({tick, 1, bytes});
    };
    auto tempo = [&](long tick, long us) {
        meta(tick, 0x51,
             {(unsigned char)(us >> 16), (unsigned char)(us >> 8 & 0xff), (unsigned char)(us & 0xff)});
    };
    meta(0, first || source.header.at("format") != "0" ? 0x03 : 0x04,
         Bytes(track.name.begin(), track.name.end()));
    if (first) {
        if (auto time = source.header.find("time"); time != source.header.end()) {
            const int beats = std::stoi(time->second),
                      unit = std::stoi(time->second.substr(time->second.find('/') + 1));
            meta(0, 0x58, {(unsigned char)beats, (unsigned char)std::countr_zero(unsigned(unit)), 24, 8});
        }
        tempo(0, std::stol(source.header.at("tempo")));
    }
    const auto& settings = track.settings;
    const int channel = settings.contains("channel") ? settings.at("channel") - 1 : -1;
    auto channelEvent = [&](long tick, int order, int status, int a, int b) {
        if (channel < 0)
            fail(path, 0, "track " + track.name + " plays notes but has no channel");
        Bytes bytes{(unsigned char)(status | channel), (unsigned char)a};
        if (b >= 0)
            bytes.push_back((unsigned char)b);
        out.events.push_back({tick, order, bytes});
    };
    if (settings.contains("program"))
        channelEvent(0, 1, 0xc0, settings.at("program") - 1, -1);
    for (auto [word, controller] : {std::pair{"volume", 7}, {"pan", 10}, {"reverb", 91}})
        if (settings.contains(word))
            channelEvent(0, 1, 0xb0, controller, settings.at(word));
    const int gate = settings.contains("gate") ? settings.at("gate") : 90;

    size_t at = 0;
    const std::vector<Word> music = expandRepeats(track.music, at, path);
    if (at != track.music.size())
        fail(path, track.music[at - 1].line, "} without {");
    long tick = 0, duration = division, lastBar = -1;
    int velocity = 80;
    for (const Word& word : music) {
        const std::string& text = word.text;
        if (text == "|") {
            if (lastBar >= 0 && (tick == lastBar || (tick - lastBar) % barTicks != 0))
                fail(path, word.line, "bar of " + std::to_string(tick - lastBar) + " ticks");
            lastBar = tick;
        } else if (text[0] == 'v') {
            velocity = number(text.substr(1), path, word.line);
        } else if (text[0] == 'T') {
            tempo(tick, number(text.substr(1), path, word.line));
        } else {
            std::string notes = text;
            const bool staccato = notes.back() == '\'';
            if (staccato)
                notes.pop_back();
            if (const size_t colon = notes.find(':'); colon != std::string::npos) {
                duration = durationOf(notes.substr(colon + 1), division, path, word.line);
                notes.resize(colon);
            }
            if (notes != "r") {
                const long sounding = std::max(1L, duration * (staccato ? 50 : gate) / 100);
                std::istringstream chord(notes);
                for (std::string note; std::getline(chord, note, '+');) {
                    const int pitch = pitchOf(note, path, word.line);
                    channelEvent(tick, 2, 0x90, pitch, velocity);
                    channelEvent(tick + sounding, 0, 0x80, pitch, 64);
                }
            }
            tick += duration;
        }
    }
    out.end = tick;
    return out;
}

void putVariable(Bytes& out, long value) {
    Bytes groups{(unsigned char)(value & 0x7f)};
    while (value >>= 7)
        groups.push_back((unsigned char)(0x80 | (value & 0x7f)));
    out.insert(out.end(), groups.rbegin(), groups.rend());
}

Bytes trackChunk(std::vector<Event> events, long end) {
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return std::tie(a.tick, a.order) < std::tie(b.tick, b.order);
    });
    Bytes body;
    long tick = 0;
    for (const Event& event : events) {
        putVariable(body, event.tick - tick);
        body.insert(body.end(), event.bytes.begin(), event.bytes.end());
        tick = event.tick;
    }
    putVariable(body, std::max(0L, end - tick));
    body.insert(body.end(), {0xff, 0x2f, 0x00});
    Bytes out;
    putText(out, "MTrk");
    put32(out, body.size());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes makeMidi(const Source& source) {
    const int format = std::stoi(source.header.at("format"));
    const int division = std::stoi(source.header.at("division"));
    long barTicks = 4L * division;
    if (auto time = source.header.find("time"); time != source.header.end())
        barTicks = 4L * division * std::stoi(time->second) /
                   std::stoi(time->second.substr(time->second.find('/') + 1));
    std::vector<TrackEvents> tracks;
    long end = 0;
    for (const auto& track : source.tracks) {
        tracks.push_back(makeTrack(source, track, tracks.empty(), barTicks));
        end = std::max(end, tracks.back().end);
    }
    if (format == 0) {
        for (size_t i = 1; i < tracks.size(); ++i)
            tracks[0].events.insert(tracks[0].events.end(), tracks[i].events.begin(), tracks[i].events.end());
        tracks.resize(1);
    }
    Bytes out;
    putText(out, "MThd");
    put32(out, 6);
    put16(out, format);
    put16(out, tracks.size());
    put16(out, division);
    for (const TrackEvents& track : tracks) {
        for (const Event& event : track.events)
            end = std::max(end, event.tick);
        Bytes chunk = trackChunk(track.events, end);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

std::string writeArray(const std::string& id, const Bytes& bytes) {
    std::string text = "constexpr unsigned char " + id + "[" + std::to_string(bytes.size()) + "] = {";
    char hex[16];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(hex, sizeof hex, "%s0x%02x,", i % 16 ? " " : "\n    ", bytes[i]);
        text += hex;
    }
    return text + "\n};\n\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: make_ringtones OUT.cpp TUNE...\n";
        return 2;
    }
    try {
        std::string arrays, table;
        for (int i = 2; i < argc; ++i) {
            const Source source = readSource(argv[i]);
            const std::string id = "media" + std::to_string(i - 1);
            arrays +=
                "// " + source.name + " (" + source.path.substr(source.path.find_last_of('/') + 1) + ")\n";
            arrays += writeArray(id, source.header.contains("wave") ? makeWave(source) : makeMidi(source));
            table += "    {\"" + source.name + "\", " + id + "},\n";
        }
        std::ofstream out(argv[1], std::ios::binary);
        out << "// Generated by tools/ringtones/make_ringtones from alarm/tunes/; do not edit.\n"
               "#include \"alarm/ringtones.h\"\n\n"
               "namespace alarms {\nnamespace {\n\n"
            << arrays << "constexpr Ringtone catalogue[] = {\n"
            << table
            << "};\n\n} // namespace\n\n"
               "std::span<const Ringtone> ringtoneCatalogue() { return catalogue; }\n\n"
               "} // namespace alarms\n";
        if (!out.flush())
            throw Failure{std::string(argv[1]) + ": cannot write"};
    } catch (const Failure& failure) {
        std::cerr << "make_ringtones: " << failure.message << "\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "make_ringtones: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
