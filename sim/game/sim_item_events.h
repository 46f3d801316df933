// The game's events about weapons, reloads, equipping and containers, and its button
// events, laid out by the simulation's own offsets. Each record lives as long as the game
// and is exactly as long as the fields it holds, so that a read past them shows under
// AddressSanitizer.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "sim/game/sim_game.h"

namespace sim {

// A shot by `shooter`; the two pointers the game fills in may be left out.
const void* MakeWeaponFiredEvent(SimGame& game, const void* shooter, bool withUnk00 = true, bool withUnk28 = true);
const void* MakeReloadEvent(SimGame& game);

struct EquipEventFields {
    const void* actor = nullptr;
    std::uint32_t itemFormId = 0;
    std::uint32_t unk0C = 0;
    std::array<char, 4> pad10{};
    bool equipped = true;
};
const void* MakeEquipEvent(SimGame& game, const EquipEventFields& fields);

struct ContainerEventFields {
    std::uint32_t sourceContainer = 0x14;
    std::uint32_t targetContainer = 0;
    std::uint32_t itemFormId = 0;
    std::uint32_t count = 1;
    std::uint32_t referenceFormId = 0;
    std::uint8_t uniqueId = 0;
};
const void* MakeContainerChangedEvent(SimGame& game, const ContainerEventFields& fields);

// What a button event's virtual table holds: all three slots, no table at all, or a
// table whose slot 2 is empty.
enum class ButtonTable { Whole, None, WithoutNameSlot };

// A button event for the control named `control`, which its slot 2 returns as a game
// string the way the game's compiler returns records: through a pointer passed after
// the object.
const void* MakeButtonEvent(SimGame& game, const std::string& control, float value, float heldTime,
                            ButtonTable table = ButtonTable::Whole);
// The same with the name's pool entry exactly as given (null: none).
const void* MakeButtonEventNaming(SimGame& game, const void* nameEntry, float value, float heldTime,
                                  ButtonTable table = ButtonTable::Whole);

// Ammunition (form type 44).
void* AddAmmunition(SimGame& game, std::uint32_t formId);

}  // namespace sim
