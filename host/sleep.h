// Every wait of the plugin's threads goes through here, so that tests can run them on
// a clock of their own instead of real time.
#pragma once

#include <chrono>
#include <cstdint>

namespace F4VR_Quiverna {

void SleepFor(std::chrono::milliseconds duration);

// Replaces the real sleep, for every thread, until reset with nullptr.
using SleepHook = void (*)(std::uint32_t milliseconds);
void SetSleepHookForTesting(SleepHook hook);

}  // namespace F4VR_Quiverna
