#pragma once

namespace windows {

// Click of main-window 按钮10: opens the count-up calibration dialog and returns once it is gone.
void openCalibrationDialog();

} // namespace windows
