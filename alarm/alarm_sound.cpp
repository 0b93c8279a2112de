#include "alarm/alarm_sound.h"

#include "alarm/ringtones.h"
#include "app/state.h"
#include "platform/sound.h"

#include <array>
#include <string>

namespace alarms {

namespace {

constexpr std::string_view defaultRingtone = "布谷鸟";

// The order in which the chosen name is compared with the built-in ones.
constexpr std::array<std::string_view, 6> comparisonOrder = {"布谷鸟",     "嘀嘀嘀", "蓝色多瑙河",
                                                             "多瑙河之波", "中国",   "新年钟声"};

void playBuiltIn(std::string_view name) {
    if (const Ringtone* ringtone = findRingtone(name))
        platform::playSound(platform::SoundSource::memory(ringtone->bytes), true);
}

} // namespace

AlarmChoice chooseAlarmSound(std::string_view name, std::string_view filePath) {
    for (std::string_view builtIn : comparisonOrder)
        if (name == builtIn)
            return {AlarmChoice::Kind::BuiltIn, builtIn, {}};
    if (filePath.empty() && name.empty())
        return {AlarmChoice::Kind::BuiltIn, defaultRingtone, {}};
    if (!filePath.empty())
        return {AlarmChoice::Kind::File, {}, filePath};
    return {};
}

void startAlarmSound() {
    const AlarmChoice choice = chooseAlarmSound(app::ringtoneName, app::ringtoneFilePath);
    switch (choice.kind) {
    case AlarmChoice::Kind::BuiltIn:
        playBuiltIn(choice.ringtoneName);
        break;
    case AlarmChoice::Kind::File:
        platform::playSound(platform::SoundSource::file(std::string(choice.filePath)), true);
        break;
    case AlarmChoice::Kind::Silent:
        break;
    }
}

void stopAlarmSound() {
    platform::stopAllSounds();
}

} // namespace alarms
