// Samples the player's position twice a second: "JetPack" while a jetpack effect is
// active and the player is not sinking; otherwise, in power armour, alternating leg
// effects for running and walking steps.
#pragma once

#include "host/game_records.h"

namespace F4VR_Quiverna {

// The next running and walking steps are the left leg. Both start false, so each kind
// of step starts on the right; they outlive leaving and re-entering power armour.
extern bool g_paRunLeftNext;
extern bool g_paWalkLeftNext;

struct StepEffects {
    const char* left;
    const char* right;
};
inline constexpr StepEffects kRunningSteps{"PowerArmorLeftLegRunning", "PowerArmorRightLegRunning"};
inline constexpr StepEffects kWalkingSteps{"PowerArmorLeftLegWalking", "PowerArmorRightLegWalking"};

inline constexpr const char* kJetPack = "JetPack";

// What the monitor keeps from one sampled pass to the next.
struct JetpackMonitorState {
    host::NiPoint3 pos{0.0f, 0.0f, 0.0f};
    bool wasInPowerArmor = false;
};

// The player's virtual operation 255: true while the game wants no footsteps of it, and
// for a player that lacks the operation, whose steps are then never played.
bool PlayerSuppressesSteps(const host::Actor* player);

// One pass, ending with its wait.
void JetpackPowerArmorPass(JetpackMonitorState& state);

[[noreturn]] void JetpackPowerArmorMonitor();

}  // namespace F4VR_Quiverna
