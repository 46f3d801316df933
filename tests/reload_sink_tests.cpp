#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/reload_effect.h"
#include "game/reload_sink.h"
#include "host/debug_log.h"
#include "host/item_event_sources.h"
#include "sim/virtual_clock.h"
#include "support/eventually.h"
#include "support/log_file.h"
#include "support/plays.h"
#include "support/weapon_scene.h"

namespace {

using namespace F4VR_Quiverna;
using testing::ElementsAre;
using testing::IsEmpty;

// The detached reload threads read the game as they find it, with nothing to say when
// they are done; like the real one, this game outlives them.
sim::SimGame& LastingGame() {
    static auto* game = new sim::SimGame;
    return *game;
}

// The threads of the process before any reload: one started and ended first, so that a
// thread the process starts along with its first (ThreadSanitizer's) is counted too.
int ThreadsAtRest() {
    std::thread([] {}).join();
    return testing_support::ThreadCount();
}

class ReloadSinkTest : public testing::Test {
protected:
    ReloadSinkTest() {
        debug_log::OpenRelativeToDocuments("\\My Games\\Fallout4VR\\F4SE\\F4VR_Quiverna.log");
        player = game.CreatePlayer(true);
        host::RegisterEventSink(GetReloadEventSource(), &g_playerWeaponReloadEventHandler);
    }

    std::vector<std::string> Log() const { return testing_support::ReadLines(documents.PluginLog()); }
    long LogCount(const std::string& line) const {
        const auto lines = Log();
        return std::count(lines.begin(), lines.end(), line);
    }

    // The game tells its reload source's sinks that the player reloaded; then waits
    // until the reload's thread, if the sink started one, has ended or holds the effect,
    // so that `holding` threads hold it.
    void Reload(int holding) {
        EXPECT_THAT(game.ReloadSource().Dispatch(sim::MakeReloadEvent(game)), ElementsAre(0u));
        ASSERT_TRUE(ThreadsSettle(holding));
    }

    // Waits until exactly `holding` reload threads are left beside the test's own, asleep.
    bool ThreadsSettle(int holding) {
        return testing_support::Eventually([&] { return testing_support::ThreadCount() == threadsBefore + holding; }) &&
               (holding == 0 || clock.WaitForSleepers(holding));
    }

    std::vector<std::string> Played() const { return testing_support::PlayedEffects(Log()); }

    testing_support::TempDocuments documents;
    sim::SimGame& game = LastingGame();
    sim::VirtualClock& clock = sim::VirtualClock::Install(sim::VirtualClock::Mode::Blocking);
    const int threadsBefore = ThreadsAtRest();
    void* player;
};

TEST_F(ReloadSinkTest, ASecondReloadWithinTwoSecondsIsLostAndAThirdAfterThemPlays) {
    testing_support::HoldWeapon(game, player, {sim::keywords::kPistol});
    Reload(1);
    EXPECT_THAT(Played(), ElementsAre("RightDownReload"));

    ASSERT_TRUE(clock.RunFor(std::chrono::milliseconds(1999), 1));
    Reload(1);  // its thread ends at once, the first still holds
    EXPECT_THAT(Played(), ElementsAre("RightDownReload"));

    ASSERT_TRUE(clock.RunFor(std::chrono::milliseconds(1), 0));
    ASSERT_TRUE(ThreadsSettle(0));
    Reload(1);
    EXPECT_THAT(Played(), ElementsAre("RightDownReload", "RightDownReload"));
    EXPECT_EQ(LogCount("Player reloaded weapon - Weapon Reload Effect"), 2);
    ASSERT_TRUE(clock.RunFor(kReloadHold, 0));
    ASSERT_TRUE(ThreadsSettle(0));
}

TEST_F(ReloadSinkTest, AWeaponWithoutAReloadEffectStartsNoThreadAndLeavesTheHoldAlone) {
    testing_support::HoldWeapon(game, player, {sim::keywords::kMelee1H});
    EXPECT_THAT(game.ReloadSource().Dispatch(sim::MakeReloadEvent(game)), ElementsAre(0u));
    EXPECT_EQ(testing_support::ThreadCount(), threadsBefore);
    EXPECT_FALSE(g_reloadBusy);
    EXPECT_THAT(Log(), IsEmpty());

    testing_support::HoldWeapon(game, player, {sim::keywords::kShotgun});
    Reload(1);
    EXPECT_THAT(Played(), ElementsAre("RightDownReload"));
    ASSERT_TRUE(clock.RunFor(kReloadHold, 0));
    ASSERT_TRUE(ThreadsSettle(0));
}

TEST_F(ReloadSinkTest, NoEventNoPlayerOrNoKnownWeaponPlaysNothing) {
    EXPECT_THAT(game.ReloadSource().Dispatch(nullptr), ElementsAre(0u));
    testing_support::HoldNothing(game, player);
    Reload(0);
    sim::SetWeaponType(sim::OwnInstance(testing_support::HoldWeapon(game, player, {})), 12);
    Reload(0);
    game.Image().Put(sim::offsets::kPlayerPointer, static_cast<void*>(nullptr));
    Reload(0);
    EXPECT_EQ(testing_support::ThreadCount(), threadsBefore);
    EXPECT_THAT(Log(), IsEmpty());
}

}  // namespace
