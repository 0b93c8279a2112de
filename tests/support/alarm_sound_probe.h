#pragma once

#include <functional>

// Test stand-in for the sound engine: tests linking alarm_sound_probe.cpp see every start and
// stop of the alarm sound here instead of hearing it.
namespace alarm_sound_probe {

enum class Call { Start, Stop };

// Called on each start or stop; empty: calls go unseen.
inline std::function<void(Call)> onCall;

} // namespace alarm_sound_probe
