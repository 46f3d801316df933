#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/creature_classification.h"
#include "support/game_scene.h"
#include "support/game_test.h"

namespace {

using namespace F4VR_Quiverna;
using testing_support::AsActor;

constexpr const char* kNoRace = "Cannot find actor race.";

class CreatureClassification : public testing_support::GameTest {
protected:
    // An attacker of a race that carries these keywords.
    const host::Actor* AttackerOfRace(const std::vector<std::uint32_t>& raceKeywords) {
        void* race = sim::AddRace(game, ++nextFormId, raceKeywords);
        return AsActor(sim::AddActor(game, ++nextFormId, race));
    }

    std::uint32_t nextFormId = 0x900;
};

TEST_F(CreatureClassification, RacesMarkedAsNoCreatureAndThePlayerAreNoCreatures) {
    EXPECT_TRUE(IsCreatureActor(AttackerOfRace({0x2CB70})));
    EXPECT_TRUE(IsCreatureActor(AttackerOfRace({})));
    EXPECT_FALSE(IsCreatureActor(AttackerOfRace({0x1, 0x13794})));
    EXPECT_FALSE(IsCreatureActor(AttackerOfRace({0x2CB72})));

    void* player = game.CreatePlayer(true);
    sim::SetRace(player, sim::AddRace(game, 0x13746, {}));
    EXPECT_FALSE(IsCreatureActor(AsActor(player)));
    EXPECT_EQ(LogCount(kNoRace), 0);
}

TEST_F(CreatureClassification, WithoutARaceTheAnswerIsQuietButLogged) {
    const auto* raceless = AsActor(sim::AddActor(game, 0x950, nullptr));
    EXPECT_FALSE(IsCreatureActor(raceless));
    EXPECT_FALSE(IsCreatureActor(nullptr));
    EXPECT_EQ(CreatureUnarmedName(raceless), "Unarmed");
    EXPECT_EQ(CreatureUnarmedName(nullptr), "Unarmed");
    EXPECT_EQ(Log(), std::vector<std::string>(4, kNoRace));
}

TEST_F(CreatureClassification, TheFirstRaceRowTheRaceMatchesNamesTheUnarmedAttack) {
    struct Case {
        std::vector<std::uint32_t> raceKeywords;
        const char* expected;
    };
    const Case cases[] = {
        {{0x13795, 0x2CB73}, "UnarmedRobot"},  // row 9 before row 12, whatever the race's order
        {{0x14F6A5}, "UnarmedSuperMutant"},
        {{0xE58C7}, "UnarmedMirelurk"},
        {{0x13798}, "UnarmedAnimal"},
        {{0x13794}, "Unarmed"},  // no creature, but not asked here
        {{}, "Unarmed"},
    };
    for (const Case& c : cases) EXPECT_EQ(CreatureUnarmedName(AttackerOfRace(c.raceKeywords)), c.expected);
    EXPECT_EQ(LogCount(kNoRace), 0);
}

}  // namespace
