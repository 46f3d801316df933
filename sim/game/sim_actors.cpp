/*
 * Builds and edits actors and weapon data as raw game records, written through PutAt and read
 * through GetAt at fixed offsets. An actor gets a loaded-data record whose root node starts with
 * an identity rotation. Its equipped items sit in a block made on first use: a 0x10-byte header
 * followed by 44 slots of 0x58 bytes. A weapon's instance data is either a separate 0x140-byte
 * record or the region at 0x198 inside the weapon form itself. All memory comes from
 * SimGame::NewRecord, so it starts zeroed and lives as long as the game.
 */
#include "sim/game/sim_actors.h"

#include "sim/game/layout.h"
#include "sim/game/sim_forms.h"

namespace sim {
namespace {

constexpr std::size_t kLoadedDataAt = 0xF0;
constexpr std::size_t kRaceAt = 0x418;
constexpr std::size_t kEquippedItemsAt = 0x428;
constexpr std::size_t kRootNodeAt = 0x08;
constexpr std::size_t kRotationAt = 0x70;
constexpr std::size_t kRotationRowStride = 0x10;
constexpr std::size_t kPositionAt = 0xA0;
constexpr std::size_t kSlotsAt = 0x10;
constexpr std::size_t kSlotSize = 0x58;
constexpr std::size_t kSlotItemAt = 0x00;
constexpr std::size_t kSlotInstanceAt = 0x08;
// The slot block is 0x10 + 44 * 0x58 = 3888 bytes.
constexpr int kSlotCount = 44;
constexpr std::size_t kOwnInstanceAt = 0x198;
constexpr std::size_t kAmmunitionAt = 0x68;
constexpr std::size_t kInstanceSpellAt = 0x78;
constexpr std::size_t kInstanceEnchantmentsAt = 0xA0;
constexpr std::size_t kWeaponTypeAt = 0x137;
constexpr std::size_t kInstanceSize = 0x140;
constexpr std::size_t kEnchantmentEntriesAt = 0x00;
constexpr std::size_t kEnchantmentCountAt = 0x10;
constexpr std::size_t kWeaponEnchantmentAt = 0xD0;
constexpr std::size_t kLinkedFormAt = 0xF8;

// Rows of the identity, so a new actor's root node starts unrotated.
constexpr Rotation kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

}  // namespace

void* AddActor(SimGame& game, std::uint32_t formId, void* race) {
    void* actor = AddFormOf(game, formId, form_types::kActor, types::kActor);
    // 0x100 bytes cover the rotation rows at 0x70 to 0xA0 and the position floats at 0xA0 to 0xAC.
    void* root = game.NewRecord(0x100);
    SetRotation(root, kIdentity);
    void* loadedData = game.NewRecord(0x40);
    PutAt(loadedData, kRootNodeAt, root);
    SetLoaded3D(actor, loadedData);
    SetRace(actor, race);
    return actor;
}

void SetRace(void* actor, void* race) { PutAt(actor, kRaceAt, race); }

void Equip(SimGame& game, void* actor, int slot, void* item, void* instanceData) {
    void* equipped = GetAt<void*>(actor, kEquippedItemsAt);
    if (equipped == nullptr) {
        // The block is zeroed, so every slot not yet equipped reads a null item and null instance
        // data.
        equipped = game.NewRecord(kSlotsAt + kSlotCount * kSlotSize);
        PutAt(actor, kEquippedItemsAt, equipped);
    }
    // For slot 2 the entry starts at 0x10 + 2 * 0x58 = 0xC0, with the item at 0xC0 and the
    // instance data at 0xC8.
    const std::size_t entry = kSlotsAt + static_cast<std::size_t>(slot) * kSlotSize;
    PutAt(equipped, entry + kSlotItemAt, item);
    PutAt(equipped, entry + kSlotInstanceAt, instanceData);
}

// Only the pointer is cleared; the next Equip makes a fresh block with every slot empty.
void RemoveEquippedItems(void* actor) { PutAt<void*>(actor, kEquippedItemsAt, nullptr); }

void* RootNode(const void* actor) {
    const void* loadedData = GetAt<void*>(actor, kLoadedDataAt);
    // Null when SetLoaded3D has given the actor no loaded data.
    return loadedData != nullptr ? GetAt<void*>(loadedData, kRootNodeAt) : nullptr;
}

void SetLoaded3D(void* actor, void* loadedData) { PutAt(actor, kLoadedDataAt, loadedData); }

void SetPosition(void* node, Position position) {
    PutAt(node, kPositionAt, position.x);
    PutAt(node, kPositionAt + 4, position.y);
    PutAt(node, kPositionAt + 8, position.z);
}

void SetRotation(void* node, const Rotation& rows) {
    for (std::size_t r = 0; r < 3; ++r) {
        // Each row takes 16 bytes, three floats and a zero pad at +12, so row 1 starts at 0x80 and
        // row 2 at 0x90.
        for (std::size_t c = 0; c < 3; ++c) PutAt(node, kRotationAt + r * kRotationRowStride + c * 4, rows[r][c]);
        PutAt(node, kRotationAt + r * kRotationRowStride + 12, 0.0f);
    }
}

void* AddWeaponInstance(SimGame& game, std::uint8_t weaponType) {
    void* instance = game.NewRecord(kInstanceSize);
    SetWeaponType(instance, weaponType);
    return instance;
}

// Points into the weapon form itself rather than a new record; 0x198 + 0x140 stays within the
// 0x800 bytes AddForm gives a form.
void* OwnInstance(void* weapon) { return static_cast<unsigned char*>(weapon) + kOwnInstanceAt; }

void SetWeaponType(void* instanceData, std::uint8_t weaponType) { PutAt(instanceData, kWeaponTypeAt, weaponType); }

void SetInstanceSpell(void* instanceData, void* spell) { PutAt(instanceData, kInstanceSpellAt, spell); }

void SetInstanceAmmunition(void* instanceData, void* ammunition) { PutAt(instanceData, kAmmunitionAt, ammunition); }

void SetInstanceEnchantments(SimGame& game, void* instanceData, const std::vector<void*>& enchantments) {
    // One spare zeroed entry, so even an empty list gets a non-null entries array.
    auto** entries = static_cast<void**>(game.NewRecord(sizeof(void*) * (enchantments.size() + 1)));
    std::copy(enchantments.begin(), enchantments.end(), entries);
    void* list = game.NewRecord(0x18);
    PutAt(list, kEnchantmentEntriesAt, entries);
    // The count is a 32-bit word at 0x10 of the 0x18-byte list.
    PutAt(list, kEnchantmentCountAt, static_cast<std::uint32_t>(enchantments.size()));
    PutAt(instanceData, kInstanceEnchantmentsAt, list);
}

void SetWeaponEnchantment(void* weapon, void* enchantment) { PutAt(weapon, kWeaponEnchantmentAt, enchantment); }

void SetLinkedForm(void* weapon, void* form) { PutAt(weapon, kLinkedFormAt, form); }

}  // namespace sim
