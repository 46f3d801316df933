// One-line set-ups of the player's weapon, inventory and event sources for the tests of
// the weapon, reload, equip and container sinks.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "sim/game/sim_actors.h"
#include "sim/game/sim_forms.h"
#include "sim/game/sim_item_events.h"
#include "sim/game/sim_keywords.h"

namespace testing_support {

// The first of the weapon slots, where a weapon in the player's hands lies.
inline constexpr int kRightHandSlot = 32;

// The player holds a weapon with these keywords; its slot has the instance data given
// (none: the weapon's own stands in).
inline void* HoldWeapon(sim::SimGame& game, void* player, const std::vector<std::uint32_t>& keywords,
                        void* instance = nullptr) {
    static std::uint32_t formId = 0x00F00000;
    void* weapon = sim::AddWeapon(game, ++formId, keywords);
    sim::Equip(game, player, kRightHandSlot, weapon, instance);
    return weapon;
}

inline void HoldNothing(sim::SimGame& game, void* player) { sim::Equip(game, player, kRightHandSlot, nullptr, nullptr); }

// The player puts on (or takes off) the item with this form id.
inline const void* EquipEvent(sim::SimGame& game, const void* actor, std::uint32_t itemFormId, bool equipped = true) {
    sim::EquipEventFields fields;
    fields.actor = actor;
    fields.itemFormId = itemFormId;
    fields.equipped = equipped;
    return sim::MakeEquipEvent(game, fields);
}

// The threads of this process, as Linux counts them: a detached thread that has ended
// no longer counts.
inline int ThreadCount() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    }
    return -1;
}

}  // namespace testing_support
