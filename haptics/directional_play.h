// Plays an effect turned toward the side a hit came from: the motors of its Shake tracks
// move between rows by the hit's vertical offset and around the body by its angle, its
// Electrical tracks point at the front, the back or both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "haptics/haptic_effect.h"

namespace F4VR_Quiverna {

// The effects played with a direction: the damage effects of a hit on the player, turned
// toward the attacker.
inline constexpr const char* kBulletDamage = "PlayerBulletDamage";
inline constexpr const char* kBodyDamage = "BodyDamage";
inline constexpr const char* kDefaultDamage = "DefaultDamage";
inline constexpr const char* kDirectionalEffects[] = {kBulletDamage, kBodyDamage, kDefaultDamage};

// Falls back to playing the effect by name when any step after the event line throws.
void PlayAngleEffect(std::string effectName, float angle, float verticalOffset);

// Not a motor: anything outside 0-19 (front) and 100-119 (back).
bool IsInvalidMotorIndex(std::int32_t motorId);

// Fills the Shake tracks of the named effect with motors drawn from `groups`, `counts[g]`
// of them from group g.
void PlayRandomEffect(std::string effectName, const std::vector<std::vector<std::int32_t>>& groups,
                      const std::vector<std::int32_t>& counts);

// The steps of the reshaping, one at a time.
std::int32_t RowShift(float verticalOffset);
// 1 to 8 turn the motors one eighth of the body further each; 8 and 9 leave them.
std::int32_t SectorNumber(float angle);
void ReshapeTrack(HapticTrack& track, std::int32_t rowShift, std::int32_t sector);

}  // namespace F4VR_Quiverna
