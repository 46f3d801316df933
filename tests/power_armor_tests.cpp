/*
 * Tests the power-armour state kept in two shared atomic flags, known and in, through a table of
 * transitions. Each row sets the flags, dresses the simulated player, fires one happening, and
 * compares the flags afterwards. The happening is IsInPowerArmor, the equip sink's
 * StorePowerArmorState(true), or a first or later exit-monitor pass. The rows show that a question
 * looks at the body slot only while the state is undetermined. An empty slot, or a player without
 * equipped items, leaves the state undetermined. The older slot test is checked apart and touches
 * neither flag.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/power_armor.h"
#include "game/power_armor_exit_monitor.h"
#include "host/host_services.h"
#include "sim/virtual_clock.h"
#include "support/game_test.h"
#include "support/movement_scene.h"

namespace {

using namespace F4VR_Quiverna;
using testing_support::EmptyBodySlot;
using testing_support::WearClothes;
using testing_support::WearPowerArmor;

// Mirrors the two flags. Known false with in true is not a state the code under test reaches, and
// the printer labels it so.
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

// The two flags are loaded one after the other, not as one snapshot, which is enough here because
// each test runs on a single thread.
State Now() { return {g_powerArmorKnown.load(), g_inPowerArmor.load()}; }

class PowerArmorState : public testing_support::GameTest {
protected:
    sim::VirtualClock& clock = sim::VirtualClock::Install();
    void* player = game.CreatePlayer(true);
};

// The four ways the table can move the state, each mapped to one call in the test body.
enum class Happening {
    kAsked,             // IsInPowerArmor is called
    kEquipped,          // the equip sink sees a power-armour piece put on
    kExitMonitorLooks,  // a pass of the exit monitor after its first
    kExitMonitorStarts, // the exit monitor's first pass
};

// What the player wears, what happens, the state after; for kAsked also the answer.
struct Transition {
    const char* label;
    State before;
    std::function<void(sim::SimGame&, void* player)> wearing;
    Happening happening;
    State after;
    bool answer = false;
};

void PrintTo(const Transition& t, std::ostream* out) { *out << t.label; }

class PowerArmorTransitions : public PowerArmorState, public testing::WithParamInterface<Transition> {};

TEST_P(PowerArmorTransitions, MoveTheStateAsTheTableSays) {
    const Transition& t = GetParam();
    g_inPowerArmor = t.before.in;
    g_powerArmorKnown = t.before.known;
    t.wearing(game, player);
    // Only kExitMonitorStarts passes true, so kExitMonitorLooks shows what a later pass does to a
    // state it never set, such as leaving undetermined alone.
    bool firstPass = t.happening == Happening::kExitMonitorStarts;
    switch (t.happening) {
        case Happening::kAsked: EXPECT_EQ(IsInPowerArmor(), t.answer); break;
        // Stands for the equip sink seeing a power-armour piece: the state becomes known and in
        // whatever was worn before.
        case Happening::kEquipped: StorePowerArmorState(true); break;
        case Happening::kExitMonitorLooks:
        case Happening::kExitMonitorStarts: PowerArmorExitPass(firstPass); break;
    }
    EXPECT_EQ(Now(), t.after);
}

const auto kFrame = [](sim::SimGame& game, void* player) { WearPowerArmor(game, player); };
const auto kOtherFrame = [](sim::SimGame& game, void* player) {
    WearPowerArmor(game, player, sim::keywords::kOtherPowerArmor);
};
const auto kClothes = [](sim::SimGame& game, void* player) { WearClothes(game, player); };
const auto kNothing = [](sim::SimGame& game, void* player) { EmptyBodySlot(game, player); };
const auto kNoEquippedItems = [](sim::SimGame&, void* player) { sim::RemoveEquippedItems(player); };
const auto kRifleInTheBodySlot = [](sim::SimGame& game, void* player) {
    sim::Equip(game, player, testing_support::kBodySlot, sim::AddWeapon(game, 0x4822B), nullptr);
};
// A form that carries the power-armour keyword but is added with only the base form type, so it is
// not armour; the row expects the question to read it as out.
const auto kArmourTypeThatDoesNotCast = [](sim::SimGame& game, void* player) {
    void* fake = game.AddForm(0xBAD, 29, {sim::types::kForm});
    sim::SetKeywords(game, fake, {sim::keywords::kPowerArmor});
    sim::Equip(game, player, testing_support::kBodySlot, fake, nullptr);
};

// The NeverLooksAgain rows wear the opposite of the stored state, so a matching answer proves a
// known state is returned without reading the slot.
INSTANTIATE_TEST_SUITE_P(
    Table, PowerArmorTransitions,
    testing::Values(
        Transition{"AskedFindsAFrame", kUndetermined, kFrame, Happening::kAsked, kIn, true},
        Transition{"AskedFindsAFrameByTheSecondKeyword", kUndetermined, kOtherFrame, Happening::kAsked, kIn, true},
        Transition{"AskedFindsClothes", kUndetermined, kClothes, Happening::kAsked, kOut},
        Transition{"AskedFindsAWeapon", kUndetermined, kRifleInTheBodySlot, Happening::kAsked, kOut},
        Transition{"AskedFindsAnArmourTypeThatDoesNotCast", kUndetermined, kArmourTypeThatDoesNotCast,
                   Happening::kAsked, kOut},
        Transition{"AskedFindsNothingInTheSlot", kUndetermined, kNothing, Happening::kAsked, kUndetermined},
        Transition{"AskedWithoutEquippedItems", kUndetermined, kNoEquippedItems, Happening::kAsked, kUndetermined},
        Transition{"AskedWhileInNeverLooksAgain", kIn, kClothes, Happening::kAsked, kIn, true},
        Transition{"AskedWhileOutNeverLooksAgain", kOut, kFrame, Happening::kAsked, kOut},
        Transition{"EquippedWhileUndetermined", kUndetermined, kNothing, Happening::kEquipped, kIn},
        Transition{"EquippedWhileOut", kOut, kNothing, Happening::kEquipped, kIn},
        Transition{"EquippedWhileIn", kIn, kFrame, Happening::kEquipped, kIn},
        Transition{"ExitMonitorSeesClothesWhileIn", kIn, kClothes, Happening::kExitMonitorLooks, kOut},
        Transition{"ExitMonitorSeesAFrameWhileIn", kIn, kOtherFrame, Happening::kExitMonitorLooks, kIn},
        Transition{"ExitMonitorSeesNothingWhileIn", kIn, kNothing, Happening::kExitMonitorLooks, kIn},
        Transition{"ExitMonitorSeesAWeaponWhileIn", kIn, kRifleInTheBodySlot, Happening::kExitMonitorLooks, kIn},
        Transition{"ExitMonitorSeesClothesWhileOut", kOut, kClothes, Happening::kExitMonitorLooks, kOut},
        Transition{"ExitMonitorLeavesUndeterminedAfterItsFirstPass", kUndetermined, kClothes,
                   Happening::kExitMonitorLooks, kUndetermined},
        Transition{"ExitMonitorStartsInAFrame", kUndetermined, kFrame, Happening::kExitMonitorStarts, kIn},
        Transition{"ExitMonitorStartsInClothes", kUndetermined, kClothes, Happening::kExitMonitorStarts, kOut}),
    [](const testing::TestParamInfo<Transition>& param) { return param.param.label; });

// With no player created, the question answers false and leaves the state unknown.
TEST(PowerArmorWithoutAPlayer, IsUndetermined) {
    sim::SimGame game;
    EXPECT_FALSE(IsInPowerArmor());
    EXPECT_FALSE(g_powerArmorKnown);
}

// IsInPowerArmorOld finds the first keyword in slot 11, 3 or 6. The other keyword in slot 3, or
// the first keyword in slot 4, is not enough.
TEST_F(PowerArmorState, TheOldTestLooksAtThreeSlotsForTheFirstKeywordOnly) {
    const host::Actor* actor = GetPlayer();
    EXPECT_FALSE(IsInPowerArmorOld(actor)) << "no equipped items";
    for (int slot : {11, 3, 6}) {
        sim::RemoveEquippedItems(player);
        WearPowerArmor(game, player, sim::keywords::kPowerArmor, slot);
        EXPECT_TRUE(IsInPowerArmorOld(actor)) << slot;
    }
    sim::RemoveEquippedItems(player);
    WearPowerArmor(game, player, sim::keywords::kOtherPowerArmor, 3);
    WearPowerArmor(game, player, sim::keywords::kPowerArmor, 4);
    EXPECT_FALSE(IsInPowerArmorOld(actor));
    EXPECT_EQ(Now(), kUndetermined) << "it neither reads nor writes the state";
    // A null actor gives false rather than a read through it.
    EXPECT_FALSE(IsInPowerArmorOld(nullptr));
}

}  // namespace
