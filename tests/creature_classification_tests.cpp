/*
 * Checks IsCreatureActor and CreatureUnarmedName on actors built from races that carry chosen
 * keywords. A race keyword table, tested in row order, gives the unarmed name, and a race matching
 * no row gives "Unarmed". Some keywords make an actor no creature, and so does being the player,
 * while a race with no keywords still counts as one. An actor without a race, or a null one, logs
 * kNoRace once per call and answers false or "Unarmed".
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ios>
#include <iterator>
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
        // Each call takes two fresh form ids, the race's first and then the actor's.
        void* race = sim::AddRace(game, ++nextFormId, raceKeywords);
        return AsActor(sim::AddActor(game, ++nextFormId, race));
    }

    std::uint32_t nextFormId = 0x900;
};

TEST_F(CreatureClassification, RacesMarkedAsNoCreatureAndThePlayerAreNoCreatures) {
    EXPECT_TRUE(IsCreatureActor(AttackerOfRace({0x2CB70})));
    EXPECT_TRUE(IsCreatureActor(AttackerOfRace({})));
    // 0x13794 marks the race as no creature even beside another keyword.
    EXPECT_FALSE(IsCreatureActor(AttackerOfRace({0x1, 0x13794})));
    EXPECT_FALSE(IsCreatureActor(AttackerOfRace({0x2CB72})));

    void* player = game.CreatePlayer(true);
    // The player's race has no keywords, which for any other actor would mean a creature, so it is
    // being the player that gives false.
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
    // One line per call: two calls on the raceless actor and two on null.
    EXPECT_EQ(Log(), std::vector<std::string>(4, kNoRace));
}

TEST_F(CreatureClassification, TheFirstRaceRowTheRaceMatchesNamesTheUnarmedAttack) {
    struct Case {
        std::vector<std::uint32_t> raceKeywords;
        const char* expected;
    };
    const Case cases[] = {
        {{0x13795, 0x2CB73}, "UnarmedRobot"},  // robots are tested before creatures, whatever the race's order
        {{0x14F6A5}, "UnarmedSuperMutant"},
        {{0xE58C7}, "UnarmedMirelurk"},
        {{0x13798}, "UnarmedAnimal"},
        {{0x13794}, "Unarmed"},  // no creature, but not asked here
        {{}, "Unarmed"},
    };
    for (const Case& c : cases) EXPECT_EQ(CreatureUnarmedName(AttackerOfRace(c.raceKeywords)), c.expected);
    EXPECT_EQ(LogCount(kNoRace), 0);
}

// The races' keywords of the game, row by row in the order they are tested: written out
// here rather than read from the plugin's table, so that a mistyped id or a row out of
// place there shows.
struct CreatureRow {
    std::vector<std::uint32_t> keywordIds;
    const char* name;
};

const CreatureRow kCreatureRows[] = {
    {{0x6D7B6, 0x14F6A5}, "UnarmedSuperMutant"},
    {{0x21AD0, 0x2CB97}, "UnarmedDog"},
    {{0x2CB70}, "UnarmedMolerat"},
    {{0x317AA}, "UnarmedDeathclaw"},
    {{0x2CB71, 0x108178, 0xE58C7}, "UnarmedMirelurk"},
    {{0x636DE}, "UnarmedRadScorpion"},
    {{0xEAFB7, 0x6B4F2}, "UnarmedFeralGhoul"},
    {{0x90E55}, "UnarmedRadStag"},
    {{0x2CB73, 0x10C3CE}, "UnarmedRobot"},
    {{0x2866C}, "UnarmedBug"},
    {{0x13798}, "UnarmedAnimal"},
    {{0x13795}, "UnarmedCreature"},
};

// Each keyword is tried after the unrelated 0x1, so its position in the race does not matter. Then
// the next row's keywords, followed by this row's last one, must still give this row's name. For
// row 0 that is {0x21AD0, 0x2CB97, 0x14F6A5}, expected UnarmedSuperMutant, which shows that table
// order beats the race's keyword order.
TEST_F(CreatureClassification, EveryKeywordOfEveryRowNamesItsCreatureAndEachRowComesBeforeTheNext) {
    for (std::size_t i = 0; i < std::size(kCreatureRows); ++i) {
        const CreatureRow& row = kCreatureRows[i];
        for (const std::uint32_t id : row.keywordIds) {
            const host::Actor* creature = AttackerOfRace({0x1, id});
            EXPECT_TRUE(IsCreatureActor(creature)) << std::hex << id;
            EXPECT_EQ(CreatureUnarmedName(creature), row.name) << std::hex << id;
        }
        // The last row has no following row to test against.
        if (i + 1 == std::size(kCreatureRows)) continue;
        std::vector<std::uint32_t> keywords = kCreatureRows[i + 1].keywordIds;
        keywords.push_back(row.keywordIds.back());
        EXPECT_EQ(CreatureUnarmedName(AttackerOfRace(keywords)), row.name) << "row " << i + 1;
    }
}

}  // namespace
