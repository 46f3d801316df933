// The magic effects active on the player, as the monitors that react to them read them.
#pragma once

#include <functional>
#include <vector>

#include "host/game_records.h"
#include "host/magic_records.h"

namespace F4VR_Quiverna {

// Called with the base magic effect of an active effect; false stops the walk.
using ActiveEffectVisitor = std::function<bool(const host::EffectSetting* baseEffect)>;

// Visits, in list order, every effect active on the actor that counts: not flagged as
// passed over, with both of its pointers and a base magic effect. The game may change
// the list meanwhile, so its count is read again before every index. False when the
// actor has no list at all.
bool VisitActiveEffects(const host::Actor* actor, const ActiveEffectVisitor& visit);

// Whether an effect active on the player has the form id of one of `effects`.
bool HasActiveEffectIn(const std::vector<host::TESForm*>& effects);

}  // namespace F4VR_Quiverna
