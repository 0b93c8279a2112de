#pragma once

#include <string_view>

namespace alarms {

// What the next alarm plays, decided from the two choice texts of the application state.
struct AlarmChoice {
    enum class Kind { BuiltIn, File, Silent };
    Kind kind = Kind::Silent;
    std::string_view ringtoneName; // BuiltIn: one of the six built-in names
    std::string_view filePath;     // File: the chosen path (a view of the argument)

    bool operator==(const AlarmChoice&) const = default;
};

// A chosen built-in name wins over a chosen file; the file plays only while no built-in name is
// chosen, and "布谷鸟" only while neither is set. A name that is no built-in one, with no file,
// leaves the alarm silent.
AlarmChoice chooseAlarmSound(std::string_view name, std::string_view filePath);

// Starts the chosen sound looping from app::ringtoneName and app::ringtoneFilePath and returns
// at once; a sound that cannot play stays silent without a word.
void startAlarmSound();

// Stops every sound the program started; harmless when nothing plays.
void stopAlarmSound();

} // namespace alarms
