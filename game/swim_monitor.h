// "Swimming" every second while the player swims, menus or not.
#pragma once

namespace F4VR_Quiverna {

inline constexpr const char* kSwimming = "Swimming";

// One pass, ending with its wait.
void SwimPass();

[[noreturn]] void SwimMonitor();

}  // namespace F4VR_Quiverna
