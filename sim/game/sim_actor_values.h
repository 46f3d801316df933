// The simulated player's actor values, behind its actor-value owner (offset 0x58 of the
// actor): virtual operation 1 answers the current value, operation 2 the maximum, of the
// actor value whose record is passed. SimGame::CreatePlayer gives every player the owner;
// an actor value never set reads 100 of 100.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/game/sim_game.h"

namespace sim {

// Called by SimGame::CreatePlayer.
void InstallActorValueOwner(SimGame& game, void* actor);

// By the game's actor-value record.
void SetActorValue(const void* record, float value);
void SetActorValueMaximum(const void* record, float maximum);

// Every read since the last clear, in order: "value 2d4" or "maximum 2d4", by the form id
// of the record read.
std::vector<std::string> ActorValueReads();
void ClearActorValueReads();

// The owner holds no virtual table from now on.
void RemoveActorValueOwnerTable(void* actor);

}  // namespace sim
