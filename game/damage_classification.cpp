/*
 * Names what damages the player by the actor value that its magic effects point at. KindOf finds
 * the first kDamageKinds row whose actor-value record is the very one a damaging effect names, and
 * ScanItems applies that to a magic item's effect items in list order. Spells and explosions are
 * first checked against fixed form-id tables, which win over whatever their effects say.
 * Explosions are followed through nested explosions up to a depth limit, and a nested spell
 * carrier hands over to the spell rules. Nothing here keeps state between calls.
 */
#include "game/damage_classification.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "game/shared_names.h"
#include "host/debug_log.h"
#include "host/host_services.h"
#include "host/known_forms.h"

namespace F4VR_Quiverna {
namespace {

// Used as both the environmental name and the damage-type name of the listed spells and
// explosions.
constexpr std::string_view kFlashForward = "FlashForward";

// Spells named by their form id, whatever their effect items hold.
struct SpellRow {
    std::uint32_t formId;
    std::string_view environmentalName;
    std::string_view damageTypeName;
};

// Searched before a spell's effect items, so a listed spell gets its row's names even when its
// effects name another kind; two ids may share one pair of names.
constexpr SpellRow kSpellRows[] = {
    {0x1478EC, "EnvironmentalFire", "FireDamage"},
    {0x1478ED, "EnvironmentalFrost", "FrostDamage"},
    {0x731B2, "EnvironmentalEnergy", "EnergyDamage"},
    {0x1E4506, "EnvironmentalEnergy", "EnergyDamage"},
    {0x1C6BCA, "EnvironmentalPoison", "PoisonDamage"},
    {0x139F8C, "EnvironmentalMagic", "MagicDamage"},
    {0x62BDC, kFlashForward, kFlashForward},
    {0x62BDB, kFlashForward, kFlashForward},
    {0x1E5601, kFlashForward, kFlashForward},
    {0x1F1022, kFlashForward, kFlashForward},
};

// Explosions that give "FlashForward".
constexpr std::uint32_t kFlashForwardExplosions[] = {0x15FF5E, 0x1E55DA, 0x1E55D8, 0x16FC23, 0x165597, 0x1E55D7};

// A magic effect counts as damaging only when this bit of its flags is set; a non-damaging effect
// never gives a kind, even when its actor value is one of the listed ones.
constexpr std::uint32_t kDamagingFlag = 0x1;

// Nested explosions are followed this deep and no further, which also ends a chain
// that loops back on itself.
constexpr int kMaxNestedExplosions = 64;

bool IsDamaging(const host::EffectSetting* effect) {
    return effect != nullptr && (effect->flags & kDamagingFlag) != 0;
}

// The kind of damage the effect names, or null.
const DamageKind* KindOf(const host::EffectSetting* effect) {
    if (!IsDamaging(effect) || effect->actorValue == nullptr) return nullptr;
    // Compares record addresses, not names: the effect's actor value must be the very record held
    // in g_actorValues. Rows are tried in table order, so the first matching row wins.
    const auto* kind = std::find_if(std::begin(kDamageKinds), std::end(kDamageKinds),
                                    [&](const DamageKind& row) { return g_actorValues.*row.entry == effect->actorValue; });
    return kind != std::end(kDamageKinds) ? kind : nullptr;
}

struct ScanResult {
    const DamageKind* kind = nullptr;
    // Gathered over every item looked at, including those before the deciding one; only
    // SpellEnvironmentalName reads it.
    bool sawDamagingEffect = false;
};

// The effect items in list order: the first with a kind decides.
ScanResult ScanItems(const host::MagicItem* item) {
    ScanResult result;
    if (item == nullptr || item->effectItems == nullptr) return result;
    const std::uint32_t count = item->effectItemCount;
    for (std::uint32_t i = 0; i < count; ++i) {
        const host::EffectItem* effectItem = item->effectItems[i];
        if (effectItem == nullptr) continue;
        // Example: the items [damaging effect with an unlisted actor value, frost effect] give
        // sawDamagingEffect true and the frost kind. With only the first item, kind stays null and
        // SpellEnvironmentalName returns "EnvironmentalOther".
        result.sawDamagingEffect = result.sawDamagingEffect || IsDamaging(effectItem->effect);
        result.kind = KindOf(effectItem->effect);
        if (result.kind != nullptr) return result;
    }
    return result;
}

// Its only callers check the spell for null first.
const SpellRow* SpellRowOf(const host::SpellItem* spell) {
    const auto* row = std::find_if(std::begin(kSpellRows), std::end(kSpellRows),
                                   [&](const SpellRow& r) { return r.formId == spell->form.formID; });
    return row != std::end(kSpellRows) ? row : nullptr;
}

std::string DamageTypeOf(const ScanResult& scan) {
    return std::string(scan.kind != nullptr ? scan.kind->damageTypeName : kNoFeedback);
}

}  // namespace

std::string MagicEffectEnvironmentalName(const host::EffectSetting* effect) {
    const DamageKind* kind = KindOf(effect);
    return std::string(kind != nullptr ? kind->environmentalName : kNoFeedback);
}

std::string EnchantmentDamageTypeName(const host::EnchantmentItem* enchantment) {
    return DamageTypeOf(ScanItems(enchantment));
}

std::string WeaponDamageTypeName(const host::WeaponInstanceData* instance, const host::TESObjectWEAP* weapon) {
    const host::EnchantmentList* list = instance != nullptr ? instance->enchantments : nullptr;
    // An instance enchantment that names no kind does not stop the search: the first one that does
    // decides. The weapon's own enchantment is scanned only if none of them names a kind.
    if (list != nullptr && list->entries != nullptr) {
        const std::uint32_t count = list->count;
        for (std::uint32_t i = 0; i < count; ++i) {
            const ScanResult scan = ScanItems(list->entries[i]);
            if (scan.kind != nullptr) return DamageTypeOf(scan);
        }
    }
    return DamageTypeOf(ScanItems(weapon != nullptr ? weapon->enchantment : nullptr));
}

std::string SpellEnvironmentalName(const host::SpellItem* spell) {
    constexpr const char* kNotFound = "Couldn't find the damage effect applied";
    if (spell == nullptr) {
        debug_log::Message("%s", kNotFound);
        return std::string(kNoFeedback);
    }
    // The fixed table is checked first, so its names win over the spell's effect items.
    if (const SpellRow* row = SpellRowOf(spell)) return std::string(row->environmentalName);
    const ScanResult scan = ScanItems(spell);
    if (scan.kind != nullptr) return std::string(scan.kind->environmentalName);
    debug_log::Message("%s", kNotFound);
    // A spell with no damaging effect at all gives NoFeedback.
    return scan.sawDamagingEffect ? "EnvironmentalOther" : std::string(kNoFeedback);
}

std::string SpellDamageTypeName(const host::SpellItem* spell) {
    if (spell == nullptr) return std::string(kNoFeedback);
    if (const SpellRow* row = SpellRowOf(spell)) return std::string(row->damageTypeName);
    return DamageTypeOf(ScanItems(spell));
}

std::string ExplosionEnvironmentalName(const host::BGSExplosion* explosion) {
    // depth runs from 0 to kMaxNestedExplosions inclusive, so at most 65 explosions are examined.
    for (int depth = 0; explosion != nullptr && depth <= kMaxNestedExplosions; ++depth) {
        const std::uint32_t formId = explosion->form.formID;
        if (std::find(std::begin(kFlashForwardExplosions), std::end(kFlashForwardExplosions), formId) !=
            std::end(kFlashForwardExplosions)) {
            return std::string(kFlashForward);
        }
        // The listed ids are checked before the enchantment, and the enchantment before the nested
        // form.
        if (const DamageKind* kind = ScanItems(explosion->enchantment).kind) return std::string(kind->environmentalName);

        const host::TESForm* nested = explosion->nestedForm;
        if (nested == nullptr) break;
        // A nested spell carrier ends the walk with the spell's environmental name, which may be
        // "EnvironmentalOther".
        if (nested->formType == host::form_type::kSpellCarrier) {
            const host::SpellItem* spell = reinterpret_cast<const host::FormType52*>(nested)->spell;
            return spell != nullptr ? SpellEnvironmentalName(spell) : std::string(kNoFeedback);
        }
        if (nested->formType != host::form_type::kExplosion) break;
        // A failed cast gives null, which ends the loop with NoFeedback.
        explosion = static_cast<const host::BGSExplosion*>(
            DynamicCast(nested, image::TypeDescriptor::Form, image::TypeDescriptor::Explosion));
    }
    return std::string(kNoFeedback);
}

}  // namespace F4VR_Quiverna
