// Game records are read as they are found: null pointers, counts of 0, arrays with null
// entries or none at all. Each classifier gives its quiet answer and nothing crashes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "game/actor_values.h"
#include "game/creature_classification.h"
#include "game/damage_classification.h"
#include "game/keywords.h"
#include "game/weapon_classification.h"
#include "support/game_scene.h"
#include "support/game_test.h"

namespace {

using namespace F4VR_Quiverna;
using testing_support::As;
using testing_support::AsActor;
using testing_support::AsInstance;
using testing_support::AsWeapon;

// Any read through this pointer crashes the test.
const void* const kUnreadable = reinterpret_cast<const void*>(std::uintptr_t{0x10});

// Turns a classifier's bool or pointer result into text, so that every row of the table compares
// one std::string with its expected answer; a pointer is reported only as null or not, never by
// its value.
std::string Answer(bool value) { return value ? "true" : "false"; }
std::string Answer(const void* pointer) { return pointer != nullptr ? "a record" : "null"; }

// Builds malformed records in the simulated game that GameTest owns; each helper returns an
// untyped pointer that a case later reads as the right record type through As, AsActor, AsWeapon
// or AsInstance.
class BadInput : public testing_support::GameTest {
protected:
    // Every id in kActorValueIds is added to the game before InitActorValues is called, so the
    // actor values exist before any classifier runs.
    BadInput() {
        for (const std::uint32_t id : testing_support::kActorValueIds) sim::AddActorValue(game, id);
        InitActorValues();
    }

    // Pre-increments, so the first record built gets 0x60001 and each later one a fresh id; no two
    // records of one test share an id.
    std::uint32_t NextId() { return ++nextFormId; }

    // A record of each kind whose lists claim entries but have no array.
    void* WeaponWithoutKeywordArray() {
        void* weapon = sim::AddWeapon(game, NextId());
        // Count 4 over a null array: a classifier that trusted the count alone would read through
        // null.
        sim::SetKeywordArray(weapon, nullptr, 4);
        return weapon;
    }
    void* RaceWithUnreadableEmptyArray() {
        void* race = sim::AddRace(game, NextId());
        // Count 0 over a pointer that crashes when read, so the case passes only if a count of 0
        // stops the read before the array is touched.
        sim::SetKeywordArray(race, kUnreadable, 0);
        return race;
    }
    template <class Make>
    void* WithoutEffectItemArray(Make make) {
        void* item = make(game, NextId(), std::vector<void*>{});
        sim::SetEffectItemArray(item, nullptr, 3);
        return item;
    }
    // Takes an item already built, because AddEnchantment is called here with only the game and an
    // id, which the template's call form does not match.
    void* WithUnreadableEmptyEffectItems(void* item) {
        sim::SetEffectItemArray(item, kUnreadable, 0);
        return item;
    }
    // Each call makes a fresh instance; its enchantment list holds the given entries, so null
    // entries and an empty list are the two cases WeaponDamageTypeName must survive.
    void* InstanceWithEnchantments(const std::vector<void*>& enchantments) {
        void* instance = sim::AddWeaponInstance(game, 9);
        sim::SetInstanceEnchantments(game, instance, enchantments);
        return instance;
    }
    void* ActorWithEmptySlots() {
        // No race; every listed slot gets a null item with a real instance, so a getter that
        // returned the instance without checking the item would answer "a record" instead of null.
        void* actor = sim::AddActor(game, NextId(), nullptr);
        // Each weapon slot without an item, but with instance data that must not be taken.
        for (const int slot : {32, 33, 37, 41}) sim::Equip(game, actor, slot, nullptr, sim::AddWeaponInstance(game, 9));
        return actor;
    }

