// One-line set-ups of the simulated game for the game-side tests.
#pragma once

#include <cstdint>
#include <vector>

#include "host/form_records.h"
#include "host/game_records.h"
#include "host/magic_records.h"
#include "sim/game/sim_actors.h"
#include "sim/game/sim_forms.h"
#include "sim/game/sim_magic.h"

namespace testing_support {

// The plugin's view of a simulated record.
template <class Record>
const Record* As(const void* record) {
    return static_cast<const Record*>(record);
}
inline const F4VR_Quiverna::host::TESForm* AsForm(const void* form) { return As<F4VR_Quiverna::host::TESForm>(form); }
inline const F4VR_Quiverna::host::TESObjectWEAP* AsWeapon(const void* form) { return As<F4VR_Quiverna::host::TESObjectWEAP>(form); }
inline const F4VR_Quiverna::host::WeaponInstanceData* AsInstance(const void* data) {
    return As<F4VR_Quiverna::host::WeaponInstanceData>(data);
}
inline const F4VR_Quiverna::host::Actor* AsActor(const void* actor) { return As<F4VR_Quiverna::host::Actor>(actor); }

// Every actor value the plugin looks up, as the game has them.
inline constexpr std::uint32_t kActorValueIds[] = {0x2D4, 0x36C, 0x36D, 0x36E, 0x36F, 0x370, 0x371, 0x372,
                                                   0x2E4, 0x2E5, 0x2E6, 0x2E7, 0x2E8, 0x2E9, 0x2EA, 0x2EB};

namespace actor_value {
inline constexpr std::uint32_t kHealth = 0x2D4;
inline constexpr std::uint32_t kPoison = 0x2E4;
inline constexpr std::uint32_t kFire = 0x2E5;
inline constexpr std::uint32_t kElectric = 0x2E6;
inline constexpr std::uint32_t kFrost = 0x2E7;
inline constexpr std::uint32_t kMagic = 0x2E8;
inline constexpr std::uint32_t kRadiationFirst = 0x2E9;
inline constexpr std::uint32_t kRadiationSecond = 0x2EA;
inline constexpr std::uint32_t kEnergy = 0x2EB;
}  // namespace actor_value

}  // namespace testing_support
