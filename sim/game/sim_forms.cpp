/*
 * Creates forms of given kinds through SimGame::AddForm, giving each the set of class descriptors
 * the simulated run-time cast checks. It also writes keyword arrays at the place each form type
 * keeps them. ClassesOf expands a real class into itself, its listed bases and the form class.
 * KeywordPlaceOf chooses the offsets by reading the form-type byte already in the record, so
 * keywords can only be set after the form exists with its type. Keyword forms are made on demand
 * and then shared through the game's lookup by id.
 */
#include "sim/game/sim_forms.h"

#include <map>

#include "sim/game/layout.h"

namespace sim {
namespace {

constexpr std::size_t kFormTypeAt = 0x1A;
constexpr std::size_t kWeaponKeywordsAt = 0x160;
constexpr std::size_t kWeaponKeywordCountAt = 0x168;
constexpr std::size_t kArmorKeywordsAt = 0x218;
constexpr std::size_t kArmorKeywordCountAt = 0x220;
constexpr std::size_t kKeywordsAt = 0x88;
constexpr std::size_t kKeywordCountAt = 0x90;

struct KeywordPlace {
    std::size_t arrayAt;
    std::size_t countAt;
};

KeywordPlace KeywordPlaceOf(const void* form) {
    // Reads the form-type byte that AddForm wrote at 0x1A.
    switch (GetAt<std::uint8_t>(form, kFormTypeAt)) {
        case form_types::kWeapon: return {kWeaponKeywordsAt, kWeaponKeywordCountAt};
        case form_types::kArmor: return {kArmorKeywordsAt, kArmorKeywordCountAt};
        // Races, consumables and every other type share the offsets 0x88 and 0x90.
        default: return {kKeywordsAt, kKeywordCountAt};
    }
}

void* AddKeyworded(SimGame& game, std::uint32_t formId, std::uint8_t formType, std::uintptr_t realClass,
                   const std::vector<std::uint32_t>& keywordIds) {
    // The form has to exist with its type before SetKeywords, which picks its offsets from that
    // type.
    void* form = AddFormOf(game, formId, formType, realClass);
    SetKeywords(game, form, keywordIds);
    return form;
}

}  // namespace

std::set<std::uintptr_t> ClassesOf(std::uintptr_t realClass) {
    // Every class here derives from the form class; actors through references.
    static const std::map<std::uintptr_t, std::set<std::uintptr_t>> kBases = {
        {types::kReference, {types::kForm}},
        {types::kActor, {types::kReference, types::kForm}},
    };
    // types::kActor yields {kForm, kReference, kActor}; types::kWeapon yields {kForm, kWeapon}; 0
    // yields only {kForm}.
    std::set<std::uintptr_t> classes{types::kForm};
    if (realClass == 0) return classes;
    classes.insert(realClass);
    if (const auto bases = kBases.find(realClass); bases != kBases.end()) classes.insert(bases->second.begin(), bases->second.end());
    return classes;
}

void* AddFormOf(SimGame& game, std::uint32_t formId, std::uint8_t formType, std::uintptr_t realClass) {
    return game.AddForm(formId, formType, ClassesOf(realClass));
}

void* KeywordForm(SimGame& game, std::uint32_t keywordId) {
    // Any form already registered under the id is returned as is, whatever its type, and no
    // keyword is made.
    if (void* known = game.Lookup(keywordId)) return known;
    return AddFormOf(game, keywordId, form_types::kKeyword, 0);
}

void SetKeywords(SimGame& game, void* form, const std::vector<std::uint32_t>& keywordIds) {
    // One spare zeroed entry beyond the ids.
    auto** array = static_cast<void**>(game.NewRecord(sizeof(void*) * (keywordIds.size() + 1)));
    for (std::size_t i = 0; i < keywordIds.size(); ++i) {
        // kNullKeyword gives a null entry instead of a form with id 0.
        array[i] = keywordIds[i] == kNullKeyword ? nullptr : KeywordForm(game, keywordIds[i]);
    }
    // An empty list stores a null pointer with count 0 rather than the spare array.
    SetKeywordArray(form, keywordIds.empty() ? nullptr : array, static_cast<std::uint32_t>(keywordIds.size()));
}

void SetKeywordArray(void* form, const void* array, std::uint32_t count) {
    const KeywordPlace place = KeywordPlaceOf(form);
    PutAt(form, place.arrayAt, array);
    PutAt(form, place.countAt, count);
}

void* AddWeapon(SimGame& game, std::uint32_t formId, const std::vector<std::uint32_t>& keywordIds) {
    return AddKeyworded(game, formId, form_types::kWeapon, types::kWeapon, keywordIds);
}

void* AddArmor(SimGame& game, std::uint32_t formId, const std::vector<std::uint32_t>& keywordIds) {
    return AddKeyworded(game, formId, form_types::kArmor, types::kArmor, keywordIds);
}

void* AddRace(SimGame& game, std::uint32_t formId, const std::vector<std::uint32_t>& keywordIds) {
    // Class 0, so a race casts only as a form.
    return AddKeyworded(game, formId, form_types::kRace, 0, keywordIds);
}

void* AddConsumable(SimGame& game, std::uint32_t formId, const std::vector<std::uint32_t>& keywordIds) {
    return AddKeyworded(game, formId, form_types::kConsumable, types::kConsumable, keywordIds);
}

}  // namespace sim
