/*
 * Runs an endless loop of passes that each sample the player's root-node position and compare it
 * with the sample kept in JetpackMonitorState from the pass before. Each pass then plays at most
 * one effect. The jetpack check comes first and ends the pass when it holds; only when it fails
 * can a power-armour step play, and running is tried before walking. Step legs alternate through
 * two global flags, one for each kind of step. Every path through a pass ends in a wait, either
 * inside the gate or at the end of the pass.
 */
#include "game/jetpack_power_armor_monitor.h"

#include <chrono>

#include "game/active_effects.h"
#include "game/distance.h"
#include "game/effect_line.h"
#include "game/jetpack_effects.h"
#include "game/monitor_gates.h"
#include "game/power_armor.h"
#include "game/random.h"
#include "haptics/haptics_client.h"
#include "host/debug_log.h"
#include "host/host_services.h"
#include "host/relocation.h"
#include "host/sleep.h"

namespace F4VR_Quiverna {
namespace {

using std::chrono::milliseconds;

// How long a pass sleeps after each outcome; the first two are handed to the gate.
struct Waits {
    milliseconds playerNotReady;
    milliseconds blockingMenu;
    milliseconds afterJetpack;
    milliseconds afterRunningStep;
    milliseconds afterWalkingStep;
    milliseconds otherwise;
};
constexpr Waits kWaits{milliseconds(5000), milliseconds(3000), milliseconds(500),
                       milliseconds(300),  milliseconds(500),  milliseconds(500)};

// On the squared horizontal distance between two samples, strictly exceeded: about 38.7
// units of travel per sample interval.
constexpr float kMovementThreshold = 1500.0f;
constexpr int kJetpackDelayMinMs = 0;
constexpr int kJetpackDelayMaxMs = 50;

void Play(const char* effect) {
    LogEffectLine(effect);
    PlayEffect(effect);
}

// The leg whose turn it is, and the other one next time.
const char* NextStep(bool& leftNext, const StepEffects& steps) {
    const bool left = leftNext;
    leftNext = !left;
    return left ? steps.left : steps.right;
}

}  // namespace

bool g_paRunLeftNext = false;
bool g_paWalkLeftNext = false;

bool PlayerSuppressesSteps(const host::Actor* player) {
    if (!HasVirtualSlot(player, host::Actor::kSuppressesStepsSlot)) return true;
    return CallVirtual<bool>(player, host::Actor::kSuppressesStepsSlot);
}

void JetpackPowerArmorPass(JetpackMonitorState& state) {
    host::Actor* player = GetPlayer();
    const host::NiNode* root = RootNodeWithNoMenuElseWait(player, kWaits.playerNotReady, kWaits.blockingMenu);
    if (root == nullptr) return;

    const host::NiPoint3 sample = root->position;
    // Travel of 30 units in x and 30 in y gives 1800, which counts as moved; 25 and 25 gives 1250,
    // which does not. A fresh state compares the first sample with the origin.
    bool moved = DistanceSquaredXY(state.pos, sample) > kMovementThreshold;
    // Level counts as rising: only a strictly lower z keeps the jetpack effect from playing.
    const bool rising = !(sample.z < state.pos.z);
    state.pos = sample;

    // Stepping into power armour is no walking step.
    const bool inPowerArmor = IsInPowerArmor();
    // Only the first pass in armour clears moved; the flag resets on any pass outside armour.
    if (inPowerArmor && !state.wasInPowerArmor) {
        state.wasInPowerArmor = true;
        moved = false;
    }
    if (!inPowerArmor) state.wasInPowerArmor = false;

    // The actor condition is asked first, so the active effects are searched only when it holds.
    if (rising && g_actorConditionFn(player) && HasActiveEffectIn(g_jetpackEffects)) {
        // A random pause of between 0 and 50 ms comes before the jetpack effect.
        SleepFor(milliseconds(RandomInt(kJetpackDelayMinMs, kJetpackDelayMaxMs)));
        debug_log::Message("Jetpack active...");
        Play(kJetPack);
        SleepFor(kWaits.afterJetpack);
        return;
    }
    if (inPowerArmor && !PlayerSuppressesSteps(player)) {
        // A running step plays on every pass while the running flag is set, whether or not the
        // sample moved; a walking step needs moved.
        if ((player->movementFlags & host::Actor::kRunning) != 0) {
            Play(NextStep(g_paRunLeftNext, kRunningSteps));
            SleepFor(kWaits.afterRunningStep);
            return;
        }
        if (moved) {
            Play(NextStep(g_paWalkLeftNext, kWalkingSteps));
            SleepFor(kWaits.afterWalkingStep);
            return;
        }
    }
    SleepFor(kWaits.otherwise);
}

void JetpackPowerArmorMonitor() {
    JetpackMonitorState state;
    // The state lives as long as the thread, and nothing ends the loop.
    for (;;) JetpackPowerArmorPass(state);
}

}  // namespace F4VR_Quiverna
