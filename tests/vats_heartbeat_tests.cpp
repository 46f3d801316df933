/*
 * Tests of VatsHeartbeatPass. While VATSMenu is open, each pass plays HeartBeat and sleeps 1000
 * ms; otherwise it sleeps 1500. With no player, or a player without 3D, it sleeps 5000 without
 * looking at the menus. The fixture registers the menu open/close handler, so that SimUI's opening
 * and closing reach the pass.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menu_sink.h"
#include "game/vats_heartbeat.h"
#include "sim/game/sim_menus.h"
#include "sim/virtual_clock.h"
#include "support/game_test.h"
#include "support/plays.h"

namespace {

using namespace F4VR_Quiverna;
using testing::ElementsAre;
using Sleeps = std::vector<std::uint32_t>;

class VatsHeartbeat : public testing_support::GameTest {
protected:
    VatsHeartbeat() { RegisterMenuOpenCloseHandler(); }

    Sleeps Passes(int count) {
        // Cleared first, so only these `count` passes' sleeps are returned.
        clock.ClearSleeps();
        for (int i = 0; i < count; ++i) VatsHeartbeatPass();
        return clock.Sleeps();
    }
    // A play not announced in the log shows up as "unannounced <name>" and fails the expected
    // lists.
    std::vector<std::string> Played() const { return testing_support::PlayedEffects(Log()); }

    // Installed as a member, before any pass runs, so that every sleep lands in this clock.
    sim::VirtualClock& clock = sim::VirtualClock::Install();
    sim::SimUI ui{game};
};

TEST_F(VatsHeartbeat, BeatsOncePerSecondWhileVatsIsOpen) {
    game.CreatePlayer(true);
    EXPECT_EQ(Passes(2), (Sleeps{1500, 1500}));
    EXPECT_TRUE(Played().empty());

    ui.OpenMenu("VATSMenu");
    EXPECT_EQ(Passes(3), (Sleeps{1000, 1000, 1000}));
    EXPECT_THAT(Played(), ElementsAre("HeartBeat", "HeartBeat", "HeartBeat"));

    ui.CloseMenu("VATSMenu");
    EXPECT_EQ(Passes(1), (Sleeps{1500}));
    // Closing VATS adds no beat: the count stays at the three from before.
    EXPECT_EQ(Played().size(), 3u);
}

TEST_F(VatsHeartbeat, AnotherOpenMenuDoesNotStopIt) {
    game.CreatePlayer(true);
    ui.OpenMenu("PauseMenu");
    ui.OpenMenu("VATSMenu");
    EXPECT_EQ(Passes(2), (Sleeps{1000, 1000}));
    EXPECT_THAT(Played(), ElementsAre("HeartBeat", "HeartBeat"));
}

TEST_F(VatsHeartbeat, WaitsForThePlayerWithoutLookingAtTheMenus) {
    ui.OpenMenu("VATSMenu");
    // VATS is open, yet the missing player alone decides the 5000 ms.
    EXPECT_EQ(Passes(2), (Sleeps{5000, 5000})) << "no player";
    game.CreatePlayer(false);
    EXPECT_EQ(Passes(1), (Sleeps{5000})) << "a player without 3D";
    EXPECT_TRUE(Played().empty());

    game.SetPlayer3DLoaded(true);
    EXPECT_EQ(Passes(1), (Sleeps{1000}));
    EXPECT_THAT(Played(), ElementsAre("HeartBeat"));
}

}  // namespace
