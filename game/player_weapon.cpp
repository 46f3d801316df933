/*
 * Finds the player's equipped weapon with its slot's instance data, and sends a named effect to
 * the log line and the haptics player unless the name is NoFeedback.
 */
#include "game/player_weapon.h"

#include "game/effect_line.h"
#include "game/shared_names.h"
#include "game/weapon_classification.h"
#include "haptics/haptics_client.h"
#include "host/host_services.h"

namespace F4VR_Quiverna {

std::optional<HeldWeapon> GetPlayerWeapon() {
    const host::Actor* player = GetPlayer();
    if (player == nullptr) return std::nullopt;
    const host::TESObjectWEAP* weapon = GetEquippedWeapon(player);
    const host::WeaponInstanceData* instance = GetEquippedWeaponInstance(player);
    if (weapon == nullptr) return std::nullopt;
    // The form's built-in instance data is the fallback, so a held weapon always comes with a
    // non-null instance.
    if (instance == nullptr) instance = &weapon->instanceData;
    return HeldWeapon{weapon, instance};
}

void PlayEffectNamed(const std::string& effectName) {
    // The NoFeedback check comes first, so such a name is neither logged nor played.
    if (effectName == kNoFeedback) return;
    LogEffectLine(effectName);
    PlayEffect(effectName);
}

}  // namespace F4VR_Quiverna
