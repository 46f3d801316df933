// The demo's story: one short afternoon of the player's, told through the simulated game,
// from a raiders' ambush to a walk in the rain, with what the vest plays after every line.
#pragma once

#include "sim/demo/stage.h"

namespace demo {

// After the start message, once the plugin has its directional effects. False when the
// plugin never added its weapon sinks.
bool TellStory(Stage& stage);

}  // namespace demo
