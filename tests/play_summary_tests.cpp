// The table of what played that the demo ends with.
#include <gtest/gtest.h>

#include <vector>

#include "sim/service/play.h"
#include "sim/service/play_summary.h"

namespace {

// The six plays hold four by name and two by content, with HeartBeat twice by name and
// PlayerBulletDamage once each way; the empty name is shown as "(no name)" and the rows are sorted
// by name, so "(no name)" comes first.
TEST(PlaySummary, CountsEachNameByNameAndByContentInTheOrderOfTheNames) {
    const std::vector<sim::Play> plays = {
        {sim::kPlayByUuid, "HeartBeat", {}, ""},          {sim::kPlayByContent, "PlayerBulletDamage", {}, ""},
        {sim::kPlayByUuid, "HeartBeat", {}, ""},          {sim::kPlayByUuid, "PlayerBulletDamage", {}, ""},
        {sim::kPlayByContent, "", {}, ""},                {sim::kPlayByUuid, "EnvironmentalRadiation", {}, ""},
    };
    // The name column is as wide as the longest label plus two spaces: "EnvironmentalRadiation" is
    // 22 characters, so the column is 24, and the header and dash rule are 24 + 7 + 12 = 43 wide.
    EXPECT_EQ(sim::RenderPlaySummary(plays),
              "effect                  by name  by content\n"
              "-------------------------------------------\n"
              "(no name)                     0           1\n"
              "EnvironmentalRadiation        1           0\n"
              "HeartBeat                     2           0\n"
              "PlayerBulletDamage            1           1\n"
              "all plays                     4           2\n");
    // With no plays the longest label is "all plays", 9 characters, so the column shrinks to 11
    // and the rule to 30.
    EXPECT_EQ(sim::RenderPlaySummary({}),
              "effect     by name  by content\n"
              "------------------------------\n"
              "all plays        0           0\n");
}

}  // namespace
