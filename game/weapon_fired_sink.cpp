/*
 * Handles the game's weapon-fired events. For a shot by the player with a held weapon of known
 * type, it logs the type and plays the fire effect through PlayEffectNamed, which skips
 * NoFeedback. Each event runs inside a guarded call and is always passed on to other sinks.
 */
#include "game/weapon_fired_sink.h"

#include "game/player_weapon.h"
#include "game/shared_names.h"
#include "game/weapon_classification.h"
#include "host/debug_log.h"
#include "host/guarded_call.h"
#include "host/host_services.h"
#include "host/known_forms.h"

namespace F4VR_Quiverna {

namespace {

void OnWeaponFired(const host::WeaponFiredEvent* event) {
    // Only shots whose shooter has the player's form id go on; shots by other actors are ignored.
    if (event == nullptr || event->shooter == nullptr || FormId(event->shooter) != host::kPlayerFormId) return;
    // An event missing either of these two fields is dropped before any weapon lookup.
    if (event->unk28 == nullptr || event->unk00 == nullptr) return;
    const auto held = GetPlayerWeapon();
    if (!held) return;
    const std::string weaponType = ClassifyWeapon(held->instance, held->weapon);
    // A weapon of no known type fires nothing and logs nothing.
    if (weaponType == kNoWeapon) return;
    debug_log::Message("Player fired weapon. Weapon Fire Effect %s", weaponType.c_str());
    PlayEffectNamed(FireEffectName(weaponType));
}

}  // namespace

WeaponFiredEventHandler g_weaponFiredEventHandler;

host::EventResult WeaponFiredEventHandler::HandleEvent(const host::WeaponFiredEvent* event,
                                                       host::BSTEventSource<host::WeaponFiredEvent>*) {
    CallGuarded("sink", "WeaponFiredEvent", [event] { OnWeaponFired(event); });
    return host::EventResult::kContinue;
}

}  // namespace F4VR_Quiverna
