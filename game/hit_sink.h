// The hits the game reports between any two references: a hit on the player plays a
// damage effect turned toward the attacker, and an elemental one after it; a hit the
// player deals plays one of the player's melee effects.
#pragma once

#include <string>

#include "game/weapon_classification.h"
#include "host/event_sink.h"
#include "host/hit_records.h"

namespace F4VR_Quiverna {

// A hit on the player from nobody who can be placed, whose source names nothing, plays
// this, by name.
inline constexpr const char* kFallDamage = "FallDamage";
// A hit the player deals with the pain-train spell.
inline constexpr const char* kPainTrainCharge = "PlayerPainTrainCharge";

// The player's melee effects: a plain, a major and a bomb hit.
inline constexpr HandedEffect kMeleeHit{"RightHandMeleeHit", "LeftHandMeleeHit"};
inline constexpr HandedEffect kMeleeMajorHit{"RightHandMeleeMajorHit", "LeftHandMeleeMajorHit"};
inline constexpr HandedEffect kMeleeBombHit{"RightHandMeleeBombHit", "LeftHandMeleeBombHit"};

class HitEventHandler final : public host::EventSink<HitEventHandler, host::TESHitEvent> {
public:
    // 0 for every event, a null one included: the game goes on to its other sinks.
    host::EventResult HandleEvent(const host::TESHitEvent* event, host::BSTEventSource<host::TESHitEvent>* source) override;
};

extern HitEventHandler g_hitEventHandler;

// For an elemental or damage-type name, true on an even chance; false for every other
// name. Nothing depends on it.
bool IsElementalDamageRoll(std::string name);

}  // namespace F4VR_Quiverna
