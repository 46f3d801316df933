/*
 * Locates three game event sources in different ways. The weapon-fired source is a fixed object in
 * the image, the reload source lies inside an object reached through a game pointer, and the equip
 * source comes from calling a game function.
 */
#include "host/item_event_sources.h"

#include "host/image_offsets.h"
#include "host/relocation.h"

namespace F4VR_Quiverna {
namespace {
using GetEquipEventSourceFn = host::BSTEventSource<host::TESEquipEvent>* (*)();
}

host::BSTEventSource<host::WeaponFiredEvent>* GetWeaponFiredEventSource() {
    return GameObjectAt<host::BSTEventSource<host::WeaponFiredEvent>>(image::kWeaponFiredEventSource);
}

host::BSTEventSource<host::PlayerWeaponReloadEvent>* GetReloadEventSource() {
    auto* owner = *GameObjectAt<unsigned char*>(image::kReloadEventSourceOwnerPointer);
    // Before the game has made the owner object there is no reload source.
    if (owner == nullptr) return nullptr;
    return reinterpret_cast<host::BSTEventSource<host::PlayerWeaponReloadEvent>*>(owner + image::kReloadEventSourceWithinOwner);
}

host::BSTEventSource<host::TESEquipEvent>* GetEquipEventSource() {
    return GameFunctionAt<GetEquipEventSourceFn>(image::kGetEquipEventSource)();
}

}  // namespace F4VR_Quiverna
