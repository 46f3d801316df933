/*
 * Tests the registration of the weapon-fired and reload sinks. Each RegisterWeaponSinksPass checks
 * for the player, its 3D, blocking menus and whether each source is in use, then adds the sinks it
 * can and logs the sink count before and after each addition. A pass returns true when the thread
 * should end, and otherwise sleeps 5 s or 3 s and returns false. A recording clock lets the tests
 * read the sleeps each pass asked for; the last test runs RegisterWeaponSinks itself on a blocking
 * clock.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "game/menu_state.h"
#include "game/reload_sink.h"
#include "game/weapon_fired_sink.h"
#include "game/weapon_sink_registration.h"
#include "sim/virtual_clock.h"
#include "support/game_test.h"

namespace {

using namespace F4VR_Quiverna;
using testing::ElementsAre;
using testing::IsEmpty;

class WeaponSinkRegistrationTest : public testing_support::GameTest {
protected:
    // Recording mode unless a subclass asks for blocking; the single registration object carries
    // what earlier passes did into later ones.
    explicit WeaponSinkRegistrationTest(sim::VirtualClock::Mode mode = sim::VirtualClock::Mode::Recording)
        : clock(sim::VirtualClock::Install(mode)) {}

    // The weapon-fired source is in use once the game has added a sink of its own.
    void GameUsesTheWeaponFiredSource() { game.WeaponFiredSource().AddGameSink(); }

    // Runs passes until one ends the thread or `limit` passes have run; the passes run.
    int RunPasses(int limit) {
        // Returns the 1-based number of the pass that returned true, or limit if none did. A
        // return of limit alone does not tell whether the last pass succeeded; the tests check the
        // log for that.
        for (int pass = 1; pass <= limit; ++pass) {
            if (RegisterWeaponSinksPass(registration)) return pass;
        }
        return limit;
    }

    std::vector<std::string> LogFrom(std::size_t line) const {
        const auto log = Log();
        // Clamps the start to the log's size, so a start past the end yields an empty list.
        return std::vector<std::string>(log.begin() + static_cast<long>(std::min(line, log.size())), log.end());
    }

    bool Holds(sim::SimEventSource& source, const void* sink) const {
        const auto sinks = source.Sinks();
        // Requires exactly one entry, so a sink added twice fails as well.
        return std::count(sinks.begin(), sinks.end(), sink) == 1;
    }

    sim::VirtualClock& clock;
    WeaponSinkRegistration registration;
};

// The thread itself, its sleeps blocking until the test moves the clock on.
class WeaponSinkThread : public WeaponSinkRegistrationTest {
protected:
    WeaponSinkThread() : WeaponSinkRegistrationTest(sim::VirtualClock::Mode::Blocking) {}
};

TEST_F(WeaponSinkRegistrationTest, WaitsFiveSecondsAtATimeForThePlayerAndItsThreeD) {
    GameUsesTheWeaponFiredSource();
    // The game's sink is there but no player yet, so the pass sleeps 5000 ms.
    EXPECT_FALSE(RegisterWeaponSinksPass(registration));
    game.CreatePlayer(false);
    // A player without its 3D still makes the pass wait 5000 ms.
    EXPECT_FALSE(RegisterWeaponSinksPass(registration));
    EXPECT_THAT(clock.Sleeps(), ElementsAre(5000u, 5000u));
    EXPECT_THAT(Log(), IsEmpty());
    // Only the game's own sink: nothing was added.
    EXPECT_EQ(game.WeaponFiredSource().Count(), 1u);
}

TEST_F(WeaponSinkRegistrationTest, WaitsThreeSecondsAtATimeWhileABlockingMenuIsOpen) {
    game.CreatePlayer(true);
    GameUsesTheWeaponFiredSource();
    SetMenuOpen("PauseMenu", true);
    EXPECT_FALSE(RegisterWeaponSinksPass(registration));
    EXPECT_FALSE(RegisterWeaponSinksPass(registration));
    EXPECT_THAT(Log(), IsEmpty());

    SetMenuOpen("PauseMenu", false);
    // VATSMenu doesn't block, so this pass adds the sinks and ends without a further sleep.
    SetMenuOpen("VATSMenu", true);  // not a blocking menu
    EXPECT_TRUE(RegisterWeaponSinksPass(registration));
    EXPECT_THAT(clock.Sleeps(), ElementsAre(3000u, 3000u));
}

TEST_F(WeaponSinkRegistrationTest, WaitsForTheGameToUseTheWeaponFiredSourceThenAddsBothSinks) {
    game.CreatePlayer(true);
    // Without storage the weapon-fired source counts as unused, even though the reload source
    // already has the game's sink. Three passes give three 3000 ms sleeps and no log.
    game.WeaponFiredSource().DropStorage();
    game.ReloadSource().AddGameSink();
    EXPECT_EQ(RunPasses(3), 3);
    EXPECT_THAT(Log(), IsEmpty()) << "a source without sinks: nothing to log";

    GameUsesTheWeaponFiredSource();
    // Once the game uses the source, the first pass adds both sinks, each count going from 1 to 2,
    // and ends.
    EXPECT_EQ(RunPasses(3), 1);
    EXPECT_THAT(clock.Sleeps(), ElementsAre(3000u, 3000u, 3000u));
    EXPECT_THAT(Log(), ElementsAre("WeaponFiredEvent sinks before count: 1", "WeaponFiredEvent sinks after count: 2",
                                   "PlayerWeaponReloadEvent sinks before count: 1",
                                   "PlayerWeaponReloadEvent sinks after count: 2"));
    // The handlers sit at the front of each list, ahead of the game's sink.
    EXPECT_EQ(game.WeaponFiredSource().Sinks().front(), static_cast<void*>(&g_weaponFiredEventHandler));
    EXPECT_EQ(game.ReloadSource().Sinks().front(), static_cast<void*>(&g_playerWeaponReloadEventHandler));
}

TEST_F(WeaponSinkRegistrationTest, TriesAgainEveryThreeSecondsWhileTheSourceTakesNoSink) {
    game.CreatePlayer(true);
    // Full: the game's own sinks leave no room, so the count cannot grow. The refusal is
    // said once, not at every try.
    game.WeaponFiredSource().FillWithGameSinks();
    // Both passes log the counts, but only the first logs the refusal. Neither pass goes on to the
    // reload source, and each sleeps 3000 ms.
    EXPECT_EQ(RunPasses(2), 2);
    EXPECT_THAT(Log(), ElementsAre("WeaponFiredEvent sinks before count: 16",
                                   "couldn't add sink to WeaponFiredEvent source: its storage for 16 sinks is full",
                                   "WeaponFiredEvent sinks after count: 16", "WeaponFiredEvent sinks before count: 16",
                                   "WeaponFiredEvent sinks after count: 16"));
    EXPECT_THAT(clock.Sleeps(), ElementsAre(3000u, 3000u));
    EXPECT_FALSE(Holds(game.ReloadSource(), &g_playerWeaponReloadEventHandler));
}

TEST_F(WeaponSinkRegistrationTest, WaitsForTheReloadSourcesOwnerWithoutAddingTheWeaponFiredSinkAgain) {
    game.CreatePlayer(true);
    GameUsesTheWeaponFiredSource();
    // Without the reload source's owner, the passes sleep. The weapon-fired sink from the first
    // pass is not added again, and the later passes log nothing.
    game.SetReloadSourceOwnerMade(false);
    EXPECT_EQ(RunPasses(3), 3);
    EXPECT_THAT(Log(), ElementsAre("WeaponFiredEvent sinks before count: 1", "WeaponFiredEvent sinks after count: 2",
                                   "PlayerWeaponReloadEvent source not there yet"));
    EXPECT_THAT(clock.Sleeps(), ElementsAre(3000u, 3000u, 3000u));

    game.SetReloadSourceOwnerMade(true);
    EXPECT_EQ(RunPasses(3), 1);
    // LogFrom(3) skips the first round's three lines; the reload count starts at 0 and becomes 1.
    EXPECT_THAT(LogFrom(3),
                ElementsAre("PlayerWeaponReloadEvent sinks before count: 0", "PlayerWeaponReloadEvent sinks after count: 1"));
    EXPECT_TRUE(Holds(game.WeaponFiredSource(), &g_weaponFiredEventHandler));
    EXPECT_TRUE(Holds(game.ReloadSource(), &g_playerWeaponReloadEventHandler));
}

TEST_F(WeaponSinkRegistrationTest, AFullReloadSourceIsSaidOnceAndEndsTheThreadAllTheSame) {
    game.CreatePlayer(true);
    GameUsesTheWeaponFiredSource();
    game.ReloadSource().FillWithGameSinks();
    // A full reload source still ends the thread on the first pass, without a sleep; LogFrom(2)
    // skips the two weapon-fired lines.
    EXPECT_EQ(RunPasses(3), 1);
    EXPECT_THAT(LogFrom(2), ElementsAre("PlayerWeaponReloadEvent sinks before count: 16",
                                        "couldn't add sink to PlayerWeaponReloadEvent source: its storage for 16 sinks is full",
                                        "PlayerWeaponReloadEvent sinks after count: 16"));
    EXPECT_FALSE(Holds(game.ReloadSource(), &g_playerWeaponReloadEventHandler));
    EXPECT_THAT(clock.Sleeps(), IsEmpty());
}

TEST_F(WeaponSinkRegistrationTest, AReloadSourceWithoutStorageEndsTheThreadAllTheSame) {
    game.CreatePlayer(true);
    GameUsesTheWeaponFiredSource();
    game.ReloadSource().DropStorage();
    EXPECT_EQ(RunPasses(3), 1);
    // Both counts stay at 0, and the pass ends the thread regardless.
    EXPECT_THAT(LogFrom(2),
                ElementsAre("PlayerWeaponReloadEvent sinks before count: 0", "PlayerWeaponReloadEvent sinks after count: 0"));
    EXPECT_THAT(clock.Sleeps(), IsEmpty());
}

TEST_F(WeaponSinkThread, EndsOnceBothSinksAreAdded) {
    game.CreatePlayer(true);
    game.WeaponFiredSource().DropStorage();
    // The thread blocks in its first sleep until the clock moves, because the weapon-fired source
    // has no storage yet.
    std::thread thread(RegisterWeaponSinks);
    ASSERT_TRUE(clock.WaitForSleepers(1));
    GameUsesTheWeaponFiredSource();
    // Advancing by one retry wait wakes the thread for another pass, which adds both sinks and
    // returns, so join completes.
    ASSERT_TRUE(clock.RunFor(kWeaponSinkRetryWait, 0));
    thread.join();
    EXPECT_TRUE(Holds(game.WeaponFiredSource(), &g_weaponFiredEventHandler));
    EXPECT_TRUE(Holds(game.ReloadSource(), &g_playerWeaponReloadEventHandler));
}

}  // namespace
