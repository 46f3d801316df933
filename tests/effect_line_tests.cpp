/*
 * Checks that LogEffectLine writes a dashed separator line and then the effect name on its own
 * line, treating the name as plain text even when it contains printf conversions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/effect_line.h"
#include "support/game_test.h"

namespace {

using namespace F4VR_Quiverna;

class EffectLine : public testing_support::GameTest {};

TEST_F(EffectLine, IsTheSeparatorThenTheNameOnALineOfItsOwn) {
    LogEffectLine("RightHandPistolShoot");
    EXPECT_EQ(Log(), (std::vector<std::string>{"---------------------------------------", "RightHandPistolShoot"}));
}

TEST_F(EffectLine, WritesTheNameAsItStandsEvenWhenItLooksLikeAFormat) {
    LogEffectLine("%s%n%x");
    EXPECT_EQ(Log().back(), "%s%n%x");
}

}  // namespace
