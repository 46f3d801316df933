// The player putting things on: power armour, and consumables, which the game equips
// to use them.
#pragma once

#include "host/event_sink.h"
#include "host/item_event_records.h"

namespace F4VR_Quiverna {

inline constexpr const char* kEnterPowerArmor = "EnterPowerArmor";

class TESEquipEventHandler final : public host::EventSink<TESEquipEventHandler, host::TESEquipEvent> {
public:
    host::EventResult HandleEvent(const host::TESEquipEvent* event, host::BSTEventSource<host::TESEquipEvent>* source) override;
};

extern TESEquipEventHandler g_equipEventHandler;

}  // namespace F4VR_Quiverna
