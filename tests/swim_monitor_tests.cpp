/*
 * Tests of SwimPass. Each pass sleeps 1000 ms and plays Swimming while the player's swimming bit
 * is set, and otherwise looks again after 3000 ms. A player without 3D gives 5000 ms and no play,
 * even while swimming, and an open menu does not pause it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/swim_monitor.h"
#include "support/monitor_test.h"
#include "support/movement_scene.h"

namespace {

using namespace F4VR_Quiverna;
using testing::ElementsAre;
using testing_support::Sleeps;

class Swim : public testing_support::MonitorTest {
protected:
    // Runs SwimPass `passes` times through the fixture and returns the sleep of each.
    Sleeps Run(int passes) { return Passes(passes, SwimPass); }
};

TEST_F(Swim, PlaysEverySecondWhileThePlayerSwimsAndLooksEveryThreeOtherwise) {
    EXPECT_EQ(Run(2), (Sleeps{3000, 3000}));
    sim::SetSwimming(player, true);
    EXPECT_EQ(Run(3), (Sleeps{1000, 1000, 1000}));
    EXPECT_THAT(NewlyPlayed(), ElementsAre("Swimming", "Swimming", "Swimming"));
    sim::SetSwimming(player, false);
    // Once swimming stops, the very next pass is back at 3000 ms with no play.
    EXPECT_EQ(Run(1), (Sleeps{3000}));
    EXPECT_TRUE(NewlyPlayed().empty());
}

// Setting running and then clearing swimming leaves only the running bit, which plays nothing.
TEST_F(Swim, OnlyTheSwimmingBitCounts) {
    sim::SetRunning(player, true);
    sim::SetSwimming(player, true);
    sim::SetSwimming(player, false);
    EXPECT_EQ(Run(1), (Sleeps{3000}));
    EXPECT_TRUE(Played().empty());
}

TEST_F(Swim, GoesOnWhileAMenuIsOpen) {
    sim::SetSwimming(player, true);
    ui.OpenMenu("PauseMenu");
    EXPECT_EQ(Run(2), (Sleeps{1000, 1000}));
    EXPECT_THAT(Played(), ElementsAre("Swimming", "Swimming"));
}

// The player check comes before the swimming bit: 5000 ms, not 1000.
TEST_F(Swim, WaitsForThePlayer) {
    sim::SetSwimming(player, true);
    game.SetPlayer3DLoaded(false);
    EXPECT_EQ(Run(2), (Sleeps{5000, 5000}));
    EXPECT_TRUE(Played().empty());
}

}  // namespace
