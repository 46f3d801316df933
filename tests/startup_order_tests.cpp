/*
 * Checks start-up's threads in two ways, with ThreadStarts installed so that a start is recorded
 * by name and its body is not run unless asked. The first test calls InitGameHaptics and checks
 * the nine names, their order, and what already stood when the first one started: the client, the
 * health entry of the actor-value table and the list of jetpack effects. The parameterised test
 * builds one game state in which every body has work, runs each started body alone on the blocking
 * virtual clock, and compares its first sleep and first played effect with a row of kFirstSigns.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "game/actor_values.h"
#include "game/menu_sink.h"
#include "game/reload_sink.h"
#include "game/weapon_fired_sink.h"
#include "game/jetpack_effects.h"
#include "haptics/haptics_client.h"
#include "plugin/startup.h"
#include "sim/game/sim_actor_values.h"
#include "sim/game/sim_magic.h"
#include "sim/game/sim_menus.h"
#include "sim/game/sim_player.h"
#include "sim/virtual_clock.h"
#include "support/eventually.h"
#include "support/game_scene.h"
#include "support/game_test.h"
#include "support/movement_scene.h"
#include "support/thread_starts.h"

namespace {

using namespace F4VR_Quiverna;
using testing::ElementsAre;
using testing_support::ThreadStarts;

class StartupOrder : public testing_support::GameTest {};

TEST_F(StartupOrder, StartsTheNineThreadsInOrderOnceTheClientAndBothTablesStand) {
    // An actor value and a magic effect with the jetpack marker, listed among the data handler's
    // forms, give start-up one entry for each table to fill; the lambda below compares the tables
    // with these exact pointers.
    const void* health = sim::AddActorValue(game, 0x2D4);
    void* jetpack = sim::AddMagicEffect(game, 0x1D4B4, 0, nullptr);
    sim::SetJetpackMarker(jetpack, 48);
    game.SetDataHandlerForms({jetpack});

    // Run::Never keeps every body from running, so the order of Names() is start-up's own and no
    // thread sleeps on the clock.
    ThreadStarts& threads = ThreadStarts::Install(ThreadStarts::Run::Never);
    struct AtFirstStart {
        bool clientStarted = false;
        bool actorValuesFilled = false;
        bool jetpackEffectsListed = false;
    };
    std::vector<AtFirstStart> seen;
    threads.onStart = [&](const std::string&) {
        // Only the first start is recorded, so `seen` holds exactly one entry, the state before
        // any thread began.
        if (seen.empty()) {
            seen.push_back({g_clientInitialised, g_actorValues.health == health,
                            g_jetpackEffects == std::vector<host::TESForm*>{static_cast<host::TESForm*>(jetpack)}});
        }
    };

    InitGameHaptics();
    EXPECT_THAT(threads.Names(), ElementsAre("SurvivalEffectMonitor", "JetpackPowerArmorMonitor", "HealthMonitor",
                                             "RegisterWeaponSinks", "PowerArmorExitMonitor", "WeatherMonitor", "SwimMonitor",
                                             "VatsHeartbeatMonitor", "ReceiveLoop"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].clientStarted);
    EXPECT_TRUE(seen[0].actorValuesFilled);
    EXPECT_TRUE(seen[0].jetpackEffectsListed);
    // The start line is the last logged line: nothing is logged after the threads are started.
    EXPECT_EQ(Log().back(), "F4VR_Quiverna Start!!!");

    // A second call adds no thread: the count stays at nine.
    InitGameHaptics();
    EXPECT_EQ(threads.Names().size(), 9u) << "once per process";
}

// What each body shows first in one game, where every body has something of its own to
// do: the player ready, in power armour and running, swimming, starving, at 15 of 100
// health, with VATS open and the game's weapon-fired source in use. Each start is run
// alone, so that all it shows is its own body's.
struct FirstSign {
    const char* thread;
    std::uint32_t firstSleep;  // ms; 0: the body ends without sleeping
    const char* firstPlayed;   // "": it plays nothing first
};

// Rows are in start order; EachStart asserts that Names().at(i) equals row i's thread, so a change
// to that order must reorder these rows.
constexpr FirstSign kFirstSigns[] = {
    {"SurvivalEffectMonitor", 3000, "HungryDamage"},
    {"JetpackPowerArmorMonitor", 300, "PowerArmorRightLegRunning"},
    {"HealthMonitor", 600, "HeartBeat"},
    {"RegisterWeaponSinks", 0, ""},
    {"PowerArmorExitMonitor", 500, ""},
    {"WeatherMonitor", 5000, ""},  // the player is in no cell: no weather to see
    {"SwimMonitor", 1000, "Swimming"},
    {"VatsHeartbeatMonitor", 1000, "HeartBeat"},
    {"ReceiveLoop", 50, ""},  // without a service
};

// The first effect the log shows played from line `from` on, or "".
std::string FirstPlayedFrom(const std::vector<std::string>& log, std::size_t from) {
    // A played effect is a line that begins with "[" and holds this marker; the rest of the line
    // is returned, so a line "[x]\tevent :Swimming" gives "Swimming".
    static const std::string kEvent = "]\tevent :";
    for (std::size_t i = from; i < log.size(); ++i) {
        const auto at = log[i].find(kEvent);
        if (log[i].starts_with("[") && at != std::string::npos) return log[i].substr(at + kEvent.size());
    }
    // No such line: "", the same value a row uses for a body that plays nothing first.
    return "";
}

class EachStart : public testing_support::GameTest, public testing::WithParamInterface<std::size_t> {
protected:
    // The blocking clock holds each sleeping thread and records the length of each sleep.
    sim::VirtualClock& clock = sim::VirtualClock::Install(sim::VirtualClock::Mode::Blocking);
    sim::SimUI ui{game};
};

TEST_P(EachStart, RunsTheBodyItsNameSays) {
    const FirstSign& sign = kFirstSigns[GetParam()];
    void* player = game.CreatePlayer(true);
    void* health = sim::AddActorValue(game, testing_support::actor_value::kHealth);
    sim::SetActorValueMaximum(health, 100.0f);
    sim::SetActorValue(health, 15.0f);
    testing_support::SetActive(game, player, {testing_support::AddEffect(game, 0x86A)});  // starvation
    testing_support::WearPowerArmor(game, player);
    sim::SetRunning(player, true);
    sim::SetSwimming(player, true);
    game.WeaponFiredSource().AddGameSink();
    ASSERT_TRUE(RegisterMenuOpenCloseHandler());
    // Opening VATS needs the menu handler registered above, or the heartbeat body would see no
    // open menu.
    ui.OpenMenu("VATSMenu");

    ThreadStarts& threads = ThreadStarts::Install(ThreadStarts::Run::Never);
    InitGameHaptics();
    ASSERT_EQ(threads.Names().at(GetParam()), sign.thread);
    // Lines logged from here on are the body's alone.
    const std::size_t from = Log().size();
    // Start-up's own sleeps are cleared so that Sleeps().front() is the body's first sleep.
    clock.ClearSleeps();
    threads.RunStartedBody(GetParam());
    // A body either ends or blocks in its first sleep; either way nothing more comes from it until
    // the clock moves.
    ASSERT_TRUE(testing_support::Eventually([&] { return threads.Ended() == 1 || !clock.Sleeps().empty(); }));

    const std::vector<std::uint32_t> sleeps = clock.Sleeps();
    // No sleep counts as 0, the row value of a body that ends without sleeping.
    EXPECT_EQ(sleeps.empty() ? 0u : sleeps.front(), sign.firstSleep);
    EXPECT_EQ(FirstPlayedFrom(Log(), from), sign.firstPlayed);
    // Only RegisterWeaponSinks ends at once, because the game's weapon-fired sink was added above;
    // it must have added the plugin's weapon-fired sink at the front and its reload sink.
    if (sign.firstSleep == 0) {
        EXPECT_EQ(game.WeaponFiredSource().Sinks().front(), static_cast<void*>(&g_weaponFiredEventHandler));
        EXPECT_EQ(game.ReloadSource().Sinks(), std::vector<void*>{&g_playerWeaponReloadEventHandler});
    } else {
        // A body that slept is held in that sleep by the clock, so it cannot have ended.
        EXPECT_EQ(threads.Ended(), 0) << "the body sleeps on";
    }
}

// Each instance is named after its row's thread.
INSTANTIATE_TEST_SUITE_P(Places, EachStart, testing::Range<std::size_t>(0, std::size(kFirstSigns)),
                         [](const testing::TestParamInfo<std::size_t>& param) {
                             return std::string(kFirstSigns[param.param].thread);
                         });

}  // namespace
