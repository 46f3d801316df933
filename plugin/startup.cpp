#include "plugin/startup.h"

#include <exception>
#include <thread>

#include "game/actor_values.h"
#include "game/jetpack_effects.h"
#include "game/jetpack_power_armor_monitor.h"
#include "game/power_armor_exit_monitor.h"
#include "game/swim_monitor.h"
#include "game/vats_heartbeat.h"
#include "game/weapon_sink_registration.h"
#include "host/debug_log.h"
#include "haptics/connection.h"
#include "haptics/haptics_client.h"

namespace F4VR_Quiverna {

std::atomic<bool> g_started{false};

namespace {

using ThreadBody = void (*)();

struct PluginThread {
    const char* name;
    ThreadBody body;
};

// Started in this order; the receive loop comes last.
constexpr PluginThread kThreads[] = {
    {"JetpackPowerArmorMonitor", JetpackPowerArmorMonitor},
    {"RegisterWeaponSinks", RegisterWeaponSinks},
    {"PowerArmorExitMonitor", PowerArmorExitMonitor},
    {"SwimMonitor", SwimMonitor},
    {"VatsHeartbeatMonitor", VatsHeartbeatMonitor},
    {"ReceiveLoop", ReceiveLoop},
};

void StartDetached(const PluginThread& thread) {
    try {
        std::thread(thread.body).detach();
    } catch (const std::exception&) {
        // The rest of the plugin still works without this one thread.
        debug_log::Message("couldn't start thread %s", thread.name);
    }
}

}  // namespace

void InitGameHaptics() {
    if (g_started.exchange(true)) return;
    InitHapticsClient();
    InitActorValues();
    BuildJetpackEffectList();
    for (const PluginThread& thread : kThreads) StartDetached(thread);
    debug_log::Message("F4VR_Quiverna Start!!!");
}

}  // namespace F4VR_Quiverna
