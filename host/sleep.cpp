/*
 * Routes every sleep to a test hook when one is set, and otherwise to the operating system's
 * sleep.
 */
#include "host/sleep.h"

#include <atomic>

#include "host/platform.h"

namespace F4VR_Quiverna {
namespace {
std::atomic<SleepHook> g_sleepHook{nullptr};
}

void SleepFor(std::chrono::milliseconds duration) {
    // The count is cast to 32 bits, the width that both the hook and the platform sleep take.
    const auto milliseconds = static_cast<std::uint32_t>(duration.count());
    // This acquire load pairs with the release store in SetSleepHookForTesting, so a hook set on
    // one thread is seen by the others.
    if (const SleepHook hook = g_sleepHook.load(std::memory_order_acquire)) {
        hook(milliseconds);
    } else {
        platform::SleepMilliseconds(milliseconds);
    }
}

void SetSleepHookForTesting(SleepHook hook) { g_sleepHook.store(hook, std::memory_order_release); }

}  // namespace F4VR_Quiverna
