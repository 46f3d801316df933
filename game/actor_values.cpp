/*
 * Fills g_actorValues from a table that pairs each field with an actor value's form id. Each form
 * is looked up and cast to an actor-value record.
 */
#include "game/actor_values.h"

#include <cstdint>

#include "host/host_services.h"

namespace F4VR_Quiverna {

ActorValues g_actorValues;

namespace {

// A member pointer lets one loop write every field; for example, the first row stores the
// looked-up health record through &ActorValues::health.
struct ActorValueId {
    const host::ActorValueInfo* ActorValues::*entry;
    std::uint32_t formId;
};

// In the order they are looked up.
constexpr ActorValueId kActorValueIds[] = {
    {&ActorValues::health, 0x2D4},
    {&ActorValues::headCondition, 0x36C},
    {&ActorValues::torsoCondition, 0x36D},
    {&ActorValues::rightArmCondition, 0x36F},
    {&ActorValues::leftArmCondition, 0x36E},
    {&ActorValues::rightLegCondition, 0x371},
    {&ActorValues::leftLegCondition, 0x370},
    {&ActorValues::brainCondition, 0x372},
    {&ActorValues::poison, 0x2E4},
    {&ActorValues::fire, 0x2E5},
    {&ActorValues::electric, 0x2E6},
    {&ActorValues::frost, 0x2E7},
    {&ActorValues::magic, 0x2E8},
    {&ActorValues::radiationFirst, 0x2E9},
    {&ActorValues::radiationSecond, 0x2EA},
    {&ActorValues::energy, 0x2EB},
};

}  // namespace

void InitActorValues() {
    for (const ActorValueId& value : kActorValueIds) {
        const host::TESForm* form = LookupFormByID(value.formId);
        // A form the game lacks leaves its field untouched, which is null unless it was set
        // before. The remaining rows are still filled.
        if (form == nullptr) continue;
        g_actorValues.*value.entry = static_cast<const host::ActorValueInfo*>(
            DynamicCast(form, image::TypeDescriptor::Form, image::TypeDescriptor::ActorValueInfo));
    }
}

}  // namespace F4VR_Quiverna
