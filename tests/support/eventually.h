// Waiting in real time for what another thread does.
#pragma once

#include <chrono>
#include <thread>

#include "sim/virtual_clock.h"

namespace testing_support {

// Generous: sanitizer builds are slow.
inline constexpr std::chrono::seconds kEventuallyLimit{20};

// Waits for `done`; false if it did not happen in time.
template <class Done>
bool Eventually(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + kEventuallyLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// Real time between two moves of the clock while a wait lasts: short enough that a wait
// ends soon after its thread has slept, long enough that a wait which takes seconds of real
// time does not run the monitors through hours of virtual time.
inline constexpr std::chrono::milliseconds kRealTimeBetweenMoves{2};

// Waits for `done` while a virtual clock keeps moving on. A plugin thread may reach its
// sleep at any moment of real time, also after the move that would have woken it; moving
// once and then only looking would leave it asleep for good. So `moveOn`, which moves the
// clock and says whether every thread came back to sleep, is called at once and again
// every few milliseconds until `done` holds. False if it did not in time, or a move failed.
template <class Done, class MoveOn>
bool EventuallyMovingOn(Done done, MoveOn moveOn) {
    const auto deadline = std::chrono::steady_clock::now() + kEventuallyLimit;
    auto nextMove = std::chrono::steady_clock::now();
    while (!done()) {
        const auto now = std::chrono::steady_clock::now();
        if (now > deadline) return false;
        if (now >= nextMove) {
            if (!moveOn()) return false;
            nextMove = std::chrono::steady_clock::now() + kRealTimeBetweenMoves;
        }
        std::this_thread::yield();
    }
    return true;
}

// The same for a blocking clock moved on by `step` at a time.
template <class Done>
bool EventuallyOnTheClock(sim::VirtualClock& clock, Done done, std::chrono::milliseconds step = std::chrono::milliseconds(100)) {
    return EventuallyMovingOn(done, [&] { return clock.Advance(step); });
}

}  // namespace testing_support
