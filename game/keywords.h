// Whether a form carries a keyword. Weapons, armour, and races and consumable items keep
// their keywords at three different places; each test reads only its own.
#pragma once

#include <cstdint>

#include "host/game_records.h"

namespace F4VR_Quiverna {

// Each takes the form (null: false) and the keyword's form id.
bool WeaponHasKeyword(const host::TESForm* weapon, std::uint32_t keywordId);
bool ArmorHasKeyword(const host::TESForm* armor, std::uint32_t keywordId);
// A race or a consumable item.
bool FormHasKeyword(const host::TESForm* form, std::uint32_t keywordId);

}  // namespace F4VR_Quiverna
