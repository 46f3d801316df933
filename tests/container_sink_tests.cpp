/*
 * Checks the container-changed handler by giving the player a weapon instance with the pistol
 * keyword whose ammunition is kRounds, then raising built events through the handler's vtable as
 * the game would. The handled case is an event with default fields except item and count. Each
 * such event writes one field line, and the held weapon's rounds add a fired line, a separator,
 * the effect played and one more line. Changing any other field, a count of 4 or more, or an
 * unloaded player 3D writes nothing, and every call returns 0.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "game/container_sink.h"
#include "support/game_test.h"
#include "support/plays.h"
#include "support/weapon_scene.h"

namespace {

using namespace F4VR_Quiverna;
using testing::ElementsAre;
using testing::IsEmpty;

// kRounds is the ammunition the held instance uses; kOtherRounds is registered ammunition that
// nothing holds.
constexpr std::uint32_t kRounds = 0x0001F66B;
constexpr std::uint32_t kOtherRounds = 0x0001F66C;

class ContainerSinkTest : public testing_support::GameTest {
protected:
    ContainerSinkTest() {
        player = game.CreatePlayer(true);
        void* rounds = sim::AddAmmunition(game, kRounds);
        sim::AddAmmunition(game, kOtherRounds);
        void* instance = sim::AddWeaponInstance(game, 9);
        // Links the instance to the kRounds record returned above, which is what makes kRounds the
        // held weapon's rounds.
        sim::SetInstanceAmmunition(instance, rounds);
        testing_support::HoldWeapon(game, player, {sim::keywords::kPistol}, instance);
    }

    // Not registered anywhere: called as the game would call it, through slot 1.
    std::uint32_t Raise(const sim::ContainerEventFields& fields) {
        const void* event = sim::MakeContainerChangedEvent(game, fields);
        using HandleEventFn = std::uint32_t (*)(void*, const void*, void*);
        // The handler object's first word is read as its vtable pointer, and slot 1 is invoked
        // with the handler, the event and a null third argument.
        const auto* vtable = *reinterpret_cast<void* const* const*>(&g_containerChangedEventHandler);
        return reinterpret_cast<HandleEventFn>(vtable[1])(&g_containerChangedEventHandler, event, nullptr);
    }

    // Other fields keep their defaults, which the log prints as Source:14 Target:0 RefId:0
    // UniqueId:0.
    static sim::ContainerEventFields Spent(std::uint32_t item, std::uint32_t count = 1) {
        sim::ContainerEventFields fields;
        fields.itemFormId = item;
        fields.count = count;
        return fields;
    }

    void* player;
};

TEST_F(ContainerSinkTest, RoundsOfTheHeldWeaponLeavingThePlayerPlayItsFireEffect) {
    EXPECT_EQ(Raise(Spent(kRounds, 3)), 0u);
    EXPECT_THAT(Log(), ElementsAre("Source:14 Target:0 FormId:1f66b RefId:0 UniqueId:0 Count:3",
                                   "Player fired weapon. Ammo type: 1f66b. Weapon Fire Effect Pistol",
                                   "---------------------------------------", "RightHandPistolShoot", testing::_));
    EXPECT_THAT(testing_support::PlayedEffects(Log()), ElementsAre("RightHandPistolShoot"));
}

TEST_F(ContainerSinkTest, AnythingButAFewItemsLeavingThePlayerForNoContainerIsIgnored) {
    // Each case starts from the handled event and changes one field, so that change alone must
    // account for the silence.
    const auto with = [](auto change) {
        sim::ContainerEventFields fields = Spent(kRounds);
        change(fields);
        return fields;
    };
    EXPECT_EQ(Raise(with([](auto& f) { f.sourceContainer = 0x0001A4B2; })), 0u);
    EXPECT_EQ(Raise(with([](auto& f) { f.targetContainer = 0x14; })), 0u);
    EXPECT_EQ(Raise(with([](auto& f) { f.itemFormId = 0; })), 0u);
    EXPECT_EQ(Raise(with([](auto& f) { f.referenceFormId = 0x0002BEEF; })), 0u);
    EXPECT_EQ(Raise(with([](auto& f) { f.uniqueId = 1; })), 0u);
    EXPECT_EQ(Raise(with([](auto& f) { f.count = 4; })), 0u);
    EXPECT_EQ(Raise(with([](auto& f) { f.count = 0xFFFFFFFF; })), 0u);
    game.SetPlayer3DLoaded(false);
    EXPECT_EQ(Raise(Spent(kRounds)), 0u);
    EXPECT_THAT(Log(), IsEmpty());
}

TEST_F(ContainerSinkTest, OtherRoundsAndOtherItemsOnlyWriteTheirLine) {
    sim::AddConsumable(game, 0x00023736, {});
    Raise(Spent(kOtherRounds));
    Raise(Spent(0x00023736));
    Raise(Spent(0x00BADF00));
    testing_support::HoldNothing(game, player);
    Raise(Spent(kRounds));
    EXPECT_THAT(Log(), ElementsAre("Source:14 Target:0 FormId:1f66c RefId:0 UniqueId:0 Count:1",
                                   "Source:14 Target:0 FormId:23736 RefId:0 UniqueId:0 Count:1",
                                   "Source:14 Target:0 FormId:badf00 RefId:0 UniqueId:0 Count:1",
                                   "Source:14 Target:0 FormId:1f66b RefId:0 UniqueId:0 Count:1"));
}

}  // namespace
