#pragma once

#include "platform/window_definition.h"

namespace platform {

// Initialises the platform, registers exitRoutine, creates the start window and runs the event
// loop until the last window is gone. Returns 0 after calling exitRoutine once. When the start
// window cannot be created, prints "载入启动窗口失败" and ends the process with status 255,
// without the exit routine.
int run(int argc, char** argv, const WindowDef& startWindow, void (*exitRoutine)());

// Fonts, palette and style shared by the program and the GUI tests; needs a QApplication.
void applyLooks();

// Qt's own texts (the file dialog's, for one) in Chinese, like the rest of the program, whatever
// the desktop's language; without Qt's translations installed they stay as Qt has them.
void installQtTranslations();

} // namespace platform
