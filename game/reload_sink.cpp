#include "game/reload_sink.h"

#include <exception>
#include <string>
#include <thread>

#include "game/player_weapon.h"
#include "game/reload_effect.h"
#include "game/weapon_classification.h"
#include "host/host_services.h"

namespace F4VR_Quiverna {

PlayerWeaponReloadEventHandler g_playerWeaponReloadEventHandler;

host::EventResult PlayerWeaponReloadEventHandler::HandleEvent(const host::PlayerWeaponReloadEvent* event,
                                                              host::BSTEventSource<host::PlayerWeaponReloadEvent>*) {
    if (event == nullptr || GetPlayer() == nullptr) return host::EventResult::kContinue;
    const auto held = GetPlayerWeapon();
    if (!held) return host::EventResult::kContinue;
    const std::string weaponType = ClassifyWeapon(held->instance, held->weapon);
    if (weaponType == kNoWeapon) return host::EventResult::kContinue;
    std::string effectName = ReloadEffectName(held->weapon, weaponType);
    if (effectName == kNoFeedback) return host::EventResult::kContinue;
    try {
        std::thread(PlayReloadEffect, std::move(effectName)).detach();
    } catch (const std::exception&) {
        // No thread, no reload effect: the game's thread must not wait for the hold.
    }
    return host::EventResult::kContinue;
}

}  // namespace F4VR_Quiverna
