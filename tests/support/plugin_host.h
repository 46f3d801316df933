// Loads the plugin, linked into the test, into the simulated host kit as the script
// extender would.
#pragma once

#include "plugin/entry_points.h"
#include "sim/host/sim_host.h"

namespace testing_support {

// How many threads start-up starts. Each comes to sleep on the clock, and a test that
// starts the plugin waits for them there before its simulated game goes away.
inline constexpr int kPluginThreads = 9;

inline bool QueryPlugin(const void* f4se, void* info) {
    return F4SEPlugin_Query(static_cast<const F4VR_Quiverna::host::F4SEInterface*>(f4se),
                            static_cast<F4VR_Quiverna::host::PluginInfo*>(info));
}

inline bool LoadPlugin(const void* f4se) {
    return F4SEPlugin_Load(static_cast<const F4VR_Quiverna::host::F4SEInterface*>(f4se));
}

}  // namespace testing_support
