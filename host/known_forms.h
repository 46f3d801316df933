// What the game keeps the same in every session: the player's form id, and the form
// type bytes of the kinds of form the plugin tells apart.
#pragma once

#include <cstdint>

namespace F4VR_Quiverna::host {

inline constexpr std::uint32_t kPlayerFormId = 0x14;

// A form's type byte (TESForm::formType).
namespace form_type {
inline constexpr std::uint8_t kEnchantment = 24;
inline constexpr std::uint8_t kSpell = 25;
inline constexpr std::uint8_t kArmor = 29;
inline constexpr std::uint8_t kWeapon = 43;
inline constexpr std::uint8_t kAmmunition = 44;
inline constexpr std::uint8_t kConsumable = 48;
// A form that carries a spell.
inline constexpr std::uint8_t kSpellCarrier = 52;
inline constexpr std::uint8_t kExplosion = 90;
}  // namespace form_type

}  // namespace F4VR_Quiverna::host
