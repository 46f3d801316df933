// The game's records as far as the plugin reads them. Every field sits at the offset the
// game gives it; the unread bytes in between are only padding to get there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace F4VR_Quiverna::host {

struct TESRace;

struct TESForm {
    const void* vtable;             // 0x00
    std::byte unread08[0x0C];
    std::uint32_t formID;           // 0x14
    std::byte unread18[0x02];
    std::uint8_t formType;          // 0x1A
    std::byte unread1B[0x05];
};
static_assert(offsetof(TESForm, formID) == 0x14);
static_assert(offsetof(TESForm, formType) == 0x1A);
static_assert(sizeof(TESForm) == 0x20);

// Every form record begins with its form: the form of a record, null for none.
template <class Record>
const TESForm* AsForm(const Record* record) {
    return record != nullptr ? &record->form : nullptr;
}
template <class Record>
TESForm* AsForm(Record* record) {
    return record != nullptr ? &record->form : nullptr;
}

// A form placed in the world: the participants of a hit, among them actors.
struct TESObjectREFR {
    TESForm form;                   // 0x00
};

struct NiPoint3 {
    float x;
    float y;
    float z;
};
static_assert(sizeof(NiPoint3) == 0x0C);

// Three rows of four floats; the first three of each row form the row.
struct NiMatrix3 {
    float rows[3][4];
};
static_assert(sizeof(NiMatrix3) == 0x30);

struct NiNode {
    std::byte unread00[0x28];
    NiNode* linkedNode;             // 0x28: the node that LastChildNode goes on to
    std::byte unread30[0x40];
    NiMatrix3 rotation;             // 0x70
    NiPoint3 position;              // 0xA0
};
static_assert(offsetof(NiNode, linkedNode) == 0x28);
static_assert(offsetof(NiNode, rotation) == 0x70);
static_assert(offsetof(NiNode, position) == 0xA0);

struct LoadedData {
    std::byte unread00[0x08];
    NiNode* rootNode;               // 0x08
};
static_assert(offsetof(LoadedData, rootNode) == 0x08);

// The part of an actor that holds its actor values (health, limb conditions, ...). Its
// virtual operations give, as a float, the current value and the maximum of the actor
// value whose record is passed (host/actor_value_owner.h).
struct ActorValueOwner {
    static constexpr std::size_t kValueSlot = 1;
    static constexpr std::size_t kMaximumSlot = 2;

    const void* vtable;             // 0x00
};

struct TESObjectCELL;  // host/cell_records.h

// What an actor has on: one entry per body slot, each the item and that item's instance
// data (of the item's own kind: a weapon's for a weapon).
struct EquippedSlot {
    TESForm* item;                  // 0x00
    void* instanceData;             // 0x08
    std::byte unread10[0x48];
};
static_assert(offsetof(EquippedSlot, item) == 0x00);
static_assert(offsetof(EquippedSlot, instanceData) == 0x08);
static_assert(sizeof(EquippedSlot) == 0x58);

struct EquippedItems {
    static constexpr std::size_t kSlotCount = 44;

    std::byte unread00[0x10];
    EquippedSlot slots[kSlotCount]; // 0x10
};
static_assert(offsetof(EquippedItems, slots) == 0x10);

// The part of an actor that magic acts on. Its virtual operation 7 gives the list of
// the effects active on the actor (host/active_effect_records.h), or null.
struct MagicTarget {
    static constexpr std::size_t kActiveEffectsSlot = 7;

    const void* vtable;             // 0x00
};

struct Actor {
    // Virtual operations of the player, by slot.
    static constexpr std::size_t kSuppressesStepsSlot = 255;
    // Bits of the words below.
    static constexpr std::uint32_t kRunning = 0x100;
    static constexpr std::uint32_t kSwimming = 0x40000;

    TESForm form;                   // 0x00
    std::byte unread20[0x38];
    ActorValueOwner actorValues;    // 0x58
    std::byte unread60[0x58];
    TESObjectCELL* parentCell;      // 0xB8
    std::byte unreadC0[0x30];
    LoadedData* loadedData;         // 0xF0
    std::byte unreadF8[0x18];
    MagicTarget magicTarget;        // 0x110
    std::byte unread118[0x18];
    std::uint32_t movementFlags;    // 0x130: kRunning
    std::byte unread134[0x19C];
    std::uint32_t stateFlags;       // 0x2D0: kSwimming
    std::byte unread2D4[0x144];
    TESRace* race;                  // 0x418
    std::byte unread420[0x08];
    EquippedItems* equippedItems;   // 0x428
};
static_assert(offsetof(Actor, actorValues) == 0x58);
static_assert(offsetof(Actor, parentCell) == 0xB8);
static_assert(offsetof(Actor, loadedData) == 0xF0);
static_assert(offsetof(Actor, magicTarget) == 0x110);
static_assert(offsetof(Actor, movementFlags) == 0x130);
static_assert(offsetof(Actor, stateFlags) == 0x2D0);
static_assert(offsetof(Actor, race) == 0x418);
static_assert(offsetof(Actor, equippedItems) == 0x428);

// An entry of the game's string pool. A string that the pool forwards carries the
// forwarding flag and points at the entry that holds its text.
struct StringPoolEntry {
    static constexpr std::uint32_t kForwarded = 0x4000;
    static constexpr std::size_t kTextOffset = 0x18;

    std::byte unread00[0x08];
    std::uint32_t flags;            // 0x08
    std::byte unread0C[0x04];
    const StringPoolEntry* target;  // 0x10

    const char* Text() const { return reinterpret_cast<const char*>(this) + kTextOffset; }
};
static_assert(offsetof(StringPoolEntry, flags) == 0x08);
static_assert(offsetof(StringPoolEntry, target) == 0x10);
static_assert(sizeof(StringPoolEntry) == StringPoolEntry::kTextOffset);

// A reference into the string pool, as the game's records hold them.
struct BSFixedString {
    const StringPoolEntry* entry;
};
static_assert(sizeof(BSFixedString) == 0x08);

struct TESDataHandler {
    std::byte unread00[0x260];
    TESForm** forms;                // 0x260
    std::byte unread268[0x08];
    std::uint32_t formCount;        // 0x270
};
static_assert(offsetof(TESDataHandler, forms) == 0x260);
static_assert(offsetof(TESDataHandler, formCount) == 0x270);

struct Sky;  // host/sky_records.h

// The game's event source, whatever the event type: its lock, then its list of sinks.
// The lock word holds the id of the thread that holds it (0 when free) and how often
// that thread has taken it.
struct EventSourceRecord {
    std::uint32_t lockOwner;        // 0x00
    std::uint32_t lockCount;        // 0x04
    void** sinks;                   // 0x08
    std::uint32_t sinkCapacity;     // 0x10
    std::byte unread14[0x04];
    std::uint32_t sinkCount;        // 0x18
    std::byte unread1C[0x04];
};
static_assert(offsetof(EventSourceRecord, lockOwner) == 0x00);
static_assert(offsetof(EventSourceRecord, lockCount) == 0x04);
static_assert(offsetof(EventSourceRecord, sinks) == 0x08);
static_assert(offsetof(EventSourceRecord, sinkCapacity) == 0x10);
static_assert(offsetof(EventSourceRecord, sinkCount) == 0x18);

}  // namespace F4VR_Quiverna::host
