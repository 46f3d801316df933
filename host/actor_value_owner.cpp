/*
 * Reads an actor's current or maximum value by calling the owner's virtual operation at the slot
 * for each, both through one shared helper.
 */
#include "host/actor_value_owner.h"

#include "host/relocation.h"

namespace F4VR_Quiverna {
namespace {

// Returns `otherwise` without calling the game when no record is given or HasVirtualSlot rejects
// the slot.
float Read(const host::ActorValueOwner& owner, std::size_t slot, const host::ActorValueInfo* info, float otherwise) {
    if (info == nullptr || !HasVirtualSlot(&owner, slot)) return otherwise;
    return CallVirtual<float>(&owner, slot, info);
}

}  // namespace

float GetActorValue(const host::ActorValueOwner& owner, const host::ActorValueInfo* info, float otherwise) {
    return Read(owner, host::ActorValueOwner::kValueSlot, info, otherwise);
}

float GetActorValueMaximum(const host::ActorValueOwner& owner, const host::ActorValueInfo* info, float otherwise) {
    return Read(owner, host::ActorValueOwner::kMaximumSlot, info, otherwise);
}

}  // namespace F4VR_Quiverna
