// Naming the weapon in an actor's hands: its type from its keywords or its instance
// data, and the effect names of firing, reloading and kickback for a type.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "host/form_records.h"
#include "host/game_records.h"

namespace F4VR_Quiverna {

// Set: every effect name that names a hand takes its left-hand form. Nothing sets it.
extern std::atomic<bool> g_leftHanded;

// The weapon-type name: the first keyword row the weapon matches, else the instance
// data's weapon-type byte, else "NoWeapon". Either argument may be null.
std::string ClassifyWeapon(const host::WeaponInstanceData* instance, const host::TESObjectWEAP* weapon);

// "NoFeedback" for a type that fires nothing (among them "NoWeapon").
std::string FireEffectName(std::string_view weaponType);
// "NoFeedback" without a weapon, and for every type whose fire effect is no shot.
std::string ReloadEffectName(const host::TESObjectWEAP* weapon, std::string_view weaponType);
std::string KickbackEffectName(const host::TESObjectWEAP* weapon);

bool IsRangedName(std::string_view name);
bool IsMeleeName(std::string_view name);
bool IsUnarmedName(std::string_view name);
bool IsMeleeWeaponType(std::string_view name);

// The weapon in the actor's first weapon slot that holds one, or null; its instance
// data, which may be null even when there is a weapon. Both speak of the same slot.
host::TESObjectWEAP* GetEquippedWeapon(const host::Actor* actor);
host::WeaponInstanceData* GetEquippedWeaponInstance(const host::Actor* actor);

}  // namespace F4VR_Quiverna
