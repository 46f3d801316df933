// The vest as a person reads it in a terminal: the front grid and the back grid with the
// motors the effect drives marked, for a play by content from the description sent, for a
// play by name from the library's description. Pure functions, so that the pictures can be
// checked in tests.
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

// Five rows, top first; the front on the left, seen from in front of the wearer, so its
// columns run 3 to 0 (column 0 is the wearer's left), and the back on the right, seen
// from behind. Stop tracks
// drive nothing. Ids that are not on the vest are listed on a last line. Every line
// ends with a line feed.
std::string RenderVest(const std::vector<TrackDrive>& tracks);

// What the pictures' marks stand for and how the two grids are seen, for a reader who
// meets them first. Every line ends with a line feed.
std::string VestLegend();

// The name and "(by content)" or "(by name)" on a line of its own, then the vest. A
// description that cannot be read shows the play's motors as shaken. A name the library
// lacks: "<name> (by name, not in the library)" and a line feed, without a vest.
std::string RenderPlay(const Play& play);

}  // namespace sim
