// Shared set-up of the tests of the monitor threads: the game with its player ready, and
// the plugin's sleeps on virtual time.
#pragma once

#include "sim/virtual_clock.h"
#include "support/eventually.h"
#include "support/game_test.h"

namespace testing_support {

class MonitorTest : public GameTest {
protected:
    explicit MonitorTest(sim::VirtualClock::Mode mode = sim::VirtualClock::Mode::Recording)
        : clock(sim::VirtualClock::Install(mode)) {}

    void* player = game.CreatePlayer(true);
    sim::VirtualClock& clock;
};

}  // namespace testing_support
