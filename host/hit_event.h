// The game's hits: where they come from, and who and what took part in one.
#pragma once

#include "host/event_sink.h"
#include "host/hit_records.h"

namespace F4VR_Quiverna {

// The source that reports every hit between two references; null if the game has none.
host::BSTEventSource<host::TESHitEvent>* GetHitEventSource();

// The event's attacker or target reference; when the event holds none, the reference its
// handle names, or null.
host::TESObjectREFR* HitAttacker(const host::TESHitEvent& event);
host::TESObjectREFR* HitTarget(const host::TESHitEvent& event);

// The event's source form; when the event holds none, the form its source form id
// names, or null (also for the id 0).
host::TESForm* HitSourceForm(const host::TESHitEvent& event);

}  // namespace F4VR_Quiverna
