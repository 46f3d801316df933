/*
 * Drives JetpackPowerArmorPass one pass at a time through the MonitorTest Passes helper, checking
 * the sleeps each pass asks for and the sounds it plays. One JetpackMonitorState lives across
 * every Run in a test, so each pass compares the player with the sample an earlier pass left. Walk
 * keeps its own x, so consecutive calls move the player by fixed steps. Power-armour steps, the
 * jetpack sound and the waits on missing 3D, a missing root node or blocking menus are covered,
 * and each gate leaves the last sample untouched. A second fixture checks how
 * BuildJetpackEffectList picks marked forms from the data handler.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/distance.h"
#include "game/jetpack_effects.h"
#include "game/jetpack_power_armor_monitor.h"
#include "game/power_armor.h"
#include "support/monitor_test.h"
#include "support/movement_scene.h"

namespace {

using namespace F4VR_Quiverna;
using testing::AllOf;
using testing::ElementsAre;
using testing::Le;
using testing_support::MoveTo;
using testing_support::Sleeps;

constexpr std::uint32_t kJetpackEffectId = 0x1D4B4;
// Only an upper bound is checked for the jetpack's first sleep, since the tests treat its length
// as random.
const auto kJetpackDelay = Le(50u);  // unsigned: never below 0

class JetpackPowerArmor : public testing_support::MonitorTest {
protected:
    // Returns every sleep the passes asked for; a jetpack pass contributes two and the others one,
    // so Run(2) can yield four values.
    Sleeps Run(int passes) {
        return Passes(passes, [this] { JetpackPowerArmorPass(state); });
    }

    void EnterPowerArmor() {
        testing_support::WearPowerArmor(game, player);
        // Also sets the stored power-armour flag; a later test clears only g_inPowerArmor to
        // leave, then calls this again to return.
        StorePowerArmorState(true);
    }
    // A jetpack effect is active and the game's test holds.
    void FireJetpack() {
        void* effect = testing_support::AddEffect(game, kJetpackEffectId);
        // Marker 48 is what BuildJetpackEffectList takes; a form marked 47 is passed over in the
        // effect-list tests below.
        sim::SetJetpackMarker(effect, 48);
        game.SetDataHandlerForms({effect});
        // The list is built only after the data handler holds the effect, so the effect ends up in
        // it.
        BuildJetpackEffectList();
        // Puts the effect on the player's active list, and the next line makes the game's
        // condition check report true; the jetpack needs both.
        testing_support::SetActive(game, player, {effect});
        sim::SetActorCondition(true);
    }
    // Walks one sample interval's way: `step` units along x from the last place.
    void Walk(float step) {
        // With x accumulating, two Walk(100) calls put the player at 200, each step 100² = 10000
        // squared units from the last, far above the 1500 threshold.
        x += step;
        MoveTo(player, x, 0.0f, 0.0f);
    }

    // Holds the last sample across passes; the gate test reads pos.x to show that gated passes
    // leave it alone.
    JetpackMonitorState state;
    float x = 0.0f;
};

// Each running pass sleeps 300 ms and the leg alternates, starting with the right.
TEST_F(JetpackPowerArmor, RunningStepsAlternateFromTheRightLeg300msApart) {
    EnterPowerArmor();
    sim::SetRunning(player, true);
    EXPECT_EQ(Run(4), (Sleeps{300, 300, 300, 300}));
    EXPECT_THAT(Played(), ElementsAre("PowerArmorRightLegRunning", "PowerArmorLeftLegRunning",
                                      "PowerArmorRightLegRunning", "PowerArmorLeftLegRunning"));
}

TEST_F(JetpackPowerArmor, WalkingStepsNeedMovementButNotTheFirstSampleInPowerArmour) {
    EnterPowerArmor();
    Walk(100);
    EXPECT_EQ(Run(1), (Sleeps{500})) << "the step into power armour is no walking step";
    EXPECT_TRUE(NewlyPlayed().empty());
    // The pass right after entering only took the sample at x = 100, so these three walks give
    // right, left, right.
    for (int i = 0; i < 3; ++i) {
        Walk(100);
        Run(1);
    }
    EXPECT_THAT(NewlyPlayed(), ElementsAre("PowerArmorRightLegWalking", "PowerArmorLeftLegWalking",
                                           "PowerArmorRightLegWalking"));
    EXPECT_EQ(Run(1), (Sleeps{500})) << "standing still";
    EXPECT_TRUE(NewlyPlayed().empty());
}

TEST_F(JetpackPowerArmor, MovementMeansASquaredHorizontalDistanceAbove1500) {
    const host::NiPoint3 exactly{30.0f, 24.4948959f, 0.0f};
    // 30² + 24.4948959² = 900 + 600 = 1500, the border case that must not count as movement.
    ASSERT_EQ(DistanceSquaredXY({0.0f, 0.0f, 0.0f}, exactly), 1500.0f);
    EnterPowerArmor();
    Run(1);  // the first sample in power armour

    MoveTo(player, exactly.x, exactly.y, 0.0f);
    Run(1);
    EXPECT_TRUE(NewlyPlayed().empty()) << "exactly 1500 is not movement";

    MoveTo(player, exactly.x, exactly.y, 5000.0f);
    Run(1);
    EXPECT_TRUE(NewlyPlayed().empty()) << "nor is any vertical change";

    // The player moves 38.8 along x from `exactly`, and 38.8² = 1505.44 is just over 1500; z stays
    // out of the sum, as the previous sample showed.
    MoveTo(player, exactly.x + 38.8f, exactly.y, 5000.0f);
    Run(1);
    EXPECT_THAT(NewlyPlayed(), ElementsAre("PowerArmorRightLegWalking"));
}

// A default state sits at the origin, so once wasInPowerArmor is true, the first pass measures 40²
// = 1600 from there and plays a walking step.
TEST_F(JetpackPowerArmor, TheFirstSampleOfAllComparesWithTheOrigin) {
    EnterPowerArmor();
    state.wasInPowerArmor = true;  // as if the monitor had already sampled in power armour
    MoveTo(player, 40.0f, 0.0f, 0.0f);
    Run(1);
    EXPECT_THAT(NewlyPlayed(), ElementsAre("PowerArmorRightLegWalking"));
}

TEST_F(JetpackPowerArmor, OutOfPowerArmourThereAreNoSteps) {
    testing_support::WearClothes(game, player);
    sim::SetRunning(player, true);
    for (int i = 0; i < 3; ++i) Walk(100);
    // Out of power armour, every pass sleeps 500 ms, whether the player is running or moving.
    EXPECT_EQ(Run(3), (Sleeps{500, 500, 500}));
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(g_powerArmorKnown) << "the monitor asked, and the clothes decided";
}

TEST_F(JetpackPowerArmor, NoStepsWhileTheGameSuppressesThem) {
    EnterPowerArmor();
    // While the game suppresses steps, even running is silent and the pass sleeps 500 ms; once
    // that is lifted, the next pass plays the first running step.
    sim::SetSuppressesSteps(true);
    sim::SetRunning(player, true);
    EXPECT_EQ(Run(2), (Sleeps{500, 500}));
    EXPECT_TRUE(Played().empty());

    sim::SetSuppressesSteps(false);
    Run(1);
    EXPECT_THAT(Played(), ElementsAre("PowerArmorRightLegRunning"));
}

TEST_F(JetpackPowerArmor, APlayerWithoutTheSuppressionOperationTakesNoSteps) {
    // The fresh players are not dressed through EnterPowerArmor, so the stored flag is set here
    // once for both.
    StorePowerArmorState(true);
    // Each way of taking the suppression operation from a fresh player, removing its table or only
    // that slot, leaves it stepless with the 500 ms sleep.
    for (void (*remove)(void*) : {&sim::RemovePlayerTable, &sim::RemoveSuppressesStepsSlot}) {
        void* fresh = game.CreatePlayer(true);
        testing_support::WearPowerArmor(game, fresh);
        sim::SetRunning(fresh, true);
        remove(fresh);
        EXPECT_EQ(Run(2), (Sleeps{500, 500}));
    }
    EXPECT_TRUE(Played().empty());
}

TEST_F(JetpackPowerArmor, TheTogglesOutliveLeavingAndReenteringPowerArmour) {
    EnterPowerArmor();
    sim::SetRunning(player, true);
    Run(1);
    sim::SetRunning(player, false);
    Walk(100);
    Run(1);
    // Running and walking keep separate leg toggles, so the first of each plays the right leg.
    EXPECT_THAT(NewlyPlayed(), ElementsAre("PowerArmorRightLegRunning", "PowerArmorRightLegWalking"));

    // Leaves power armour through the flag alone; the pass below plays nothing, and neither toggle
    // moves.
    g_inPowerArmor = false;
    Walk(100);
    Run(1);
    EnterPowerArmor();
    Walk(100);
    Run(1);  // back in: the first sample again plays no walking step
    sim::SetRunning(player, true);
    Run(1);
    sim::SetRunning(player, false);
    Walk(100);
    Run(1);
    // After re-entering, both toggles resume where they stopped, so each now plays the left leg.
    EXPECT_THAT(NewlyPlayed(), ElementsAre("PowerArmorLeftLegRunning", "PowerArmorLeftLegWalking"));
}

TEST_F(JetpackPowerArmor, JetpackPlaysAfterARandomDelayWhileNotSinking) {
    FireJetpack();
    MoveTo(player, 0.0f, 0.0f, 10.0f);
    // A jetpack pass sleeps twice, first the random delay and then 500 ms; z rising from 0 to 10
    // is not sinking.
    EXPECT_THAT(Run(1), ElementsAre(kJetpackDelay, 500u));
    MoveTo(player, 0.0f, 0.0f, 10.0f);
    EXPECT_THAT(Run(1), ElementsAre(kJetpackDelay, 500u)) << "hovering counts as rising";
    EXPECT_THAT(NewlyPlayed(), ElementsAre("JetPack", "JetPack"));
    const auto log = Log();
    const auto announced = std::find(log.begin(), log.end(), "Jetpack active...");
    ASSERT_NE(announced, log.end());
    // The announcement is followed by a rule of 39 dashes and then the sound's name.
    EXPECT_EQ(*(announced + 1), std::string(39, '-'));
    EXPECT_EQ(*(announced + 2), "JetPack");

    MoveTo(player, 0.0f, 0.0f, 9.0f);
    // z = 9 is below the sampled 10, which is sinking, so the pass gives only the 500 ms sleep.
    EXPECT_EQ(Run(1), (Sleeps{500})) << "sinking";
    EXPECT_TRUE(NewlyPlayed().empty());
}

TEST_F(JetpackPowerArmor, JetpackNeedsTheGamesTestAndAnActiveJetpackEffect) {
    FireJetpack();
    // With the game's condition false, the pass does nothing but sleep 500 ms.
    sim::SetActorCondition(false);
    EXPECT_EQ(Run(1), (Sleeps{500}));

    sim::SetActorCondition(true);
    // An active list that holds only an effect outside the jetpack list does not count.
    testing_support::SetActive(game, player, {testing_support::AddEffect(game, 0x2000)});
    EXPECT_EQ(Run(1), (Sleeps{500}));

    // Nor does a player with no active-effect list at all.
    sim::RemoveActiveEffectList(player);
    EXPECT_EQ(Run(1), (Sleeps{500}));
    EXPECT_TRUE(Played().empty());
}

TEST_F(JetpackPowerArmor, JetpackInPowerArmourTakesThePassesStep) {
    EnterPowerArmor();
    FireJetpack();
    sim::SetRunning(player, true);
    // While the jetpack plays, running in power armour adds no step sound, and the 300 ms step
    // sleep gives way to the jetpack's pair.
    EXPECT_THAT(Run(2), ElementsAre(kJetpackDelay, 500u, kJetpackDelay, 500u));
    EXPECT_THAT(NewlyPlayed(), ElementsAre("JetPack", "JetPack"));

    // Dropping to z = -50 is sinking, so the jetpack stops and the running step takes the pass
    // with its 300 ms sleep.
    MoveTo(player, 0.0f, 0.0f, -50.0f);  // falling back down, still running
    EXPECT_EQ(Run(1), (Sleeps{300}));
    EXPECT_THAT(NewlyPlayed(), ElementsAre("PowerArmorRightLegRunning")) << "the toggle did not move meanwhile";
}

// One gate: `gate` arranges it on the game, the UI or the player, and `wait` is the sleep each
// gated pass must ask for.
struct GateCase {
    const char* label;
    std::function<void(sim::SimGame&, sim::SimUI&, void* player)> gate;
    std::uint32_t wait;
};

// Lets gtest print a case by its label.
void PrintTo(const GateCase& c, std::ostream* out) { *out << c.label; }

class JetpackPowerArmorGates : public JetpackPowerArmor, public testing::WithParamInterface<GateCase> {};

TEST_P(JetpackPowerArmorGates, OnlyWaitAndLeaveTheLastSampleAsItWas) {
    EnterPowerArmor();
    sim::SetRunning(player, true);
    Walk(100);
    Run(1);  // sampled at x = 100
    // Discards the running step of that pass, so only sounds from the gated passes are checked.
    NewlyPlayed();
    // With running off, the walk below would play a walking step unless the gate holds.
    sim::SetRunning(player, false);

    Walk(100);
    GetParam().gate(game, ui, player);
    EXPECT_EQ(Run(2), (Sleeps{GetParam().wait, GetParam().wait}));
    EXPECT_TRUE(NewlyPlayed().empty());
    // The gated passes did not take the sample at x = 200.
    EXPECT_EQ(state.pos.x, 100.0f);
}

// Missing 3D and a missing root node each wait 5000 ms per pass; a blocking menu waits 3000 ms.
INSTANTIATE_TEST_SUITE_P(
    Gates, JetpackPowerArmorGates,
    testing::Values(
        GateCase{"PlayerWithout3D", [](sim::SimGame& game, sim::SimUI&, void*) { game.SetPlayer3DLoaded(false); }, 5000},
        GateCase{"RootNodeMissing", [](sim::SimGame&, sim::SimUI&, void* player) { sim::RemoveRootNode(player); }, 5000},
        GateCase{"BlockingMenu", [](sim::SimGame&, sim::SimUI& ui, void*) { ui.OpenMenu("LoadingMenu"); }, 3000}),
    [](const testing::TestParamInfo<GateCase>& param) { return param.param.label; });

TEST_F(JetpackPowerArmor, AfterAWaitTheSampleComparesWithTheLastOneBefore) {
    EnterPowerArmor();
    Run(1);  // first sample in power armour, at the origin
    ui.OpenMenu("PauseMenu");
    MoveTo(player, 100.0f, 0.0f, 0.0f);
    // The pause waits 3000 ms per pass and takes no sample, so the next pass measures 100² = 10000
    // from the origin and walks.
    EXPECT_EQ(Run(3), (Sleeps{3000, 3000, 3000}));
    ui.CloseMenu("PauseMenu");
    EXPECT_EQ(Run(1), (Sleeps{500}));
    EXPECT_THAT(Played(), ElementsAre("PowerArmorRightLegWalking"));
}

TEST_F(JetpackPowerArmor, WaitsForAPlayerWhoIsNotThere) {
    // With a null player pointer, every pass waits 5000 ms.
    game.Image().Put<void*>(sim::offsets::kPlayerPointer, nullptr);
    EXPECT_EQ(Run(2), (Sleeps{5000, 5000}));
}

class JetpackEffectList : public testing_support::GameTest {};

// Only forms marked 48 are taken; nulls are skipped, the repeated forms[1] is kept once, and the
// order follows first appearance.
TEST_F(JetpackEffectList, TakesEveryMarkedFormOnceInTheArraysOrder) {
    std::vector<void*> forms;
    for (std::uint32_t id : {0x10u, 0x20u, 0x30u}) {
        forms.push_back(testing_support::AddEffect(game, id));
        sim::SetJetpackMarker(forms.back(), 48);
    }
    void* unmarked = testing_support::AddEffect(game, 0x40);
    sim::SetJetpackMarker(unmarked, 47);
    game.SetDataHandlerForms({forms[1], nullptr, unmarked, forms[0], forms[1], forms[2]});
    g_jetpackEffects.push_back(nullptr);  // whatever was there before goes
    BuildJetpackEffectList();
    EXPECT_THAT(g_jetpackEffects, ElementsAre(forms[1], forms[0], forms[2]));
}

// Without a data handler the list is left untouched, so here it stays empty.
TEST_F(JetpackEffectList, WithoutADataHandlerStaysAsItIs) {
    sim::RemoveDataHandler(game);
    BuildJetpackEffectList();
    EXPECT_TRUE(g_jetpackEffects.empty());
}

}  // namespace
