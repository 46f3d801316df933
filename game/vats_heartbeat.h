// A heartbeat about once a second while the VATS menu is open.
#pragma once

namespace F4VR_Quiverna {

// One pass of the monitor, ending with its wait.
void VatsHeartbeatPass();

[[noreturn]] void VatsHeartbeatMonitor();

}  // namespace F4VR_Quiverna
