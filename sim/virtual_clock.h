// Time for tests: the plugin's threads sleep through the sleep seam, and while a
// VirtualClock is installed they sleep on its time instead of the real one.
//
// Recording mode (the default): a sleep returns at once, after moving the clock on.
// Good for loops that a test drives tick by tick on its own thread.
//
// Blocking mode: a sleeping thread waits until the test has moved the clock past its
// wake-up time with RunFor. Good for the plugin's own detached threads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace sim {

class VirtualClock {
public:
    enum class Mode { Recording, Blocking };

    // Installs itself as the plugin's sleep. One clock at a time; never destroyed while
    // a detached thread may still sleep on it, so tests create it with Install().
    static VirtualClock& Install(Mode mode = Mode::Recording);

    std::chrono::milliseconds Now() const;
    // Every sleep so far, in milliseconds, in the order they began.
    std::vector<std::uint32_t> Sleeps() const;
    void ClearSleeps();

    // Blocking mode: waits until `sleepers` threads are asleep, then moves the clock on
    // by `duration`, waking each sleeper whose time has come and waiting for it to sleep
    // again before moving further. False if the threads did not come back to sleep
    // within a few seconds of real time. A thread that ends once woken is not waited
    // for when it is not counted in `sleepers`.
    bool RunFor(std::chrono::milliseconds duration, int sleepers);

    // Blocking mode: waits until `sleepers` threads are asleep.
    bool WaitForSleepers(int sleepers);

    // Blocking mode: RunFor for whichever threads sleep on the clock: each time, every
    // thread that has slept on it before and has not ended since must be asleep again.
    // A thread that has not slept yet is not waited for.
    bool Advance(std::chrono::milliseconds duration);

    void Sleep(std::uint32_t milliseconds);
    // Called as a thread that has slept on the clock ends.
    void ForgetThread();

private:
    explicit VirtualClock(Mode mode) : mode_(mode) {}
    bool WaitForSleepersLocked(std::unique_lock<std::mutex>& lock, const int& sleepers);
    bool RunForLocked(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds duration, const int& sleepers);
    // Counts the calling thread in at its first sleep on this clock.
    void KnowCallingThreadLocked();

    const Mode mode_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::chrono::milliseconds now_{0};
    std::vector<std::uint32_t> sleeps_;
    std::vector<std::chrono::milliseconds> wakeTimes_;  // of the threads asleep now
    int knownThreads_ = 0;
};

}  // namespace sim
