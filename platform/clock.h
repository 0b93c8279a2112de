#pragma once

#include <functional>

namespace platform {

struct LocalDateTime {
    int year, month, day;     // month and day from 1
    int hour, minute, second; // hour 0..23
};

// The current local date and time in whole seconds.
LocalDateTime now();

// Tests set the time through this seam; an empty function restores the system clock.
void setClock(std::function<LocalDateTime()> clock);

} // namespace platform
