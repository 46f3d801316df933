/*
 * Builds the event records the plugin reads. Each one is a fresh game record of exactly its
 * layout's size, written field by field at fixed offsets. Button events also get a three-slot
 * virtual table at offset 0, chosen by ButtonTable; its slot 2 copies the name pointer into a
 * result record that the caller supplies. MakeButtonEvent turns the control name into a game
 * string and then defers to MakeButtonEventNaming.
 */
#include "sim/game/sim_item_events.h"

#include <cstring>

#include "sim/game/layout.h"
#include "sim/game/sim_forms.h"

namespace sim {
namespace {

constexpr std::size_t kFiredUnk00At = 0x00;
constexpr std::size_t kFiredShooterAt = 0x08;
constexpr std::size_t kFiredUnk28At = 0x28;
constexpr std::size_t kFiredSize = 0x30;

constexpr std::size_t kEquipActorAt = 0x00;
constexpr std::size_t kEquipItemAt = 0x08;
constexpr std::size_t kEquipUnk0CAt = 0x0C;
constexpr std::size_t kEquipPadAt = 0x10;
constexpr std::size_t kEquipFlagAt = 0x14;
// The one-byte flag at 0x14 is the last field, so the record ends right after it.
constexpr std::size_t kEquipSize = 0x15;

constexpr std::size_t kContainerSourceAt = 0x00;
constexpr std::size_t kContainerTargetAt = 0x04;
constexpr std::size_t kContainerItemAt = 0x08;
constexpr std::size_t kContainerCountAt = 0x0C;
constexpr std::size_t kContainerReferenceAt = 0x10;
constexpr std::size_t kContainerUniqueIdAt = 0x14;
// uniqueId is a single byte at 0x14, which makes the record 0x15 bytes long.
constexpr std::size_t kContainerSize = 0x15;

constexpr std::size_t kButtonNameAt = 0x18;  // where the sim keeps the control's name
constexpr std::size_t kButtonValueAt = 0x38;
constexpr std::size_t kButtonHeldTimeAt = 0x3C;
// Value and held time, two 4-byte floats, end the record exactly at 0x40.
constexpr std::size_t kButtonSize = 0x40;

// Slot 2 of a button event as the game's compiler builds it: the result record's
// address comes after the object, is filled in and handed back.
void* ControlNameSlot(const void* event, void* result) {
    // Copies the pointer stored at kButtonNameAt, null included, into the first 8 bytes of result
    // and hands result back.
    PutAt(result, 0, GetAt<const void*>(event, kButtonNameAt));
    return result;
}
// Fills slots 0 and 1 so that a call through them does nothing.
void UnusedSlot() {}

const void* const kButtonEventVtable[] = {
    reinterpret_cast<const void*>(&UnusedSlot),
    reinterpret_cast<const void*>(&UnusedSlot),
    reinterpret_cast<const void*>(&ControlNameSlot),
};
// Same as the whole table but with slot 2 null, for a reader that must handle an empty name slot.
const void* const kButtonEventVtableWithoutName[] = {
    reinterpret_cast<const void*>(&UnusedSlot),
    reinterpret_cast<const void*>(&UnusedSlot),
    nullptr,
};

const void* TableOf(ButtonTable table) {
    switch (table) {
        case ButtonTable::Whole: return kButtonEventVtable;
        case ButtonTable::WithoutNameSlot: return kButtonEventVtableWithoutName;
        case ButtonTable::None: break;
    }
    // ButtonTable::None and any out-of-range value leave offset 0 null, so the event has no table.
    return nullptr;
}

}  // namespace

const void* MakeWeaponFiredEvent(SimGame& game, const void* shooter, bool withUnk00, bool withUnk28) {
    void* event = game.NewRecord(kFiredSize);
    PutAt(event, kFiredShooterAt, shooter);
    // Each pointer, when asked for, names its own 0x10-byte record; when left out, the field is
    // not written.
    if (withUnk00) PutAt(event, kFiredUnk00At, game.NewRecord(0x10));
    if (withUnk28) PutAt(event, kFiredUnk28At, game.NewRecord(0x10));
    return event;
}

// A bare 0x10-byte record with no field written.
const void* MakeReloadEvent(SimGame& game) { return game.NewRecord(0x10); }

const void* MakeEquipEvent(SimGame& game, const EquipEventFields& fields) {
    void* event = game.NewRecord(kEquipSize);
    PutAt(event, kEquipActorAt, fields.actor);
    PutAt(event, kEquipItemAt, fields.itemFormId);
    PutAt(event, kEquipUnk0CAt, fields.unk0C);
    // All four bytes of pad10 are copied as they are into 0x10 to 0x13.
    std::memcpy(static_cast<unsigned char*>(event) + kEquipPadAt, fields.pad10.data(), fields.pad10.size());
    // equipped becomes 1 or 0 in the record's last byte.
    PutAt(event, kEquipFlagAt, static_cast<std::uint8_t>(fields.equipped ? 1 : 0));
    return event;
}

const void* MakeContainerChangedEvent(SimGame& game, const ContainerEventFields& fields) {
    void* event = game.NewRecord(kContainerSize);
    // Five 32-bit fields fill 0x00 to 0x13 in declaration order, and the one-byte uniqueId
    // follows.
    PutAt(event, kContainerSourceAt, fields.sourceContainer);
    PutAt(event, kContainerTargetAt, fields.targetContainer);
    PutAt(event, kContainerItemAt, fields.itemFormId);
    PutAt(event, kContainerCountAt, fields.count);
    PutAt(event, kContainerReferenceAt, fields.referenceFormId);
    PutAt(event, kContainerUniqueIdAt, fields.uniqueId);
    return event;
}

const void* MakeButtonEvent(SimGame& game, const std::string& control, float value, float heldTime, ButtonTable table) {
    // The game string is made first, so its pool entry exists before the event record that points
    // at it.
    return MakeButtonEventNaming(game, game.MakeString(control), value, heldTime, table);
}

const void* MakeButtonEventNaming(SimGame& game, const void* nameEntry, float value, float heldTime, ButtonTable table) {
    void* event = game.NewRecord(kButtonSize);
    // Offset 0 holds the table pointer, where a C++ object keeps its virtual table pointer; slot 2
    // is reached through it.
    PutAt(event, 0, TableOf(table));
    PutAt(event, kButtonNameAt, nameEntry);
    PutAt(event, kButtonValueAt, value);
    PutAt(event, kButtonHeldTimeAt, heldTime);
    return event;
}

void* AddAmmunition(SimGame& game, std::uint32_t formId) {
    return AddFormOf(game, formId, form_types::kAmmunition, types::kAmmunition);
}

}  // namespace sim
