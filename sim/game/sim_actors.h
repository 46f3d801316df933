// Actors of the simulated game with what the plugin reads of them: their race, what they
// have on (body slots of 88 bytes, each an item and its instance data), and their loaded
// 3D with a root node that has a rotation and a position. Weapons' instance data, their
// own (inside the weapon form) or of one copy.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sim/game/sim_game.h"

namespace sim {

struct Position {
    float x, y, z;
};
// Rows of the rotation, as the game keeps them: three of three floats.
using Rotation = std::array<std::array<float, 3>, 3>;

// An actor (not the player) with its 3D loaded at the origin, facing along +y.
void* AddActor(SimGame& game, std::uint32_t formId, void* race);
void SetRace(void* actor, void* race);

// The actor's equipped-item data is made when first asked for; removing it leaves the
// actor with none.
void Equip(SimGame& game, void* actor, int slot, void* item, void* instanceData);
void RemoveEquippedItems(void* actor);

// The root node of the actor's loaded 3D, or null without.
void* RootNode(const void* actor);
void SetLoaded3D(void* actor, void* loadedData);
void SetPosition(void* node, Position position);
void SetRotation(void* node, const Rotation& rows);

// One copy's instance data of a weapon, and the weapon's own inside the weapon form.
void* AddWeaponInstance(SimGame& game, std::uint8_t weaponType);
void* OwnInstance(void* weapon);
void SetWeaponType(void* instanceData, std::uint8_t weaponType);
void SetInstanceSpell(void* instanceData, void* spell);
void SetInstanceAmmunition(void* instanceData, void* ammunition);
// The instance's list of enchantments; entries may be null.
void SetInstanceEnchantments(SimGame& game, void* instanceData, const std::vector<void*>& enchantments);

void SetWeaponEnchantment(void* weapon, void* enchantment);
void SetLinkedForm(void* weapon, void* form);

}  // namespace sim
