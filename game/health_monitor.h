// Heartbeats while the player's health is low, and a limb effect for every damaged limb.
#pragma once

#include <string>

#include "game/actor_values.h"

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

struct Limb {
    const host::ActorValueInfo* ActorValues::*actorValue;
    float HealthMonitorState::*lastCondition;
    const char* name;  // its line: "<name> Crippled: <condition>/100"
    const char* effectName;
};

// In the order the monitor handles them.
inline constexpr Limb kLimbs[] = {
    {&ActorValues::headCondition, &HealthMonitorState::headCripple, "Head", "CrippledHead"},                  // 0x36C
    {&ActorValues::torsoCondition, &HealthMonitorState::torsoCripple, "Torso", "CrippledTorso"},              // 0x36D
    {&ActorValues::leftLegCondition, &HealthMonitorState::leftLegCripple, "Left Leg", "CrippledLeftLeg"},     // 0x370
    {&ActorValues::rightLegCondition, &HealthMonitorState::rightLegCripple, "Right Leg", "CrippledRightLeg"}, // 0x371
    {&ActorValues::leftArmCondition, &HealthMonitorState::leftArmCripple, "Left Arm", "CrippledLeftArm"},     // 0x36E
    {&ActorValues::rightArmCondition, &HealthMonitorState::rightArmCripple, "Right Arm", "CrippledRightArm"}, // 0x36F
    {&ActorValues::brainCondition, &HealthMonitorState::brainCripple, "Brain", "CrippledBrain"},              // 0x372
};

// One pass of HealthMonitor, its waits included.
void HealthMonitorPass(HealthMonitorState& state);

// Thread bodies.
[[noreturn]] void HealthMonitor();
// Announces and plays one limb effect, then ends.
void PlayCrippleEffect(std::string effectName);

}  // namespace F4VR_Quiverna
