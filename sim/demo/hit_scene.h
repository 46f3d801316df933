// The demo's hits: from around the player, each through the simulated game's hit source.
#pragma once

#include "sim/game/sim_hit_scene.h"

namespace demo {

void PlayHitScene(sim::HitScene& scene);

}  // namespace demo
