/*
 * Counts plays per effect name and lays the counts out as a fixed-width table. CountPlays groups
 * by name in a std::map, so rows come out ascending. RenderPlaySummary sizes the name column to
 * the longest name or the total label, and right-aligns the counts under their headers.
 */
#include "sim/service/play_summary.h"

#include <algorithm>
#include <iomanip>
#include <map>
#include <sstream>

namespace sim {
namespace {

constexpr const char* kNameHeader = "effect";
constexpr const char* kByNameHeader = "by name";
constexpr const char* kByContentHeader = "by content";
constexpr const char* kTotalLabel = "all plays";

}  // namespace

std::vector<PlayCount> CountPlays(const std::vector<Play>& plays) {
    std::map<std::string, PlayCount> counts;
    for (const Play& play : plays) {
        const std::string name = play.name.empty() ? "(no name)" : play.name;
        PlayCount& count = counts[name];
        count.name = name;
        (play.method == kPlayByContent ? count.byContent : count.byName) += 1;
    }
    std::vector<PlayCount> rows;
    for (auto& [name, count] : counts) rows.push_back(count);
    return rows;
}

std::string RenderPlaySummary(const std::vector<Play>& plays) {
    const std::vector<PlayCount> rows = CountPlays(plays);
    // At least the 9 characters of "all plays"; a name such as "explosion_large" widens the column
    // to 15.
    std::size_t nameWidth = std::string(kTotalLabel).size();
    for (const PlayCount& row : rows) nameWidth = std::max(nameWidth, row.name.size());
    const int byNameWidth = static_cast<int>(std::string(kByNameHeader).size());
    const int byContentWidth = static_cast<int>(std::string(kByContentHeader).size());

    std::ostringstream out;
    // setw pads but never truncates, so a count wider than its header pushes that row out of line.
    const auto line = [&](const std::string& name, const std::string& byName, const std::string& byContent) {
        out << std::left << std::setw(static_cast<int>(nameWidth)) << name << "  " << std::right << std::setw(byNameWidth)
            << byName << "  " << std::setw(byContentWidth) << byContent << '\n';
    };
    line(kNameHeader, kByNameHeader, kByContentHeader);
    // The rule spans the three columns and both two-space gaps: with a name width of 9, that is 9
    // + 2 + 7 + 2 + 10 = 30 dashes.
    out << std::string(nameWidth + 2 + static_cast<std::size_t>(byNameWidth) + 2 + static_cast<std::size_t>(byContentWidth), '-')
        << '\n';
    int byName = 0;
    int byContent = 0;
    for (const PlayCount& row : rows) {
        line(row.name, std::to_string(row.byName), std::to_string(row.byContent));
        byName += row.byName;
        byContent += row.byContent;
    }
    line(kTotalLabel, std::to_string(byName), std::to_string(byContent));
    return out.str();
}

}  // namespace sim
