#include "host/detached_thread.h"

#include <atomic>
#include <exception>
#include <thread>

#include "host/debug_log.h"

namespace F4VR_Quiverna {
namespace {
std::atomic<ThreadStartHook> g_threadStartHook{nullptr};
}

void StartDetachedThread(const char* name, std::function<void()> body) {
    if (const ThreadStartHook hook = g_threadStartHook.load(std::memory_order_acquire)) {
        hook(name, std::move(body));
        return;
    }
    try {
        std::thread(std::move(body)).detach();
    } catch (const std::exception&) {
        // The rest of the plugin still works without this one thread.
        debug_log::Message("couldn't start thread %s", name);
    }
}

void SetThreadStartHookForTesting(ThreadStartHook hook) { g_threadStartHook.store(hook, std::memory_order_release); }

}  // namespace F4VR_Quiverna
