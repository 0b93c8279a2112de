#include "app/countdown.h"

namespace app {

void countdownStartPauseClicked() {}
void countdownTick() {}
void countdownResetClicked() {}

} // namespace app
