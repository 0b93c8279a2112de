#pragma once

#include "platform/window_definition.h"

namespace alarms {

// The ringtone settings dialog: built afresh from this definition at every opening.
const platform::WindowDef& ringtoneDialogDefinition();

// Click of main-window 按钮12: opens the ringtone settings dialog and returns once it is gone.
void openRingtoneDialog();

} // namespace alarms
