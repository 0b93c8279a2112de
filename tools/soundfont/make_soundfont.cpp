// Builds the program's fallback General MIDI bank from synthesised waveforms: a few looped and
// decaying samples, one instrument per General MIDI family (all 128 programs of bank 0 map onto
// them) and a drum kit in bank 128. Writes the bank as an .sf2 file and as a C++ source holding
// it as constant data. The output depends on nothing but this file, so every build makes the
// same bytes.
//
// Usage: make_soundfont OUTPUT_SF2 GENERATED_CPP

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

using Bytes = std::vector<std::uint8_t>;

void putU16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
}

void putU32(Bytes& out, std::uint32_t value) {
    putU16(out, value & 0xffff);
    putU16(out, value >> 16);
}

void putName(Bytes& out, std::string_view name) {
    for (std::size_t i = 0; i < 20; ++i)
        out.push_back(i < name.size() && i < 19 ? static_cast<std::uint8_t>(name[i]) : 0);
}

void putChunk(Bytes& out, std::string_view id, const Bytes& body) {
    out.insert(out.end(), id.begin(), id.end());
    putU32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2)
        out.push_back(0);
}

Bytes list(std::string_view type, const Bytes& chunks) {
    Bytes body(type.begin(), type.end());
    body.insert(body.end(), chunks.begin(), chunks.end());
    return body;
}

Bytes zeroTerminated(std::string_view text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    if (bytes.size() % 2)
        bytes.push_back(0);
    return bytes;
}

// A reproducible noise source, so the bank is the same at every build.
class Noise {
  public:
    double next() {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(m_state >> 11) / static_cast<double>(1ull << 53) * 2.0 - 1.0;
    }

  private:
    std::uint64_t m_state = 0x70c3e7eull;
};

struct Sample {
    std::string name;
    std::vector<double> points;
    int sampleRate;
    int rootKey;
    int pitchCorrection = 0; // cents
    bool looped = false;
    std::size_t loopStart = 0, loopEnd = 0;
};

void normalise(std::vector<double>& points, double peak) {
    double max = 0;
    for (double p : points)
        max = std::max(max, std::abs(p));
    if (max > 0)
        for (double& p : points)
            p *= peak / max;
}

// One period of a waveform given by harmonic amplitudes, repeated; 440 Hz at 44000 Hz is exactly
// 100 points a period, so the loop closes without a seam.
Sample harmonicLoop(std::string name, std::vector<double> harmonics) {
    constexpr int period = 100;
    constexpr int periods = 12;
    Sample s{std::move(name), {}, 44000, 69};
    for (int i = 0; i < period * periods; ++i) {
        double v = 0;
        for (std::size_t h = 0; h < harmonics.size(); ++h)
            v += harmonics[h] * std::sin(2 * pi * static_cast<double>(h + 1) * i / period);
        s.points.push_back(v);
    }
    normalise(s.points, 0.8);
    s.looped = true;
    s.loopStart = period;
    s.loopEnd = period * (periods - 1);
    return s;
}

// Karplus-Strong: a burst of noise through a delay line with an averaging filter. The filter
// adds half a point of delay, so a period is 50.5 points (435.6 Hz at 22000 Hz); the pitch
// correction brings it back to A440 and the loop spans whole periods of the quiet tail.
Sample plucked() {
    constexpr int delay = 50;
    const int length = 22000 * 8 / 10;
    Sample s{"plucked", {}, 22000, 69, 17};
    Noise noise;
    // A softened burst: raw noise would set the peak while carrying little of the tone.
    std::vector<double> line(delay);
    double smooth = 0;
    for (double& v : line) {
        smooth += 0.5 * (noise.next() - smooth);
        v = smooth;
    }
    double previous = 0;
    for (int i = 0; i < length; ++i) {
        double current = line[i % delay];
        double out = 0.996 * 0.5 * (current + previous);
        previous = current;
        line[i % delay] = out;
        s.points.push_back(current);
    }
    normalise(s.points, 0.8);
    s.looped = true;
    s.loopEnd = s.points.size() - 16;
    s.loopStart = s.loopEnd - 1010; // 20 periods of 50.5 points
    return s;
}

