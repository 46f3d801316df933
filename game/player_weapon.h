// What the weapon-fired, reload and container sinks share: the weapon in the player's
// hands, and the playing of its fire effect.
#pragma once

#include <optional>
#include <string>

#include "host/form_records.h"

namespace F4VR_Quiverna {

struct HeldWeapon {
    const host::TESObjectWEAP* weapon;
    const host::WeaponInstanceData* instance;
};

// The weapon in the player's hands with the instance data of its slot, or the weapon
// form's own when the slot has none. Nothing unless there is a player holding a weapon.
std::optional<HeldWeapon> GetPlayerWeapon();

// The effect line and the play of `effectName`, unless it is "NoFeedback".
void PlayEffectNamed(const std::string& effectName);

}  // namespace F4VR_Quiverna
