/*
 * Handles the game's player reload events. When the player holds a weapon of a known type whose
 * fire effect is a shot, it starts a detached thread that plays the reload effect. Each event runs
 * inside a guarded call and is always passed on to other sinks.
 */
#include "game/reload_sink.h"

#include <string>

#include "game/player_weapon.h"
#include "game/reload_effect.h"
#include "game/shared_names.h"
#include "game/weapon_classification.h"
#include "host/detached_thread.h"
#include "host/guarded_call.h"
#include "host/host_services.h"

namespace F4VR_Quiverna {

namespace {

void OnReload(const host::PlayerWeaponReloadEvent* event) {
    if (event == nullptr || GetPlayer() == nullptr) return;
    const auto held = GetPlayerWeapon();
    if (!held) return;
    const std::string weaponType = ClassifyWeapon(held->instance, held->weapon);
    if (weaponType == kNoWeapon) return;
    // Moved into the thread's lambda, so the thread owns its own copy after this call returns.
    std::string effectName = ReloadEffectName(held->weapon, weaponType);
    // Melee and unarmed types stop here, because ReloadEffectName gives NoFeedback for any type
    // whose fire effect is not a ranged shot name.
    if (effectName == kNoFeedback) return;
    // Without a thread there is no reload effect: the game's thread must not wait for
    // the hold.
    StartDetachedThread("PlayReloadEffect", [effectName = std::move(effectName)] { PlayReloadEffect(effectName); });
}

}  // namespace

PlayerWeaponReloadEventHandler g_playerWeaponReloadEventHandler;

host::EventResult PlayerWeaponReloadEventHandler::HandleEvent(const host::PlayerWeaponReloadEvent* event,
                                                              host::BSTEventSource<host::PlayerWeaponReloadEvent>*) {
    CallGuarded("sink", "PlayerWeaponReloadEvent", [event] { OnReload(event); });
    return host::EventResult::kContinue;
}

}  // namespace F4VR_Quiverna
