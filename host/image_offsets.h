// Where the game keeps what the plugin reads, as offsets into the game's executable
// image (runtime 1.2.72, 0x01020482). A game address is the module base plus one of these.
#pragma once

#include <cstdint>

namespace F4VR_Quiverna::image {

// Data: pointers the game keeps at these places.
inline constexpr std::uintptr_t kPlayerPointer = 0x5B043F0;
inline constexpr std::uintptr_t kDataHandlerPointer = 0x5930B50;
inline constexpr std::uintptr_t kSkyPointer = 0x5A3D000;
inline constexpr std::uintptr_t kUIPointer = 0x5932320;

// Functions.
inline constexpr std::uintptr_t kLookupFormByID = 0x1598C0;
inline constexpr std::uintptr_t kRuntimeDynamicCast = 0x2991602;
inline constexpr std::uintptr_t kGetHitEventSource = 0x42CD70;
inline constexpr std::uintptr_t kGetEquipEventSource = 0x42AF70;
// Takes an actor, answers a bool; the jetpack test asks it of the player.
inline constexpr std::uintptr_t kActorCondition = 0xDC3230;

// Event sources: the weapon-fired source is an object in the image; the reload source
// lies 0x10 bytes into the object that the pointer at its offset points to.
inline constexpr std::uintptr_t kWeaponFiredEventSource = 0x5945AC0;
inline constexpr std::uintptr_t kReloadEventSourceOwnerPointer = 0x5AC1378;
inline constexpr std::uintptr_t kReloadEventSourceWithinOwner = 0x10;

// Run-time type descriptors of the game's classes, for the run-time cast.
enum class TypeDescriptor : std::uintptr_t {
    Form = 0x36F1140,
    Reference = 0x36F1328,
    Actor = 0x36F2790,
    Spell = 0x36F4DE0,
    Consumable = 0x36F4E00,
    Explosion = 0x36F50C8,
    ActorValueInfo = 0x36F5D60,
    Enchantment = 0x36F5E68,
    Weapon = 0x36FB988,
    Armor = 0x36FC700,
    FormType52 = 0x3708898,
    Ammunition = 0x3709A48,
};

}  // namespace F4VR_Quiverna::image
