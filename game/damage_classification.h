// Naming what damages the player (a magic effect, a spell, an enchantment, an explosion,
// a weapon's enchantments) by the kind of damage its magic effects name: an
// environmental name ("EnvironmentalFire"), a damage-type name ("FireDamage"),
// "FlashForward" for a few listed spells and explosions, or "NoFeedback". Every record
// may be null; none is changed.
#pragma once

#include <string>
#include <string_view>

#include "game/actor_values.h"
#include "host/form_records.h"
#include "host/magic_records.h"

namespace F4VR_Quiverna {

// The kinds of damage: the first row whose entry is the very record a magic effect names
// decides.
struct DamageKind {
    const host::ActorValueInfo* ActorValues::*entry;
    std::string_view environmentalName;
    std::string_view damageTypeName;
};

inline constexpr DamageKind kDamageKinds[] = {
    {&ActorValues::fire, "EnvironmentalFire", "FireDamage"},
    {&ActorValues::energy, "EnvironmentalEnergy", "EnergyDamage"},
    {&ActorValues::electric, "EnvironmentalElectric", "ElectricDamage"},
    {&ActorValues::frost, "EnvironmentalFrost", "FrostDamage"},
    {&ActorValues::poison, "EnvironmentalPoison", "PoisonDamage"},
    {&ActorValues::radiationSecond, "EnvironmentalRadiation", "RadiationDamage"},
    {&ActorValues::radiationFirst, "EnvironmentalRadiation", "RadiationDamage"},
    {&ActorValues::magic, "EnvironmentalMagic", "MagicDamage"},
};

std::string MagicEffectEnvironmentalName(const host::EffectSetting* effect);
std::string EnchantmentDamageTypeName(const host::EnchantmentItem* enchantment);
// The instance's enchantments first, then the weapon's own.
std::string WeaponDamageTypeName(const host::WeaponInstanceData* instance, const host::TESObjectWEAP* weapon);
// "EnvironmentalOther" for a damaging spell of no known kind; logs when it finds no kind.
std::string SpellEnvironmentalName(const host::SpellItem* spell);
std::string SpellDamageTypeName(const host::SpellItem* spell);
// Follows nested explosions, and a nested form that carries a spell, to their name.
std::string ExplosionEnvironmentalName(const host::BGSExplosion* explosion);

}  // namespace F4VR_Quiverna
