#include "alarm/alarm_sound.h"

namespace alarms {

// Silent stand-in until the sound engine lands.
void startAlarmSound() {}
void stopAlarmSound() {}

} // namespace alarms
