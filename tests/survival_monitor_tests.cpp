/*
 * Tests of the survival effect pass. The fixture adds a record for each actor value id and puts
 * active effects on the player. Each Pass clears the virtual clock, runs one SurvivalEffectPass
 * and returns the sleeps it asked for. The tests check which effects are announced in the monitor
 * log, which names reach the emulated service, and the waits: 3000 ms after any scan, 5000 while
 * the player has no 3D, and 4000 while the Pipboy menu is open.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/actor_values.h"
#include "game/survival_monitor.h"
#include "sim/game/sim_magic.h"
#include "sim/game/sim_player.h"
#include "support/game_scene.h"
#include "support/served_monitor_test.h"

namespace {

using namespace F4VR_Quiverna;
using testing::ElementsAre;
using testing_support::Announced;
using testing_support::Joined;
using testing_support::Lines;
using testing_support::Repeat;
using namespace testing_support::actor_value;

// Form ids the pass names from its own table: the first test expects PoisonDamage, HungryDamage
// and ThirstyDamage for them, whatever kind their record gives.
constexpr std::uint32_t kInfection = 0x8A9;
constexpr std::uint32_t kStarvation = 0x86A;
constexpr std::uint32_t kDehydration = 0x8BF;

class Survival : public testing_support::ServedMonitorTest {
protected:
    Survival() {
        for (const std::uint32_t id : testing_support::kActorValueIds) records[id] = sim::AddActorValue(game, id);
        InitActorValues();
    }

    // A magic effect that damages by the kind of this actor value (0: of no kind).
    void* Effect(std::uint32_t formId, std::uint32_t kind) {
        // Every effect made here carries the damaging flag. Kind 0 gives it no actor value record,
        // so no environmental name can come from it.
        return sim::AddMagicEffect(game, formId, sim::kDamagingEffect, kind != 0 ? records.at(kind) : nullptr);
    }
    void* Active(void* baseEffect, sim::ActiveEffectShape shape = {}) { return sim::MakeActiveEffect(game, baseEffect, shape); }
    void ActiveOnThePlayer(const std::vector<void*>& entries) { sim::SetActiveEffects(game, player, entries); }

    std::vector<std::uint32_t> Pass() {
        // Cleared first, so that only this one pass's sleeps are returned.
        clock.ClearSleeps();
        SurvivalEffectPass();
        return clock.Sleeps();
    }

    std::map<std::uint32_t, void*> records;
};

// Six of the twelve entries play. The entries that do not are the null entry, the frost effect
// without the damaging flag, the passed-over one, the one without the pointer at 48, the one
// without an effect item, and the one with no base effect. `burning` plays at both of its
// qualifying places, so repeats are not merged within a scan.
TEST_F(Survival, PlaysEveryQualifyingEffectOncePerScanInListOrder) {
    Connect();
    void* burning = Effect(0x1000, kFire);
    ActiveOnThePlayer({
        Active(Effect(kInfection, kFire)),  // the table wins over its environmental name
        nullptr,
        Active(burning),
        Active(Effect(kStarvation, 0)),
        Active(sim::AddMagicEffect(game, 0x1001, 0, records.at(kFrost))),  // not damaging: no name
        Active(Effect(0x1002, kRadiationSecond)),
        Active(burning, {.flags = sim::kPassedOverEffect}),
        Active(burning, {.withPointer48 = false}),
        Active(burning, {.withEffectItem = false}),
        Active(nullptr),
        Active(Effect(kDehydration, kPoison)),
        Active(burning),
    });
    // Each scan ends in a single 3000 ms sleep, however many effects it played.
    for (int scan = 0; scan < 2; ++scan) EXPECT_THAT(Pass(), ElementsAre(3000u));

    // Table effects are announced with their own name and then the played name; environmental ones
    // with the played name alone.
    const Lines scan = Joined({Announced("Infection", "PoisonDamage"), Announced("EnvironmentalFire"),
                               Announced("Starvation", "HungryDamage"), Announced("EnvironmentalRadiation"),
                               Announced("Dehydration", "ThirstyDamage"), Announced("EnvironmentalFire")});
    EXPECT_EQ(Monitor(), Repeat(2, scan));
    const std::vector<std::string> played = {"PoisonDamage",  "EnvironmentalFire", "HungryDamage",
                                             "EnvironmentalRadiation", "ThirstyDamage", "EnvironmentalFire"};
    // 12 is six plays times two scans, reaching the service in the same order as the log.
    EXPECT_EQ(Received(12), Joined({played, played}));
}

// No Connect here, so only the monitor log is checked.
TEST_F(Survival, WaitsForThePlayerAndForABlockingMenuWithoutScanning) {
    ActiveOnThePlayer({Active(Effect(kInfection, 0))});
    game.SetPlayer3DLoaded(false);
    EXPECT_THAT(Pass(), ElementsAre(5000u));

    game.SetPlayer3DLoaded(true);
    ui.OpenMenu("PipboyMenu");
    // An open Pipboy menu gives 4000 ms and scans nothing, so the infection stays unlogged until
    // the menu closes.
    EXPECT_THAT(Pass(), ElementsAre(4000u));
    EXPECT_TRUE(Log().empty());

    ui.CloseMenu("PipboyMenu");
    EXPECT_THAT(Pass(), ElementsAre(3000u));
    EXPECT_EQ(Monitor(), Announced("Infection", "PoisonDamage"));
}

// A missing list and an empty list both end like a scan that found nothing: 3000 ms and no log
// line.
TEST_F(Survival, APlayerWithoutAListOfActiveEffectsWaitsAsAfterAnyScan) {
    sim::RemoveActiveEffectList(player);
    EXPECT_THAT(Pass(), ElementsAre(3000u));
    ActiveOnThePlayer({});
    EXPECT_THAT(Pass(), ElementsAre(3000u));
    EXPECT_TRUE(Log().empty());
}

// With the table removed, the effects set before are never reached.
TEST_F(Survival, AMagicTargetWithoutItsVirtualTableHasNoEffectsToScan) {
    ActiveOnThePlayer({Active(Effect(kInfection, 0))});
    sim::RemoveMagicTargetTable(player);
    EXPECT_THAT(Pass(), ElementsAre(3000u));
    EXPECT_TRUE(Log().empty());
}

}  // namespace
