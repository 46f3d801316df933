/*
 * Makes the simulated game's magic forms, each one through AddFormOf under the id it is given.
 * Magic effects point at one actor value. Spells and enchantments hold an array of effect items,
 * explosions carry an enchantment and a nested form, and type 52 forms carry a spell. Spells and
 * enchantments share AddMagicItem, which builds one small record per effect, points its field at
 * kItemEffectAt at the effect, and stores the array and its count on the item.
 */
#include "sim/game/sim_magic.h"

#include "sim/game/layout.h"
#include "sim/game/sim_forms.h"

namespace sim {
namespace {

constexpr std::size_t kEffectFlagsAt = 0x70;
constexpr std::size_t kEffectActorValueAt = 0x88;
constexpr std::size_t kEffectItemsAt = 0x98;
constexpr std::size_t kEffectItemCountAt = 0xA8;
constexpr std::size_t kItemEffectAt = 0x10;
constexpr std::size_t kExplosionEnchantmentAt = 0xB0;
constexpr std::size_t kNestedFormAt = 0xF8;
constexpr std::size_t kType52SpellAt = 0xD8;

// Nothing the plugin reads asks for an actor-value record's type.
constexpr std::uint8_t kActorValueFormType = 0;

void* AddMagicItem(SimGame& game, std::uint32_t formId, std::uint8_t formType, std::uintptr_t realClass,
                   const std::vector<void*>& effects) {
    void* item = AddFormOf(game, formId, formType, realClass);
    // The array takes one pointer more than there are effects, so it is never zero-sized; two
    // effects, for example, allocate 3 pointers, 24 bytes.
    auto** array = static_cast<void**>(game.NewRecord(sizeof(void*) * (effects.size() + 1)));
    for (std::size_t i = 0; i < effects.size(); ++i) {
        // Each item record is 0x20 bytes, and only its effect pointer is set.
        array[i] = game.NewRecord(0x20);
        PutAt(array[i], kItemEffectAt, effects[i]);
    }
    // With no effects the item gets a null array and count 0, and the allocated array goes unused.
    SetEffectItemArray(item, effects.empty() ? nullptr : array, static_cast<std::uint32_t>(effects.size()));
    return item;
}

}  // namespace

void* AddActorValue(SimGame& game, std::uint32_t formId) {
    return AddFormOf(game, formId, kActorValueFormType, types::kActorValueInfo);
}

void* AddMagicEffect(SimGame& game, std::uint32_t formId, std::uint32_t flags, void* actorValue) {
    // The effect has class 0, and only its flags and actor value are written; actorValue may be
    // null.
    void* effect = AddFormOf(game, formId, form_types::kMagicEffect, 0);
    PutAt(effect, kEffectFlagsAt, flags);
    PutAt(effect, kEffectActorValueAt, actorValue);
    return effect;
}

void* AddSpell(SimGame& game, std::uint32_t formId, const std::vector<void*>& effects) {
    return AddMagicItem(game, formId, form_types::kSpell, types::kSpell, effects);
}

void* AddEnchantment(SimGame& game, std::uint32_t formId, const std::vector<void*>& effects) {
    return AddMagicItem(game, formId, form_types::kEnchantment, types::kEnchantment, effects);
}

void SetEffectItemArray(void* magicItem, const void* array, std::uint32_t count) {
    PutAt(magicItem, kEffectItemsAt, array);
    PutAt(magicItem, kEffectItemCountAt, count);
}

void* AddExplosion(SimGame& game, std::uint32_t formId, void* enchantment, void* nestedForm) {
    void* explosion = AddFormOf(game, formId, form_types::kExplosion, types::kExplosion);
    PutAt(explosion, kExplosionEnchantmentAt, enchantment);
    // Goes through SetNestedForm so that the same offset is written whether the nested form is set
    // now or later; whatever is passed, null included, is stored.
    SetNestedForm(explosion, nestedForm);
    return explosion;
}

void SetNestedForm(void* explosion, void* form) { PutAt(explosion, kNestedFormAt, form); }

void* AddFormType52(SimGame& game, std::uint32_t formId, void* spell) {
    void* form = AddFormOf(game, formId, form_types::kType52, types::kFormType52);
    // The spell pointer is stored at kType52SpellAt as given, null included.
    PutAt(form, kType52SpellAt, spell);
    return form;
}

}  // namespace sim
