// Where actors stand: their loaded 3D data and its root node, with the node's position
// and its rotation about the vertical axis, laid out by the game's offsets.
#pragma once

#include "sim/game/sim_game.h"

namespace sim {

struct Position {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Headings and bearings in degrees: 0 along +y, growing toward -x (to the left of
// someone who faces +y), as the game's rotations have them.

// The point `distance` away from `from` in the direction `bearing`.
Position Toward(Position from, float bearing, float distance);

// Gives the actor (the player too) loaded 3D data with a root node, unless it has them,
// and puts the node at `position`, turned to face `heading`.
void Place(SimGame& game, void* actor, Position position, float heading);

// The node's rotation written as given: three rows of three.
void SetRootRotation(void* actor, const float (&rows)[3][3]);

// The actor keeps its loaded 3D data but loses the root node.
void RemoveRootNode(void* actor);

// The actor loses its loaded 3D data.
void Unload3D(void* actor);

}  // namespace sim
