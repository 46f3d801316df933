// The gates that come first in every pass of a monitor that pauses for menus.
#pragma once

#include <chrono>

namespace F4VR_Quiverna {

// While the player is not ready, or a blocking menu is open: waits that gate's time and
// answers true, and the pass goes no further.
bool WaitedForPlayerOrMenu(std::chrono::milliseconds playerNotReadyWait, std::chrono::milliseconds blockingMenuWait);

}  // namespace F4VR_Quiverna
