// Magic of the simulated game: actor-value records, magic effects, spells and
// enchantments with their effect items, explosions (nested, in a chain or a loop) and
// the forms of type 52, which carry a spell.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/game/sim_game.h"

namespace sim {

inline constexpr std::uint32_t kDamagingEffect = 0x1;

void* AddActorValue(SimGame& game, std::uint32_t formId);
// A magic effect with the flag word and the actor-value record it names (may be null).
void* AddMagicEffect(SimGame& game, std::uint32_t formId, std::uint32_t flags, void* actorValue);

// Each effect gets an effect item of its own, in order; a null effect an item without one.
void* AddSpell(SimGame& game, std::uint32_t formId, const std::vector<void*>& effects = {});
void* AddEnchantment(SimGame& game, std::uint32_t formId, const std::vector<void*>& effects = {});
// The effect-item array and count of a spell or an enchantment exactly as given.
void SetEffectItemArray(void* magicItem, const void* array, std::uint32_t count);

void* AddExplosion(SimGame& game, std::uint32_t formId, void* enchantment = nullptr, void* nestedForm = nullptr);
void SetNestedForm(void* explosion, void* form);

void* AddFormType52(SimGame& game, std::uint32_t formId, void* spell);

}  // namespace sim
