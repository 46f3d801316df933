// The player's reloads: the reload effect of the weapon in the player's hands, played
// from a thread of the reload's own (see reload_effect.h).
#pragma once

#include "host/event_sink.h"
#include "host/item_event_records.h"

namespace F4VR_Quiverna {

class PlayerWeaponReloadEventHandler final
    : public host::EventSink<PlayerWeaponReloadEventHandler, host::PlayerWeaponReloadEvent> {
public:
    host::EventResult HandleEvent(const host::PlayerWeaponReloadEvent* event,
                                  host::BSTEventSource<host::PlayerWeaponReloadEvent>* source) override;
};

extern PlayerWeaponReloadEventHandler g_playerWeaponReloadEventHandler;

}  // namespace F4VR_Quiverna
