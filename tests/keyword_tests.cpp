/*
 * Checks three keyword tests against forms of four kinds built by sim helpers: weapons with
 * WeaponHasKeyword, armour with ArmorHasKeyword, and races and consumables with FormHasKeyword.
 * Each form gets a fresh id and a keyword array. The tests expect a match only through the kind's
 * own test, a scan that passes over null entries to the end of the array, and false without any
 * read for a null form, a zero count or a null array.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/keywords.h"
#include "sim/game/sim_forms.h"
#include "support/game_test.h"

namespace {

using namespace F4VR_Quiverna;

constexpr std::uint32_t kWanted = 0x4A0A1;
// Never searched for; it only fills arrays beside kWanted.
constexpr std::uint32_t kOther = 0x92A86;

using KeywordTest = bool (*)(const host::TESForm*, std::uint32_t);
using MakeForm = void* (*)(sim::SimGame&, std::uint32_t, const std::vector<std::uint32_t>&);

struct Kind {
    const char* name;
    MakeForm make;
    KeywordTest ownTest;
};

const Kind kKinds[] = {
    {"weapon", sim::AddWeapon, WeaponHasKeyword},
    {"armour", sim::AddArmor, ArmorHasKeyword},
    {"race", sim::AddRace, FormHasKeyword},
    {"consumable", sim::AddConsumable, FormHasKeyword},
};

const host::TESForm* AsForm(void* form) { return static_cast<const host::TESForm*>(form); }

class Keywords : public testing_support::GameTest {};

TEST_F(Keywords, EachKindIsReadOnlyAtItsOwnPlace) {
    std::uint32_t formId = 0x1000;
    for (const Kind& kind : kKinds) {
        const host::TESForm* form = AsForm(kind.make(game, ++formId, {kOther, kWanted}));
        for (const KeywordTest test : {WeaponHasKeyword, ArmorHasKeyword, FormHasKeyword}) {
            // Function pointers are compared, so for races and consumables only FormHasKeyword
            // must report true, and likewise one test for each other kind.
            EXPECT_EQ(test(form, kWanted), test == kind.ownTest) << kind.name;
        }
    }
}

TEST_F(Keywords, ArraysAreReadAsTheyAreFound) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> keywords;
        bool expected;
    };
    const Case cases[] = {
        {"the only keyword", {kWanted}, true},
        {"the last of several", {kOther, 0x1, 0x2, kWanted}, true},
        {"null entries are passed over", {sim::kNullKeyword, kOther, sim::kNullKeyword, kWanted}, true},
        {"only null entries", {sim::kNullKeyword, sim::kNullKeyword}, false},
        {"other keywords only", {kOther, 0x4A0A2}, false},
        {"no keywords", {}, false},
    };
    std::uint32_t formId = 0x2000;
    for (const Kind& kind : kKinds) {
        for (const Case& c : cases) {
            const host::TESForm* form = AsForm(kind.make(game, ++formId, c.keywords));
            EXPECT_EQ(kind.ownTest(form, kWanted), c.expected) << kind.name << ": " << c.what;
        }
    }
}

TEST_F(Keywords, NeitherANullFormNorAnArrayThatIsNotThereIsRead) {
    // Any read through these pointers would crash the test.
    const auto* unreadable = reinterpret_cast<const void*>(std::uintptr_t{0x10});
    std::uint32_t formId = 0x3000;
    for (const Kind& kind : kKinds) {
        EXPECT_FALSE(kind.ownTest(nullptr, kWanted)) << kind.name;

        void* countZero = kind.make(game, ++formId, {});
        // A zero count must stop the read before the pointer is touched.
        sim::SetKeywordArray(countZero, unreadable, 0);
        EXPECT_FALSE(kind.ownTest(AsForm(countZero), kWanted)) << kind.name;

        void* noArray = kind.make(game, ++formId, {});
        // A null array must not be read, even with a count of 3.
        sim::SetKeywordArray(noArray, nullptr, 3);
        EXPECT_FALSE(kind.ownTest(AsForm(noArray), kWanted)) << kind.name;
    }
}

}  // namespace
