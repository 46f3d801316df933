#pragma once

#include <atomic>

namespace F4VR_Quiverna {

extern std::atomic<bool> g_started;

// The game side's start-up, once per process: starts the haptics service client and
// every thread of the plugin.
void InitGameHaptics();

}  // namespace F4VR_Quiverna
