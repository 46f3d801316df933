// Whether the player is in power armour. The equip sink sees the player step in; the
// exit monitor sees the player step out; until either has happened, what the player
// wears in the body slot decides, once.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/game_records.h"

namespace F4VR_Quiverna {

// A reader that sees g_powerArmorKnown set also sees the value it was set for: every
// writer that sets it stores g_inPowerArmor first. Once set it is never cleared.
extern std::atomic<bool> g_inPowerArmor;
extern std::atomic<bool> g_powerArmorKnown;

// An armour that carries either keyword is a power-armour piece.
inline constexpr std::uint32_t kPowerArmorKeywords[] = {0x4D8A1, 0x15503F};
// The body slot among an actor's equipped items.
inline constexpr std::size_t kBodySlot = 3;

// Stores the state and marks it determined, in that order.
void StorePowerArmorState(bool inPowerArmor);

// The state once determined; before that, determines it from the body slot. False
// without determining anything when the player, the equipped items or the body slot's
// item is missing, so that the next call looks again.
bool IsInPowerArmor();

// The item in an actor's slot, or null.
const host::TESForm* EquippedItemIn(const host::Actor* actor, std::size_t slot);
// The item as an armour (form type and cast both agree), or null.
const host::TESForm* AsArmor(const host::TESForm* item);
// An armour carrying either power-armour keyword, tested in their order.
bool IsPowerArmorPiece(const host::TESForm* armor);

// The older test, kept on offer: an armour with the first keyword in slot 11, 3 or 6.
// Neither reads nor writes the state.
bool IsInPowerArmorOld(const host::Actor* actor);

}  // namespace F4VR_Quiverna
