// Shared set-up of the tests of the game side: the simulated game with its player, a
// log of the test's own, and the plugin's sleeps on virtual time.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/debug_log.h"
#include "sim/game/sim_game.h"
#include "sim/virtual_clock.h"
#include "support/eventually.h"
#include "support/log_file.h"

namespace testing_support {

class GameTest : public testing::Test {
protected:
    explicit GameTest(sim::VirtualClock::Mode mode = sim::VirtualClock::Mode::Recording) : clock(sim::VirtualClock::Install(mode)) {
        F4VR_Quiverna::debug_log::OpenRelativeToDocuments("\\My Games\\Fallout4VR\\F4SE\\F4VR_Quiverna.log");
    }

    std::vector<std::string> Log() const { return ReadLines(documents.PluginLog()); }

    TempDocuments documents;
    sim::SimGame game;
    void* player = game.CreatePlayer(true);
    sim::VirtualClock& clock;
};

}  // namespace testing_support
