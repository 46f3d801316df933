// Ammunition of the equipped weapon leaving the player's inventory, taken as a shot.
// The game never calls it: nothing registers it.
#pragma once

#include "host/event_sink.h"
#include "host/item_event_records.h"

namespace F4VR_Quiverna {

class ContainerChangedEventHandler final
    : public host::EventSink<ContainerChangedEventHandler, host::TESContainerChangedEvent> {
public:
    host::EventResult HandleEvent(const host::TESContainerChangedEvent* event,
                                  host::BSTEventSource<host::TESContainerChangedEvent>* source) override;
};

extern ContainerChangedEventHandler g_containerChangedEventHandler;

}  // namespace F4VR_Quiverna
