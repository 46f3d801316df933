// Hits as the simulated game reports them: the event record laid out by the game's
// offsets, handed to every sink of the hit source through slot 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/game/sim_game.h"

namespace sim {

// Bits of the event's hit flags.
namespace hit_flags {
inline constexpr std::uint32_t kBlocked = 0x1;
inline constexpr std::uint32_t kBlockedWithWeapon = 0x2;
inline constexpr std::uint32_t kBash = 0x8000;
inline constexpr std::uint32_t kBashWithWeapon = 0x10000;
inline constexpr std::uint32_t kPowerAttack = 0x20000;
}  // namespace hit_flags

// Bits of the attack data's flags.
namespace attack_flags {
inline constexpr std::uint32_t kIgnoreWeapon = 0x1;
inline constexpr std::uint32_t kBash = 0x2;
inline constexpr std::uint32_t kPowerAttack = 0x4;
inline constexpr std::uint32_t kChargeAndLeft = 0x8;
}  // namespace attack_flags

// One hit. Null pointers and zero ids are what the game leaves out. Built in one line:
//   HitReport().By(raider).On(player).From(rifle)
struct HitReport {
    void* attacker = nullptr;
    void* target = nullptr;
    std::uint32_t attackerHandle = 0;
    std::uint32_t targetHandle = 0;
    std::optional<std::uint32_t> attackDataFlags;  // none: the event has no attack data
    void* source = nullptr;
    std::uint32_t sourceFormId = 0;
    void* instanceData = nullptr;
    std::uint32_t hitFlags = 0;

    HitReport& By(void* reference) { return attacker = reference, *this; }
    HitReport& On(void* reference) { return target = reference, *this; }
    HitReport& ByHandle(std::uint32_t handle) { return attackerHandle = handle, *this; }
    HitReport& OnHandle(std::uint32_t handle) { return targetHandle = handle, *this; }
    HitReport& WithAttackData(std::uint32_t flags) { return attackDataFlags = flags, *this; }
    // The source form, and its form id beside it as the game gives both.
    HitReport& From(void* form);
    // Only the source form's id, the form pointer left null.
    HitReport& FromId(std::uint32_t formId) { return sourceFormId = formId, *this; }
    HitReport& WithInstance(void* data) { return instanceData = data, *this; }
    HitReport& Flags(std::uint32_t bits) { return hitFlags = bits, *this; }
};

inline constexpr std::size_t kHitEventSize = 0x108;
inline constexpr std::size_t kAttackDataSize = 0x40;

// Writes the hit into zeroed records of those sizes; the attack data is used only when
// the hit has some.
void LayOutHitEvent(void* event, void* attackData, const HitReport& hit);

// The event record of the hit; it lives as long as the game.
void* MakeHitEvent(SimGame& game, const HitReport& hit);

// The game reports the hit to the sinks of its hit source; their results in order.
std::vector<std::uint32_t> ReportHit(SimGame& game, const HitReport& hit);

}  // namespace sim
