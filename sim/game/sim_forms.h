// Forms of the simulated game by kind: each made of its real class and the classes that
// class derives from, so that the run-time cast answers as the game's does, and laid out
// by the simulation's own offsets. Keyword arrays may hold null entries or none at all.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "sim/game/sim_game.h"

namespace sim {

// Form types as the game numbers them.
namespace form_types {
inline constexpr std::uint8_t kKeyword = 4;
inline constexpr std::uint8_t kRace = 17;
inline constexpr std::uint8_t kMagicEffect = 21;
inline constexpr std::uint8_t kEnchantment = 24;
inline constexpr std::uint8_t kSpell = 25;
inline constexpr std::uint8_t kArmor = 29;
inline constexpr std::uint8_t kWeapon = 43;
inline constexpr std::uint8_t kAmmunition = 44;
inline constexpr std::uint8_t kConsumable = 48;
inline constexpr std::uint8_t kType52 = 52;
inline constexpr std::uint8_t kActor = 62;
inline constexpr std::uint8_t kExplosion = 90;
}  // namespace form_types

// The class and its bases, by type descriptor; 0 is a class without a descriptor of
// its own, which only casts as a form.
std::set<std::uintptr_t> ClassesOf(std::uintptr_t realClass);

// A form of one kind, registered for the form lookup.
void* AddFormOf(SimGame& game, std::uint32_t formId, std::uint8_t formType, std::uintptr_t realClass);

// A keyword id standing for a null entry of a keyword array.
inline constexpr std::uint32_t kNullKeyword = 0;

// The keyword form of the id, made the first time it is asked for.
void* KeywordForm(SimGame& game, std::uint32_t keywordId);

// Gives `form` these keywords, in this order, at the place its form type keeps them
// (weapon, armour, or race and consumable item).
void SetKeywords(SimGame& game, void* form, const std::vector<std::uint32_t>& keywordIds);
// The array pointer and count exactly as given, however little they agree.
void SetKeywordArray(void* form, const void* array, std::uint32_t count);

void* AddWeapon(SimGame& game, std::uint32_t formId, const std::vector<std::uint32_t>& keywordIds = {});
void* AddArmor(SimGame& game, std::uint32_t formId, const std::vector<std::uint32_t>& keywordIds = {});
void* AddRace(SimGame& game, std::uint32_t formId, const std::vector<std::uint32_t>& keywordIds = {});
void* AddConsumable(SimGame& game, std::uint32_t formId, const std::vector<std::uint32_t>& keywordIds = {});

}  // namespace sim
