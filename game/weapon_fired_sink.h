// The player's shots: the fire effect of the weapon in the player's hands.
#pragma once

#include "host/event_sink.h"
#include "host/item_event_records.h"

namespace F4VR_Quiverna {

class WeaponFiredEventHandler final : public host::EventSink<WeaponFiredEventHandler, host::WeaponFiredEvent> {
public:
    host::EventResult HandleEvent(const host::WeaponFiredEvent* event,
                                  host::BSTEventSource<host::WeaponFiredEvent>* source) override;
};

extern WeaponFiredEventHandler g_weaponFiredEventHandler;

}  // namespace F4VR_Quiverna
