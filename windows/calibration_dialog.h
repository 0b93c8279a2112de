#pragma once

#include "platform/window_definition.h"

namespace windows {

// The count-up calibration dialog, built afresh from this definition at every opening.
const platform::WindowDef& calibrationDialogDefinition();

// Click of main-window 按钮10: opens the count-up calibration dialog and returns once it is gone.
void openCalibrationDialog();

} // namespace windows
