// Where the game keeps its sources of weapon and inventory events.
#pragma once

#include "host/event_sink.h"
#include "host/item_event_records.h"

namespace F4VR_Quiverna {

host::BSTEventSource<host::WeaponFiredEvent>* GetWeaponFiredEventSource();

// Null while the game object that holds the source does not exist yet.
host::BSTEventSource<host::PlayerWeaponReloadEvent>* GetReloadEventSource();

host::BSTEventSource<host::TESEquipEvent>* GetEquipEventSource();

}  // namespace F4VR_Quiverna
