// The emulated service's library held to the plugin: every effect the plugin can ask the
// service to play is one the library holds, so that the emulator answers for each as the
// service would.
#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/consumable_classification.h"
#include "game/damage_classification.h"
#include "game/equip_sink.h"
#include "game/health_monitor.h"
#include "game/hit_sink.h"
#include "game/jetpack_power_armor_monitor.h"
#include "game/power_armor_exit_monitor.h"
#include "game/shared_names.h"
#include "game/survival_monitor.h"
#include "game/swim_monitor.h"
#include "game/weapon_classification.h"
#include "haptics/directional_play.h"
#include "sim/service/effect_library.h"

namespace {

// Where the plugin keeps the names it asks the service to play, by name or by content,
// read from its own tables and constants so that a name added there is checked here.
struct PlayedNames {
    const char* where;
    std::vector<std::string_view> (*names)();
};

void PrintTo(const PlayedNames& c, std::ostream* out) { *out << c.where; }

namespace plugin = F4VR_Quiverna;

template <class Row, std::size_t N, class Name>
std::vector<std::string_view> NamesIn(const Row (&rows)[N], Name Row::*name) {
    std::vector<std::string_view> names;
    for (const Row& row : rows) names.emplace_back(row.*name);
    return names;
}

std::vector<std::string_view> BothHands(std::initializer_list<plugin::HandedEffect> effects) {
    std::vector<std::string_view> names;
    for (const plugin::HandedEffect& effect : effects) names.insert(names.end(), {effect.rightHand, effect.leftHand});
    return names;
}

// The kickback names are left out: nothing asks for them, so they never reach the service.
const PlayedNames kPlayedNames[] = {
    {"FireEffects",
     [] {
         std::vector<std::string_view> names;
         for (const plugin::FireRow& row : plugin::kFireRows) names.insert(names.end(), {row.effect.rightHand, row.effect.leftHand});
         return names;
     }},
    {"ReloadEffects", [] { return BothHands({plugin::kReloadEffect}); }},
    {"ConsumableEffects",
     [] {
         std::vector<std::string_view> names = NamesIn(plugin::kConsumableKeywords, &plugin::ConsumableRow::effectName);
         names.push_back(plugin::kUnlistedConsumable);
         return names;
     }},
    {"PowerArmorEntryAndExit", [] { return std::vector<std::string_view>{plugin::kEnterPowerArmor, plugin::kExitPowerArmor}; }},
    {"DirectionalDamage",
     [] { return std::vector<std::string_view>(std::begin(plugin::kDirectionalEffects), std::end(plugin::kDirectionalEffects)); }},
    {"HitsWithoutDirection", [] { return std::vector<std::string_view>{plugin::kFallDamage, plugin::kPainTrainCharge}; }},
    {"PlayerMeleeEffects", [] { return BothHands({plugin::kMeleeHit, plugin::kMeleeMajorHit, plugin::kMeleeBombHit}); }},
    {"LastingEnvironmentalDamage", [] { return NamesIn(plugin::kDamageKinds, &plugin::DamageKind::environmentalName); }},
    {"InfectionHungerAndThirst", [] { return NamesIn(plugin::kSurvivalEffects, &plugin::SurvivalEffect::effectName); }},
    {"CrippledLimbs", [] { return NamesIn(plugin::kLimbs, &plugin::Limb::effectName); }},
    {"HeartBeat", [] { return std::vector<std::string_view>{plugin::kHeartBeat}; }},
    {"JetpackAndPowerArmorSteps",
     [] {
         using plugin::kRunningSteps, plugin::kWalkingSteps;
         return std::vector<std::string_view>{plugin::kJetPack, kRunningSteps.left, kRunningSteps.right, kWalkingSteps.left,
                                              kWalkingSteps.right};
     }},
    {"Swimming", [] { return std::vector<std::string_view>{plugin::kSwimming}; }},
};

class EmulatorLibraryHolds : public testing::TestWithParam<PlayedNames> {};

TEST_P(EmulatorLibraryHolds, EveryEffectThePluginPlaysFromThere) {
    const sim::EffectLibrary library(sim::EffectLibrary::DefaultDirectory());
    const std::vector<std::string_view> names = GetParam().names();
    EXPECT_FALSE(names.empty()) << "the walk found the table";
    for (std::string_view name : names) {
        EXPECT_NE(name, plugin::kNoFeedback) << "a table that plays nothing";
        EXPECT_NE(library.Find(std::string(name)), nullptr) << name << " is not in the library";
    }
}

INSTANTIATE_TEST_SUITE_P(PluginTables, EmulatorLibraryHolds, testing::ValuesIn(kPlayedNames),
                         [](const testing::TestParamInfo<PlayedNames>& param) { return std::string(param.param.where); });

}  // namespace
