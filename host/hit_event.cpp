/*
 * Finds the game's hit event source by calling a game function, and resolves a hit's attacker,
 * target and source form. Each one prefers the pointer the event holds and falls back to a lookup
 * by handle or form id.
 */
#include "host/hit_event.h"

#include "host/host_services.h"
#include "host/image_offsets.h"
#include "host/relocation.h"

namespace F4VR_Quiverna {
namespace {

using GetHitEventSourceFn = host::BSTEventSource<host::TESHitEvent>* (*)();

host::TESObjectREFR* Participant(host::TESObjectREFR* reference, std::uint32_t handle) {
    return reference != nullptr ? reference : LookupReferenceByHandle(handle);
}

}  // namespace

host::BSTEventSource<host::TESHitEvent>* GetHitEventSource() {
    return GameFunctionAt<GetHitEventSourceFn>(image::kGetHitEventSource)();
}

host::TESObjectREFR* HitAttacker(const host::TESHitEvent& event) {
    return Participant(event.attacker, event.attackerHandle);
}

host::TESObjectREFR* HitTarget(const host::TESHitEvent& event) { return Participant(event.target, event.targetHandle); }

host::TESForm* HitSourceForm(const host::TESHitEvent& event) {
    // The lookup is skipped for id 0, so that id always gives null.
    if (event.source != nullptr) return event.source;
    return event.sourceFormID != 0 ? LookupFormByID(event.sourceFormID) : nullptr;
}

}  // namespace F4VR_Quiverna
