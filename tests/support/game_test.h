// Shared set-up of the game-side tests: a simulated game at the module base and the
// plugin's log in a documents folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/debug_log.h"
#include "sim/game/sim_game.h"
#include "support/log_file.h"

namespace testing_support {

class GameTest : public testing::Test {
protected:
    GameTest() { F4VR_Quiverna::debug_log::OpenRelativeToDocuments("\\My Games\\Fallout4VR\\F4SE\\F4VR_Quiverna.log"); }

    std::vector<std::string> Log() const { return ReadLines(documents.PluginLog()); }
    long LogCount(const std::string& line) const {
        const auto lines = Log();
        return std::count(lines.begin(), lines.end(), line);
    }

    TempDocuments documents;
    sim::SimGame game;
};

}  // namespace testing_support
