// Heartbeats while the player's health is low, and a limb effect for every damaged limb.
#pragma once

#include <string>

namespace F4VR_Quiverna {

// What the monitor last read; 100 everywhere at its start.
struct HealthMonitorState {
    float health = 100.0f;
    float healthMax = 100.0f;
    float headCripple = 100.0f;
    float torsoCripple = 100.0f;
    float leftLegCripple = 100.0f;
    float rightLegCripple = 100.0f;
    float leftArmCripple = 100.0f;
    float rightArmCripple = 100.0f;
    float brainCripple = 100.0f;
    // A heartbeat burst ran in this pass, so the pass has waited enough.
    bool burst = false;
};

// One pass of HealthMonitor, its waits included.
void HealthMonitorPass(HealthMonitorState& state);

// Thread bodies.
[[noreturn]] void HealthMonitor();
// Announces and plays one limb effect, then ends.
void PlayCrippleEffect(std::string effectName);

}  // namespace F4VR_Quiverna
