#include "windows/calibration_dialog.h"

namespace windows {

void openCalibrationDialog() {}

} // namespace windows
