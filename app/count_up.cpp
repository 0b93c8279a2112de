#include "app/count_up.h"

namespace app {

void countUpStartPauseClicked() {}
void countUpTick() {}
void countUpResetClicked() {}

} // namespace app
