/*
 * Keeps a power-armour flag that, once determined, stays determined; until then it is read from
 * the armour in the player's body slot and its keywords. The helpers resolve a slot's item, cast
 * it to an armour and test its keywords. The older test looks at three slots and checks only the
 * first keyword.
 */
#include "game/power_armor.h"

#include "game/keywords.h"
#include "host/host_services.h"
#include "host/known_forms.h"

namespace F4VR_Quiverna {
namespace {

// The slots the older test looks at, in this order.
constexpr std::size_t kOldTestSlots[] = {11, 3, 6};

}  // namespace

std::atomic<bool> g_inPowerArmor{false};
std::atomic<bool> g_powerArmorKnown{false};

void StorePowerArmorState(bool inPowerArmor) {
    g_inPowerArmor.store(inPowerArmor);
    g_powerArmorKnown.store(true);
}

bool IsInPowerArmor() {
    // Once known, the stored flag wins over what is worn, so a later change shows only through
    // StorePowerArmorState or a direct store.
    if (g_powerArmorKnown.load()) return g_inPowerArmor.load();
    const host::TESForm* item = EquippedItemIn(GetPlayer(), kBodySlot);
    // An empty body slot leaves the state undetermined, so the next call reads the slot again.
    if (item == nullptr) return false;
    const bool inPowerArmor = IsPowerArmorPiece(AsArmor(item));
    StorePowerArmorState(inPowerArmor);
    return inPowerArmor;
}

const host::TESForm* EquippedItemIn(const host::Actor* actor, std::size_t slot) {
    // A null actor, a missing equipped-item table or a slot index at or past kSlotCount each give
    // null instead of reading out of range.
    if (actor == nullptr || actor->equippedItems == nullptr || slot >= host::EquippedItems::kSlotCount) return nullptr;
    return actor->equippedItems->slots[slot].item;
}

const host::TESForm* AsArmor(const host::TESForm* item) {
    if (item == nullptr || FormType(item) != host::form_type::kArmor) return nullptr;
    // The form-type test runs first; the cast then confirms the object is an armour before its
    // keywords are read.
    const void* armor = DynamicCast(item, image::TypeDescriptor::Form, image::TypeDescriptor::Armor);
    return static_cast<const host::TESForm*>(armor);
}

bool IsPowerArmorPiece(const host::TESForm* armor) {
    if (armor == nullptr) return false;
    for (std::uint32_t keyword : kPowerArmorKeywords) {
        if (ArmorHasKeyword(armor, keyword)) return true;
    }
    return false;
}

bool IsInPowerArmorOld(const host::Actor* actor) {
    if (actor == nullptr || actor->equippedItems == nullptr) return false;
    for (std::size_t slot : kOldTestSlots) {
        const host::TESForm* armor = AsArmor(EquippedItemIn(actor, slot));
        // Only kPowerArmorKeywords[0] counts here, so an armour carrying only the second keyword
        // fails this test but passes IsPowerArmorPiece.
        if (armor != nullptr && ArmorHasKeyword(armor, kPowerArmorKeywords[0])) return true;
    }
    return false;
}

}  // namespace F4VR_Quiverna
