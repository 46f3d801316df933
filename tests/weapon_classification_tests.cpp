/*
 * Tests how ClassifyWeapon names a weapon's type. It walks a keyword table row by row and takes
 * the first row that any of the weapon's keywords matches; only without a match does it fall back
 * to the instance data's weapon-type byte. The table is written out again here so that a wrong id
 * or a row out of order fails. Further tests check the fire, reload and kickback effect names for
 * each hand, the exact-match name predicates, and how an actor's weapon slots yield the equipped
 * weapon and its instance data.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ios>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "game/weapon_classification.h"
#include "support/game_scene.h"
#include "support/game_test.h"

namespace {

using namespace F4VR_Quiverna;
using testing_support::AsActor;
using testing_support::AsInstance;
using testing_support::AsWeapon;

// Fixture on the simulated game; each new weapon gets the next form id counting up from 0x801, so
// weapons within one test never share an id.
class WeaponClassification : public testing_support::GameTest {
protected:
    // Several tests switch the global hand flag to left; resetting it here keeps that from
    // reaching later tests.
    ~WeaponClassification() override { g_leftHanded = false; }

    void* Weapon(const std::vector<std::uint32_t>& keywords) { return sim::AddWeapon(game, ++nextFormId, keywords); }
    void* Instance(std::uint8_t weaponType) { return sim::AddWeaponInstance(game, weaponType); }

    std::uint32_t nextFormId = 0x800;
};

TEST_F(WeaponClassification, KeywordRowsComeFirstThenTheWeaponTypeByte) {
    struct Case {
        const char* what;
        std::optional<std::vector<std::uint32_t>> keywords;  // none: no weapon
        std::optional<std::uint8_t> weaponType;              // none: no instance data
        const char* expected;
    };
    // The first case lists the automatic keyword before the rifle one, yet Rifle wins because the
    // Rifle row comes earlier in the table. 0x1234 is in no row, so those cases fall to the byte:
    // 9 gives Gun, while 7, 8 and 12 give NoWeapon.
    const Case cases[] = {
        {"rifle and automatic: the earlier row wins", {{0x4A0A2, 0x4A0A1}}, std::nullopt, "Rifle"},
        {"minigun", {{0x212FE}}, std::nullopt, "MiniGun"},
        {"the last id of the pistol row", {{0xDC8E8}}, std::nullopt, "Pistol"},
        {"the second mine row", {{0x10C414}}, std::nullopt, "Mine"},
        {"the last row", {{0x226453}}, std::nullopt, "HandToHand"},
        {"a keyword beats the byte", {{0x92A84}}, 9, "Laser"},
        {"no listed keyword, byte 7", {{0x1234}}, 7, "NoWeapon"},
        {"no listed keyword, byte 8", {{0x1234}}, 8, "NoWeapon"},
        {"no listed keyword, byte 9", {{0x1234}}, 9, "Gun"},
        {"no listed keyword, byte 12", {{0x1234}}, 12, "NoWeapon"},
        {"no listed keyword, no instance data", {{0x1234}}, std::nullopt, "NoWeapon"},
        {"no weapon, byte 0", std::nullopt, 0, "HandToHand"},
        {"no weapon, no instance data", std::nullopt, std::nullopt, "NoWeapon"},
    };
    for (const Case& c : cases) {
        // A null weapon or null instance data stands for the missing half of a case.
        const void* weapon = c.keywords ? Weapon(*c.keywords) : nullptr;
        const void* instance = c.weaponType ? Instance(*c.weaponType) : nullptr;
        EXPECT_EQ(ClassifyWeapon(AsInstance(instance), AsWeapon(weapon)), c.expected) << c.what;
    }
}

// The game's weapon keywords, row by row in the order they are tested, as the game's
// master data has them: written out here, so that a mistyped id or a row out of place in
// the plugin's table shows.
struct WeaponKeywordRow {
    std::vector<std::uint32_t> keywordIds;
    const char* weaponType;
};

// Mine appears in two separate rows, each naming the same type.
const WeaponKeywordRow kWeaponKeywordRows[] = {
    {{0x16968B, 0xFF996}, "AlienBlaster"},
    {{0x226454, 0xB9560, 0x166703}, "Shotgun"},
    {{0x92A84, 0xE27BD}, "Laser"},
    {{0x92A85, 0xDDB7D}, "Plasma"},
    {{0x171B2C}, "Cryolator"},
    {{0x225760, 0xE5882, 0xEB266}, "Flamer"},
    {{0xFB198}, "Broadsider"},
    {{0x212FE}, "MiniGun"},
    {{0xA1B8A}, "MissileLauncher"},
    {{0xBC240}, "Fatman"},
    {{0x106F77}, "JunkJet"},
    {{0x4A0A3}, "HeavyGun"},
    {{0x4A0A1}, "Rifle"},
    {{0x4A0A0, 0x1F948, 0xCE97E, 0x1025AD, 0xDC8E8}, "Pistol"},
    {{0x4A0A2, 0x1A6AEF}, "Automatic"},
    {{0xE56C4}, "Mine"},
    {{0x92A86}, "Ballistic"},
    {{0x225767}, "Ripper"},
    {{0x225768}, "Shishkebab"},
    {{0x10C414}, "Mine"},
    {{0x10C415}, "Grenade"},
    {{0x4A0A6}, "Thrown"},
    {{0x4C922}, "Explosive"},
    {{0x4A0A4, 0x210B61, 0xD20A6, 0x23465}, "Melee1H"},
    {{0x4A0A5, 0xA7C45, 0xEB4A2}, "Melee2H"},
    {{0x2405E, 0x5240E}, "Unarmed"},
    {{0x226453}, "HandToHand"},
};

TEST_F(WeaponClassification, EveryKeywordOfEveryRowNamesItsType) {
    for (const WeaponKeywordRow& row : kWeaponKeywordRows) {
        for (const std::uint32_t id : row.keywordIds) {
            // Each weapon carries the unlisted 0x1234 ahead of the id, so the match must come from
            // the listed id and not from the first keyword.
            EXPECT_EQ(ClassifyWeapon(nullptr, AsWeapon(Weapon({0x1234, id}))), row.weaponType) << std::hex << id;
        }
    }
}

TEST_F(WeaponClassification, EachRowIsTestedBeforeTheNext) {
    // Stops one short of the end, because each step pairs row i with row i + 1.
    for (std::size_t i = 0; i + 1 < std::size(kWeaponKeywordRows); ++i) {
        const WeaponKeywordRow& earlier = kWeaponKeywordRows[i];
        // The weapon lists the later row's keywords first: the table's order still decides.
        std::vector<std::uint32_t> keywords = kWeaponKeywordRows[i + 1].keywordIds;
        // The earlier row's last id goes after all of the later row's ids. For i = 0 the weapon
        // lists the three Shotgun ids and then 0xFF996, and it must still classify as
        // AlienBlaster.
        keywords.push_back(earlier.keywordIds.back());
        EXPECT_EQ(ClassifyWeapon(nullptr, AsWeapon(Weapon(keywords))), earlier.weaponType) << "row " << i + 1;
    }
}

TEST_F(WeaponClassification, EveryWeaponTypeByteHasItsName) {
    // Indexed by the type byte: 0 is HandToHand, 1 to 4 are Melee1H, 5 and 6 are Melee2H, 7, 8 and
    // 12 are NoWeapon, 9 is Gun, 10 is Grenade and 11 is Mine.
    const char* const expected[] = {"HandToHand", "Melee1H", "Melee1H", "Melee1H", "Melee1H", "Melee2H", "Melee2H",
                                    "NoWeapon",   "NoWeapon", "Gun",   "Grenade", "Mine",    "NoWeapon"};
    for (std::uint8_t byte = 0; byte < std::size(expected); ++byte) {
        // With a null weapon no keyword can match, so only the byte decides.
        EXPECT_EQ(ClassifyWeapon(AsInstance(Instance(byte)), nullptr), expected[byte]) << int{byte};
    }
    // A byte far above 12 also gives NoWeapon.
    EXPECT_EQ(ClassifyWeapon(AsInstance(Instance(255)), nullptr), "NoWeapon");
}

TEST_F(WeaponClassification, FireReloadAndKickbackNamesTakeTheHand) {
    struct Case {
        const char* weaponType;
        const char* right;
        const char* left;
        const char* reloadRight;
    };
    // Fire names follow the type: pistol shoot for EnergyGun and Cryolator, rifle for Flamer,
    // shotgun for JunkJet and Shotgun, melee hit for Melee1H and Unarmed. Reload is a down reload
    // only for the gun types. Matching is case-sensitive, so lowercase pistol and the empty name
    // give NoFeedback.
    const Case cases[] = {
        {"EnergyGun", "RightHandPistolShoot", "LeftHandPistolShoot", "RightDownReload"},
        {"Cryolator", "RightHandPistolShoot", "LeftHandPistolShoot", "RightDownReload"},
        {"Flamer", "RightHandRifleShoot", "LeftHandRifleShoot", "RightDownReload"},
        {"JunkJet", "RightHandShotgunShoot", "LeftHandShotgunShoot", "RightDownReload"},
        {"Shotgun", "RightHandShotgunShoot", "LeftHandShotgunShoot", "RightDownReload"},
        {"Melee1H", "RightHandMeleeHit", "LeftHandMeleeHit", "NoFeedback"},
        {"Unarmed", "RightHandMeleeHit", "LeftHandMeleeHit", "NoFeedback"},
        {"Mine", "NoFeedback", "NoFeedback", "NoFeedback"},
        {"Grenade", "NoFeedback", "NoFeedback", "NoFeedback"},
        {"Thrown", "NoFeedback", "NoFeedback", "NoFeedback"},
        {"Explosive", "NoFeedback", "NoFeedback", "NoFeedback"},
        {"NoWeapon", "NoFeedback", "NoFeedback", "NoFeedback"},
        {"pistol", "NoFeedback", "NoFeedback", "NoFeedback"},
        {"", "NoFeedback", "NoFeedback", "NoFeedback"},
    };
    const auto* weapon = AsWeapon(Weapon({}));
    for (const Case& c : cases) {
        g_leftHanded = false;
        EXPECT_EQ(FireEffectName(c.weaponType), c.right) << c.weaponType;
        EXPECT_EQ(ReloadEffectName(weapon, c.weaponType), c.reloadRight) << c.weaponType;
        g_leftHanded = true;
        EXPECT_EQ(FireEffectName(c.weaponType), c.left) << c.weaponType;
        // In the left hand, every reload that is not NoFeedback becomes LeftDownReload.
        EXPECT_EQ(ReloadEffectName(weapon, c.weaponType), std::string(c.reloadRight) == "NoFeedback" ? "NoFeedback" : "LeftDownReload")
            << c.weaponType;
    }
    g_leftHanded = false;
    // ReloadEffectName needs a weapon: with null it gives NoFeedback even for Pistol.
    EXPECT_EQ(ReloadEffectName(nullptr, "Pistol"), "NoFeedback");
}

TEST_F(WeaponClassification, KickbackByKeywordOrByTheLinkedForm) {
    // Two bare forms that weapons are linked to; only a link to the first one makes a weapon kick
    // back.
    void* linkedKicking = sim::AddFormOf(game, 0x4334D, 0, 0);
    void* linkedOther = sim::AddFormOf(game, 0x4334E, 0, 0);
    // 0x226455 gives kickback on its own; 0x1 is an unlisted keyword beside it.
    void* byKeyword = Weapon({0x1, 0x226455});
    void* byLink = Weapon({});
    sim::SetLinkedForm(byLink, linkedKicking);
    // Carries the Automatic keyword and a link to the other form, and neither gives kickback.
    void* otherLink = Weapon({0x4A0A2});
    sim::SetLinkedForm(otherLink, linkedOther);

    EXPECT_EQ(KickbackEffectName(AsWeapon(byKeyword)), "RightKickback");
    EXPECT_EQ(KickbackEffectName(AsWeapon(byLink)), "RightKickback");
    EXPECT_EQ(KickbackEffectName(AsWeapon(otherLink)), "NoFeedback");
    EXPECT_EQ(KickbackEffectName(AsWeapon(Weapon({}))), "NoFeedback");
    g_leftHanded = true;
    // The hand flag turns the name into LeftKickback; the fixture's destructor resets the flag.
    EXPECT_EQ(KickbackEffectName(AsWeapon(byLink)), "LeftKickback");
}

TEST(NamePredicates, AreWholeCaseSensitiveMatchesOfTheirLists) {
    struct Case {
        const char* name;
        bool ranged, melee, unarmed, meleeWeaponType;
    };
    // Every list is matched exactly. Flamer and Grenade are in no list, while PlayerFlamer is
    // ranged. HandToHand is melee but not unarmed, and only MeleeHead and Shishkebab are melee
    // weapon types. The lowercase melee1H and Gun with a trailing space match nothing.
    const Case cases[] = {
        {"Flamer", false, false, false, false},
        {"PlayerFlamer", true, false, false, false},
        {"RightHandRifleShoot", true, false, false, false},
        {"EnergyGun", true, false, false, false},
        {"Grenade", false, false, false, false},
        {"UnarmedDog", false, true, true, false},
        {"Unarmed", false, true, true, false},
        {"HandToHand", false, true, false, false},
        {"MeleeHead", false, true, false, true},
        {"Shishkebab", false, true, false, true},
        {"melee1H", false, false, false, false},
        {"Gun ", false, false, false, false},
        {"", false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsRangedName(c.name), c.ranged) << c.name;
        EXPECT_EQ(IsMeleeName(c.name), c.melee) << c.name;
        EXPECT_EQ(IsUnarmedName(c.name), c.unarmed) << c.name;
        EXPECT_EQ(IsMeleeWeaponType(c.name), c.meleeWeaponType) << c.name;
    }
}

// Adds one actor with form id 0x7000; Equipped puts an item and its instance data into a numbered
// slot of that actor and hands back the item.
class EquippedWeapon : public WeaponClassification {
protected:
    void* actor = sim::AddActor(game, 0x7000, nullptr);
    void* Equipped(int slot, void* item, void* instance) {
        sim::Equip(game, actor, slot, item, instance);
        return item;
    }
};

TEST_F(EquippedWeapon, TheFirstWeaponSlotHoldingAWeaponDecides) {
    // Slot 32 holds armor and is passed over; of the weapons in slots 37 and 41, slot 37 decides,
    // giving its weapon and its type byte 9.
    Equipped(32, sim::AddArmor(game, 0x7001), Instance(0));
    void* inSlot37 = Equipped(37, Weapon({}), Instance(9));
    Equipped(41, Weapon({}), Instance(10));
    EXPECT_EQ(static_cast<void*>(GetEquippedWeapon(AsActor(actor))), inSlot37);
    EXPECT_EQ(GetEquippedWeaponInstance(AsActor(actor))->weaponType, 9);
}

TEST_F(EquippedWeapon, AWeaponWithoutInstanceDataKeepsItsSlotAndItsOwnInstanceDataStandsIn) {
    // Slot 33 has no instance data, yet its weapon still decides, and GetEquippedWeaponInstance
    // gives null rather than slot 41's data. The weapon's own instanceData then stands in, and
    // once its byte is set to 5 it classifies as Melee2H.
    void* inSlot33 = Equipped(33, Weapon({}), nullptr);
    Equipped(41, Weapon({}), Instance(9));
    EXPECT_EQ(static_cast<void*>(GetEquippedWeapon(AsActor(actor))), inSlot33);
    EXPECT_EQ(GetEquippedWeaponInstance(AsActor(actor)), nullptr);
    sim::SetWeaponType(sim::OwnInstance(inSlot33), 5);
    EXPECT_EQ(ClassifyWeapon(&GetEquippedWeapon(AsActor(actor))->instanceData, GetEquippedWeapon(AsActor(actor))), "Melee2H");
}

TEST_F(EquippedWeapon, OnlyTheWeaponSlotsCountAndTheCastIsFinal) {
    Equipped(34, Weapon({}), Instance(9));  // not a weapon slot
    EXPECT_EQ(GetEquippedWeapon(AsActor(actor)), nullptr);
    // Form type 43 but not of the weapon class: the cast says no, and that stands.
    void* impostor = Equipped(32, sim::AddFormOf(game, 0x7002, sim::form_types::kWeapon, 0), Instance(11));
    ASSERT_NE(impostor, nullptr);
    // Slot 33 holds a real weapon, but the impostor in slot 32 has already decided: no weapon is
    // returned, while slot 32's instance data with byte 11 still is.
    Equipped(33, Weapon({}), Instance(9));
    EXPECT_EQ(GetEquippedWeapon(AsActor(actor)), nullptr);
    EXPECT_EQ(GetEquippedWeaponInstance(AsActor(actor))->weaponType, 11);
}

}  // namespace
