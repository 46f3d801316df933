// The magic effects that mean a jetpack is firing, and the game's own test that goes with
// them.
#pragma once

#include <vector>

#include "host/game_records.h"
#include "host/image_offsets.h"
#include "host/relocation.h"

namespace F4VR_Quiverna {

// Filled once at start-up, before any monitor runs; only read afterwards.
extern std::vector<host::TESForm*> g_jetpackEffects;

// Asked of the player before its active effects are.
using ActorConditionFn = bool (*)(host::Actor* actor);
inline constexpr GameFunction<ActorConditionFn> g_actorConditionFn{image::kActorCondition};

// Every form of the data handler's array that carries the jetpack marker, once each, in
// the array's order. Without a data handler the list stays as it is.
void BuildJetpackEffectList();

}  // namespace F4VR_Quiverna
