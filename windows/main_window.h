#pragma once

#include "platform/window.h"

namespace windows {

const platform::WindowDef& mainWindowDefinition();

// The live main window (a null window before it is created and after it is gone).
platform::Window& mainWindow();

} // namespace windows
