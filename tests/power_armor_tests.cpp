#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/power_armor.h"
#include "host/host_services.h"
#include "support/game_test.h"
#include "support/movement_scene.h"

namespace {

using namespace F4VR_Quiverna;
using testing_support::EmptyBodySlot;
using testing_support::WearClothes;
using testing_support::WearPowerArmor;

struct State {
    bool known;
    bool in;
    bool operator==(const State&) const = default;
};
constexpr State kUndetermined{false, false};
constexpr State kIn{true, true};
constexpr State kOut{true, false};

std::ostream& operator<<(std::ostream& out, const State& s) {
    return out << (!s.known ? (s.in ? "undetermined but in (never reached)" : "undetermined") : s.in ? "in" : "out");
}

State Now() { return {g_powerArmorKnown.load(), g_inPowerArmor.load()}; }

class PowerArmorState : public testing_support::GameTest {
protected:
    void* player = game.CreatePlayer(true);
};

// What happens to the state, and what IsInPowerArmor answers when that is what happens.
struct Transition {
    const char* label;
    State before;
    std::function<void(sim::SimGame&, void* player)> wearing;
    bool callIsInPowerArmor;  // else the equip sink's store
    bool answer;
    State after;
};

void PrintTo(const Transition& t, std::ostream* out) { *out << t.label; }

class PowerArmorTransitions : public PowerArmorState, public testing::WithParamInterface<Transition> {};

TEST_P(PowerArmorTransitions, MoveTheStateAsTheTableSays) {
    const Transition& t = GetParam();
    g_inPowerArmor = t.before.in;
    g_powerArmorKnown = t.before.known;
    t.wearing(game, player);
    if (t.callIsInPowerArmor) {
        EXPECT_EQ(IsInPowerArmor(), t.answer);
    } else {
        StorePowerArmorState(true);
    }
    EXPECT_EQ(Now(), t.after);
}

const auto kFrame = [](sim::SimGame& game, void* player) { WearPowerArmor(game, player); };
const auto kOtherFrame = [](sim::SimGame& game, void* player) {
    WearPowerArmor(game, player, testing_support::kOtherPowerArmorKeyword);
};
const auto kClothes = [](sim::SimGame& game, void* player) { WearClothes(game, player); };
const auto kNothing = [](sim::SimGame& game, void* player) { EmptyBodySlot(game, player); };
const auto kNoEquippedItems = [](sim::SimGame&, void* player) { sim::RemoveEquippedItems(player); };
const auto kRifleInTheBodySlot = [](sim::SimGame& game, void* player) {
    sim::Equip(game, player, testing_support::kBodySlot, sim::AddWeapon(game, 0x4822B), nullptr);
};
const auto kArmourTypeThatDoesNotCast = [](sim::SimGame& game, void* player) {
    void* fake = game.AddForm(0xBAD, 29, {sim::types::kForm});
    sim::SetKeywords(game, fake, {testing_support::kPowerArmorKeyword});
    sim::Equip(game, player, testing_support::kBodySlot, fake, nullptr);
};

INSTANTIATE_TEST_SUITE_P(
    Table, PowerArmorTransitions,
    testing::Values(
        Transition{"UndeterminedFindsAFrame", kUndetermined, kFrame, true, true, kIn},
        Transition{"UndeterminedFindsAFrameByTheSecondKeyword", kUndetermined, kOtherFrame, true, true, kIn},
        Transition{"UndeterminedFindsClothes", kUndetermined, kClothes, true, false, kOut},
        Transition{"UndeterminedFindsAWeapon", kUndetermined, kRifleInTheBodySlot, true, false, kOut},
        Transition{"UndeterminedFindsAnArmourTypeThatDoesNotCast", kUndetermined, kArmourTypeThatDoesNotCast, true,
                   false, kOut},
        Transition{"UndeterminedFindsNothingInTheSlot", kUndetermined, kNothing, true, false, kUndetermined},
        Transition{"UndeterminedWithoutEquippedItems", kUndetermined, kNoEquippedItems, true, false, kUndetermined},
        Transition{"InNeverLooksAgain", kIn, kClothes, true, true, kIn},
        Transition{"OutNeverLooksAgain", kOut, kFrame, true, false, kOut},
        Transition{"EquipFromUndetermined", kUndetermined, kNothing, false, true, kIn},
        Transition{"EquipFromOut", kOut, kNothing, false, true, kIn},
        Transition{"EquipWhileIn", kIn, kFrame, false, true, kIn}),
    [](const testing::TestParamInfo<Transition>& param) { return param.param.label; });

TEST(PowerArmorWithoutAPlayer, IsUndetermined) {
    sim::SimGame game;
    EXPECT_FALSE(IsInPowerArmor());
    EXPECT_FALSE(g_powerArmorKnown);
}

TEST_F(PowerArmorState, TheOldTestLooksAtThreeSlotsForTheFirstKeywordOnly) {
    const host::Actor* actor = GetPlayer();
    EXPECT_FALSE(IsInPowerArmorOld(actor)) << "no equipped items";
    for (int slot : {11, 3, 6}) {
        sim::RemoveEquippedItems(player);
        WearPowerArmor(game, player, testing_support::kPowerArmorKeyword, slot);
        EXPECT_TRUE(IsInPowerArmorOld(actor)) << slot;
    }
    sim::RemoveEquippedItems(player);
    WearPowerArmor(game, player, testing_support::kOtherPowerArmorKeyword, 3);
    WearPowerArmor(game, player, testing_support::kPowerArmorKeyword, 4);
    EXPECT_FALSE(IsInPowerArmorOld(actor));
    EXPECT_EQ(Now(), kUndetermined) << "it neither reads nor writes the state";
    EXPECT_FALSE(IsInPowerArmorOld(nullptr));
}

}  // namespace
