/*
 * Tests the equip event sink registered on the game's equip source. For each of the player's
 * equips it writes a TESEquipEvent line with the form id in lowercase hex, the flag, unk0C and the
 * pad. A power armour piece then plays EnterPowerArmor and marks the player as in power armour. A
 * consumable plays Drinking, Eating or Healing according to its keywords. Unequips, other actors,
 * null events and a player without 3D leave no line, and the pad is shown as text bounded by its
 * four bytes, with control bytes escaped.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/equip_sink.h"
#include "game/power_armor.h"
#include "host/item_event_sources.h"
#include "support/game_test.h"
#include "support/movement_scene.h"
#include "support/plays.h"
#include "support/weapon_scene.h"

namespace {

using namespace F4VR_Quiverna;
using testing::ElementsAre;
using testing::IsEmpty;

class EquipSinkTest : public testing_support::GameTest {
protected:
    // Registering the handler on the source is what lets Dispatch reach it in every test.
    EquipSinkTest() {
        player = game.CreatePlayer(true);
        host::RegisterEventSink(GetEquipEventSource(), &g_equipEventHandler);
    }

    // Dispatch must report exactly one answering sink, and its result must be 0.
    void Raise(const void* event) { EXPECT_THAT(game.EquipSource().Dispatch(event), ElementsAre(0u)); }
    void PutOn(std::uint32_t formId) { Raise(testing_support::EquipEvent(game, player, formId)); }
    void TakeOff(std::uint32_t formId) { Raise(testing_support::EquipEvent(game, player, formId, false)); }

    // Filters the log down to the names of the effects that were played.
    std::vector<std::string> Played() const { return testing_support::PlayedEffects(Log()); }

    void* player;
};

// Either power armour keyword counts. Here the effect plays on every equip, even the second equip
// of a piece that is already on.
TEST_F(EquipSinkTest, APowerArmourPieceOfEitherKeywordPlaysOnEveryEquipAndMarksThePlayerInIt) {
    sim::AddArmor(game, 0x000A0001, {0x1234, sim::keywords::kPowerArmor});
    sim::AddArmor(game, 0x000A0002, {sim::keywords::kOtherPowerArmor});
    PutOn(0x000A0001);
    EXPECT_TRUE(g_inPowerArmor);
    EXPECT_TRUE(g_powerArmorKnown);

    // Clearing the state first shows that the next equip sets it again.
    StorePowerArmorState(false);  // stepped out since
    PutOn(0x000A0002);
    PutOn(0x000A0002);
    EXPECT_TRUE(g_inPowerArmor);
    EXPECT_THAT(Played(), ElementsAre("EnterPowerArmor", "EnterPowerArmor", "EnterPowerArmor"));
    EXPECT_EQ(Log().front(), "TESEquipEvent FormId:a0001 equip:true unk0C:0 pad10:");
}

// An unequip writes no line at all. Other armour, a weapon and an unknown form write the event
// line but play nothing and leave the power armour state unknown.
TEST_F(EquipSinkTest, TakingThingsOffAndOtherArmourPlayNothing) {
    sim::AddArmor(game, 0x000A0001, {sim::keywords::kPowerArmor});
    sim::AddArmor(game, 0x0001EED7, {0x6BE70});
    TakeOff(0x000A0001);
    EXPECT_THAT(Log(), IsEmpty());
    PutOn(0x0001EED7);
    sim::AddWeapon(game, 0x0004822B, {sim::keywords::kPistol});
    PutOn(0x0004822B);
    PutOn(0x00BADF00);  // no such form
    EXPECT_THAT(Log(), ElementsAre("TESEquipEvent FormId:1eed7 equip:true unk0C:0 pad10:",
                                   "TESEquipEvent FormId:4822b equip:true unk0C:0 pad10:",
                                   "TESEquipEvent FormId:badf00 equip:true unk0C:0 pad10:"));
    EXPECT_FALSE(g_powerArmorKnown);
}

TEST_F(EquipSinkTest, ConsumablesPlayDrinkingEatingOrHealing) {
    sim::AddConsumable(game, 0x0004D6A0, {sim::keywords::kDrink});           // a drink
    sim::AddConsumable(game, 0x0004D6A1, {sim::keywords::kFood});            // a meal
    sim::AddConsumable(game, 0x00023736, {sim::keywords::kChem});            // a stimpak
    // An item without any of the tested keywords plays Healing.
    sim::AddConsumable(game, 0x00023737, {});                                // nothing of the table
    sim::AddConsumable(game, 0x00023738, {sim::keywords::kFood, 0x249F9D});  // a food and a drink keyword: the drink's is tested first
    for (std::uint32_t item : {0x0004D6A0u, 0x0004D6A1u, 0x00023736u, 0x00023737u, 0x00023738u}) PutOn(item);
    EXPECT_THAT(Played(), ElementsAre("Drinking", "Eating", "Healing", "Healing", "Drinking"));
}

// Another actor, a null actor, a null event and a player without loaded 3D all leave no line and
// no power armour state.
TEST_F(EquipSinkTest, OthersAndAPlayerWithoutThreeDAreIgnoredWithoutALine) {
    sim::AddArmor(game, 0x000A0001, {sim::keywords::kPowerArmor});
    void* companion = sim::AddActor(game, 0x0001A4B2, nullptr);
    Raise(testing_support::EquipEvent(game, companion, 0x000A0001));
    Raise(testing_support::EquipEvent(game, nullptr, 0x000A0001));
    Raise(nullptr);
    game.SetPlayer3DLoaded(false);
    PutOn(0x000A0001);
    EXPECT_THAT(Log(), IsEmpty());
    EXPECT_FALSE(g_powerArmorKnown);
}

// The pad is printed up to its first NUL or all four bytes, whichever comes first, and conversions
// in it are written as plain text.
TEST_F(EquipSinkTest, TheLineShowsThePadAsTextOfAtMostItsFourBytes) {
    struct Case {
        std::array<char, 4> pad;
        const char* shown;
    };
    const Case cases[] = {
        {{'A', 'B', 'C', 'D'}, "ABCD"},  // the equip flag follows straight on: never part of the text
        {{'A', 'B', '\0', 'D'}, "AB"},
        {{'\0', 'B', 'C', 'D'}, ""},
        {{'%', 's', '%', 'n'}, "%s%n"},
    };
    for (const Case& c : cases) {
        sim::EquipEventFields fields;
        fields.actor = player;
        fields.itemFormId = 0x0001F4AB;
        fields.unk0C = 0x2A;
        fields.pad10 = c.pad;
        Raise(sim::MakeEquipEvent(game, fields));
    }
    const std::string prefix = "TESEquipEvent FormId:1f4ab equip:true unk0C:2a pad10:";
    EXPECT_THAT(Log(), ElementsAre(prefix + "ABCD", prefix + "AB", prefix, prefix + "%s%n"));
}

// Newline, carriage return, tab and other control bytes become \x plus two uppercase hex digits,
// so each event stays on one line.
TEST_F(EquipSinkTest, ControlBytesOfThePadAreEscapedSoThatTheLineStaysOne) {
    const std::array<char, 4> pads[] = {
        {'A', '\n', 'B', '\r'},
        {'\x01', '\x1F', '\x7F', '\t'},
        {'\xC3', '\xA9', '~', ' '},  // printable bytes, and those past 0x7F, stay as they are
    };
    for (const auto& pad : pads) {
        sim::EquipEventFields fields;
        fields.actor = player;
        fields.itemFormId = 0x0001F4AB;
        fields.unk0C = 0x2A;
        fields.pad10 = pad;
        Raise(sim::MakeEquipEvent(game, fields));
    }
    const std::string prefix = "TESEquipEvent FormId:1f4ab equip:true unk0C:2a pad10:";
    EXPECT_THAT(Log(), ElementsAre(prefix + "A\\x0AB\\x0D", prefix + "\\x01\\x1F\\x7F\\x09", prefix + "\xC3\xA9~ "));
}

}  // namespace
