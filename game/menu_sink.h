// Keeps the menu open-state map current from the game's menu open/close events.
#pragma once

#include "host/event_sink.h"
#include "host/menu_records.h"

namespace F4VR_Quiverna {

class MenuOpenCloseHandler final : public host::EventSink<MenuOpenCloseHandler, host::MenuOpenCloseEvent> {
public:
    host::EventResult HandleEvent(const host::MenuOpenCloseEvent* event,
                                  host::BSTEventSource<host::MenuOpenCloseEvent>* source) override;
};

// Adds the one menu sink, made on the first call and never destroyed, to the UI's menu
// open/close source. False when there is no UI yet or the source refuses the sink (it
// already holds it).
bool RegisterMenuOpenCloseHandler();

}  // namespace F4VR_Quiverna
