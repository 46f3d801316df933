// The game's events about the player's weapon and inventory, as far as the plugin reads
// them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/game_records.h"

namespace F4VR_Quiverna::host {

struct WeaponFiredEvent {
    const void* unk00;              // 0x00, only tested to be there
    const TESForm* shooter;         // 0x08, a reference
    std::byte unread10[0x18];
    const void* unk28;              // 0x28, only tested to be there
};
static_assert(offsetof(WeaponFiredEvent, unk00) == 0x00);
static_assert(offsetof(WeaponFiredEvent, shooter) == 0x08);
static_assert(offsetof(WeaponFiredEvent, unk28) == 0x28);

// Nothing of it is read: only that there is one.
struct PlayerWeaponReloadEvent;

struct TESEquipEvent {
    static constexpr std::size_t kPadLength = 4;

    const void* actor;              // 0x00, a reference
    std::uint32_t itemFormId;       // 0x08
    std::uint32_t unk0C;            // 0x0C
    char pad10[kPadLength];         // 0x10, not zero-terminated
    std::uint8_t equipped;          // 0x14, zero when the item was taken off
};
static_assert(offsetof(TESEquipEvent, actor) == 0x00);
static_assert(offsetof(TESEquipEvent, itemFormId) == 0x08);
static_assert(offsetof(TESEquipEvent, unk0C) == 0x0C);
static_assert(offsetof(TESEquipEvent, pad10) == 0x10);
static_assert(offsetof(TESEquipEvent, equipped) == 0x14);

struct TESContainerChangedEvent {
    std::uint32_t sourceContainerFormId;  // 0x00
    std::uint32_t targetContainerFormId;  // 0x04, 0 for none
    std::uint32_t itemFormId;             // 0x08
    std::uint32_t count;                  // 0x0C
    std::uint32_t referenceFormId;        // 0x10
    std::uint8_t uniqueId;                // 0x14
};
static_assert(offsetof(TESContainerChangedEvent, sourceContainerFormId) == 0x00);
static_assert(offsetof(TESContainerChangedEvent, targetContainerFormId) == 0x04);
static_assert(offsetof(TESContainerChangedEvent, itemFormId) == 0x08);
static_assert(offsetof(TESContainerChangedEvent, count) == 0x0C);
static_assert(offsetof(TESContainerChangedEvent, referenceFormId) == 0x10);
static_assert(offsetof(TESContainerChangedEvent, uniqueId) == 0x14);

}  // namespace F4VR_Quiverna::host
