#pragma once

namespace app {

// The last step of every tick of 时钟1.
void composeTitle();

void titleModeClicked();
void widthToggleClicked();
void heightToggleClicked();
void systemTimeClicked();
void aboutClicked();

} // namespace app
