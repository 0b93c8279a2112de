#pragma once

namespace app {

void countdownStartPauseClicked();
void countdownTick();
void countdownResetClicked();

} // namespace app
