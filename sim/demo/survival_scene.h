// The demo's scene of the player's health and surroundings: low health, a crippled leg,
// radiation, and walking out into the rain.
#pragma once

#include "sim/game/sim_game.h"
#include "sim/virtual_clock.h"

namespace demo {

// Before start-up: the actor values the plugin looks up, and the player indoors.
void PrepareSurvivalScene(sim::SimGame& game);
void PlaySurvivalScene(sim::SimGame& game, sim::VirtualClock& clock, void* player);

}  // namespace demo
