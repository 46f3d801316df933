/*
 * Turns a Pacing into the range of play counts a monitor may reach over a stretch of time, and
 * checks a count against that range. RangeOver widens the slowest case by kPlayTakes and kLateness
 * and narrows the fastest by kEarliest. CheckPlays measures the stretch up to its own call, so it
 * belongs right after the count is taken.
 */
#include "tests/windows/play_pacing.h"

#include <cmath>

namespace quiverna_windows_test {
namespace {

double Milliseconds(std::chrono::milliseconds duration) { return static_cast<double>(duration.count()); }

}  // namespace

PlayRange RangeOver(const Pacing& pacing, std::chrono::milliseconds elapsed) {
    const double time = Milliseconds(elapsed);
    // The latest a first play may come, including the play's own time and the lateness margin.
    const double firstAtLatest = (Milliseconds(pacing.firstWithin) + Milliseconds(kPlayTakes)) * kLateness;
    const double longest = (Milliseconds(pacing.longestPeriod) + Milliseconds(kPlayTakes)) * kLateness;
    const double shortest = Milliseconds(pacing.shortestPeriod) * kEarliest;
    PlayRange range{};
    // Before firstAtLatest nothing has to have played, so least stays 0. For kVatsHeartbeat at
    // 5000 ms: firstAtLatest is (1500+100)*1.5 = 2400, longest 1650 and shortest 900. That gives
    // least 1+floor(2600/1650) = 2 and most 1+floor(5000/900) = 6.
    if (time >= firstAtLatest) range.least = 1 + static_cast<std::size_t>(std::floor((time - firstAtLatest) / longest));
    // The first play may come at once.
    range.most = 1 + static_cast<std::size_t>(std::floor(time / shortest));
    return range;
}

void CheckPlays(const std::string& scenario, const Pacing& pacing, std::size_t played, Clock::time_point began) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began);
    const PlayRange range = RangeOver(pacing, elapsed);
    const std::string rangeText = std::to_string(range.least) + " to " + std::to_string(range.most);
    Check(played >= range.least && played <= range.most,
          scenario + ": " + pacing.what + " played " + std::to_string(played) + " times in " + std::to_string(elapsed.count()) +
              " ms, within " + rangeText,
          "expected " + rangeText + " for a first play within " + std::to_string(pacing.firstWithin.count()) +
              " ms and then one every " + std::to_string(pacing.shortestPeriod.count()) + " to " +
              std::to_string(pacing.longestPeriod.count()) + " ms");
}

}  // namespace quiverna_windows_test
