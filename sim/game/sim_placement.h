// Where actors stand around the player: their root node's position, and its rotation
// about the vertical axis.
#pragma once

#include "sim/game/sim_actors.h"
#include "sim/game/sim_game.h"

namespace sim {

// Headings and bearings in degrees: 0 along +y, growing toward -x (to the left of
// someone who faces +y), as the game's rotations have them.

// The point `distance` away from `from` in the direction `bearing`.
Position Toward(Position from, float bearing, float distance);

// The rotation of a root node that faces `heading`.
Rotation Facing(float heading);

// Gives the actor (the player too) loaded 3D data with a root node, unless it has them,
// and puts the node at `position`, turned to face `heading`.
void Place(SimGame& game, void* actor, Position position, float heading);

// The actor keeps its loaded 3D data but loses the root node.
void RemoveRootNode(void* actor);

}  // namespace sim
