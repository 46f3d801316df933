/*
 * Reacts to the player equipping an item. A guarded sink checks that the player is ready and that
 * the event is an equip by the player, logs it, and dispatches on the item's form type. Power
 * armour pieces play the enter effect and record that the player is in power armour. Consumables
 * play the effect their classification names.
 */
#include "game/equip_sink.h"

#include <cstring>

#include "game/consumable_classification.h"
#include "game/effect_line.h"
#include "game/player_weapon.h"
#include "game/power_armor.h"
#include "haptics/haptics_client.h"
#include "host/debug_log.h"
#include "host/form_records.h"
#include "host/guarded_call.h"
#include "host/host_services.h"
#include "host/known_forms.h"

namespace F4VR_Quiverna {
namespace {

using image::TypeDescriptor;

// The pad's bytes as text: up to the first zero byte, at most all four of them.
struct PadText {
    // The buffer is one byte longer than the pad and starts zeroed, so the text ends even when all
    // four pad bytes are non-zero.
    explicit PadText(const host::TESEquipEvent& event) { std::memcpy(text, event.pad10, sizeof event.pad10); }
    char text[host::TESEquipEvent::kPadLength + 1] = {};
};

void OnArmorEquipped(const host::TESForm* form) {
    if (!IsPowerArmorPiece(AsArmor(form))) return;
    LogEffectLine(kEnterPowerArmor);
    PlayEffect(kEnterPowerArmor);
    // The state is stored only after the effect has been played.
    StorePowerArmorState(true);
}

void OnConsumableEquipped(const host::TESForm* form) {
    const auto* consumable =
        static_cast<const host::AlchemyItem*>(DynamicCast(form, TypeDescriptor::Form, TypeDescriptor::Consumable));
    if (consumable == nullptr) return;
    PlayEffectNamed(ConsumableEffectName(consumable));
}

void OnEquip(const host::TESEquipEvent* event) {
    // Unequips and events that arrive before the player is ready are dropped.
    if (event == nullptr || !IsPlayerReady() || event->equipped == 0) return;
    // The player is cast to its reference form so that it compares with the event's actor as the
    // same kind of pointer.
    const void* player = DynamicCast(GetPlayer(), TypeDescriptor::Actor, TypeDescriptor::Reference);
    if (player == nullptr || event->actor == nullptr || event->actor != player) return;

    debug_log::Message("TESEquipEvent FormId:%x equip:%s unk0C:%x pad10:%s", event->itemFormId,
                       event->equipped != 0 ? "true" : "false", event->unk0C, PadText(*event).text);

    const host::TESForm* form = LookupFormByID(event->itemFormId);
    if (form == nullptr) return;
    // Every other form type is logged above but plays nothing.
    switch (FormType(form)) {
        case host::form_type::kArmor: OnArmorEquipped(form); break;
        case host::form_type::kConsumable: OnConsumableEquipped(form); break;
        default: break;
    }
}

}  // namespace

TESEquipEventHandler g_equipEventHandler;

host::EventResult TESEquipEventHandler::HandleEvent(const host::TESEquipEvent* event, host::BSTEventSource<host::TESEquipEvent>*) {
    // Runs the body inside the guard and always lets the event go on to other sinks.
    CallGuarded("sink", "TESEquipEvent", [event] { OnEquip(event); });
    return host::EventResult::kContinue;
}

}  // namespace F4VR_Quiverna