    std::uint32_t nextFormId = 0x60000;
};

// Each case is a named lambda returning a string, so one loop checks them all and a mismatch is
// reported with its `what`; a crash instead ends the whole test.
TEST_F(BadInput, EveryClassifierGivesItsQuietAnswer) {
    struct Case {
        const char* what;
        std::function<std::string()> call;
        const char* expected;
    };
    // The records are all built before the table, because the lambdas capture them by reference;
    // racelessActor and actorWithoutItems are built alike but serve different cases.
    void* noKeywordArray = WeaponWithoutKeywordArray();
    void* emptyRace = RaceWithUnreadableEmptyArray();
    void* racelessActor = sim::AddActor(game, NextId(), nullptr);
    void* actorOfEmptyRace = sim::AddActor(game, NextId(), emptyRace);
    void* actorWithoutItems = sim::AddActor(game, NextId(), nullptr);
    void* actorWithEmptySlots = ActorWithEmptySlots();
    // Two null entries in a real list, unlike noArraySpell, whose count of 3 has no array behind
    // it.
    void* nullItemsSpell = sim::AddSpell(game, NextId(), {nullptr, nullptr});
    void* noArraySpell = WithoutEffectItemArray(sim::AddSpell);
    void* noArrayEnchantment = WithoutEffectItemArray(sim::AddEnchantment);
    // The enchantment of count 0 over an unreadable array is reused inside
    // explosionOfEmptyEnchantment, so the explosion case reaches the same empty list one level
    // deeper.
    void* emptyEnchantment = WithUnreadableEmptyEffectItems(sim::AddEnchantment(game, NextId()));
    void* effectWithoutValue = sim::AddMagicEffect(game, NextId(), sim::kDamagingEffect, nullptr);
    void* bareExplosion = sim::AddExplosion(game, NextId());
    void* explosionOfEmptyEnchantment = sim::AddExplosion(game, NextId(), emptyEnchantment);
    void* instanceOfNullEnchantments = InstanceWithEnchantments({nullptr, nullptr});
    void* instanceOfNoEnchantments = InstanceWithEnchantments({});

    // Most rows expect a quiet answer (false, null, NoWeapon, NoFeedback, Unarmed);
    // IsCreatureActor of an actor whose race has no keywords is the one that expects true.
    const Case cases[] = {
        {"ClassifyWeapon of nothing", [] { return ClassifyWeapon(nullptr, nullptr); }, "NoWeapon"},
        {"ClassifyWeapon, keywords without an array", [&] { return ClassifyWeapon(nullptr, AsWeapon(noKeywordArray)); },
         "NoWeapon"},
        {"FireEffectName of no type", [] { return FireEffectName("NoWeapon"); }, "NoFeedback"},
        {"ReloadEffectName without a weapon", [] { return ReloadEffectName(nullptr, "Rifle"); }, "NoFeedback"},
        {"KickbackEffectName without a weapon", [] { return KickbackEffectName(nullptr); }, "NoFeedback"},
        {"KickbackEffectName, no keywords, no linked form", [&] { return KickbackEffectName(AsWeapon(noKeywordArray)); },
         "NoFeedback"},
        {"WeaponHasKeyword of nothing", [] { return Answer(WeaponHasKeyword(nullptr, 0x4A0A1)); }, "false"},
        {"ArmorHasKeyword of nothing", [] { return Answer(ArmorHasKeyword(nullptr, 0x4A0A1)); }, "false"},
        {"FormHasKeyword of nothing", [] { return Answer(FormHasKeyword(nullptr, 0x4A0A1)); }, "false"},
        {"FormHasKeyword, count 0", [&] { return Answer(FormHasKeyword(testing_support::AsForm(emptyRace), 0x13795)); },
         "false"},
        {"GetEquippedWeapon of nobody", [] { return Answer(GetEquippedWeapon(nullptr)); }, "null"},
        {"GetEquippedWeapon without equipped items", [&] { return Answer(GetEquippedWeapon(AsActor(actorWithoutItems))); },
         "null"},
        {"GetEquippedWeapon of empty slots", [&] { return Answer(GetEquippedWeapon(AsActor(actorWithEmptySlots))); }, "null"},
        {"GetEquippedWeaponInstance of nobody", [] { return Answer(GetEquippedWeaponInstance(nullptr)); }, "null"},
        {"GetEquippedWeaponInstance of empty slots",
         [&] { return Answer(GetEquippedWeaponInstance(AsActor(actorWithEmptySlots))); }, "null"},
        {"IsCreatureActor of nobody", [] { return Answer(IsCreatureActor(nullptr)); }, "false"},
        {"IsCreatureActor without a race", [&] { return Answer(IsCreatureActor(AsActor(racelessActor))); }, "false"},
        {"IsCreatureActor, race of no keywords", [&] { return Answer(IsCreatureActor(AsActor(actorOfEmptyRace))); }, "true"},
        {"CreatureUnarmedName of nobody", [] { return CreatureUnarmedName(nullptr); }, "Unarmed"},
        {"CreatureUnarmedName, race of no keywords", [&] { return CreatureUnarmedName(AsActor(actorOfEmptyRace)); }, "Unarmed"},
        {"MagicEffectEnvironmentalName of nothing", [] { return MagicEffectEnvironmentalName(nullptr); }, "NoFeedback"},
        {"MagicEffectEnvironmentalName, no actor value",
         [&] { return MagicEffectEnvironmentalName(As<host::EffectSetting>(effectWithoutValue)); }, "NoFeedback"},
        {"EnchantmentDamageTypeName of nothing", [] { return EnchantmentDamageTypeName(nullptr); }, "NoFeedback"},
        {"EnchantmentDamageTypeName, items without an array",
         [&] { return EnchantmentDamageTypeName(As<host::EnchantmentItem>(noArrayEnchantment)); }, "NoFeedback"},
        {"EnchantmentDamageTypeName, count 0",
         [&] { return EnchantmentDamageTypeName(As<host::EnchantmentItem>(emptyEnchantment)); }, "NoFeedback"},
        {"WeaponDamageTypeName of nothing", [] { return WeaponDamageTypeName(nullptr, nullptr); }, "NoFeedback"},
        {"WeaponDamageTypeName, null enchantments",
         [&] { return WeaponDamageTypeName(AsInstance(instanceOfNullEnchantments), nullptr); }, "NoFeedback"},
        {"WeaponDamageTypeName, an empty list",
         [&] { return WeaponDamageTypeName(AsInstance(instanceOfNoEnchantments), AsWeapon(noKeywordArray)); }, "NoFeedback"},
        {"SpellEnvironmentalName of nothing", [] { return SpellEnvironmentalName(nullptr); }, "NoFeedback"},
        {"SpellEnvironmentalName, null effect items",
         [&] { return SpellEnvironmentalName(As<host::SpellItem>(nullItemsSpell)); }, "NoFeedback"},
        {"SpellEnvironmentalName, items without an array",
         [&] { return SpellEnvironmentalName(As<host::SpellItem>(noArraySpell)); }, "NoFeedback"},
        {"SpellDamageTypeName of nothing", [] { return SpellDamageTypeName(nullptr); }, "NoFeedback"},
        {"SpellDamageTypeName, null effect items", [&] { return SpellDamageTypeName(As<host::SpellItem>(nullItemsSpell)); },
         "NoFeedback"},
        {"ExplosionEnvironmentalName of nothing", [] { return ExplosionEnvironmentalName(nullptr); }, "NoFeedback"},
        {"ExplosionEnvironmentalName, nothing inside",
         [&] { return ExplosionEnvironmentalName(As<host::BGSExplosion>(bareExplosion)); }, "NoFeedback"},
        {"ExplosionEnvironmentalName, an enchantment of no items",
         [&] { return ExplosionEnvironmentalName(As<host::BGSExplosion>(explosionOfEmptyEnchantment)); }, "NoFeedback"},
    };
    // EXPECT rather than ASSERT, so every case runs and each mismatch is reported on its own.
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
}

}  // namespace
