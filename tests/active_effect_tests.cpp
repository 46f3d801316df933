/*
 * Exercises VisitActiveEffects and HasActiveEffectIn against a simulated game whose player gets a
 * fresh active-effect list in each test. The tests cover which list entries are skipped, the case
 * of no list at all, the count being re-read while the walk runs, a visitor ending the walk early,
 * and matching by form id. The Visited helper turns a walk into the sequence of form ids it saw.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "game/active_effects.h"
#include "host/host_services.h"
#include "support/game_test.h"
#include "support/movement_scene.h"

namespace {

using namespace F4VR_Quiverna;
using testing::ElementsAre;
using testing_support::AddEffect;

class ActiveEffects : public testing_support::GameTest {
protected:
    // The form ids the walk visits, in order.
    std::vector<std::uint32_t> Visited() {
        std::vector<std::uint32_t> ids;
        const bool hadList = VisitActiveEffects(GetPlayer(), [&](const host::EffectSetting* effect) {
            ids.push_back(FormId(&effect->form));
            return true;
        });
        // The 0xDEAD marker records that the walk reported no list. This lets a test tell a
        // missing list apart from an empty one, which yields an empty vector.
        if (!hadList) ids.push_back(0xDEAD);
        return ids;
    }
    host::TESForm* Form(void* form) { return static_cast<host::TESForm*>(form); }

    void* player = game.CreatePlayer(true);
};

TEST_F(ActiveEffects, VisitsOnlyTheEntriesThatCountInListOrder) {
    void* fire = AddEffect(game, 0x100);
    void* frost = AddEffect(game, 0x200);
    void* rads = AddEffect(game, 0x300);
    // Of the eight entries, only the first fire, the frost with flags 0x7FFF and the last fire are
    // visited. The null entry, the passed-over entry, the entries missing pointer48 or an effect
    // item, and the entry with a null effect are all skipped.
    sim::SetActiveEffects(game, player,
                          {sim::MakeActiveEffect(game, fire),
                           nullptr,
                           sim::MakeActiveEffect(game, frost, {.flags = sim::kPassedOverEffect}),
                           sim::MakeActiveEffect(game, frost, {.flags = 0x7FFF}),
                           sim::MakeActiveEffect(game, rads, {.withPointer48 = false}),
                           sim::MakeActiveEffect(game, rads, {.withEffectItem = false}),
                           sim::MakeActiveEffect(game, nullptr),
                           sim::MakeActiveEffect(game, fire)});
    // Other flag bits do not matter; a repeated effect is visited again.
    EXPECT_THAT(Visited(), ElementsAre(0x100, 0x200, 0x100));
}

TEST_F(ActiveEffects, WithoutAListThereIsNothingToVisit) {
    sim::RemoveActiveEffectList(player);
    EXPECT_THAT(Visited(), ElementsAre(0xDEAD));
    EXPECT_FALSE(VisitActiveEffects(nullptr, [](const host::EffectSetting*) { return true; }));

    sim::SetActiveEffects(game, player, {});
    EXPECT_TRUE(Visited().empty());
}

TEST_F(ActiveEffects, TheCountIsReadAgainBeforeEveryEntry) {
    std::vector<void*> entries;
    for (std::uint32_t id : {0x1u, 0x2u, 0x3u, 0x4u}) {
        entries.push_back(sim::MakeActiveEffect(game, AddEffect(game, id)));
    }
    sim::SetActiveEffects(game, player, entries);
    // Trace: the count starts at 2 and is raised to 4 after the first entry, so the walk goes on
    // past the second. After the third entry it drops to 1, so the fourth is never reached. A
    // count read only once would have stopped the walk after two entries.
    sim::SetActiveEffectCount(player, 2);

    // The game adds entries while the walk is on its first, and takes them away again on
    // its third.
    std::vector<std::uint32_t> ids;
    VisitActiveEffects(GetPlayer(), [&](const host::EffectSetting* effect) {
        ids.push_back(FormId(&effect->form));
        if (ids.size() == 1) sim::SetActiveEffectCount(player, 4);
        if (ids.size() == 3) sim::SetActiveEffectCount(player, 1);
        return true;
    });
    EXPECT_THAT(ids, ElementsAre(0x1, 0x2, 0x3));
}

TEST_F(ActiveEffects, AVisitorStopsTheWalk) {
    testing_support::SetActive(game, player, {AddEffect(game, 0x1), AddEffect(game, 0x2)});
    int visits = 0;
    // The first call makes visits 1, and 1 < 1 is false, so the visitor's false return stops the
    // walk before the second effect.
    VisitActiveEffects(GetPlayer(), [&](const host::EffectSetting*) { return ++visits < 1; });
    EXPECT_EQ(visits, 1);
}

TEST_F(ActiveEffects, OneOfAListIsActiveWhenAFormIdMatches) {
    void* jetpack = AddEffect(game, 0x1D4B4);
    void* other = AddEffect(game, 0x2000);
    const std::vector<host::TESForm*> wanted{Form(AddEffect(game, 0x999)), Form(jetpack)};

    testing_support::SetActive(game, player, {other});
    EXPECT_FALSE(HasActiveEffectIn(wanted));
    // An empty wanted list matches nothing, even while effects are active.
    EXPECT_FALSE(HasActiveEffectIn({}));

    testing_support::SetActive(game, player, {other, jetpack});
    EXPECT_TRUE(HasActiveEffectIn(wanted));

    // Compared by form id, not by address: the same effect loaded twice still matches.
    testing_support::SetActive(game, player, {AddEffect(game, 0x1D4B4)});
    EXPECT_TRUE(HasActiveEffectIn(wanted));

    sim::RemoveActiveEffectList(player);
    EXPECT_FALSE(HasActiveEffectIn(wanted));
}

TEST(ActiveEffectsWithoutAPlayer, FindNothing) {
    // This game never creates a player, so there is no effect list to search.
    sim::SimGame game;
    EXPECT_FALSE(HasActiveEffectIn({static_cast<host::TESForm*>(testing_support::AddEffect(game, 0x1))}));
}

}  // namespace
