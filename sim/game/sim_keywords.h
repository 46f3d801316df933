// The keywords of the game's master data that the simulated side gives the forms it makes
// (the scenes, the tests, the demo and the Windows test host alike), by their ids in the
// game. It includes nothing but <cstdint>, so that the Windows test host can take it too.
#pragma once

#include <cstdint>

namespace sim::keywords {

// Weapon types.
inline constexpr std::uint32_t kPistol = 0x4A0A0;
inline constexpr std::uint32_t kRifle = 0x4A0A1;
inline constexpr std::uint32_t kShotgun = 0x226454;
inline constexpr std::uint32_t kMelee1H = 0x4A0A4;
inline constexpr std::uint32_t kUnarmed = 0x2405E;
inline constexpr std::uint32_t kGrenade = 0x10C415;
inline constexpr std::uint32_t kMine = 0xE56C4;
inline constexpr std::uint32_t kOtherMine = 0x10C414;
inline constexpr std::uint32_t kThrown = 0x4A0A6;
inline constexpr std::uint32_t kExplosive = 0x4C922;

// Consumables.
inline constexpr std::uint32_t kDrink = 0x10C416;
inline constexpr std::uint32_t kFood = 0x55ECC;
inline constexpr std::uint32_t kChem = 0xF4AEB;

// Either marks an armour as a power-armour piece.
inline constexpr std::uint32_t kPowerArmor = 0x4D8A1;
inline constexpr std::uint32_t kOtherPowerArmor = 0x15503F;

// Races.
inline constexpr std::uint32_t kHumanRace = 0x13794;  // marks a race as no creature
inline constexpr std::uint32_t kDeathclawRace = 0x317AA;

}  // namespace sim::keywords
