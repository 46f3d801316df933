// The names that several parts of the game side speak of: what stands for no effect in
// every name table, what names a weapon of no known type, an unarmed blow, and the
// heartbeat that two monitors play.
#pragma once

#include <string_view>

namespace F4VR_Quiverna {

// No effect: the sinks and monitors play nothing for it, except that the hit sink then
// falls back to one of its own damage effects.
inline constexpr std::string_view kNoFeedback = "NoFeedback";
// The weapon-type name when the weapon held is of no known type.
inline constexpr std::string_view kNoWeapon = "NoWeapon";
// An unarmed blow: of a creature whose race names none of its own, and any melee blow
// struck with a ranged weapon.
inline constexpr std::string_view kUnarmed = "Unarmed";

inline constexpr const char* kHeartBeat = "HeartBeat";

}  // namespace F4VR_Quiverna
