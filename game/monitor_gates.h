// The gates that come first in every pass of a monitor, and of the thread that registers
// the weapon sinks: while the player is not ready, or (where the pass pauses for menus) a
// blocking menu is open, the pass waits that gate's time and goes no further.
#pragma once

#include <chrono>

#include "host/game_records.h"

namespace F4VR_Quiverna {

// The player gate alone, for the passes that go on whatever menu is open: the ready
// player, or null once it has waited.
host::Actor* ReadyPlayerElseWait(std::chrono::milliseconds playerNotReadyWait);

// Both gates: the ready player when no blocking menu is open, or null once it has waited.
host::Actor* ReadyPlayerWithNoMenuElseWait(std::chrono::milliseconds playerNotReadyWait,
                                           std::chrono::milliseconds blockingMenuWait);

// Both gates, for the pass that samples where the player stands: its player gate asks one
// thing more than the others', the root node of the player's 3D, without which the player
// counts as not ready. The root node when no blocking menu is open, or null once it has
// waited.
const host::NiNode* RootNodeWithNoMenuElseWait(const host::Actor* player, std::chrono::milliseconds playerNotReadyWait,
                                               std::chrono::milliseconds blockingMenuWait);

}  // namespace F4VR_Quiverna
