// The game's report of a hit, as far as the plugin reads it, and the attack data it
// points to.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/form_records.h"
#include "host/game_records.h"

namespace F4VR_Quiverna::host {

struct BGSAttackData {
    std::byte unread00[0x28];
    std::uint32_t flags;            // 0x28
};
static_assert(offsetof(BGSAttackData, flags) == 0x28);

// Either participant may be given as a reference or only as a handle; the source as a
// form or only as its form id.
struct TESHitEvent {
    std::byte unread00[0x40];
    std::uint32_t attackerHandle;   // 0x40
    std::uint32_t targetHandle;     // 0x44
    std::byte unread48[0x08];
    const BGSAttackData* attackData;  // 0x50
    TESForm* source;                // 0x58
    WeaponInstanceData* instanceData;  // 0x60
    std::byte unread68[0x5C];
    std::uint32_t hitFlags;         // 0xC4
    std::byte unreadC8[0x18];
    TESObjectREFR* target;          // 0xE0
    TESObjectREFR* attacker;        // 0xE8
    std::byte unreadF0[0x08];
    std::uint32_t sourceFormID;     // 0xF8
};
static_assert(offsetof(TESHitEvent, attackerHandle) == 0x40);
static_assert(offsetof(TESHitEvent, targetHandle) == 0x44);
static_assert(offsetof(TESHitEvent, attackData) == 0x50);
static_assert(offsetof(TESHitEvent, source) == 0x58);
static_assert(offsetof(TESHitEvent, instanceData) == 0x60);
static_assert(offsetof(TESHitEvent, hitFlags) == 0xC4);
static_assert(offsetof(TESHitEvent, target) == 0xE0);
static_assert(offsetof(TESHitEvent, attacker) == 0xE8);
static_assert(offsetof(TESHitEvent, sourceFormID) == 0xF8);

}  // namespace F4VR_Quiverna::host
