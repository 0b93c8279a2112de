#include "alarm/ringtone_dialog.h"

namespace alarms {

void openRingtoneDialog() {}

} // namespace alarms
