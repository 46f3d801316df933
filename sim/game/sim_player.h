// What the movement monitors read of the simulated player: the effects active on it
// behind its magic target's virtual operation 7, its running and swimming bits, its
// virtual operation 255, the game's actor test at its image offset, and the forms of the
// data handler that mark jetpack effects. SimGame::CreatePlayer gives every player the
// virtual tables, an empty list of active effects and both answers false, and forgets
// the lists of every player before it.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/game/sim_game.h"

namespace sim {

// Called by SimGame::CreatePlayer.
void InstallPlayerVirtuals(SimGame& game, void* player);

// How an active effect is laid out, faults included.
struct ActiveEffectShape {
    std::uint32_t flags = 0;
    bool withPointer48 = true;
    bool withEffectItem = true;
};
inline constexpr std::uint32_t kPassedOverEffect = 0x8000;

// An active effect whose effect item names `baseEffect` (null: an item without one).
void* MakeActiveEffect(SimGame& game, void* baseEffect, ActiveEffectShape shape = {});
// The actor's list: these entries (null ones too), in order, their count as many.
void SetActiveEffects(SimGame& game, void* actor, const std::vector<void*>& entries);
// The list's count exactly as given, however little it agrees with its entries.
void SetActiveEffectCount(void* actor, std::uint32_t count);
// Operation 7 answers null from now on.
void RemoveActiveEffectList(void* actor);
// The magic target holds no virtual table from now on.
void RemoveMagicTargetTable(void* actor);

void SetRunning(void* actor, bool running);
void SetSwimming(void* actor, bool swimming);
void SetSuppressesSteps(bool suppresses);
// The player holds no virtual table from now on, or a table without operation 255.
void RemovePlayerTable(void* player);
void RemoveSuppressesStepsSlot(void* player);
// What the game's function at its image offset answers for the player.
void SetActorCondition(bool holds);

// The node that the node at its offset 0x28 points to.
void SetLinkedNode(void* node, void* next);

// The word that marks a form of the data handler's array for the jetpack list.
void SetJetpackMarker(void* form, std::uint32_t marker);
void RemoveDataHandler(SimGame& game);

}  // namespace sim
