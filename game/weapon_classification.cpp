/*
 * Names the weapon an actor holds and the haptic effects that go with it. ClassifyWeapon looks
 * first through ordered keyword rows, then at the instance data's weapon-type byte. The
 * effect-name functions turn a type or a weapon into a name, choosing the left- or right-hand form
 * through g_leftHanded. The name lists answer ranged, melee and unarmed questions by exact match,
 * and both equipped-weapon lookups read the same first weapon slot.
 */
#include "game/weapon_classification.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "game/keywords.h"
#include "game/shared_names.h"
#include "host/host_services.h"
#include "host/known_forms.h"

namespace F4VR_Quiverna {

// Read with relaxed ordering in ForHand; no other data is published with it, so only the flag's
// own value matters.
std::atomic<bool> g_leftHanded{false};

namespace {

// Rows in order; within a row the ids in order, unused places 0. The first id the
// weapon carries names it.
struct WeaponKeywordRow {
    std::array<std::uint32_t, 5> keywordIds;
    std::string_view weaponType;
};

// Order settles ties: a weapon carrying both 0x4A0A1 and 0x4A0A2 is named Rifle, because the Rifle
// row comes before Automatic.
constexpr WeaponKeywordRow kWeaponKeywordRows[] = {
    {{0x16968B, 0xFF996}, "AlienBlaster"},
    {{0x226454, 0xB9560, 0x166703}, "Shotgun"},
    {{0x92A84, 0xE27BD}, "Laser"},
    {{0x92A85, 0xDDB7D}, "Plasma"},
    {{0x171B2C}, "Cryolator"},
    {{0x225760, 0xE5882, 0xEB266}, "Flamer"},
    {{0xFB198}, "Broadsider"},
    {{0x212FE}, "MiniGun"},
    {{0xA1B8A}, "MissileLauncher"},
    {{0xBC240}, "Fatman"},
    {{0x106F77}, "JunkJet"},
    {{0x4A0A3}, "HeavyGun"},
    {{0x4A0A1}, "Rifle"},
    {{0x4A0A0, 0x1F948, 0xCE97E, 0x1025AD, 0xDC8E8}, "Pistol"},
    {{0x4A0A2, 0x1A6AEF}, "Automatic"},
    {{0xE56C4}, "Mine"},
    {{0x92A86}, "Ballistic"},
    {{0x225767}, "Ripper"},
    {{0x225768}, "Shishkebab"},
    {{0x10C414}, "Mine"},
    {{0x10C415}, "Grenade"},
    {{0x4A0A6}, "Thrown"},
    {{0x4C922}, "Explosive"},
    {{0x4A0A4, 0x210B61, 0xD20A6, 0x23465}, "Melee1H"},
    {{0x4A0A5, 0xA7C45, 0xEB4A2}, "Melee2H"},
    {{0x2405E, 0x5240E}, "Unarmed"},
    {{0x226453}, "HandToHand"},
};

// By the instance data's weapon-type byte; a byte past the end names no type.
constexpr std::string_view kWeaponTypeByByte[] = {
    "HandToHand",                                   // 0
    "Melee1H", "Melee1H", "Melee1H", "Melee1H",     // 1-4
    "Melee2H", "Melee2H",                           // 5-6
    kNoWeapon, kNoWeapon,                           // 7-8
    "Gun",                                          // 9
    "Grenade",                                      // 10
    "Mine",                                         // 11
};

// Exact names, including the six hand-specific shoot names at the end; ReloadEffectName relies on
// these to tell a ranged fire effect from a melee hit.
constexpr std::string_view kRangedNames[] = {
    "Gun", "AlienBlaster", "Automatic", "Ballistic", "HeavyGun", "Flame", "Frost", "Rocket", "Laser", "Rifle",
    "Pistol", "Plasma", "Shotgun", "EnergyGun", "PlayerAlienBlaster", "PlayerAutomatic", "PlayerBallistic",
    "PlayerEnergyGun", "PlayerGun", "PlayerHeavyGun", "PlayerLaser", "PlayerPistol", "PlayerPlasma", "PlayerRifle",
    "PlayerShotgun", "PlayerFlamer", "PlayerCryolator", "PlayerMiniGun", "PlayerMissileLauncher", "PlayerBroadsider",
    "PlayerFatman", "PlayerJunkJet", "LeftHandPistolShoot", "RightHandPistolShoot", "LeftHandRifleShoot",
    "RightHandRifleShoot", "LeftHandShotgunShoot", "RightHandShotgunShoot",
};

// The melee names besides the unarmed ones, which count as melee too.
constexpr std::string_view kMeleeNames[] = {
    "Melee1H", "Melee2H", "Ripper", "Shishkebab", "MeleeHead", "PlayerMeleeAttack", "PlayerMeleePowerAttack",
    "PlayerBash", "PlayerBlock", "HandToHand", "HandToHandHead", "PlayerHandToHand",
};

constexpr std::string_view kUnarmedNames[] = {
    "Unarmed", "UnarmedAnimal", "UnarmedBug", "UnarmedCreature", "UnarmedSuperMutant", "UnarmedDog",
    "UnarmedMolerat", "UnarmedDeathclaw", "UnarmedMirelurk", "UnarmedRadScorpion", "UnarmedFeralGhoul",
    "UnarmedRadStag", "UnarmedRobot",
};

// The weapon-type part of the melee names, without the hand-to-hand and player-action names.
constexpr std::string_view kMeleeWeaponTypes[] = {"Melee1H", "Melee2H", "Ripper", "Shishkebab", "MeleeHead"};

// A weapon kicks back if it carries any of these keywords, or if its linked form has one of the
// ids on the next line.
constexpr std::uint32_t kKickbackKeywords[] = {0x4A0A1, 0x226456, 0x226455};
constexpr std::uint32_t kKickbackLinkedForms[] = {0x13F45, 0x4334D};

// The weapon slots, visited in this order.
constexpr std::size_t kWeaponSlots[] = {32, 33, 37, 41};

// An exact, case-sensitive match over the whole list; none of the lists holds an empty entry, so
// an empty name never matches.
template <std::size_t N>
bool InList(const std::string_view (&names)[N], std::string_view name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// The slot of the first weapon slot whose item is a weapon, or null.
const host::EquippedSlot* WeaponSlot(const host::Actor* actor) {
    if (actor == nullptr || actor->equippedItems == nullptr) return nullptr;
    for (const std::size_t slot : kWeaponSlots) {
        const host::EquippedSlot& entry = actor->equippedItems->slots[slot];
        // Only the form type is checked here; GetEquippedWeapon still casts the item before
        // returning it.
        if (entry.item != nullptr && entry.item->formType == host::form_type::kWeapon) return &entry;
    }
    return nullptr;
}

}  // namespace

std::string_view ForHand(const HandedEffect& effect) {
    return g_leftHanded.load(std::memory_order_relaxed) ? effect.leftHand : effect.rightHand;
}

std::string ClassifyWeapon(const host::WeaponInstanceData* instance, const host::TESObjectWEAP* weapon) {
    if (weapon != nullptr) {
        // A keyword row takes priority over the instance byte, even when the byte names a
        // different type.
        if (const auto* row = FirstRowCarried(kWeaponKeywordRows, &weapon->form, WeaponHasKeyword)) {
            return std::string(row->weaponType);
        }
    }
    if (instance == nullptr) return std::string(kNoWeapon);
    // Example: byte 9 gives Gun, byte 7 gives NoWeapon, and any byte of 12 or more is past the
    // table and gives NoWeapon.
    const std::uint8_t byte = instance->weaponType;
    return std::string(byte < std::size(kWeaponTypeByByte) ? kWeaponTypeByByte[byte] : kNoWeapon);
}

std::string FireEffectName(std::string_view weaponType) {
    for (const FireRow& row : kFireRows) {
        for (const std::string_view name : row.weaponTypes) {
            // Empty places are skipped, so an empty weaponType never matches them. Example: Flamer
            // is in the second row and gives RightHandRifleShoot for the right hand; Mine is in no
            // row and gives NoFeedback.
            if (!name.empty() && name == weaponType) return std::string(ForHand(row.effect));
        }
    }
    return std::string(kNoFeedback);
}

std::string ReloadEffectName(const host::TESObjectWEAP* weapon, std::string_view weaponType) {
    // The type's fire effect decides. Pistol gives RightHandPistolShoot, a ranged name, so the
    // reload plays; Melee1H gives RightHandMeleeHit, which is not ranged, so the result is
    // NoFeedback.
    if (weapon == nullptr || !IsRangedName(FireEffectName(weaponType))) return std::string(kNoFeedback);
    return std::string(ForHand(kReloadEffect));
}

std::string KickbackEffectName(const host::TESObjectWEAP* weapon) {
    if (weapon == nullptr) return std::string(kNoFeedback);
    const auto carries = [&](std::uint32_t id) { return WeaponHasKeyword(&weapon->form, id); };
    // Dereferences linkedForm, so it runs only behind the null check in the expression below.
    const auto linkedIs = [&](std::uint32_t id) { return weapon->linkedForm->formID == id; };
    // Keywords are tried first; the linked form is consulted only when no keyword is carried and
    // the weapon has a linked form.
    const bool kicks = std::any_of(std::begin(kKickbackKeywords), std::end(kKickbackKeywords), carries) ||
                       (weapon->linkedForm != nullptr &&
                        std::any_of(std::begin(kKickbackLinkedForms), std::end(kKickbackLinkedForms), linkedIs));
    return std::string(kicks ? ForHand(kKickbackEffect) : kNoFeedback);
}

bool IsRangedName(std::string_view name) { return InList(kRangedNames, name); }

// Unarmed names count as melee, so UnarmedDog is both melee and unarmed.
bool IsMeleeName(std::string_view name) { return InList(kMeleeNames, name) || IsUnarmedName(name); }

bool IsUnarmedName(std::string_view name) { return InList(kUnarmedNames, name); }

bool IsMeleeWeaponType(std::string_view name) { return InList(kMeleeWeaponTypes, name); }

host::TESObjectWEAP* GetEquippedWeapon(const host::Actor* actor) {
    const host::EquippedSlot* slot = WeaponSlot(actor);
    if (slot == nullptr) return nullptr;
    return static_cast<host::TESObjectWEAP*>(DynamicCast(slot->item, image::TypeDescriptor::Form, image::TypeDescriptor::Weapon));
}

host::WeaponInstanceData* GetEquippedWeaponInstance(const host::Actor* actor) {
    const host::EquippedSlot* slot = WeaponSlot(actor);
    // The slot's instance data may be null even when a weapon is there; GetPlayerWeapon then uses
    // the form's own.
    return slot != nullptr ? static_cast<host::WeaponInstanceData*>(slot->instanceData) : nullptr;
}

}  // namespace F4VR_Quiverna
