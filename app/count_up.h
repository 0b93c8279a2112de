#pragma once

namespace app {

void countUpStartPauseClicked();
void countUpTick();
void countUpResetClicked();

} // namespace app
