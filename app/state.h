#pragma once

#include <cstdint>
#include <string>

// The application state: six globals that live as long as the process. The timers' values are not
// here; they live only in the texts of the main window's time fields.
namespace app {

inline constexpr std::int32_t stateIdle = 0;
inline constexpr std::int32_t stateRunning = 1;
inline constexpr std::int32_t statePaused = 3;

inline std::int32_t countUpState = stateIdle;
inline std::int32_t countdownState = stateIdle;
inline std::int32_t titleMode = 0; // 0: the title shows the count-up, 1: the countdown
inline std::int32_t lastAnswer = 0;
inline std::string ringtoneName;
inline std::string ringtoneFilePath;

} // namespace app
