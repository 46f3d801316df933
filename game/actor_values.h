// The game's actor-value records that the plugin compares against: health and the limb
// conditions, and the kinds of damage. Filled once at start-up, before any thread of the
// plugin runs, and only read afterwards; an entry the game does not know stays null.
#pragma once

#include "host/magic_records.h"

namespace F4VR_Quiverna {

struct ActorValues {
    const host::ActorValueInfo* health = nullptr;
    const host::ActorValueInfo* headCondition = nullptr;
    const host::ActorValueInfo* torsoCondition = nullptr;
    const host::ActorValueInfo* leftArmCondition = nullptr;
    const host::ActorValueInfo* rightArmCondition = nullptr;
    const host::ActorValueInfo* leftLegCondition = nullptr;
    const host::ActorValueInfo* rightLegCondition = nullptr;
    const host::ActorValueInfo* brainCondition = nullptr;
    const host::ActorValueInfo* poison = nullptr;
    const host::ActorValueInfo* fire = nullptr;
    const host::ActorValueInfo* electric = nullptr;
    const host::ActorValueInfo* frost = nullptr;
    const host::ActorValueInfo* magic = nullptr;
    const host::ActorValueInfo* radiationFirst = nullptr;
    const host::ActorValueInfo* radiationSecond = nullptr;
    const host::ActorValueInfo* energy = nullptr;
};

extern ActorValues g_actorValues;

// Looks every entry up by its actor value's form id.
void InitActorValues();

}  // namespace F4VR_Quiverna
