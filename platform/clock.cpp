#include "platform/clock.h"

#include <ctime>

namespace platform {

namespace {

std::function<LocalDateTime()>& clockOverride() {
    static std::function<LocalDateTime()> clock;
    return clock;
}

LocalDateTime systemNow() {
    std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

} // namespace

LocalDateTime now() {
    return clockOverride() ? clockOverride()() : systemNow();
}

void setClock(std::function<LocalDateTime()> clock) {
    clockOverride() = std::move(clock);
}

} // namespace platform
