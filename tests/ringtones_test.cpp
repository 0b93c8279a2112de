#include "alarm/ringtones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::span<const unsigned char>;

uint32_t be(Bytes b, size_t at, int n) {
    uint32_t value = 0;
    for (int i = 0; i < n; ++i)
        value = value << 8 | b[at + i];
    return value;
}
uint32_t le(Bytes b, size_t at, int n) {
    uint32_t value = 0;
    for (int i = n - 1; i >= 0; --i)
        value = value << 8 | b[at + i];
    return value;
}
std::string text(Bytes b, size_t at, size_t n) {
    return {b.begin() + at, b.begin() + at + n};
}

// What a walk through a Standard MIDI File finds; the walk fails the test on malformed data.
struct Smf {
    int format = -1, tracks = 0, division = 0;
    std::map<long, uint32_t> tempos; // tick -> microseconds per quarter note
    long endTick = 0;
    bool everyTrackEnds = true, notesBalanced = true;
    int chunks = 0;
};

long readVariable(Bytes b, size_t& at) {
    long value = 0;
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = b[at++];
        value = value << 7 | (c & 0x7f);
        if (!(c & 0x80))
            return value;
    }
    ADD_FAILURE() << "variable-length quantity longer than 4 bytes";
    return value;
}

Smf readSmf(Bytes b) {
    Smf smf;
    EXPECT_EQ(text(b, 0, 4), "MThd");
    EXPECT_EQ(be(b, 4, 4), 6u);
    smf.format = be(b, 8, 2);
    smf.tracks = be(b, 10, 2);
    smf.division = be(b, 12, 2);
    size_t at = 14;
    while (at < b.size()) {
        EXPECT_EQ(text(b, at, 4), "MTrk");
        const size_t end = at + 8 + be(b, at + 4, 4);
        EXPECT_LE(end, b.size());
        if (end > b.size())
            break;
        ++smf.chunks;
        at += 8;
        long tick = 0;
        unsigned status = 0;
        bool ended = false;
        std::map<int, int> sounding; // channel * 128 + pitch -> open note-ons
        while (at < end && !ended) {
            tick += readVariable(b, at);
            if (b[at] & 0x80)
                status = b[at++];
            if (status == 0xff) {
                const unsigned type = b[at++];
                const long length = readVariable(b, at);
                if (type == 0x51)
                    smf.tempos[tick] = be(b, at, 3);
                ended = type == 0x2f;
                at += length;
            } else if (status == 0xf0 || status == 0xf7) {
                at += readVariable(b, at);
            } else {
                const unsigned kind = status & 0xf0, key = (status & 0x0f) * 128 + b[at];
                if (kind == 0x90 && b[at + 1] > 0)
                    ++sounding[key];
                else if ((kind == 0x80 || kind == 0x90) && --sounding[key] < 0)
                    smf.notesBalanced = false;
                at += kind == 0xc0 || kind == 0xd0 ? 1 : 2;
            }
        }
        for (auto [key, open] : sounding)
            smf.notesBalanced = smf.notesBalanced && open == 0;
        smf.everyTrackEnds = smf.everyTrackEnds && ended && at == end;
        smf.endTick = std::max(smf.endTick, tick);
        at = end;
    }
    return smf;
}

double seconds(const Smf& smf) {
    double total = 0;
    long tick = 0;
    uint32_t tempo = 500000;
    for (auto [at, next] : smf.tempos) {
        total += double(at - tick) * tempo / smf.division / 1e6;
        tick = at;
        tempo = next;
    }
    return total + double(smf.endTick - tick) * tempo / smf.division / 1e6;
}

TEST(RingtonesTest, CatalogueListsTheSixNamesInDialogOrder) {
    const std::vector<std::string_view> names{"布谷鸟", "嘀嘀嘀",     "蓝色多瑙河",
                                              "中国",   "多瑙河之波", "新年钟声"};
    const auto catalogue = alarms::ringtoneCatalogue();
    ASSERT_EQ(catalogue.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(catalogue[i].name, names[i]);
        EXPECT_EQ(alarms::findRingtone(names[i]), &catalogue[i]);
    }
    EXPECT_EQ(alarms::findRingtone("布谷鸟 "), nullptr);
    EXPECT_EQ(alarms::findRingtone(""), nullptr);
}

