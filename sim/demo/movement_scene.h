// The demo's scene of the player's movement: VATS, power armour, a jetpack and a swim,
// on the virtual clock that the plugin's threads sleep on.
#pragma once

#include "sim/game/sim_game.h"
#include "sim/game/sim_menus.h"
#include "sim/virtual_clock.h"

namespace demo {

// Before the plugin starts: the jetpack effect in the data handler's forms, which
// start-up lists.
void PrepareMovementScene(sim::SimGame& game);

void PlayMovementScene(sim::SimGame& game, sim::SimUI& ui, sim::VirtualClock& clock, void* player);

}  // namespace demo
