/*
 * Walks the active-effect list that an actor's magic target returns through a virtual call, and
 * hands each counting entry's base magic effect to a visitor until it returns false.
 * HasActiveEffectIn builds on that walk to match the player's effects against a set of forms by
 * form id.
 */
#include "game/active_effects.h"

#include "host/active_effect_records.h"
#include "host/host_services.h"
#include "host/relocation.h"

namespace F4VR_Quiverna {
namespace {

// The slot is checked before the call, so a magic target without it yields null instead of a call.
const host::ActiveEffectList* ActiveEffectsOf(const host::Actor* actor) {
    if (!HasVirtualSlot(&actor->magicTarget, host::MagicTarget::kActiveEffectsSlot)) return nullptr;
    return CallVirtual<const host::ActiveEffectList*>(&actor->magicTarget, host::MagicTarget::kActiveEffectsSlot);
}

// The base magic effect of an entry that counts, else null.
const host::EffectSetting* BaseEffectOf(const host::ActiveEffect* entry) {
    if (entry == nullptr || (entry->flags & host::ActiveEffect::kPassedOver) != 0) return nullptr;
    if (entry->required48 == nullptr || entry->effectItem == nullptr) return nullptr;
    return entry->effectItem->effect;
}

}  // namespace

bool VisitActiveEffects(const host::Actor* actor, const ActiveEffectVisitor& visit) {
    if (actor == nullptr) return false;
    const host::ActiveEffectList* list = ActiveEffectsOf(actor);
    if (list == nullptr) return false;
    // Count and entries are read afresh on every step: a list that shrinks ends the loop at its
    // new count, and null entries stop it. An early stop still returns true.
    for (std::uint32_t index = 0; index < ReadAfresh(list->count); ++index) {
        host::ActiveEffect* const* entries = ReadAfresh(list->entries);
        if (entries == nullptr) break;
        const host::EffectSetting* baseEffect = BaseEffectOf(entries[index]);
        if (baseEffect != nullptr && !visit(baseEffect)) break;
    }
    return true;
}

bool HasActiveEffectIn(const std::vector<host::TESForm*>& effects) {
    bool found = false;
    // The walk's own result is ignored, so a missing player or list simply leaves found false. The
    // first match returns false to end the walk.
    VisitActiveEffects(GetPlayer(), [&](const host::EffectSetting* baseEffect) {
        const std::uint32_t formId = FormId(&baseEffect->form);
        for (const host::TESForm* effect : effects) {
            if (effect != nullptr && FormId(effect) == formId) {
                found = true;
                return false;
            }
        }
        return true;
    });
    return found;
}

}  // namespace F4VR_Quiverna
