#include "app/title_toggles.h"

namespace app {

void composeTitle() {}
void titleModeClicked() {}
void widthToggleClicked() {}
void heightToggleClicked() {}
void systemTimeClicked() {}
void aboutClicked() {}

} // namespace app