// A church bell's partials (hum, prime, tierce, quint, nominal and above), the higher ones dying
// sooner. The prime is A440.
Sample bell() {
    struct Partial {
        double ratio, amplitude, decay;
    };
    const Partial partials[] = {{0.5, 0.5, 1.4}, {1.0, 1.0, 1.0},  {1.2, 0.5, 0.8}, {1.5, 0.35, 0.6},
                                {2.0, 0.6, 0.5}, {2.74, 0.3, 0.3}, {4.1, 0.2, 0.2}, {5.4, 0.12, 0.12}};
    const int rate = 22000;
    Sample s{"bell", {}, rate, 69};
    for (int i = 0; i < rate; ++i) {
        double t = static_cast<double>(i) / rate;
        double v = 0;
        for (const Partial& p : partials)
            v += p.amplitude * std::exp(-t / p.decay) * std::sin(2 * pi * 440 * p.ratio * t);
        s.points.push_back(v * std::min(1.0, t / 0.0015));
    }
    normalise(s.points, 0.8);
    return s;
}

Sample kick() {
    const int rate = 22050;
    Sample s{"kick", {}, rate, 60};
    double phase = 0;
    for (int i = 0; i < rate * 35 / 100; ++i) {
        double t = static_cast<double>(i) / rate;
        double frequency = 48 + 110 * std::exp(-t / 0.035);
        phase += 2 * pi * frequency / rate;
        s.points.push_back(std::sin(phase) * std::exp(-t / 0.12) * std::min(1.0, t / 0.001));
    }
    normalise(s.points, 0.9);
    return s;
}

Sample snare() {
    const int rate = 22050;
    Sample s{"snare", {}, rate, 60};
    Noise noise;
    double low = 0;
    for (int i = 0; i < rate * 3 / 10; ++i) {
        double t = static_cast<double>(i) / rate;
        double n = noise.next();
        low += 0.35 * (n - low);
        double body = 0.6 * std::sin(2 * pi * 185 * t) * std::exp(-t / 0.05);
        double rattle = 0.8 * (n - 0.5 * low) * std::exp(-t / 0.08);
        s.points.push_back((body + rattle) * std::min(1.0, t / 0.0008));
    }
    normalise(s.points, 0.9);
    return s;
}

