// Infection, hunger, thirst and lasting environmental damage, from the magic effects
// active on the player.
#pragma once

namespace F4VR_Quiverna {

// One pass of SurvivalEffectMonitor, its wait included.
void SurvivalEffectPass();

[[noreturn]] void SurvivalEffectMonitor();

}  // namespace F4VR_Quiverna
