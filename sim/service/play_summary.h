// What a session of plays added up to, as a table a person reads at the end of the demo:
// one row per effect name, in the order of the names, with how often it played by name
// and by content.
#pragma once

#include <string>
#include <vector>

#include "sim/service/play.h"

namespace sim {

struct PlayCount {
    std::string name;
    int byName = 0;
    int byContent = 0;
};

// Ascending by name; a play without a name counts as "(no name)".
std::vector<PlayCount> CountPlays(const std::vector<Play>& plays);

// A header, a rule, one row per name and a total, columns aligned; every line ends with a
// line feed. No plays: the header, the rule and a total of zero.
std::string RenderPlaySummary(const std::vector<Play>& plays);

}  // namespace sim
