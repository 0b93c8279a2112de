#pragma once

namespace alarms {

// Starts the chosen ringtone looping and returns at once; never reports a failure.
void startAlarmSound();
// Stops every sound the program started; harmless when nothing plays.
void stopAlarmSound();

} // namespace alarms
