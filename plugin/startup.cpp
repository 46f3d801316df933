/*
 * Starts the game side once per process. It first sets up the haptics client, the actor values and
 * the jetpack effect list, then starts one detached thread for each entry of kThreads, in table
 * order.
 */
#include "plugin/startup.h"

#include "game/actor_values.h"
#include "game/health_monitor.h"
#include "game/jetpack_effects.h"
#include "game/jetpack_power_armor_monitor.h"
#include "game/power_armor_exit_monitor.h"
#include "game/survival_monitor.h"
#include "game/swim_monitor.h"
#include "game/vats_heartbeat.h"
#include "game/weapon_sink_registration.h"
#include "game/weather_monitor.h"
#include "host/debug_log.h"
#include "host/detached_thread.h"
#include "haptics/connection.h"
#include "haptics/haptics_client.h"

namespace F4VR_Quiverna {

// Set on the first call and never cleared, so later calls do nothing.
std::atomic<bool> g_started{false};

namespace {

using ThreadBody = void (*)();

struct PluginThread {
    const char* name;
    ThreadBody body;
};

// Started in this order; the receive loop comes last.
constexpr PluginThread kThreads[] = {
    {"SurvivalEffectMonitor", SurvivalEffectMonitor},
    {"JetpackPowerArmorMonitor", JetpackPowerArmorMonitor},
    {"HealthMonitor", HealthMonitor},
    {"RegisterWeaponSinks", RegisterWeaponSinks},
    {"PowerArmorExitMonitor", PowerArmorExitMonitor},
    {"WeatherMonitor", WeatherMonitor},
    {"SwimMonitor", SwimMonitor},
    {"VatsHeartbeatMonitor", VatsHeartbeatMonitor},
    {"ReceiveLoop", ReceiveLoop},
};

}  // namespace

void InitGameHaptics() {
    // exchange tests and sets the flag in one step, so two threads calling at once cannot both go
    // on to start the threads.
    if (g_started.exchange(true)) return;
    InitHapticsClient();
    InitActorValues();
    BuildJetpackEffectList();
    // The three setup calls above finish before the first thread starts.
    for (const PluginThread& thread : kThreads) StartDetachedThread(thread.name, thread.body);
    debug_log::Message("F4VR_Quiverna Start!!!");
}

}  // namespace F4VR_Quiverna
