// Reading an actor's values through its actor-value owner.
#pragma once

#include "host/game_records.h"
#include "host/magic_records.h"

namespace F4VR_Quiverna {

// The current value, or the maximum, of the actor value `info` as the owner's virtual
// operation gives it. Without a record to ask about, or when the owner has no virtual
// table, the game is not called and `otherwise` is the answer.
float GetActorValue(const host::ActorValueOwner& owner, const host::ActorValueInfo* info, float otherwise);
float GetActorValueMaximum(const host::ActorValueOwner& owner, const host::ActorValueInfo* info, float otherwise);

}  // namespace F4VR_Quiverna
