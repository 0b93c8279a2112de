#include "support/alarm_sound_probe.h"

#include "alarm/alarm_sound.h"

// These definitions take the place of the engine's in the executables that link this file.
namespace alarms {

void startAlarmSound() {
    if (alarm_sound_probe::onCall)
        alarm_sound_probe::onCall(alarm_sound_probe::Call::Start);
}

void stopAlarmSound() {
    if (alarm_sound_probe::onCall)
        alarm_sound_probe::onCall(alarm_sound_probe::Call::Stop);
}

} // namespace alarms
