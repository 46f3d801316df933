/*
 * Treats a few items leaving the player's inventory for no container as rounds fired. It plays the
 * held weapon's fire effect when the item is the ammunition that weapon's instance loads. The game
 * calls HandleEvent, which runs this inside CallGuarded and always lets the event continue.
 */
#include "game/container_sink.h"

#include "game/player_weapon.h"
#include "game/shared_names.h"
#include "game/weapon_classification.h"
#include "host/debug_log.h"
#include "host/guarded_call.h"
#include "host/host_services.h"
#include "host/known_forms.h"

namespace F4VR_Quiverna {
namespace {

using image::TypeDescriptor;

// More than a few rounds at once is no shot.
constexpr std::uint32_t kMostRoundsPerShot = 3;

// A few items leaving the player's inventory for no container.
bool IsSpentFromPlayer(const host::TESContainerChangedEvent& event) {
    // Every field must match. Five items leaving at once fail count <= 3, and so does any move
    // into a container or with a reference or unique id.
    return event.sourceContainerFormId == host::kPlayerFormId && event.targetContainerFormId == 0 && event.itemFormId != 0 &&
           event.referenceFormId == 0 && event.uniqueId == 0 && event.count <= kMostRoundsPerShot;
}

void OnContainerChanged(const host::TESContainerChangedEvent* event) {
    if (event == nullptr || !IsPlayerReady() || !IsSpentFromPlayer(*event)) return;
    debug_log::Message("Source:%x Target:%x FormId:%x RefId:%x UniqueId:%x Count:%d", event->sourceContainerFormId,
                       event->targetContainerFormId, event->itemFormId, event->referenceFormId,
                       static_cast<unsigned>(event->uniqueId), static_cast<int>(event->count));

    const host::TESForm* form = LookupFormByID(event->itemFormId);
    // The form type is tested before the cast, so only ammunition forms reach DynamicCast.
    if (form == nullptr || FormType(form) != host::form_type::kAmmunition) return;
    const void* ammunition = DynamicCast(form, TypeDescriptor::Form, TypeDescriptor::Ammunition);
    if (ammunition == nullptr) return;

    const auto held = GetPlayerWeapon();
    // The comparison is by pointer, so spending ammunition the held instance does not load plays
    // nothing.
    if (!held || held->instance->ammunition != ammunition) return;
    const std::string weaponType = ClassifyWeapon(held->instance, held->weapon);
    if (weaponType == kNoWeapon) return;
    debug_log::Message("Player fired weapon. Ammo type: %x. Weapon Fire Effect %s", FormId(form), weaponType.c_str());
    PlayEffectNamed(FireEffectName(weaponType));
}

}  // namespace

ContainerChangedEventHandler g_containerChangedEventHandler;

host::EventResult ContainerChangedEventHandler::HandleEvent(const host::TESContainerChangedEvent* event,
                                                            host::BSTEventSource<host::TESContainerChangedEvent>*) {
    CallGuarded("sink", "TESContainerChangedEvent", [event] { OnContainerChanged(event); });
    // The result is kContinue whatever the guarded call did, so the event still reaches other
    // sinks.
    return host::EventResult::kContinue;
}

}  // namespace F4VR_Quiverna
