#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>
#include <vector>

#include "game/reload_effect.h"
#include "sim/virtual_clock.h"
#include "support/eventually.h"
#include "support/game_test.h"
#include "support/plays.h"

namespace {

using namespace F4VR_Quiverna;
using testing::ElementsAre;

constexpr const char* kReloadLine = "Player reloaded weapon - Weapon Reload Effect";

class ReloadEffect : public testing_support::GameTest {
protected:
    std::vector<std::string> Played() const { return testing_support::PlayedEffects(Log()); }

    // The reload threads sleep on this clock, so each hold lasts as long as the test says.
    sim::VirtualClock& clock = sim::VirtualClock::Install(sim::VirtualClock::Mode::Blocking);
};

TEST_F(ReloadEffect, AReloadWithinTheHoldIsLostAndOneAfterItPlays) {
    std::thread first(PlayReloadEffect, "RightDownReload");
    ASSERT_TRUE(clock.WaitForSleepers(1));
    EXPECT_TRUE(g_reloadBusy);

    PlayReloadEffect("LeftDownReload");  // at once, on this thread: nothing to wait for
    ASSERT_TRUE(clock.RunFor(kReloadHold - std::chrono::milliseconds(1), 1));
    PlayReloadEffect("LeftDownReload");
    EXPECT_THAT(Played(), ElementsAre("RightDownReload"));
    EXPECT_EQ(LogCount(kReloadLine), 1);

    ASSERT_TRUE(clock.RunFor(std::chrono::milliseconds(1), 0));  // the thread ends once woken
    first.join();
    EXPECT_FALSE(g_reloadBusy);

    std::thread third(PlayReloadEffect, "RightDownReload");
    ASSERT_TRUE(clock.WaitForSleepers(1));
    EXPECT_THAT(Played(), ElementsAre("RightDownReload", "RightDownReload"));
    ASSERT_TRUE(clock.RunFor(kReloadHold, 0));
    third.join();
    EXPECT_THAT(clock.Sleeps(), ElementsAre(2000u, 2000u)) << "the lost reloads never slept";
}

TEST_F(ReloadEffect, OfManyReloadsStartedTogetherExactlyOnePlays) {
    constexpr int kRounds = 20;
    constexpr int kThreads = 12;
    for (int round = 1; round <= kRounds; ++round) {
        std::latch start(kThreads);
        std::atomic<int> returned{0};
        std::vector<std::thread> reloads;
        for (int i = 0; i < kThreads; ++i) {
            reloads.emplace_back([&] {
                start.arrive_and_wait();
                PlayReloadEffect("RightDownReload");
                ++returned;
            });
        }
        // Every reload but the one holding the effect ends at once; only then may the hold
        // end, or a late thread would find it over and rightly play.
        ASSERT_TRUE(clock.WaitForSleepers(1));
        ASSERT_TRUE(testing_support::Eventually([&] { return returned == kThreads - 1; }));
        ASSERT_TRUE(clock.RunFor(kReloadHold, 0));
        for (std::thread& reload : reloads) reload.join();
        ASSERT_EQ(LogCount(kReloadLine), round);
        ASSERT_EQ(Played().size(), static_cast<std::size_t>(round));
    }
    EXPECT_EQ(clock.Sleeps().size(), static_cast<std::size_t>(kRounds));
}

}  // namespace
