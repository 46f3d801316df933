// Plays "ExitPowerArmor" once the body slot holds an armour that is no power-armour piece
// while the player counts as being in power armour.
#pragma once

namespace F4VR_Quiverna {

inline constexpr const char* kExitPowerArmor = "ExitPowerArmor";

// One pass, ending with its wait. `firstPass` is the monitor's own, true at its start.
void PowerArmorExitPass(bool& firstPass);

[[noreturn]] void PowerArmorExitMonitor();

}  // namespace F4VR_Quiverna
