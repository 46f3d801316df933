#include "game/health_monitor.h"

#include <chrono>
#include <cmath>

#include "game/actor_values.h"
#include "game/effect_line.h"
#include "game/monitor_gates.h"
#include "game/shared_names.h"
#include "haptics/haptics_client.h"
#include "host/actor_value_owner.h"
#include "host/debug_log.h"
#include "host/detached_thread.h"
#include "host/host_services.h"
#include "host/sleep.h"

namespace F4VR_Quiverna {
namespace {

using std::chrono::milliseconds;

// A limb is measured against this, whatever the game's maximum of it.
constexpr float kLimbMaximum = 100.0f;
// What a value reads as when the game has no record of it.
constexpr float kMissingValue = 100.0f;

struct HeartbeatBurst {
    float belowRatio;  // of health to its maximum
    const char* line;
    int beats;
    milliseconds interval;
};

// The first whose ratio the health is below plays.
constexpr HeartbeatBurst kBursts[] = {
    {0.1f, "Very Low Health Effect", 7, milliseconds{400}},
    {0.2f, "Low Health Effect", 4, milliseconds{600}},
};

constexpr milliseconds kPlayerNotReadyWait{3000};
constexpr milliseconds kBlockingMenuWait{3000};
constexpr milliseconds kAfterPassWait{3000};

// False when the player has gone since the gate.
bool Read(HealthMonitorState& state) {
    const host::Actor* player = GetPlayer();
    if (player == nullptr) return false;
    const host::ActorValueOwner& owner = player->actorValues;
    state.healthMax = GetActorValueMaximum(owner, g_actorValues.health, kMissingValue);
    state.health = GetActorValue(owner, g_actorValues.health, kMissingValue);
    for (const Limb& limb : kLimbs) state.*limb.lastCondition = GetActorValue(owner, g_actorValues.*limb.actorValue, kMissingValue);
    return true;
}

// Beats the heart when health is low; true when it did.
bool PlayHeartbeats(float health, float healthMax) {
    // A maximum that is not a positive number gives no ratio at all.
    if (!(healthMax > 0.0f) || std::isinf(healthMax)) return false;
    const float ratio = health / healthMax;
    for (const HeartbeatBurst& burst : kBursts) {
        if (!(ratio < burst.belowRatio)) continue;
        debug_log::Message("%s", burst.line);
        for (int beat = 0; beat < burst.beats; ++beat) {
            LogEffectLine(kHeartBeat);
            PlayEffect(kHeartBeat);
            SleepFor(burst.interval);
        }
        return true;
    }
    return false;
}

void PlayDamagedLimbs(const HealthMonitorState& state) {
    for (const Limb& limb : kLimbs) {
        const float condition = state.*limb.lastCondition;
        if (!(condition < kLimbMaximum)) continue;
        debug_log::Message("%s Crippled: %g/100", limb.name, static_cast<double>(condition));
        StartDetachedThread("PlayCrippleEffect", [effectName = std::string(limb.effectName)] { PlayCrippleEffect(effectName); });
    }
}

}  // namespace

void HealthMonitorPass(HealthMonitorState& state) {
    if (ReadyPlayerWithNoMenuElseWait(kPlayerNotReadyWait, kBlockingMenuWait) == nullptr) return;
    if (!Read(state)) {
        SleepFor(kPlayerNotReadyWait);
        return;
    }
    state.burst = PlayHeartbeats(state.health, state.healthMax);
    PlayDamagedLimbs(state);
    // A burst has taken its time already.
    if (!state.burst) SleepFor(kAfterPassWait);
}

void HealthMonitor() {
    HealthMonitorState state;
    for (;;) HealthMonitorPass(state);
}

void PlayCrippleEffect(std::string effectName) {
    LogEffectLine(effectName);
    PlayEffect(std::move(effectName));
}

}  // namespace F4VR_Quiverna
