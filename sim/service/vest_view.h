// The vest as a person reads it in a terminal: for a play by content, the front grid
// and the back grid with the motors the effect drives marked; for a play by name, just
// the name. Pure functions, so that the pictures can be checked in tests.
#pragma once

#include <string>
#include <vector>

#include "sim/service/effect_forms.h"
#include "sim/service/play.h"

namespace sim {

inline constexpr char kIdle = '.';
inline constexpr char kShake = '#';
inline constexpr char kElectrical = '~';
inline constexpr char kShakeAndElectrical = '@';

// Five rows, top first; the front on the left, seen from in front of the wearer, and
// the back on the right, seen from behind, so its columns run 3 to 0. Stop tracks
// drive nothing. Ids that are not on the vest are listed on a last line. Every line
// ends with a line feed.
std::string RenderVest(const std::vector<TrackDrive>& tracks);

// The name and "(by content)" on a line of its own, then the vest. A description that
// cannot be read shows the play's motors as shaken.
// By name: "<name> (by name)" and a line feed.
std::string RenderPlay(const Play& play);

}  // namespace sim
