/*
 * Drives a blocking virtual clock with three sleeping threads and checks that Advance wakes each
 * sleeper as often as its period fits into the time advanced, and that a thread which has already
 * returned is not waited for on the next Advance.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "host/sleep.h"
#include "sim/virtual_clock.h"

namespace {

using namespace std::chrono_literals;

TEST(VirtualClock, AdvanceWaitsForEveryThreadThatSleepsOnItAndNotForOneThatEnded) {
    sim::VirtualClock& clock = sim::VirtualClock::Install(sim::VirtualClock::Mode::Blocking);
    std::atomic<int> fastTicks{0};
    std::atomic<int> slowTicks{0};
    std::thread([&] {
        for (;;) {
            F4VR_Quiverna::SleepFor(100ms);
            ++fastTicks;
        }
    }).detach();
    std::thread([&] {
        for (;;) {
            F4VR_Quiverna::SleepFor(250ms);
            ++slowTicks;
        }
    }).detach();
    std::thread ending([] { F4VR_Quiverna::SleepFor(50ms); });
    // Three sleepers: the two looping threads and the one that sleeps once and returns.
    ASSERT_TRUE(clock.WaitForSleepers(3));

    ASSERT_TRUE(clock.Advance(1000ms));
    ending.join();
    // 1000 ms fits ten 100 ms sleeps and four 250 ms sleeps; the second Advance doubles both
    // counts.
    EXPECT_EQ(fastTicks, 10);
    EXPECT_EQ(slowTicks, 4);
    ASSERT_TRUE(clock.Advance(1000ms)) << "the ended thread is not waited for";
    EXPECT_EQ(fastTicks, 20);
    EXPECT_EQ(slowTicks, 8);
    EXPECT_EQ(clock.Now(), 2000ms);
}

}  // namespace
