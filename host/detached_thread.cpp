#include "host/detached_thread.h"

#include <atomic>
#include <exception>
#include <thread>

#include "host/debug_log.h"
#include "host/guarded_call.h"

namespace F4VR_Quiverna {
namespace {
std::atomic<ThreadStartHook> g_threadStartHook{nullptr};
}

void StartDetachedThread(const char* name, std::function<void()> body) {
    try {
        // Guarded before it goes anywhere, so that a body run by a test's hook ends as
        // it would on a thread of its own.
        std::function<void()> guarded = [name, body = std::move(body)] { CallGuarded("thread", name, body); };
        if (const ThreadStartHook hook = g_threadStartHook.load(std::memory_order_acquire)) {
            hook(name, std::move(guarded));
            return;
        }
        std::thread(std::move(guarded)).detach();
    } catch (const std::exception&) {
        // The rest of the plugin still works without this one thread.
        debug_log::Message("couldn't start thread %s", name);
    }
}

void SetThreadStartHookForTesting(ThreadStartHook hook) { g_threadStartHook.store(hook, std::memory_order_release); }

}  // namespace F4VR_Quiverna
