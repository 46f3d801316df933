/*
 * Checks InitActorValues, which fills g_actorValues with the game's actor value records, and the
 * functions that name a damage's kind for magic effects, spells, enchantments, weapons and
 * explosions. An effect has a kind only when it carries kDamagingEffect and its actor value is one
 * of the table's records. The first such item of a spell or enchantment decides. Form ids listed
 * in fixed tables override a spell's or explosion's contents. A spell's environmental lookup logs
 * kNotFound when no kind is found, and gives EnvironmentalOther rather than NoFeedback when some
 * damaging effect was present.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <string>
#include <vector>

#include "game/actor_values.h"
#include "game/damage_classification.h"
#include "support/game_scene.h"
#include "support/game_test.h"

namespace {

using namespace F4VR_Quiverna;
using namespace testing_support::actor_value;
using testing_support::As;
using testing_support::AsInstance;
using testing_support::AsWeapon;

// Written once by a spell's environmental lookup that finds no kind; the damage-type lookups write
// nothing.
constexpr const char* kNotFound = "Couldn't find the damage effect applied";

class ActorValueTable : public testing_support::GameTest {};

TEST_F(ActorValueTable, EachEntryIsTheGamesRecordOrNullWhenTheGameHasNone) {
    for (const std::uint32_t id : testing_support::kActorValueIds) {
        // Leaves radiationFirst and the left arm's id without an actor value record, so their
        // entries must come out null.
        if (id != kRadiationFirst && id != 0x36E) sim::AddActorValue(game, id);
    }
    // A weapon under that id makes the lookup find a form of the wrong class; the entry stays null
    // and nothing is logged.
    sim::AddWeapon(game, 0x36E);  // a form of another class under a limb's id: the cast fails
    InitActorValues();

    const ActorValues& values = g_actorValues;
    // Entries are compared by address with the game's form for the id.
    const auto is = [&](const host::ActorValueInfo* entry, std::uint32_t id) {
        return static_cast<const void*>(entry) == game.Lookup(id);
    };
    EXPECT_TRUE(is(values.health, kHealth));
    EXPECT_TRUE(is(values.headCondition, 0x36C));
    EXPECT_TRUE(is(values.torsoCondition, 0x36D));
    EXPECT_EQ(values.leftArmCondition, nullptr);
    EXPECT_TRUE(is(values.rightArmCondition, 0x36F));
    EXPECT_TRUE(is(values.leftLegCondition, 0x370));
    EXPECT_TRUE(is(values.rightLegCondition, 0x371));
    EXPECT_TRUE(is(values.brainCondition, 0x372));
    EXPECT_TRUE(is(values.poison, kPoison));
    EXPECT_TRUE(is(values.fire, kFire));
    EXPECT_TRUE(is(values.electric, kElectric));
    EXPECT_TRUE(is(values.frost, kFrost));
    EXPECT_TRUE(is(values.magic, kMagic));
    EXPECT_EQ(values.radiationFirst, nullptr);
    EXPECT_TRUE(is(values.radiationSecond, kRadiationSecond));
    EXPECT_TRUE(is(values.energy, kEnergy));
    EXPECT_TRUE(Log().empty());
}

// The game knows every actor value; an effect "of" an actor value names its record.
class DamageClassification : public testing_support::GameTest {
protected:
    // Every record must exist before InitActorValues runs, since the table is read then;
    // DamageWithoutFire shows that a later record is not picked up.
    DamageClassification() {
        for (const std::uint32_t id : testing_support::kActorValueIds) sim::AddActorValue(game, id);
        InitActorValues();
    }

    // Flags default to kDamagingEffect; the tests pass 0 or 0x2 for an effect that must be
    // skipped.
    void* EffectOf(std::uint32_t actorValueId, std::uint32_t flags = sim::kDamagingEffect) {
        return sim::AddMagicEffect(game, ++nextFormId, flags, game.Lookup(actorValueId));
    }
    // A formId of 0 takes the next fresh id; a listed id turns the spell into one the tables name.
    void* Spell(const std::vector<void*>& effects, std::uint32_t formId = 0) {
        return sim::AddSpell(game, formId != 0 ? formId : ++nextFormId, effects);
    }
    void* Enchantment(const std::vector<void*>& effects) { return sim::AddEnchantment(game, ++nextFormId, effects); }
    // Either argument may be null, nested may be any form, and formId works as in Spell.
    void* Explosion(void* enchantment = nullptr, void* nested = nullptr, std::uint32_t formId = 0) {
        return sim::AddExplosion(game, formId != 0 ? formId : ++nextFormId, enchantment, nested);
    }

    static const host::SpellItem* AsSpell(const void* spell) { return As<host::SpellItem>(spell); }
    static const host::BGSExplosion* AsExplosion(const void* explosion) { return As<host::BGSExplosion>(explosion); }

    std::uint32_t nextFormId = 0x10000;
};

TEST_F(DamageClassification, TheKindIsTheActorValueAFlaggedEffectNames) {
    struct Case {
        std::uint32_t actorValue;
        const char* environmental;
        const char* damageType;
    };
    const Case cases[] = {
        {kFire, "EnvironmentalFire", "FireDamage"},
        {kEnergy, "EnvironmentalEnergy", "EnergyDamage"},
        {kElectric, "EnvironmentalElectric", "ElectricDamage"},
        {kFrost, "EnvironmentalFrost", "FrostDamage"},
        {kPoison, "EnvironmentalPoison", "PoisonDamage"},
        {kRadiationSecond, "EnvironmentalRadiation", "RadiationDamage"},
        {kRadiationFirst, "EnvironmentalRadiation", "RadiationDamage"},
        {kMagic, "EnvironmentalMagic", "MagicDamage"},
        {kHealth, "NoFeedback", "NoFeedback"},
    };
    for (const Case& c : cases) {
        void* effect = EffectOf(c.actorValue);
        // The same effect is named three ways: alone, inside an enchantment and inside a spell.
        // Both radiation values give the same names, and health, though flagged, has no kind.
        EXPECT_EQ(MagicEffectEnvironmentalName(As<host::EffectSetting>(effect)), c.environmental);
        EXPECT_EQ(EnchantmentDamageTypeName(As<host::EnchantmentItem>(Enchantment({effect}))), c.damageType);
        EXPECT_EQ(SpellDamageTypeName(AsSpell(Spell({effect}))), c.damageType);
    }
    // Without the flag an effect is passed over, whatever it names.
    EXPECT_EQ(MagicEffectEnvironmentalName(As<host::EffectSetting>(EffectOf(kFire, 0x2))), "NoFeedback");
}

TEST_F(DamageClassification, TheFirstEffectItemWithAKindDecides) {
    void* unflaggedFire = EffectOf(kFire, 0);
    void* health = EffectOf(kHealth);
    void* frost = EffectOf(kFrost);
    void* poison = EffectOf(kPoison);
    // Walking the list: the null item and the unflagged fire are skipped, health is flagged but
    // has no kind, so frost decides and poison is never reached. Finding a kind logs nothing.
    const auto* spell = AsSpell(Spell({nullptr, unflaggedFire, health, frost, poison}));
    EXPECT_EQ(SpellEnvironmentalName(spell), "EnvironmentalFrost");
    EXPECT_EQ(SpellDamageTypeName(spell), "FrostDamage");
    EXPECT_TRUE(Log().empty());
}

TEST_F(DamageClassification, ListedSpellsAreNamedByTheTableWhateverTheyHold) {
    void* frost = EffectOf(kFrost);
    // The spell holds frost, but its form id is listed as fire, so the table wins.
    const auto* fireSpell = AsSpell(Spell({frost}, 0x1478EC));
    EXPECT_EQ(SpellEnvironmentalName(fireSpell), "EnvironmentalFire");
    EXPECT_EQ(SpellDamageTypeName(fireSpell), "FireDamage");
    const auto* flash = AsSpell(Spell({frost}, 0x1F1022));
    EXPECT_EQ(SpellEnvironmentalName(flash), "FlashForward");
    EXPECT_EQ(SpellDamageTypeName(flash), "FlashForward");
}

// The spells and explosions the plugin names by their form ids: written out here rather
// than read from its tables, so that a mistyped id there shows.
TEST_F(DamageClassification, EveryListedSpellAndExplosionHasItsNames) {
    struct ListedSpell {
        std::uint32_t formId;
        const char* environmental;
        const char* damageType;
    };
    const ListedSpell spells[] = {
        {0x1478EC, "EnvironmentalFire", "FireDamage"},     {0x1478ED, "EnvironmentalFrost", "FrostDamage"},
        {0x731B2, "EnvironmentalEnergy", "EnergyDamage"},  {0x1E4506, "EnvironmentalEnergy", "EnergyDamage"},
        {0x1C6BCA, "EnvironmentalPoison", "PoisonDamage"}, {0x139F8C, "EnvironmentalMagic", "MagicDamage"},
        {0x62BDC, "FlashForward", "FlashForward"},         {0x62BDB, "FlashForward", "FlashForward"},
        {0x1E5601, "FlashForward", "FlashForward"},        {0x1F1022, "FlashForward", "FlashForward"},
    };
    // Each holds an effect of another kind, which the table's name overrides.
    void* electric = EffectOf(kElectric);
    // Every listed spell holds one electric effect, so any name other than electric's must have
    // come from the table.
    for (const ListedSpell& listed : spells) {
        const auto* spell = AsSpell(Spell({electric}, listed.formId));
        EXPECT_EQ(SpellEnvironmentalName(spell), listed.environmental) << std::hex << listed.formId;
        EXPECT_EQ(SpellDamageTypeName(spell), listed.damageType) << std::hex << listed.formId;
    }
    void* fire = Enchantment({EffectOf(kFire)});
    // Listed explosion ids give FlashForward even with a fire enchantment attached.
    for (const std::uint32_t id : {0x15FF5E, 0x1E55DA, 0x1E55D8, 0x16FC23, 0x165597, 0x1E55D7}) {
        EXPECT_EQ(ExplosionEnvironmentalName(AsExplosion(Explosion(fire, nullptr, id))), "FlashForward") << std::hex << id;
    }
}

TEST_F(DamageClassification, ADamagingSpellOfNoKnownKindIsEnvironmentalOther) {
    struct Case {
        const char* what;
        std::vector<void*> effects;
        const char* environmental;
    };
    // A flagged effect with no kind, or with no actor value at all, counts as damaging of an
    // unknown kind; unflagged or absent effects do not.
    const Case cases[] = {
        {"a flagged effect outside the table", {EffectOf(kHealth)}, "EnvironmentalOther"},
        {"a flagged effect naming no actor value", {sim::AddMagicEffect(game, 0x20001, sim::kDamagingEffect, nullptr)},
         "EnvironmentalOther"},
        {"only unflagged effects", {EffectOf(kFire, 0)}, "NoFeedback"},
        {"no effect items", {}, "NoFeedback"},
    };
    for (const Case& c : cases) {
        const auto* spell = AsSpell(Spell(c.effects));
        // Log growth is measured per case: the environmental lookup adds exactly one kNotFound
        // line, even when it returns NoFeedback, and the damage-type lookup adds none.
        const auto before = Log().size();
        EXPECT_EQ(SpellEnvironmentalName(spell), c.environmental) << c.what;
        EXPECT_EQ(Log().size(), before + 1) << c.what;
        EXPECT_EQ(Log().back(), kNotFound) << c.what;
        EXPECT_EQ(SpellDamageTypeName(spell), "NoFeedback") << c.what;
        EXPECT_EQ(Log().size(), before + 1) << c.what << ": the damage type writes no line";
    }
}

TEST_F(DamageClassification, AWeaponsInstanceEnchantmentsComeBeforeItsOwn) {
    void* weapon = sim::AddWeapon(game, 0x30001);
    sim::SetWeaponEnchantment(weapon, Enchantment({EffectOf(kFire)}));
    void* instance = sim::AddWeaponInstance(game, 9);

    // Instance enchantments are checked first, skipping null entries and those of no kind, then
    // the weapon's own enchantment. Either side may be null, and with nothing found the name is
    // NoFeedback.
    EXPECT_EQ(WeaponDamageTypeName(AsInstance(instance), AsWeapon(weapon)), "FireDamage") << "no list";
    sim::SetInstanceEnchantments(game, instance, {nullptr, Enchantment({EffectOf(kHealth)})});
    EXPECT_EQ(WeaponDamageTypeName(AsInstance(instance), AsWeapon(weapon)), "FireDamage") << "a list of no kind";
    sim::SetInstanceEnchantments(game, instance, {nullptr, Enchantment({EffectOf(kHealth)}), Enchantment({EffectOf(kFrost)})});
    EXPECT_EQ(WeaponDamageTypeName(AsInstance(instance), AsWeapon(weapon)), "FrostDamage");
    EXPECT_EQ(WeaponDamageTypeName(AsInstance(instance), nullptr), "FrostDamage");
    EXPECT_EQ(WeaponDamageTypeName(nullptr, AsWeapon(weapon)), "FireDamage");
    EXPECT_EQ(WeaponDamageTypeName(nullptr, AsWeapon(sim::AddWeapon(game, 0x30002))), "NoFeedback");
}

TEST_F(DamageClassification, ExplosionsByTableEnchantmentAndNestedForm) {
    void* fire = Enchantment({EffectOf(kFire)});
    void* ofNoKind = Enchantment({EffectOf(kHealth)});
    void* frostEnd = Explosion(Enchantment({EffectOf(kFrost)}));
    void* damagingSpell = Spell({EffectOf(kHealth)});
    struct Case {
        const char* what;
        void* explosion;
        const char* expected;
    };
    // The order traced here: a listed id, then the explosion's own enchantment, then its nested
    // form. A nested explosion repeats the same steps, and a nested form of type 52 is named by
    // its spell. Any other form, including one of type 90 that is not an explosion, gives
    // NoFeedback.
    const Case cases[] = {
        {"listed, whatever its enchantment", Explosion(fire, nullptr, 0x16FC23), "FlashForward"},
        {"its enchantment", Explosion(fire), "EnvironmentalFire"},
        {"its enchantment before its nested form", Explosion(fire, frostEnd), "EnvironmentalFire"},
        {"an enchantment of no kind, then the nested explosion", Explosion(ofNoKind, frostEnd), "EnvironmentalFrost"},
        {"three deep", Explosion(nullptr, Explosion(ofNoKind, Explosion(nullptr, frostEnd))), "EnvironmentalFrost"},
        {"a nested listed explosion", Explosion(nullptr, Explosion(nullptr, nullptr, 0x1E55D7)), "FlashForward"},
        {"a nested form of type 52 with a spell", Explosion(nullptr, sim::AddFormType52(game, 0x40001, damagingSpell)),
         "EnvironmentalOther"},
        {"a nested form of type 52 without", Explosion(nullptr, sim::AddFormType52(game, 0x40002, nullptr)), "NoFeedback"},
        {"a nested form of another type", Explosion(nullptr, sim::AddWeapon(game, 0x40003)), "NoFeedback"},
        {"type 90 but not an explosion", Explosion(nullptr, sim::AddFormOf(game, 0x40004, sim::form_types::kExplosion, 0)),
         "NoFeedback"},
        {"nothing nested", Explosion(ofNoKind), "NoFeedback"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExplosionEnvironmentalName(AsExplosion(c.explosion)), c.expected) << c.what;
    // Only the spell reached through the type 52 form logs; explosions named by enchantment or by
    // table write nothing.
    EXPECT_EQ(Log(), std::vector<std::string>{kNotFound}) << "only the spell of type 52 logs";
}

TEST_F(DamageClassification, NestedExplosionsAreFollowedDeepButALoopEnds) {
    const auto chain = [&](int length, void* end) {
        void* explosion = end;
        for (int i = 0; i < length; ++i) explosion = Explosion(nullptr, explosion);
        return explosion;
    };
    void* fireEnd = Explosion(Enchantment({EffectOf(kFire)}));
    // A chain 60 explosions deep is followed to the fire at its end, while one 1000 deep is cut
    // off before reaching it.
    EXPECT_EQ(ExplosionEnvironmentalName(AsExplosion(chain(60, fireEnd))), "EnvironmentalFire");
    EXPECT_EQ(ExplosionEnvironmentalName(AsExplosion(chain(1000, fireEnd))), "NoFeedback");

    void* first = Explosion();
    void* second = Explosion(nullptr, first);
    // Two explosions nesting each other, and below them one nesting itself, must each end with
    // NoFeedback rather than loop.
    sim::SetNestedForm(first, second);
    EXPECT_EQ(ExplosionEnvironmentalName(AsExplosion(first)), "NoFeedback");
    void* itself = Explosion();
    sim::SetNestedForm(itself, itself);
    EXPECT_EQ(ExplosionEnvironmentalName(AsExplosion(itself)), "NoFeedback");
}

// The game knows no fire: no effect is of that kind, and the others still are.
class DamageWithoutFire : public testing_support::GameTest {};

// Every actor value except fire is known when InitActorValues runs. The record added afterwards is
// not picked up, so an effect naming it has no kind, while frost still has one.
TEST_F(DamageWithoutFire, OnlyTheMissingKindIsLost) {
    for (const std::uint32_t id : testing_support::kActorValueIds) {
        if (id != kFire) sim::AddActorValue(game, id);
    }
    InitActorValues();
    void* fireRecord = sim::AddActorValue(game, 0x2E5);  // known only after start-up
    const auto effect = [&](std::uint32_t id, void* actorValue) {
        return As<host::EffectSetting>(sim::AddMagicEffect(game, id, sim::kDamagingEffect, actorValue));
    };
    EXPECT_EQ(MagicEffectEnvironmentalName(effect(0x50001, fireRecord)), "NoFeedback");
    EXPECT_EQ(MagicEffectEnvironmentalName(effect(0x50002, game.Lookup(kFrost))), "EnvironmentalFrost");
}

}  // namespace
