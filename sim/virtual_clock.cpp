#include "sim/virtual_clock.h"

#include <algorithm>

#include "host/sleep.h"

namespace sim {
namespace {
VirtualClock* g_clock = nullptr;

void SleepOnVirtualClock(std::uint32_t milliseconds) { g_clock->Sleep(milliseconds); }

constexpr std::chrono::seconds kRealTimeLimit{10};

// Which clock the calling thread has slept on; it is forgotten when the thread ends.
struct ThreadRegistration {
    VirtualClock* clock = nullptr;
    ~ThreadRegistration() {
        if (clock != nullptr) clock->ForgetThread();
    }
};
thread_local ThreadRegistration t_registration;
}  // namespace

VirtualClock& VirtualClock::Install(Mode mode) {
    g_clock = new VirtualClock(mode);  // left alive for detached threads
    F4VR_Quiverna::SetSleepHookForTesting(SleepOnVirtualClock);
    return *g_clock;
}

std::chrono::milliseconds VirtualClock::Now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

std::vector<std::uint32_t> VirtualClock::Sleeps() const {
    std::lock_guard lock(mutex_);
    return sleeps_;
}

void VirtualClock::ClearSleeps() {
    std::lock_guard lock(mutex_);
    sleeps_.clear();
}

void VirtualClock::KnowCallingThreadLocked() {
    if (t_registration.clock == this) return;
    if (t_registration.clock != nullptr) t_registration.clock->ForgetThread();
    t_registration.clock = this;
    ++knownThreads_;
}

void VirtualClock::ForgetThread() {
    std::lock_guard lock(mutex_);
    --knownThreads_;
    changed_.notify_all();
}

void VirtualClock::Sleep(std::uint32_t milliseconds) {
    std::unique_lock lock(mutex_);
    KnowCallingThreadLocked();
    sleeps_.push_back(milliseconds);
    const auto wakeAt = now_ + std::chrono::milliseconds(milliseconds);
    if (mode_ == Mode::Recording) {
        now_ = std::max(now_, wakeAt);
        return;
    }
    wakeTimes_.push_back(wakeAt);
    changed_.notify_all();
    changed_.wait(lock, [&] { return now_ >= wakeAt; });
    wakeTimes_.erase(std::find(wakeTimes_.begin(), wakeTimes_.end(), wakeAt));
    changed_.notify_all();
}

bool VirtualClock::WaitForSleepersLocked(std::unique_lock<std::mutex>& lock, const int& sleepers) {
    // A sleeper whose time has come must first have woken, or a test that waits for fewer
    // threads than sleep would keep the clock to itself and never let it wake.
    return changed_.wait_for(lock, kRealTimeLimit, [&] {
        return std::none_of(wakeTimes_.begin(), wakeTimes_.end(), [&](auto t) { return t <= now_; }) &&
               static_cast<int>(wakeTimes_.size()) >= sleepers;
    });
}

bool VirtualClock::WaitForSleepers(int sleepers) {
    std::unique_lock lock(mutex_);
    return WaitForSleepersLocked(lock, sleepers);
}

bool VirtualClock::RunFor(std::chrono::milliseconds duration, int sleepers) {
    std::unique_lock lock(mutex_);
    return RunForLocked(lock, duration, sleepers);
}

bool VirtualClock::Advance(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    return RunForLocked(lock, duration, knownThreads_);
}

bool VirtualClock::RunForLocked(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds duration,
                                const int& sleepers) {
    const auto until = now_ + duration;
    for (;;) {
        if (!WaitForSleepersLocked(lock, sleepers)) return false;
        // Only the sleepers still to wake: one already woken may not have left yet, and
        // may never sleep again (a thread that ends).
        auto next = until + std::chrono::milliseconds(1);
        for (const auto wakeAt : wakeTimes_) {
            if (wakeAt > now_) next = std::min(next, wakeAt);
        }
        if (next > until) {
            now_ = until;
            changed_.notify_all();
            return true;
        }
        now_ = next;
        changed_.notify_all();
    }
}

}  // namespace sim
