/*
 * Returns the effect name of the first table row whose keyword the consumable carries, else
 * kUnlistedConsumable.
 */
#include "game/consumable_classification.h"

#include "game/keywords.h"

namespace F4VR_Quiverna {

std::string ConsumableEffectName(const host::AlchemyItem* consumable) {
    for (const ConsumableRow& row : kConsumableKeywords) {
        if (FormHasKeyword(host::AsForm(consumable), row.keywordId)) return row.effectName;
    }
    return kUnlistedConsumable;
}

}  // namespace F4VR_Quiverna
