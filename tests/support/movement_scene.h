// One-line set-ups of the player's body slot, active effects and movement.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/game/sim_actors.h"
#include "sim/game/sim_forms.h"
#include "sim/game/sim_keywords.h"
#include "sim/game/sim_magic.h"
#include "sim/game/sim_placement.h"
#include "sim/game/sim_player.h"

namespace testing_support {

inline constexpr int kBodySlot = 3;

// A power-armour frame in the body slot.
inline void* WearPowerArmor(sim::SimGame& game, void* actor, std::uint32_t keyword = sim::keywords::kPowerArmor,
                            int slot = kBodySlot) {
    void* frame = sim::AddArmor(game, 0xA000 + static_cast<std::uint32_t>(slot), {0x1234, keyword});
    sim::Equip(game, actor, slot, frame, nullptr);
    return frame;
}

// Ordinary clothes in the body slot.
inline void* WearClothes(sim::SimGame& game, void* actor, std::uint32_t formId = 0x1EED7) {
    void* clothes = sim::AddArmor(game, formId, {0x6BE70});
    sim::Equip(game, actor, kBodySlot, clothes, nullptr);
    return clothes;
}

inline void EmptyBodySlot(sim::SimGame& game, void* actor) { sim::Equip(game, actor, kBodySlot, nullptr, nullptr); }

// A magic effect active on the actor, one entry each.
inline void* AddEffect(sim::SimGame& game, std::uint32_t formId) { return sim::AddMagicEffect(game, formId, 0, nullptr); }
inline void SetActive(sim::SimGame& game, void* actor, const std::vector<void*>& baseEffects) {
    std::vector<void*> entries;
    for (void* effect : baseEffects) entries.push_back(sim::MakeActiveEffect(game, effect));
    sim::SetActiveEffects(game, actor, entries);
}

inline void MoveTo(void* actor, float x, float y, float z) { sim::SetPosition(sim::RootNode(actor), {x, y, z}); }

}  // namespace testing_support
