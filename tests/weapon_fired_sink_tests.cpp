/*
 * Tests the weapon-fired sink end to end on the simulated game. The fixture makes a player and
 * registers g_weaponFiredEventHandler with the game's weapon-fired source, and Fire dispatches an
 * event to that source. A shot by the player logs the classified weapon type and, when that type
 * has a fire effect, plays it on the emulated haptics service by uuid. Shots by others, events
 * missing a field, and shots without a named weapon write nothing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/weapon_fired_sink.h"
#include "haptics/connection.h"
#include "haptics/haptics_client.h"
#include "host/item_event_sources.h"
#include "sim/service/haptics_emulator.h"
#include "support/game_test.h"
#include "support/plays.h"
#include "support/weapon_scene.h"

namespace {

using namespace F4VR_Quiverna;
using testing::ElementsAre;
using testing::IsEmpty;

class WeaponFiredSinkTest : public testing_support::GameTest {
protected:
    WeaponFiredSinkTest() {
        player = game.CreatePlayer(true);
        host::RegisterEventSink(GetWeaponFiredEventSource(), &g_weaponFiredEventHandler);
    }

    // The game tells its weapon-fired source's sinks that `shooter` fired.
    void Fire(const void* shooter, bool withUnk00 = true, bool withUnk28 = true) {
        // The registered handler is the only sink, so Dispatch must give back exactly one result,
        // 0, for every event.
        EXPECT_THAT(game.WeaponFiredSource().Dispatch(sim::MakeWeaponFiredEvent(game, shooter, withUnk00, withUnk28)),
                    ElementsAre(0u));
    }

    void* player;
};

struct WeaponRow {
    const char* weaponType;
    std::uint32_t keyword;
    const char* fireEffect;  // null: "NoFeedback"
};

// One keyword of every row of the weapon table, in its order, and the shot it plays:
// written out here rather than read from the plugin's table, so that a mistyped id or a
// row out of place there shows.
constexpr WeaponRow kWeaponRows[] = {
    {"AlienBlaster", 0x16968B, "RightHandPistolShoot"},     {"Shotgun", 0x226454, "RightHandShotgunShoot"},
    {"Laser", 0x92A84, "RightHandPistolShoot"},             {"Plasma", 0x92A85, "RightHandPistolShoot"},
    {"Cryolator", 0x171B2C, "RightHandPistolShoot"},        {"Flamer", 0x225760, "RightHandRifleShoot"},
    {"Broadsider", 0xFB198, "RightHandShotgunShoot"},       {"MiniGun", 0x212FE, "RightHandShotgunShoot"},
    {"MissileLauncher", 0xA1B8A, "RightHandShotgunShoot"},  {"Fatman", 0xBC240, "RightHandShotgunShoot"},
    {"JunkJet", 0x106F77, "RightHandShotgunShoot"},         {"HeavyGun", 0x4A0A3, "RightHandShotgunShoot"},
    {"Rifle", 0x4A0A1, "RightHandRifleShoot"},              {"Pistol", 0x4A0A0, "RightHandPistolShoot"},
    {"Automatic", 0x4A0A2, "RightHandRifleShoot"},          {"Mine", 0xE56C4, nullptr},
    {"Ballistic", 0x92A86, "RightHandPistolShoot"},         {"Ripper", 0x225767, "RightHandMeleeHit"},
    {"Shishkebab", 0x225768, "RightHandMeleeHit"},          {"Mine", 0x10C414, nullptr},
    {"Grenade", 0x10C415, nullptr},                         {"Thrown", 0x4A0A6, nullptr},
    {"Explosive", 0x4C922, nullptr},                        {"Melee1H", 0x4A0A4, "RightHandMeleeHit"},
    {"Melee2H", 0x4A0A5, "RightHandMeleeHit"},              {"Unarmed", 0x2405E, "RightHandMeleeHit"},
    {"HandToHand", 0x226453, "RightHandMeleeHit"},
};

class PlayerShots : public WeaponFiredSinkTest {
protected:
    // InitHapticsClient must leave g_ws set; the destructor resets it so that the next test starts
    // without a connection.
    PlayerShots() {
        InitHapticsClient();
        EXPECT_NE(g_ws, nullptr);
    }
    ~PlayerShots() override { g_ws.reset(); }

    sim::HapticsEmulator emulator;
};

TEST_F(PlayerShots, EveryWeaponTypeReachesTheServiceAsItsFireEffect) {
    std::vector<std::string> typeLines;
    std::vector<std::string> expectedPlays;
    for (const WeaponRow& row : kWeaponRows) {
        // 0x12345 is an unlisted keyword beside the row's one, so the row alone names the type.
        // The Mine, Grenade, Thrown and Explosive rows log a type line but add no expected play.
        testing_support::HoldWeapon(game, player, {0x12345, row.keyword});
        Fire(player);
        typeLines.push_back(std::string("Player fired weapon. Weapon Fire Effect ") + row.weaponType);
        if (row.fireEffect != nullptr) expectedPlays.push_back(row.fireEffect);
    }
    // No keyword of the table: the weapon's own instance data names it by its type byte.
    void* gun = testing_support::HoldWeapon(game, player, {});
    // Byte 9 names Gun, which plays the pistol shot.
    sim::SetWeaponType(sim::OwnInstance(gun), 9);
    Fire(player);
    typeLines.push_back("Player fired weapon. Weapon Fire Effect Gun");
    expectedPlays.push_back("RightHandPistolShoot");

    // Plays may reach the emulator later than the dispatch, so the test waits for the full count
    // before reading them.
    ASSERT_TRUE(emulator.WaitForPlays(expectedPlays.size()));
    std::vector<std::string> played;
    for (const sim::Play& play : emulator.Plays()) {
        EXPECT_EQ(play.method, sim::kPlayByUuid);
        played.push_back(play.name);
    }
    EXPECT_EQ(played, expectedPlays);
    EXPECT_EQ(testing_support::PlayedEffects(Log()), expectedPlays) << "each play announced by its effect line";
    std::vector<std::string> logged;
    for (const std::string& line : Log()) {
        // rfind at position 0 matches only lines that start with the prefix.
        if (line.rfind("Player fired weapon.", 0) == 0) logged.push_back(line);
    }
    EXPECT_EQ(logged, typeLines);
}

TEST_F(WeaponFiredSinkTest, TheSlotsInstanceDataNamesTheWeaponBeforeTheWeaponsOwn) {
    // The slot carries instance data with byte 1 (Melee1H), while the weapon's own says 9 (Gun);
    // the melee hit shows that the slot's data wins.
    void* weapon = testing_support::HoldWeapon(game, player, {}, sim::AddWeaponInstance(game, 1));
    sim::SetWeaponType(sim::OwnInstance(weapon), 9);
    Fire(player);
    EXPECT_THAT(testing_support::PlayedEffects(Log()), ElementsAre("RightHandMeleeHit"));
}

TEST_F(WeaponFiredSinkTest, ShotsOfOthersAndShotsWithoutAKnownWeaponWriteNothing) {
    testing_support::HoldWeapon(game, player, {sim::keywords::kPistol});
    void* raider = sim::AddActor(game, 0x0001A4B2, nullptr);
    Fire(raider);
    Fire(nullptr);
    // The event is built without one field, then without the other.
    Fire(player, false, true);
    Fire(player, true, false);
    // A null event is dispatched too and answered with 0.
    EXPECT_THAT(game.WeaponFiredSource().Dispatch(nullptr), ElementsAre(0u));

    // No keyword of the table and a type byte that names nothing: "NoWeapon".
    sim::SetWeaponType(sim::OwnInstance(testing_support::HoldWeapon(game, player, {0x12345})), 8);
    Fire(player);
    // With nothing equipped, the shot writes nothing as well.
    testing_support::HoldNothing(game, player);
    Fire(player);
    EXPECT_THAT(Log(), IsEmpty());
}

TEST_F(WeaponFiredSinkTest, AWeaponTypeWithoutAFireEffectIsLoggedAndPlaysNothing) {
    testing_support::HoldWeapon(game, player, {sim::keywords::kGrenade});
    Fire(player);
    // Grenade has no fire effect: its type line is logged, but no play follows.
    EXPECT_THAT(Log(), ElementsAre("Player fired weapon. Weapon Fire Effect Grenade"));
}

}  // namespace
