// How often the DLL's monitors may play an effect, from the waits each makes, and the
// check that holds what one of them played over a stretch of the game-side run to that,
// from above as well as from below. The monitors wait through the Windows sleep: a sleep
// that returns too early or too late shows here as too many plays or too few.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "tests/windows/plugin_host.h"

namespace quiverna_windows_test {

struct Pacing {
    const char* what;
    // The longest a monitor may take to play for the first time once the game shows it
    // what it plays for: the wait of a pass that found nothing, and whatever else must
    // come first.
    std::chrono::milliseconds firstWithin;
    // Between two plays: the waits in one pass that plays, the shortest and the longest.
    std::chrono::milliseconds shortestPeriod;
    std::chrono::milliseconds longestPeriod;
};

// The periods, from the monitors' waits.
namespace pacing {
using std::chrono::milliseconds;
// A pass without VATS waits 1500 ms; one with it beats and waits 1000 ms.
inline constexpr Pacing kVatsHeartbeat{"HeartBeat while VATS is open", milliseconds(1500), milliseconds(1000),
                                       milliseconds(1000)};
// A pass at full health waits 3000 ms; at low health it beats four times, 600 ms apart,
// and starts the next pass at once.
inline constexpr Pacing kLowHealthBeat{"HeartBeat at low health", milliseconds(3000), milliseconds(600), milliseconds(600)};
// A damaged limb plays once a pass, after the pass's burst of four beats.
inline constexpr Pacing kCrippledLimb{"CrippledLeftLeg", milliseconds(3000 + 4 * 600), milliseconds(4 * 600),
                                      milliseconds(4 * 600)};
// A dry pass waits 3000 ms, a swimming one 1000 ms.
inline constexpr Pacing kSwimming{"Swimming", milliseconds(3000), milliseconds(1000), milliseconds(1000)};
// Every pass waits 500 ms; the first pass in power armour takes no step.
inline constexpr Pacing kPowerArmorStep{"PowerArmor walking steps", milliseconds(2 * 500), milliseconds(500),
                                        milliseconds(500)};
// A pass without the jetpack waits 500 ms; one with it waits 0 to 50 ms, plays, and
// waits 500 ms.
inline constexpr Pacing kJetpack{"JetPack", milliseconds(500 + 50), milliseconds(500), milliseconds(500 + 50)};
}  // namespace pacing

// The margin for a loaded machine: a wait may last this much longer than asked, after the
// play itself has taken up to kPlayTakes; it returns no earlier than kEarliest of it.
inline constexpr double kLateness = 1.5;
inline constexpr std::chrono::milliseconds kPlayTakes{100};
inline constexpr double kEarliest = 0.9;

struct PlayRange {
    std::size_t least;
    std::size_t most;
};

// What the monitor may have played in `elapsed` from the moment the game showed it what
// it plays for.
PlayRange RangeOver(const Pacing& pacing, std::chrono::milliseconds elapsed);

// Checks `played`, counted at the end of a stretch of the run that began at `began`,
// against the range over the time from `began` until now.
void CheckPlays(const std::string& scenario, const Pacing& pacing, std::size_t played, Clock::time_point began);

}  // namespace quiverna_windows_test
