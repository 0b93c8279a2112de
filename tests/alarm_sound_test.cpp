#include "alarm/alarm_sound.h"

#include "alarm/ringtones.h"
#include "app/state.h"
#include "platform/sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using alarms::AlarmChoice;
using Kind = AlarmChoice::Kind;

TEST(AlarmChoice, NameWinsOverFileAndTheCuckooIsTheDefault) {
    struct Case {
        std::string_view name, filePath;
        AlarmChoice expected;
    };
    const Case cases[] = {
        {"", "", {Kind::BuiltIn, "布谷鸟", {}}},
        {"中国", "", {Kind::BuiltIn, "中国", {}}},
        {"中国", "/home/user/ring.wav", {Kind::BuiltIn, "中国", {}}},
        {"新年钟声", "/home/user/ring.wav", {Kind::BuiltIn, "新年钟声", {}}},
        {"多瑙河之波", "", {Kind::BuiltIn, "多瑙河之波", {}}},
        {"", "/home/user/ring.wav", {Kind::File, {}, "/home/user/ring.wav"}},
        // Exact byte comparison: a near miss is no built-in name.
        {"中国 ", "/home/user/ring.wav", {Kind::File, {}, "/home/user/ring.wav"}},
        {"布谷", "", {Kind::Silent, {}, {}}},
        {"/home/user/ring.wav", "", {Kind::Silent, {}, {}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(alarms::chooseAlarmSound(c.name, c.filePath), c.expected) << c.name << " | " << c.filePath;
}

class AlarmSound : public ::testing::Test {
  protected:
    void TearDown() override {
        app::ringtoneName.clear();
        app::ringtoneFilePath.clear();
    }
    platform::SoundRecorder m_recorder;
};

TEST_F(AlarmSound, StartPlaysTheChoiceLoopingAndStopStopsAll) {
    struct Case {
        const char* name;
        const char* filePath;
        const char* ringtone; // the catalogue entry expected, or nullptr for the file
    };
    for (const Case& c : {Case{"", "", "布谷鸟"}, Case{"蓝色多瑙河", "/tmp/x.wav", "蓝色多瑙河"},
                          Case{"", "/tmp/x.wav", nullptr}}) {
        SCOPED_TRACE(c.name);
        m_recorder.clear();
        app::ringtoneName = c.name;
        app::ringtoneFilePath = c.filePath;
        alarms::startAlarmSound();
        alarms::stopAlarmSound();
        ASSERT_EQ(m_recorder.calls().size(), 2u);
        const platform::SoundCall& play = m_recorder.calls()[0];
        EXPECT_EQ(play.action, platform::SoundCall::Action::Play);
        EXPECT_TRUE(play.loop);
        if (c.ringtone != nullptr) {
            const alarms::Ringtone* ringtone = alarms::findRingtone(c.ringtone);
            ASSERT_NE(ringtone, nullptr);
            EXPECT_FALSE(play.source.isFile());
            EXPECT_EQ(play.source.bytes.data(), ringtone->bytes.data());
            EXPECT_EQ(play.source.bytes.size(), ringtone->bytes.size());
        } else {
            EXPECT_EQ(play.source.path, c.filePath);
        }
        EXPECT_EQ(m_recorder.calls()[1].action, platform::SoundCall::Action::StopAll);
        // Playing leaves the choice as it was.
        EXPECT_EQ(app::ringtoneName, c.name);
        EXPECT_EQ(app::ringtoneFilePath, c.filePath);
    }
}

TEST_F(AlarmSound, UnknownNameWithoutFileStartsNothingAndStopIsHarmless) {
    app::ringtoneName = "布谷";
    alarms::startAlarmSound();
    alarms::stopAlarmSound();
    ASSERT_EQ(m_recorder.calls().size(), 1u);
    EXPECT_EQ(m_recorder.calls()[0].action, platform::SoundCall::Action::StopAll);
}

// The same choice through the real device: a file holding no sound gives a silent alarm.
TEST(AlarmSoundDevice, FileWithoutSoundIsSilent) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    app::ringtoneName.clear();
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "tockmere-alarm-text.wav";
    std::ofstream(path) << "Not a sound at all.\n";
    app::ringtoneFilePath = path.string();
    alarms::startAlarmSound();
    EXPECT_FALSE(platform::soundDeviceOpen());
    alarms::stopAlarmSound();
    app::ringtoneFilePath.clear();
    std::filesystem::remove(path);
}

} // namespace
