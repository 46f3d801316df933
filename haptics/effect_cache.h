// The descriptions of effects that the service has sent, keyed by effect name (the
// service's uuid). Shared by the receive thread and the game's threads; every access
// takes the cache's own lock for that one access only.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "haptics/haptic_effect.h"

namespace F4VR_Quiverna {

extern std::map<std::string, HapticEffect> g_effects;
extern std::mutex g_effectsMutex;

// The entry of the name becomes the empty description.
void AddEffectUuid(std::string effectName);

// A copy of the entry; a name not cached yet is entered with the empty description.
HapticEffect GetEffect(std::string effectName);

// Stores the description under its own uuid, replacing what was there.
void StoreEffect(HapticEffect effect);

// Every cached name, in the cache's order.
std::vector<std::string> CachedEffectNames();

}  // namespace F4VR_Quiverna
