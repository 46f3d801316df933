// The demo's scene of the player's own doings: shots, reloads, a swing, stepping into
// power armour and using consumables, each raised as the game raises its event.
#pragma once

#include "sim/game/sim_game.h"

namespace demo {

// Before the start message: the game already uses its weapon-fired source.
void PrepareWeaponScene(sim::SimGame& game);

// After it: false if the plugin never added its weapon sinks.
bool PlayWeaponScene(sim::SimGame& game, void* player, void (*say)(const char*), void (*pause)());

}  // namespace demo
