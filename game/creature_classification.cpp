#include "game/creature_classification.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "game/keywords.h"
#include "game/shared_names.h"
#include "host/debug_log.h"
#include "host/form_records.h"
#include "host/known_forms.h"

namespace F4VR_Quiverna {
namespace {

// A race with either keyword is no creature.
constexpr std::uint32_t kNoCreatureKeywords[] = {0x13794, 0x2CB72};

// Rows in order; within a row the ids in order, unused places 0.
struct CreatureRow {
    std::array<std::uint32_t, 3> keywordIds;  // of the race
    std::string_view name;
};

constexpr CreatureRow kCreatureRows[] = {
    {{0x6D7B6, 0x14F6A5}, "UnarmedSuperMutant"},
    {{0x21AD0, 0x2CB97}, "UnarmedDog"},
    {{0x2CB70}, "UnarmedMolerat"},
    {{0x317AA}, "UnarmedDeathclaw"},
    {{0x2CB71, 0x108178, 0xE58C7}, "UnarmedMirelurk"},
    {{0x636DE}, "UnarmedRadScorpion"},
    {{0xEAFB7, 0x6B4F2}, "UnarmedFeralGhoul"},
    {{0x90E55}, "UnarmedRadStag"},
    {{0x2CB73, 0x10C3CE}, "UnarmedRobot"},
    {{0x2866C}, "UnarmedBug"},
    {{0x13798}, "UnarmedAnimal"},
    {{0x13795}, "UnarmedCreature"},
};

// The actor's race as a form, or null with the log line.
const host::TESForm* RaceOf(const host::Actor* actor) {
    const host::TESForm* race = actor != nullptr ? host::AsForm(actor->race) : nullptr;
    if (race == nullptr) debug_log::Message("Cannot find actor race.");
    return race;
}

}  // namespace

bool IsCreatureActor(const host::Actor* actor) {
    const host::TESForm* race = RaceOf(actor);
    if (race == nullptr || actor->form.formID == host::kPlayerFormId) return false;
    for (const std::uint32_t keywordId : kNoCreatureKeywords) {
        if (FormHasKeyword(race, keywordId)) return false;
    }
    return true;
}

std::string CreatureUnarmedName(const host::Actor* actor) {
    const host::TESForm* race = RaceOf(actor);
    if (race == nullptr) return std::string(kUnarmed);
    const CreatureRow* row = FirstRowCarried(kCreatureRows, race, FormHasKeyword);
    return std::string(row != nullptr ? row->name : kUnarmed);
}

}  // namespace F4VR_Quiverna
