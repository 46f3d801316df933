#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/consumable_classification.h"
#include "sim/game/sim_forms.h"
#include "support/game_test.h"

namespace {

using namespace F4VR_Quiverna;

class Consumables : public testing_support::GameTest {
protected:
    std::string NameOf(const std::vector<std::uint32_t>& keywords) {
        return ConsumableEffectName(static_cast<const host::AlchemyItem*>(sim::AddConsumable(game, ++formId_, keywords)));
    }

private:
    std::uint32_t formId_ = 0x10000;
};

// The consumable keywords as the game's master data has them: written out here rather
// than read from the plugin's table, so that a mistyped id there shows.
TEST_F(Consumables, EachRowGivesItsName) {
    struct Row {
        std::uint32_t keyword;
        const char* name;
    };
    const Row rows[] = {
        {0x10C416, "Drinking"}, {0x249F9D, "Drinking"}, {0x249F31, "Drinking"}, {0xF4AEB, "Healing"},
        {0x18506F, "Healing"},  {0xF4AE7, "Healing"},   {0xF4AEC, "Drinking"},  {0xF4AED, "Drinking"},
        {0x55ECB, "Drinking"},  {0x55ECC, "Eating"},    {0x1C63E5, "Eating"},   {0x89A, "Eating"},
        {0x899, "Eating"},      {0x884, "Eating"},      {0x8C6, "Healing"},     {0x249F7A, "Healing"},
        {0x883, "Healing"},
    };
    for (const Row& row : rows) EXPECT_EQ(NameOf({0x12345, row.keyword}), row.name) << std::hex << row.keyword;
}

TEST_F(Consumables, TheFirstRowTheConsumableCarriesWinsAndNoneGivesHealing) {
    EXPECT_EQ(NameOf({0x55ECC, 0x249F9D}), "Drinking");  // a food and a drink keyword: the drink's is tested first
    EXPECT_EQ(NameOf({0x883, 0x1C63E5}), "Eating");      // the last healing keyword, and a food keyword tested before it
    EXPECT_EQ(NameOf({}), "Healing");
    EXPECT_EQ(NameOf({0x12345, sim::kNullKeyword}), "Healing");
    EXPECT_EQ(ConsumableEffectName(nullptr), "Healing");
}

}  // namespace
