// How the demo's scenes tell what happens and let game time pass: the plugin's threads
// sleep on a virtual clock, which moves on in steps, each shown for a moment of real time.
#pragma once

#include <chrono>
#include <cstdio>
#include <thread>

#include "sim/demo/narration.h"
#include "sim/virtual_clock.h"

namespace demo {

inline constexpr std::chrono::milliseconds kStep{500};
inline constexpr std::chrono::milliseconds kShown{250};

// Lets the plugin's threads live through `duration` of game time, calling `each` before
// every step.
template <class Each>
void Live(sim::VirtualClock& clock, std::chrono::milliseconds duration, Each each) {
    for (std::chrono::milliseconds lived{0}; lived < duration; lived += kStep) {
        each();
        if (!clock.Advance(kStep)) std::fprintf(stderr, "the plugin's threads did not come back to sleep\n");
        std::this_thread::sleep_for(kShown);
    }
}

inline void Live(sim::VirtualClock& clock, std::chrono::milliseconds duration) {
    Live(clock, duration, [] {});
}

}  // namespace demo
