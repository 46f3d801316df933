/*
 * Drives the power-armour exit monitor's pass over a simulated player and checks the sleep each
 * pass asks for, the effects played, the log, and the shared flags g_powerArmorKnown and
 * g_inPowerArmor. One firstPass flag is threaded through every pass of a test. The first pass that
 * finds equipped items uses it to settle the state. Later passes look for the frame being
 * replaced, and an exit plays only when a known in-frame state meets clothes in the body slot.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/power_armor.h"
#include "game/power_armor_exit_monitor.h"
#include "support/monitor_test.h"
#include "support/movement_scene.h"

namespace {

using namespace F4VR_Quiverna;
using testing::ElementsAre;
using testing_support::EmptyBodySlot;
using testing_support::Sleeps;
using testing_support::WearClothes;
using testing_support::WearPowerArmor;

class PowerArmorExit : public testing_support::MonitorTest {
protected:
    // Passes hands each pass the same firstPass member, so a pass that clears it leaves it cleared
    // for every later Run in the test.
    Sleeps Run(int passes) {
        return Passes(passes, [this] { PowerArmorExitPass(firstPass); });
    }
    bool firstPass = true;
};

TEST_F(PowerArmorExit, PlaysOnceWhenClothesReplaceTheFrame) {
    WearPowerArmor(game, player);
    EXPECT_EQ(Run(2), (Sleeps{500, 500}));
    EXPECT_TRUE(g_powerArmorKnown) << "the first pass determines the state";
    EXPECT_TRUE(g_inPowerArmor);
    EXPECT_FALSE(firstPass);
    EXPECT_TRUE(Played().empty());

    WearClothes(game, player, 0x1EED7);
    EXPECT_EQ(Run(3), (Sleeps{500, 500, 500}));
    EXPECT_THAT(Played(), ElementsAre("ExitPowerArmor"));
    // The log gives the new item's form id in lowercase hexadecimal without a prefix: 0x1EED7
    // appears as 1eed7.
    EXPECT_THAT(Log(), testing::Contains("Exited Power Armor Frame 1eed7"));
    EXPECT_FALSE(g_inPowerArmor);
    EXPECT_TRUE(g_powerArmorKnown);
}

TEST_F(PowerArmorExit, AnEmptyBodySlotKeepsThePlayerInPowerArmour) {
    WearPowerArmor(game, player);
    Run(1);
    EmptyBodySlot(game, player);
    EXPECT_EQ(Run(3), (Sleeps{500, 500, 500}));
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(g_inPowerArmor);

    // Nor does an item that is no armour count as leaving.
    sim::Equip(game, player, testing_support::kBodySlot, sim::AddWeapon(game, 0x4822B), nullptr);
    // A weapon in the body slot leaves the state as it was, like the empty slot above.
    Run(1);
    EXPECT_TRUE(g_inPowerArmor);
    EXPECT_TRUE(Played().empty());
}

TEST_F(PowerArmorExit, ClothesAtTheStartAreNoExit) {
    WearClothes(game, player);
    EXPECT_EQ(Run(2), (Sleeps{500, 500}));
    EXPECT_TRUE(g_powerArmorKnown);
    EXPECT_FALSE(g_inPowerArmor);
    EXPECT_TRUE(Played().empty());
}

// With no equipped items the first pass cannot settle anything, so firstPass stays set and the
// state stays unknown until a frame is worn.
TEST_F(PowerArmorExit, TheFirstLookWaitsForEquippedItems) {
    sim::RemoveEquippedItems(player);
    EXPECT_EQ(Run(2), (Sleeps{500, 500}));
    EXPECT_TRUE(firstPass);
    EXPECT_FALSE(g_powerArmorKnown);

    WearPowerArmor(game, player);
    Run(1);
    EXPECT_FALSE(firstPass);
    EXPECT_TRUE(g_inPowerArmor);
}

TEST_F(PowerArmorExit, AFrameWithTheSecondKeywordIsNoExit) {
    // Marking the state known and in before the first pass, as the equip sink would, shows that a
    // frame carrying the other keyword still counts as a frame.
    StorePowerArmorState(true);
    WearPowerArmor(game, player, sim::keywords::kOtherPowerArmor);
    Run(2);
    EXPECT_TRUE(g_inPowerArmor);
    EXPECT_TRUE(Played().empty());
}

TEST_F(PowerArmorExit, WaitsForThePlayerAndForBlockingMenus) {
    WearPowerArmor(game, player);
    StorePowerArmorState(true);
    WearClothes(game, player);
    ui.OpenMenu("PipboyMenu");
    // While a blocking menu is open each pass sleeps 3000 ms, and without the player's 3D it
    // sleeps 5000 ms, instead of 500. No look happens, so firstPass stays set and nothing plays
    // until both clear.
    EXPECT_EQ(Run(2), (Sleeps{3000, 3000}));
    game.SetPlayer3DLoaded(false);
    EXPECT_EQ(Run(1), (Sleeps{5000}));
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(firstPass);

    game.SetPlayer3DLoaded(true);
    ui.CloseMenu("PipboyMenu");
    EXPECT_EQ(Run(1), (Sleeps{500}));
    EXPECT_THAT(Played(), ElementsAre("ExitPowerArmor"));
}

}  // namespace
