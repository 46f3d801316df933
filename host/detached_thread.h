// Every thread the plugin starts is detached at once and never joined. Starting goes
// through here, so that tests can see which threads start, in what order, and take the
// bodies over.
#pragma once

#include <functional>

namespace F4VR_Quiverna {

// Starts `body` on a thread of its own and detaches it. When no thread can be made the
// body does not run and the line "couldn't start thread <name>" is logged. A body that
// throws ends its thread alone, with the line "thread <name> ended by an exception:
// <text>". `name` must live as long as the thread: every caller's is a literal.
void StartDetachedThread(const char* name, std::function<void()> body);

// Replaces the starting of threads, for every caller, until reset with nullptr. The hook
// gets the body, already guarded as above, and decides whether and where it runs.
using ThreadStartHook = void (*)(const char* name, std::function<void()> body);
void SetThreadStartHookForTesting(ThreadStartHook hook);

}  // namespace F4VR_Quiverna
