/*
 * Drives the plugin's entry points through a simulated host and game. Query is checked against a
 * table of runtime versions and editor flags for its decision, log lines, filled record and handle
 * request. Load registers one listener for the extender's messages, or leaves the plugin idle
 * without messaging. The start message (type 9) is then shown to fill the actor-value and jetpack
 * tables, add the menu, hit and equip sinks in that order, start the threads once, register with
 * the emulated service and look up effects on the receive loop's tick. Each check reads the
 * plugin's log back from the temporary documents, and the blocking virtual clock decides when the
 * threads' sleeps end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "game/actor_values.h"
#include "game/equip_sink.h"
#include "game/hit_sink.h"
#include "game/jetpack_effects.h"
#include "game/reload_sink.h"
#include "game/weapon_fired_sink.h"
#include "game/weapon_sink_registration.h"
#include "game/menu_state.h"
#include "host/debug_log.h"
#include "plugin/entry_points.h"
#include "plugin/startup.h"
#include "sim/game/sim_game.h"
#include "sim/game/sim_magic.h"
#include "sim/game/sim_menus.h"
#include "sim/game/sim_player.h"
#include "sim/host/sim_host.h"
#include "sim/service/haptics_emulator.h"
#include "sim/virtual_clock.h"
#include "support/eventually.h"
#include "support/log_file.h"
#include "support/plugin_host.h"
#include "support/plays.h"

namespace {

using namespace F4VR_Quiverna;
using testing::ElementsAre;
using testing_support::LoadPlugin;
using testing_support::QueryPlugin;
using testing_support::ReadLines;
using testing_support::TempDocuments;

// One Query case: what the host reports, whether Query must accept, and every log line expected.
struct QueryCase {
    const char* name;
    std::uint32_t runtimeVersion;
    bool editor;
    bool accepted;
    std::vector<std::string> log;
};

// Makes gtest print a failing case by its name.
void PrintTo(const QueryCase& c, std::ostream* out) { *out << c.name; }

class Query : public testing::TestWithParam<QueryCase> {};

TEST_P(Query, LogsFillsTheRecordKeepsTheHandleAndDecides) {
    const QueryCase& c = GetParam();
    TempDocuments documents;
    sim::SimHost host(c.runtimeVersion, c.editor);

    EXPECT_EQ(host.Query(QueryPlugin), c.accepted);

    // Whatever the decision, the record is filled and the handle requested exactly once.
    EXPECT_EQ(ReadLines(documents.PluginLog()), c.log);
    EXPECT_EQ(host.InfoVersion(), 1u);
    EXPECT_EQ(host.InfoName(), "F4VR_Quiverna");
    EXPECT_EQ(host.InfoPluginVersion(), 4161u);
    EXPECT_EQ(host.HandleRequests(), 1);
    EXPECT_EQ(g_pluginHandle, sim::SimHost::kPluginHandle);
}

// The version is logged in decimal and a rejected one in eight upper-case hex digits: 0x00000A1F
// logs "2591" and "00000A1F". The editor is rejected even on a supported runtime, with its own
// line instead.
INSTANTIATE_TEST_SUITE_P(
    Runtimes, Query,
    testing::Values(
        QueryCase{"Supported", 0x01020482, false, true, {"F4VR_Quiverna: 1.0.0", "F4SEVR Version: 16909442"}},
        QueryCase{"Newer", 0x01030000, false, true, {"F4VR_Quiverna: 1.0.0", "F4SEVR Version: 16973824"}},
        QueryCase{"Older",
                  0x01020481,
                  false,
                  false,
                  {"F4VR_Quiverna: 1.0.0", "F4SEVR Version: 16909441", "unsupported runtime version 01020481"}},
        QueryCase{"MuchOlderPadsWithZeros",
                  0x00000A1F,
                  false,
                  false,
                  {"F4VR_Quiverna: 1.0.0", "F4SEVR Version: 2591", "unsupported runtime version 00000A1F"}},
        QueryCase{"EditorOfASupportedRuntime",
                  0x01020482,
                  true,
                  false,
                  {"F4VR_Quiverna: 1.0.0", "F4SEVR Version: 16909442", "loaded in editor, marking as incompatible"}},
        QueryCase{"EditorOfAnOlderRuntime",
                  0x01000000,
                  true,
                  false,
                  {"F4VR_Quiverna: 1.0.0", "F4SEVR Version: 16777216", "loaded in editor, marking as incompatible"}}),
    [](const testing::TestParamInfo<QueryCase>& param) { return param.param.name; });

// The threads that start-up starts, all of which sleep on the clock, and how many of
// them wait 5000 ms for a player who is not there yet; the health monitor waits 3000 ms.
constexpr int kThreads = testing_support::kPluginThreads;
// With the single 3000 ms sleep of the health monitor and the receive loop's 50 ms ticks, these
// account for every sleep in the first 500 ms.
constexpr long kWaitingForThePlayer = 7;

// Counts only the sleeps of exactly that length.
long SleepsOf(const std::vector<std::uint32_t>& sleeps, std::uint32_t milliseconds) {
    return std::count(sleeps.begin(), sleeps.end(), milliseconds);
}

class Startup : public testing::Test {
protected:
    void QueryAndLoad() {
        ASSERT_TRUE(host.Query(QueryPlugin));
        ASSERT_TRUE(host.Load(LoadPlugin));
    }
    // Read from the file on each call, so it holds every line written up to then.
    std::vector<std::string> Log() const { return ReadLines(documents.PluginLog()); }

    TempDocuments documents;
    sim::VirtualClock& clock = sim::VirtualClock::Install(sim::VirtualClock::Mode::Blocking);
    sim::SimGame game;
    sim::SimHost host;
};

TEST_F(Startup, LoadRegistersTheListenerForTheExtendersMessages) {
    QueryAndLoad();
    ASSERT_EQ(host.Listeners().size(), 1u);
    EXPECT_EQ(host.Listeners()[0].sender, "F4SE");
    EXPECT_EQ(host.Listeners()[0].pluginHandle, sim::SimHost::kPluginHandle);
    EXPECT_THAT(Log(), ElementsAre("F4VR_Quiverna: 1.0.0", "F4SEVR Version: 16909442", "F4SE_Quiverna is loaded"));
}

TEST_F(Startup, LoadWithoutMessagingLeavesThePluginIdle) {
    // Without messaging no listener is registered, and the reason is the last line logged.
    host.OfferMessaging(false);
    QueryAndLoad();
    EXPECT_TRUE(host.Listeners().empty());
    EXPECT_EQ(Log().back(), "couldn't get messaging interface");
}

TEST_F(Startup, OtherMessagesDoNothing) {
    QueryAndLoad();
    const auto before = Log();
    // Types other than 9, and a null message, log nothing and start nothing.
    for (std::uint32_t type : {0u, 1u, 8u, 10u, 0xFFFFFFFFu}) host.SendMessage(type);
    OnF4SEMessage(nullptr);
    EXPECT_EQ(Log(), before);
    EXPECT_FALSE(g_started);
}

TEST_F(Startup, TheStartMessageStartsOnceWithoutAService) {
    void* health = sim::AddActorValue(game, 0x2D4);
    void* jetpack = sim::AddMagicEffect(game, 0x1D4B4, 0, nullptr);
    sim::SetJetpackMarker(jetpack, 48);
    // The first magic effect has no jetpack marker, so only the marked one must end up in
    // g_jetpackEffects.
    game.SetDataHandlerForms({sim::AddMagicEffect(game, 0x2000, 0, nullptr), jetpack});
    QueryAndLoad();
    // Load fills nothing; the tables are filled by the start message.
    EXPECT_EQ(g_actorValues.health, nullptr);
    host.SendMessage(9);
    EXPECT_TRUE(g_started);
    EXPECT_EQ(static_cast<const void*>(g_actorValues.health), health);
    EXPECT_THAT(g_jetpackEffects, ElementsAre(jetpack));
    // No service: no "is connected", and the registration is dropped without a trace.
    EXPECT_THAT(Log(), ElementsAre("F4VR_Quiverna: 1.0.0", "F4SEVR Version: 16909442", "F4SE_Quiverna is loaded",
                                   "F4VR_Quiverna Start!!!", "Building Event Sinks...", "Building Event Sinks...Done."));
    // The receive loop is running, on the 50 ms tick of a plugin without a connection.
    ASSERT_TRUE(clock.RunFor(std::chrono::milliseconds(500), kThreads));
    // The loop sleeps once as it starts and once more after each 50 ms tick: ticks at 50 through
    // 500 ms give 10, so 11 sleeps in all.
    EXPECT_EQ(SleepsOf(clock.Sleeps(), 50), 11);
    EXPECT_EQ(SleepsOf(clock.Sleeps(), 5000), kWaitingForThePlayer);
    EXPECT_EQ(SleepsOf(clock.Sleeps(), 3000), 1);
    // 11 + 7 + 1 = 19: each other thread slept once, none a second time.
    EXPECT_EQ(clock.Sleeps().size(), 11u + kWaitingForThePlayer + 1u);

    clock.ClearSleeps();
    host.SendMessage(9);
    const auto log = Log();
    EXPECT_THAT(std::vector<std::string>(log.end() - 2, log.end()),
                ElementsAre("Building Event Sinks...", "Building Event Sinks...Done."));
    // 6 lines before plus the two sink lines makes 8: the message logs only those again.
    EXPECT_EQ(log.size(), 8u) << "a second start message starts nothing again";
    ASSERT_TRUE(clock.RunFor(std::chrono::milliseconds(100), kThreads));
    // Two 50 ms ticks in 100 ms come from one loop; a second loop would double them, and every
    // other thread is still in its first, longer sleep.
    EXPECT_EQ(clock.Sleeps(), (std::vector<std::uint32_t>{50, 50})) << "still just one receive loop, no new thread";
}

TEST_F(Startup, TheStartMessageAddsTheMenuSinkOnce) {
    sim::SimUI ui(game);
    QueryAndLoad();
    host.SendMessage(9);
    ASSERT_EQ(ui.MenuSource().Count(), 1u);
    ui.OpenMenu("PauseMenu");
    EXPECT_TRUE(IsBlockingMenuOpen());

    host.SendMessage(9);
    EXPECT_EQ(ui.MenuSource().Count(), 1u);
    // Every thread reaches its sleep on the clock before the test ends.
    ASSERT_TRUE(clock.WaitForSleepers(kThreads));
}

// The game holds its hit source's lock, as it does while it reports a hit: by the time
// the start message waits for that lock, the menu sink is in and the equip sink not yet.
TEST_F(Startup, TheStartMessageAddsTheMenuSinkBeforeTheHitAndEquipSinks) {
    sim::SimUI ui(game);
    QueryAndLoad();
    // With the lock held, the message thread blocks when it tries to add the hit sink; the equip
    // count is read before unlocking, so 0 shows the equip sink comes after the hit sink.
    game.HitSource().Lock();
    std::thread message([&] { host.SendMessage(9); });
    const bool menuSinkFirst = testing_support::Eventually([&] { return ui.MenuSource().Count() == 1; });
    const std::uint32_t equipSinksMeanwhile = game.EquipSource().Count();
    game.HitSource().Unlock();
    message.join();
    EXPECT_TRUE(menuSinkFirst);
    EXPECT_EQ(equipSinksMeanwhile, 0u);
    EXPECT_EQ(game.HitSource().Sinks(), std::vector<void*>{&g_hitEventHandler});
    EXPECT_EQ(game.EquipSource().Sinks(), std::vector<void*>{&g_equipEventHandler});
    ASSERT_TRUE(clock.WaitForSleepers(kThreads));
}

TEST_F(Startup, TheStartMessageAddsTheEquipSinkOnceAndAThreadTheWeaponSinksOnceTheSourceIsInUse) {
    game.CreatePlayer(true);
    QueryAndLoad();
    host.SendMessage(9);
    // Two messages, yet one equip sink.
    host.SendMessage(9);
    EXPECT_EQ(game.EquipSource().Sinks(), std::vector<void*>{&g_equipEventHandler});

    ASSERT_TRUE(clock.WaitForSleepers(kThreads));
    // With no game sink the registration thread keeps waiting and retrying.
    EXPECT_EQ(game.WeaponFiredSource().Count(), 0u) << "the game does not use the source yet";
    game.WeaponFiredSource().AddGameSink();
    // One fewer sleeper: the woken registration thread does not sleep again.
    ASSERT_TRUE(clock.RunFor(kWeaponSinkRetryWait, kThreads - 1));
    // The registration thread is woken by now; it adds both sinks, logs its last line and
    // ends. Taking the log's lock after that line orders all it did before what follows.
    ASSERT_TRUE(testing_support::Eventually([&] {
        const auto log = Log();
        return std::find(log.begin(), log.end(), "PlayerWeaponReloadEvent sinks after count: 1") != log.end();
    }));
    debug_log::OpenPath();
    EXPECT_EQ(game.WeaponFiredSource().Sinks().front(), static_cast<void*>(&g_weaponFiredEventHandler));
    EXPECT_EQ(game.ReloadSource().Sinks(), std::vector<void*>{&g_playerWeaponReloadEventHandler});
}

TEST_F(Startup, TheHeartbeatThreadBeatsWhileVatsIsOpen) {
    sim::SimUI ui(game);
    game.CreatePlayer(true);
    QueryAndLoad();
    host.SendMessage(9);
    ui.OpenMenu("VATSMenu");
    // Up to four 1000 ms heartbeat passes fit in 4000 ms.
    ASSERT_TRUE(clock.RunFor(std::chrono::milliseconds(4000), kThreads));
    // The thread's first pass may come before VATS opens: three beats or four.
    const auto played = testing_support::PlayedEffects(Log());
    EXPECT_GE(played.size(), 3u);
    EXPECT_THAT(played, testing::Each(std::string("HeartBeat")));
}

TEST_F(Startup, TheStartMessageRegistersAndTheReceiveLoopLooksUpOnItsThirtySecondTick) {
    sim::HapticsEmulator emulator;
    QueryAndLoad();
    host.SendMessage(9);
    // The registration is sent and logged as the connection opens, before the start line.
    EXPECT_THAT(Log(), ElementsAre("F4VR_Quiverna: 1.0.0", "F4SEVR Version: 16909442", "F4SE_Quiverna is loaded",
                                   "is connected", "request",
                                   R"({"Body":"NjExNjYwO0ZhbGxvdXQ0IFZS","Method":"register_app","ReqId":"0"})",
                                   "F4VR_Quiverna Start!!!", "Building Event Sinks...", "Building Event Sinks...Done."));
    ASSERT_TRUE(emulator.WaitForRequests(1));
    ASSERT_TRUE(emulator.Service().Flush());

    // 31 ticks of 30 ms without a poll; the 32nd polls and answers the registration.
    ASSERT_TRUE(clock.RunFor(std::chrono::milliseconds(31 * 30 - 1), kThreads));
    EXPECT_TRUE(emulator.Lookups().empty());
    ASSERT_TRUE(clock.RunFor(std::chrono::milliseconds(1), kThreads));
    ASSERT_TRUE(emulator.WaitForLookups(3));
    // The three lookups arrive in this order.
    EXPECT_THAT(emulator.Lookups(), ElementsAre("BodyDamage", "DefaultDamage", "PlayerBulletDamage"));
}

}  // namespace
