// Shared set-up of the monitor tests: a ready player, the UI with the menu sink, and the
// plugin's sleeps on virtual time: a recording clock, so that a test drives passes one by
// one and reads back the waits and the plays, or a blocking one for the monitors' threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/menu_sink.h"
#include "sim/game/sim_menus.h"
#include "sim/virtual_clock.h"
#include "support/eventually.h"
#include "support/game_test.h"
#include "support/plays.h"

namespace testing_support {

using Sleeps = std::vector<std::uint32_t>;

class MonitorTest : public GameTest {
protected:
    explicit MonitorTest(sim::VirtualClock::Mode mode = sim::VirtualClock::Mode::Recording)
        : clock(sim::VirtualClock::Install(mode)) {
        F4VR_Quiverna::RegisterMenuOpenCloseHandler();
    }

    // Runs `count` passes and gives the waits they ended with.
    template <class Pass>
    Sleeps Passes(int count, Pass pass) {
        clock.ClearSleeps();
        for (int i = 0; i < count; ++i) pass();
        return clock.Sleeps();
    }
    std::vector<std::string> Played() const { return PlayedEffects(Log()); }
    // The plays since the last call.
    std::vector<std::string> NewlyPlayed() {
        const std::vector<std::string> all = Played();
        std::vector<std::string> fresh(all.begin() + static_cast<long>(seen_), all.end());
        seen_ = all.size();
        return fresh;
    }

    sim::VirtualClock& clock;
    sim::SimUI ui{game};
    void* player = game.CreatePlayer(true);

private:
    std::size_t seen_ = 0;
};

}  // namespace testing_support
