/*
 * Guards the shared effect map with its mutex, each call holding the lock for its one access; a
 * lookup of an unknown name enters it, so it is among the names sought after registration.
 */
#include "haptics/effect_cache.h"

namespace F4VR_Quiverna {

void AddEffectUuid(std::string effectName) {
    std::lock_guard lock(g_effectsMutex);
    g_effects[std::move(effectName)] = HapticEffect();
}

HapticEffect GetEffect(std::string effectName) {
    std::lock_guard lock(g_effectsMutex);
    return g_effects[std::move(effectName)];
}

void StoreEffect(HapticEffect effect) {
    // The key is copied first so the effect itself can then be moved into the map.
    std::string key = effect.uuid;
    std::lock_guard lock(g_effectsMutex);
    g_effects.insert_or_assign(std::move(key), std::move(effect));
}

std::vector<std::string> CachedEffectNames() {
    std::vector<std::string> names;
    std::lock_guard lock(g_effectsMutex);
    names.reserve(g_effects.size());
    for (const auto& entry : g_effects) names.push_back(entry.first);
    return names;
}

}  // namespace F4VR_Quiverna
