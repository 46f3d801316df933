// Whether a form carries a keyword. Weapons, armour, and races and consumable items keep
// their keywords at three different places; each test reads only its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/game_records.h"

namespace F4VR_Quiverna {

// Each takes the form (null: false) and the keyword's form id.
bool WeaponHasKeyword(const host::TESForm* weapon, std::uint32_t keywordId);
bool ArmorHasKeyword(const host::TESForm* armor, std::uint32_t keywordId);
// A race or a consumable item.
bool FormHasKeyword(const host::TESForm* form, std::uint32_t keywordId);

using KeywordTest = bool (*)(const host::TESForm* form, std::uint32_t keywordId);

// The first row of a classification table of which the form carries a keyword: rows in
// order, and within a row its `keywordIds` in order (unused places 0). Null for none.
template <class Row, std::size_t N>
const Row* FirstRowCarried(const Row (&rows)[N], const host::TESForm* form, KeywordTest carries) {
    for (const Row& row : rows) {
        for (const std::uint32_t keywordId : row.keywordIds) {
            if (keywordId == 0) break;
            if (carries(form, keywordId)) return &row;
        }
    }
    return nullptr;
}

}  // namespace F4VR_Quiverna
