#pragma once

namespace alarms {

// Click of main-window 按钮12: opens the ringtone settings dialog and returns once it is gone.
void openRingtoneDialog();

} // namespace alarms
