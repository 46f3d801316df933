// Naming the weapon in an actor's hands: its type from its keywords or its instance
// data, and the effect names of firing, reloading and kickback for a type.
#pragma once

#include <array>
#include <atomic>
#include <string>
#include <string_view>

#include "host/form_records.h"
#include "host/game_records.h"

namespace F4VR_Quiverna {

// Set: every effect name that names a hand takes its left-hand form. Nothing sets it.
extern std::atomic<bool> g_leftHanded;

// An effect in its forms for either hand.
struct HandedEffect {
    std::string_view rightHand;
    std::string_view leftHand;
};

// The form of the hand that g_leftHanded names.
std::string_view ForHand(const HandedEffect& effect);

// The fire effect of every weapon type in a row; unused places empty.
struct FireRow {
    std::array<std::string_view, 8> weaponTypes;
    HandedEffect effect;
};

inline constexpr FireRow kFireRows[] = {
    {{"AlienBlaster", "Ballistic", "EnergyGun", "Gun", "Cryolator", "Laser", "Pistol", "Plasma"},
     {"RightHandPistolShoot", "LeftHandPistolShoot"}},
    {{"Automatic", "Flamer", "Rifle"}, {"RightHandRifleShoot", "LeftHandRifleShoot"}},
    {{"MiniGun", "MissileLauncher", "Broadsider", "Fatman", "JunkJet", "HeavyGun", "Shotgun"},
     {"RightHandShotgunShoot", "LeftHandShotgunShoot"}},
    {{"HandToHand", "Melee1H", "Melee2H", "Ripper", "Shishkebab", "Unarmed"}, {"RightHandMeleeHit", "LeftHandMeleeHit"}},
};

inline constexpr HandedEffect kReloadEffect{"RightDownReload", "LeftDownReload"};
inline constexpr HandedEffect kKickbackEffect{"RightKickback", "LeftKickback"};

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