struct WaveRow {
    std::string_view name;
    uint32_t sampleBytes, totalBytes;
};

TEST(RingtonesTest, WaveformsAreMono8BitPcmWithoutClicks) {
    const WaveRow rows[] = {{"布谷鸟", 10256, 10300}, {"嘀嘀嘀", 22463, 22507}};
    for (const WaveRow& row : rows) {
        SCOPED_TRACE(row.name);
        const alarms::Ringtone* ringtone = alarms::findRingtone(row.name);
        ASSERT_NE(ringtone, nullptr);
        const Bytes b = ringtone->bytes;
        ASSERT_EQ(b.size(), row.totalBytes);
        EXPECT_EQ(text(b, 0, 4), "RIFF");
        EXPECT_EQ(le(b, 4, 4), row.totalBytes - 8);
        EXPECT_EQ(text(b, 8, 8), "WAVEfmt ");
        EXPECT_EQ(le(b, 16, 4), 16u);
        EXPECT_EQ(le(b, 20, 2), 1u);     // PCM
        EXPECT_EQ(le(b, 22, 2), 1u);     // mono
        EXPECT_EQ(le(b, 24, 4), 11025u); // samples per second
        EXPECT_EQ(le(b, 28, 4), 11025u); // bytes per second
        EXPECT_EQ(le(b, 32, 2), 1u);     // block align
        EXPECT_EQ(le(b, 34, 2), 8u);     // bits per sample
        EXPECT_EQ(text(b, 36, 4), "data");
        EXPECT_EQ(le(b, 40, 4), row.sampleBytes);
        for (size_t i : {size_t(44), size_t(45), b.size() - 2, b.size() - 1})
            EXPECT_NEAR(b[i], 128, 2) << "sample at byte " << i;
        int loudest = 0;
        for (size_t i = 44; i < b.size(); ++i)
            loudest = std::max(loudest, std::abs(b[i] - 128));
        EXPECT_GT(loudest, 64) << "audible";
    }
    EXPECT_NEAR(10256 / 11025.0, 0.93, 0.005) << "the cuckoo calls about every 0.93 s when looped";
}

struct MidiRow {
    std::string_view name;
    int format, division;
    uint32_t tempo;   // the constant tempo, or 0 for a tempo map
    size_t minTempos; // tempo events at least
};

TEST(RingtonesTest, MidiTunesAreValidAndLastAtLeast20Seconds) {
    const MidiRow rows[] = {
        {"蓝色多瑙河", 1, 384, 0, 50},
        {"中国", 1, 96, 666667, 1},
        {"多瑙河之波", 0, 120, 312500, 1},
        {"新年钟声", 1, 120, 480000, 1},
    };
    for (const MidiRow& row : rows) {
        SCOPED_TRACE(row.name);
        const alarms::Ringtone* ringtone = alarms::findRingtone(row.name);
        ASSERT_NE(ringtone, nullptr);
        const Smf smf = readSmf(ringtone->bytes);
        EXPECT_EQ(smf.format, row.format);
        EXPECT_EQ(smf.division, row.division);
        EXPECT_EQ(smf.chunks, smf.tracks);
        if (row.format == 0) {
            EXPECT_EQ(smf.tracks, 1);
        } else {
            EXPECT_GE(smf.tracks, 3) << "tune and accompaniment on separate tracks";
        }
        EXPECT_GE(smf.tempos.size(), row.minTempos);
        ASSERT_FALSE(smf.tempos.empty());
        EXPECT_EQ(smf.tempos.begin()->first, 0);
        for (auto [tick, tempo] : smf.tempos)
            EXPECT_TRUE(row.tempo == 0 || tempo == row.tempo) << tempo << " at tick " << tick;
        EXPECT_TRUE(smf.everyTrackEnds) << "each track ends with End of Track at its chunk's end";
        EXPECT_TRUE(smf.notesBalanced) << "every note-on has its note-off";
        EXPECT_GE(seconds(smf), 20.0);
    }
}

} // namespace