// High-passed noise with a metallic edge from a few inharmonic squares, as hats and cymbals have.
Sample metal(std::string name, double seconds, double decay, double brightness) {
    const int rate = 22050;
    Sample s{std::move(name), {}, rate, 60};
    Noise noise;
    const double tones[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    double previous = 0;
    for (int i = 0; i < static_cast<int>(rate * seconds); ++i) {
        double t = static_cast<double>(i) / rate;
        double n = noise.next();
        double high = n - previous;
        previous = n;
        double ring = 0;
        for (double f : tones)
            ring += std::sin(2 * pi * f * brightness * t) > 0 ? 1 : -1;
        double v = 0.7 * high + 0.04 * ring;
        s.points.push_back(v * std::exp(-t / decay) * std::min(1.0, t / 0.0005));
    }
    normalise(s.points, 0.7);
    return s;
}

enum SampleId {
    sine,
    organ,
    reed,
    strings,
    saw,
    pluck,
    bellSample,
    kickSample,
    snareSample,
    closedHat,
    openHat,
    cymbal
};

std::vector<Sample> makeSamples() {
    std::vector<Sample> samples;
    samples.push_back(harmonicLoop("sine", {1}));
    samples.push_back(harmonicLoop("organ", {1, 0.6, 0.35, 0.25, 0, 0.12, 0, 0.08}));
    samples.push_back(harmonicLoop("reed", {1, 0.05, 0.45, 0.04, 0.28, 0.03, 0.18, 0.02, 0.1}));
    std::vector<double> stringHarmonics, sawHarmonics;
    for (int n = 1; n <= 12; ++n)
        stringHarmonics.push_back(1.0 / n / (1 + (n / 5.0) * (n / 5.0)));
    for (int n = 1; n <= 16; ++n)
        sawHarmonics.push_back(1.0 / n);
    samples.push_back(harmonicLoop("strings", stringHarmonics));
    samples.push_back(harmonicLoop("saw", sawHarmonics));
    samples.push_back(plucked());
    samples.push_back(bell());
    samples.push_back(kick());
    samples.push_back(snare());
    samples.push_back(metal("closed hat", 0.09, 0.025, 1.0));
    samples.push_back(metal("open hat", 0.45, 0.16, 1.0));
    samples.push_back(metal("cymbal", 0.8, 0.35, 1.4));
    return samples;
}

// Generator operators of the SoundFont 2.01 format that the bank uses.
enum Gen : unsigned {
    pan = 17,
    delayVolEnv = 33,
    attackVolEnv = 34,
    holdVolEnv = 35,
    decayVolEnv = 36,
    sustainVolEnv = 37,
    releaseVolEnv = 38,
    instrument = 41,
    keyRange = 43,
    initialAttenuation = 48,
    coarseTune = 51,
    sampleID = 53,
    sampleModes = 54,
    scaleTuning = 56,
    exclusiveClass = 57,
    overridingRootKey = 58,
};

int timecents(double seconds) {
    return static_cast<int>(std::lround(1200 * std::log2(seconds)));
}

struct Envelope {
    double attack = 0.002, hold = 0.001, decay = 1.0;
    int sustain = 0; // centibels below the peak; 1440 decays to silence, 144 dB over the decay time
    double release = 0.2;
    int attenuation = 0;
};

struct GenValue {
    unsigned op;
    int amount;
};

struct Zone {
    int keyLow = 0, keyHigh = 127;
    std::vector<GenValue> gens; // without keyRange and sampleID, which the writer places
    int sample;
};

struct Instrument {
    std::string name;
    std::vector<Zone> zones;
};

Zone melodicZone(int sample, const Envelope& e, bool looped) {
    Zone zone{0, 127, {}, sample};
    zone.gens = {{attackVolEnv, timecents(e.attack)},   {holdVolEnv, timecents(e.hold)},
                 {decayVolEnv, timecents(e.decay)},     {sustainVolEnv, e.sustain},
                 {releaseVolEnv, timecents(e.release)}, {initialAttenuation, e.attenuation},
                 {sampleModes, looped ? 1 : 0}};
    return zone;
}

std::vector<Instrument> makeMelodicInstruments(const std::vector<Sample>& samples) {
    struct Family {
        const char* name;
        int sample;
        Envelope envelope;
    };
    // One row per General MIDI family of eight programs, in program order.
    const Family families[16] = {
        {"Piano", pluck, {0.001, 0.01, 8.0, 1440, 0.35, 0}},
        {"Chromatic perc", bellSample, {0.001, 0.001, 6.0, 1440, 0.8, 0}},
        {"Organ", organ, {0.008, 0.001, 1.0, 0, 0.08, 60}},
        {"Guitar", pluck, {0.001, 0.01, 6.0, 1440, 0.25, 0}},
        {"Bass", pluck, {0.001, 0.02, 6.0, 1440, 0.15, 0}},
        {"Strings", strings, {0.12, 0.001, 1.0, 0, 0.35, 40}},
        {"Ensemble", strings, {0.2, 0.001, 1.0, 0, 0.5, 40}},
        {"Brass", saw, {0.03, 0.05, 0.4, 60, 0.15, 70}},
        {"Reed", reed, {0.02, 0.001, 0.5, 20, 0.1, 50}},
        {"Pipe", sine, {0.04, 0.001, 0.5, 10, 0.15, 20}},
        {"Synth lead", saw, {0.005, 0.001, 0.5, 30, 0.1, 80}},
        {"Synth pad", strings, {0.4, 0.001, 1.0, 0, 1.0, 40}},
        {"Synth effects", organ, {0.3, 0.001, 2.0, 100, 1.2, 70}},
        {"Ethnic", pluck, {0.001, 0.01, 5.0, 1440, 0.25, 0}},
        {"Percussive", bellSample, {0.001, 0.001, 2.5, 1440, 0.3, 0}},
        {"Sound effects", sine, {0.1, 0.001, 1.5, 200, 0.8, 60}},
    };
    std::vector<Instrument> instruments;
    for (const Family& f : families)
        instruments.push_back({f.name, {melodicZone(f.sample, f.envelope, samples[f.sample].looped)}});
    return instruments;
}

// The General MIDI percussion map (keys 27 to 87) on our five drum samples and the bell.
Instrument makeDrumKit() {
    Instrument kit{"Standard kit", {}};
    auto add = [&](int low, int high, int sample, double decay, int attenuation,
                   std::vector<GenValue> extra) {
        Zone zone{low, high, {}, sample};
        zone.gens = {{attackVolEnv, timecents(0.001)},
                     {decayVolEnv, timecents(decay)},
                     {sustainVolEnv, 1440},
                     {releaseVolEnv, timecents(std::min(decay, 0.3))},
                     {initialAttenuation, attenuation}};
        // Drums keep their pitch on every key unless a row asks for tuning.
        bool tuned = false;
        for (const GenValue& g : extra)
            tuned = tuned || g.op == scaleTuning;
        if (!tuned)
            zone.gens.push_back({scaleTuning, 0});
        zone.gens.insert(zone.gens.end(), extra.begin(), extra.end());
        zone.gens.push_back({sampleModes, 0});
        kit.zones.push_back(zone);
    };
    const std::vector<GenValue> tom = {{scaleTuning, 100}, {overridingRootKey, 24}};
    add(27, 34, closedHat, 0.05, 80, {{exclusiveClass, 1}});
    add(35, 36, kickSample, 0.4, 0, {});
    add(37, 37, snareSample, 0.04, 60, {{coarseTune, 7}});
    add(38, 38, snareSample, 0.3, 0, {});
    add(39, 39, snareSample, 0.12, 30, {{coarseTune, 5}});
    add(40, 40, snareSample, 0.25, 0, {{coarseTune, 2}});
    for (int key : {41, 43, 45, 47, 48, 50})
        add(key, key, kickSample, 0.45, 20, tom);
    add(42, 42, closedHat, 0.09, 40, {{exclusiveClass, 1}});
    add(44, 44, closedHat, 0.06, 60, {{exclusiveClass, 1}});
    add(46, 46, openHat, 0.45, 40, {{exclusiveClass, 1}});
    for (int key : {49, 52, 55, 57})
        add(key, key, cymbal, 1.2, 40, {});
    add(51, 51, cymbal, 0.8, 70, {{coarseTune, 4}});
    add(59, 59, cymbal, 0.8, 70, {{coarseTune, 5}});
    add(53, 53, bellSample, 0.5, 80, {{coarseTune, 12}});
    add(54, 54, closedHat, 0.15, 60, {{coarseTune, 3}});
    add(56, 56, bellSample, 0.25, 80, {{coarseTune, 7}});
    add(58, 58, snareSample, 0.4, 80, {{coarseTune, -12}});
    add(60, 66, kickSample, 0.3, 40, {{scaleTuning, 100}, {overridingRootKey, 40}});
    add(67, 68, bellSample, 0.2, 80, {{scaleTuning, 100}, {overridingRootKey, 60}});
    add(69, 70, closedHat, 0.08, 60, {{coarseTune, 5}});
    add(71, 74, sine, 0.3, 80, {{scaleTuning, 100}, {overridingRootKey, 40}});
    add(75, 77, bellSample, 0.08, 60, {{scaleTuning, 100}, {overridingRootKey, 55}});
    add(78, 79, kickSample, 0.2, 60, {{scaleTuning, 100}, {overridingRootKey, 50}});
    add(80, 81, bellSample, 0.9, 80, {{coarseTune, 24}});
    add(82, 87, closedHat, 0.1, 60, {});
    return kit;
}

// The 128 General MIDI program names in short, one per family and position.
std::string presetName(int program) {
    static const char* const families[16] = {
        "Piano", "Chrom perc", "Organ", "Guitar", "Bass",     "Strings", "Ensemble",   "Brass",
        "Reed",  "Pipe",       "Lead",  "Pad",    "Synth FX", "Ethnic",  "Percussive", "Sound FX"};
    char name[32];
    std::snprintf(name, sizeof name, "%s %d", families[program / 8], program % 8 + 1);
    return name;
}

Bytes buildBank() {
    const std::vector<Sample> samples = makeSamples();
    std::vector<Instrument> instruments = makeMelodicInstruments(samples);
    instruments.push_back(makeDrumKit());
    const int drumInstrument = static_cast<int>(instruments.size()) - 1;

    Bytes smpl, shdr;
    for (const Sample& s : samples) {
        const std::uint32_t start = static_cast<std::uint32_t>(smpl.size() / 2);
        for (double p : s.points)
            putU16(smpl, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(p * 32767))));
        for (int i = 0; i < 46; ++i) // the format asks for 46 zero points after each sample
            putU16(smpl, 0);
        const std::uint32_t end = start + static_cast<std::uint32_t>(s.points.size());
        putName(shdr, s.name);
        putU32(shdr, start);
        putU32(shdr, end);
        putU32(shdr, s.looped ? start + static_cast<std::uint32_t>(s.loopStart) : start);
        putU32(shdr, s.looped ? start + static_cast<std::uint32_t>(s.loopEnd) : end - 1);
        putU32(shdr, static_cast<std::uint32_t>(s.sampleRate));
        shdr.push_back(static_cast<std::uint8_t>(s.rootKey));
        shdr.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(s.pitchCorrection)));
        putU16(shdr, 0);
        putU16(shdr, 1); // mono sample
    }
    putName(shdr, "EOS");
    shdr.insert(shdr.end(), 26, 0);

    Bytes inst, ibag, igen;
    int bagIndex = 0, genIndex = 0;
    for (const Instrument& instrumentDef : instruments) {
        putName(inst, instrumentDef.name);
        putU16(inst, static_cast<unsigned>(bagIndex));
        for (const Zone& zone : instrumentDef.zones) {
            putU16(ibag, static_cast<unsigned>(genIndex));
            putU16(ibag, 0);
            ++bagIndex;
            // keyRange must come first and sampleID last.
            putU16(igen, keyRange);
            igen.push_back(static_cast<std::uint8_t>(zone.keyLow));
            igen.push_back(static_cast<std::uint8_t>(zone.keyHigh));
            for (const GenValue& g : zone.gens) {
                putU16(igen, g.op);
                putU16(igen, static_cast<std::uint16_t>(static_cast<std::int16_t>(g.amount)));
            }
            putU16(igen, sampleID);
            putU16(igen, static_cast<unsigned>(zone.sample));
            genIndex += static_cast<int>(zone.gens.size()) + 2;
        }
    }
    putName(inst, "EOI");
    putU16(inst, static_cast<unsigned>(bagIndex));
    putU16(ibag, static_cast<unsigned>(genIndex));
    putU16(ibag, 0);
    putU32(igen, 0);

    struct Preset {
        std::string name;
        int program, bank, instrument;
    };
    std::vector<Preset> presets;
    for (int program = 0; program < 128; ++program)
        presets.push_back({presetName(program), program, 0, program / 8});
    // The kits General MIDI 2 players ask for; all play the one kit.
    for (int program : {0, 8, 16, 24, 25, 32, 40, 48, 56})
        presets.push_back({"Drum kit " + std::to_string(program), program, 128, drumInstrument});

    Bytes phdr, pbag, pgen;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        putName(phdr, presets[i].name);
        putU16(phdr, static_cast<unsigned>(presets[i].program));
        putU16(phdr, static_cast<unsigned>(presets[i].bank));
        putU16(phdr, static_cast<unsigned>(i));
        putU32(phdr, 0);
        putU32(phdr, 0);
        putU32(phdr, 0);
        putU16(pbag, static_cast<unsigned>(i));
        putU16(pbag, 0);
        putU16(pgen, instrument);
        putU16(pgen, static_cast<unsigned>(presets[i].instrument));
    }
    putName(phdr, "EOP");
    putU16(phdr, 0);
    putU16(phdr, 0);
    putU16(phdr, static_cast<unsigned>(presets.size()));
    phdr.insert(phdr.end(), 12, 0);
    putU16(pbag, static_cast<unsigned>(presets.size()));
    putU16(pbag, 0);
    putU32(pgen, 0);
    const Bytes emptyModulators(10, 0);

    Bytes info, version;
    putU16(version, 2);
    putU16(version, 1);
    putChunk(info, "ifil", version);
    putChunk(info, "isng", zeroTerminated("EMU8000"));
    putChunk(info, "INAM", zeroTerminated("Tockmere fallback GM bank"));
    putChunk(info, "ICMT", zeroTerminated("Synthesised waveforms, made at build time"));

    Bytes sdta, pdta;
    putChunk(sdta, "smpl", smpl);
    putChunk(pdta, "phdr", phdr);
    putChunk(pdta, "pbag", pbag);
    putChunk(pdta, "pmod", emptyModulators);
    putChunk(pdta, "pgen", pgen);
    putChunk(pdta, "inst", inst);
    putChunk(pdta, "ibag", ibag);
    putChunk(pdta, "imod", emptyModulators);
    putChunk(pdta, "igen", igen);
    putChunk(pdta, "shdr", shdr);

    Bytes riffBody = list("sfbk", {});
    putChunk(riffBody, "LIST", list("INFO", info));
    putChunk(riffBody, "LIST", list("sdta", sdta));
    putChunk(riffBody, "LIST", list("pdta", pdta));
    Bytes file;
    putChunk(file, "RIFF", riffBody);
    return file;
}

bool writeSource(const std::string& path, const Bytes& bank) {
    std::ofstream out(path, std::ios::binary);
    out << "// Generated by tools/soundfont/make_soundfont.cpp; do not edit.\n"
           "#include <cstddef>\n\n"
           "namespace platform {\n\n"
           "extern const unsigned char embeddedSoundFont[] = {";
    for (std::size_t i = 0; i < bank.size(); ++i)
        out << (i % 24 ? "" : "\n    ") << static_cast<unsigned>(bank[i]) << ',';
    out << "\n};\nextern const std::size_t embeddedSoundFontSize = sizeof(embeddedSoundFont);\n\n"
           "} // namespace platform\n";
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_SF2 GENERATED_CPP\n", argv[0]);
        return 2;
    }
    const Bytes bank = buildBank();
    std::ofstream sf2(argv[1], std::ios::binary);
    sf2.write(reinterpret_cast<const char*>(bank.data()), static_cast<std::streamsize>(bank.size()));
    if (!sf2 || !writeSource(argv[2], bank)) {
        std::fprintf(stderr, "make_soundfont: cannot write the output\n");
        return 1;
    }
    return 0;
}
