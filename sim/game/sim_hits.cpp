/*
 * Turns a HitReport into the game's hit event record and dispatches it. MakeHitEvent takes records
 * from the game, LayOutHitEvent writes each field at its fixed offset, and ReportHit hands the
 * event to the hit source. Attack data gets a record of its own only when the report carries
 * attack-data flags; otherwise the event's attack-data pointer is null.
 */
#include "sim/game/sim_hits.h"

#include "sim/game/layout.h"

namespace sim {
namespace {

constexpr std::size_t kFormIdAt = 0x14;
constexpr std::size_t kAttackerHandleAt = 0x40;
constexpr std::size_t kTargetHandleAt = 0x44;
constexpr std::size_t kAttackDataAt = 0x50;
constexpr std::size_t kSourceAt = 0x58;
constexpr std::size_t kInstanceDataAt = 0x60;
constexpr std::size_t kHitFlagsAt = 0xC4;
constexpr std::size_t kTargetAt = 0xE0;
constexpr std::size_t kAttackerAt = 0xE8;
constexpr std::size_t kSourceFormIdAt = 0xF8;
constexpr std::size_t kAttackDataFlagsAt = 0x28;

}  // namespace

HitReport& HitReport::From(void* form) {
    source = form;
    // form must point at a record that holds a 32-bit form id at kFormIdAt; null gives id 0.
    sourceFormId = form != nullptr ? GetAt<std::uint32_t>(form, kFormIdAt) : 0;
    return *this;
}

void LayOutHitEvent(void* event, void* attackData, const HitReport& hit) {
    PutAt(event, kAttackerHandleAt, hit.attackerHandle);
    PutAt(event, kTargetHandleAt, hit.targetHandle);
    // attackData must be non-null whenever attackDataFlags is set, and MakeHitEvent keeps this.
    // The flags are written only when present.
    if (hit.attackDataFlags) PutAt(attackData, kAttackDataFlagsAt, *hit.attackDataFlags);
    PutAt(event, kAttackDataAt, hit.attackDataFlags ? attackData : nullptr);
    PutAt(event, kSourceAt, hit.source);
    PutAt(event, kInstanceDataAt, hit.instanceData);
    PutAt(event, kHitFlagsAt, hit.hitFlags);
    PutAt(event, kTargetAt, hit.target);
    PutAt(event, kAttackerAt, hit.attacker);
    PutAt(event, kSourceFormIdAt, hit.sourceFormId);
}

void* MakeHitEvent(SimGame& game, const HitReport& hit) {
    void* event = game.NewRecord(kHitEventSize);
    LayOutHitEvent(event, hit.attackDataFlags ? game.NewRecord(kAttackDataSize) : nullptr, hit);
    return event;
}

std::vector<std::uint32_t> ReportHit(SimGame& game, const HitReport& hit) {
    // Dispatch's per-sink results are returned unchanged.
    return game.HitSource().Dispatch(MakeHitEvent(game, hit));
}

}  // namespace sim
