/*
 * Builds a scene in a simulated game around one player. The constructor makes the player, two
 * races, the damage actor values and one fire magic effect. Later calls make attackers, weapons
 * and magic forms, and each takes a fresh form id from one of two counters, so ids follow the
 * order of the calls. Attackers are placed by the player's current heading, so TurnPlayer must
 * come before the placements it should affect. Hits are built as HitReport chains, sent through
 * the game's hit source, and the sinks' results come back in order.
 */
#include "sim/game/sim_hit_scene.h"

#include "sim/game/sim_forms.h"
#include "sim/game/sim_keywords.h"
#include "sim/game/sim_magic.h"
#include "sim/game/sim_placement.h"

namespace sim {
namespace {

// The actor values of the kinds of damage, fire first.
constexpr std::uint32_t kFireActorValue = 0x2E5;
constexpr std::uint32_t kDamageActorValues[] = {0x2E4, 0x2E5, 0x2E6, 0x2E7, 0x2E8, 0x2E9, 0x2EA, 0x2EB};

constexpr std::uint32_t kHumanRaceId = 0x00013746;
constexpr std::uint32_t kDeathclawRaceId = 0x0001DB4C;
constexpr std::uint32_t kFireEffectId = 0x00C00001;
// A placed object that is no actor.
constexpr std::uint8_t kTrapFormType = 64;

}  // namespace

// Front, and any value outside the enum, fall through to the final return of 0 degrees.
float BearingOf(Side side) {
    switch (side) {
        case Side::Left: return 90.0f;
        case Side::Behind: return 180.0f;
        case Side::Right: return 270.0f;
        case Side::Front: break;
    }
    return 0.0f;
}

// player_ and both races are made in the initialiser list, in declaration order; fireEffect_ is
// set only in the body, once the fire actor value exists.
HitScene::HitScene(SimGame& game)
    : game_(game),
      player_(game.CreatePlayer(true)),
      humanRace_(AddRace(game, kHumanRaceId, {keywords::kHumanRace})),
      deathclawRace_(AddRace(game, kDeathclawRaceId, {keywords::kDeathclawRace})) {
    SetRace(player_, humanRace_);
    sim::Place(game_, player_, kPlayerPosition, playerHeading_);
    void* fire = nullptr;
    // All eight damage actor values are made. Only the one whose id equals kFireActorValue is
    // kept, as the fire effect's actor value; without a match, fire stays null.
    for (const std::uint32_t id : kDamageActorValues) {
        void* value = AddActorValue(game_, id);
        if (id == kFireActorValue) fire = value;
    }
    fireEffect_ = AddMagicEffect(game_, kFireEffectId, kDamagingEffect, fire);
}

void HitScene::TurnPlayer(float heading) {
    // The heading is stored so that later Place calls measure bearings from it; attackers already
    // placed keep where they stand.
    playerHeading_ = heading;
    SetRotation(RootNode(player_), Facing(heading));
}

// Raider, Deathclaw and Trap share nextAttackerId_: the first of them gets kFirstAttackerId, the
// next kFirstAttackerId + 1.
void* HitScene::Raider(Side side) { return Place(AddActor(game_, nextAttackerId_++, humanRace_), side); }

void* HitScene::Deathclaw(Side side) { return Place(AddActor(game_, nextAttackerId_++, deathclawRace_), side); }

void* HitScene::Place(void* actor, Side side) {
    // The attacker faces the player.
    const float bearing = playerHeading_ + BearingOf(side);
    // Example: heading 0 and Side::Left give bearing 90, so the attacker stands 500 units away at
    // bearing 90 and faces 270, back at the player. Bearings are not wrapped into 0 to 360 here:
    // heading 270 with Behind passes 450.
    sim::Place(game_, actor, Toward(kPlayerPosition, bearing, kDistance), bearing + 180.0f);
    return actor;
}

void* HitScene::Rifle() { return Weapon({keywords::kRifle}); }
void* HitScene::Knife(std::uint32_t formId) { return Weapon({keywords::kMelee1H}, formId); }
void* HitScene::Claws() { return Weapon({keywords::kUnarmed}); }
void* HitScene::Grenade() { return Weapon({keywords::kGrenade}); }

void* HitScene::Weapon(const std::vector<std::uint32_t>& keywordIds, std::uint32_t formId) {
    // A nonzero formId is used as given and leaves the source counter untouched; 0 takes the next
    // source id.
    return AddWeapon(game_, formId != 0 ? formId : NextSourceId(), keywordIds);
}

void* HitScene::FireEnchantment() { return AddEnchantment(game_, NextSourceId(), {fireEffect_}); }
void* HitScene::FireSpell() { return AddSpell(game_, NextSourceId(), {fireEffect_}); }

void* HitScene::HarmlessSpell() { return AddSpell(game_, NextSourceId()); }

// Uses formId as given and does not advance the source counter.
void* HitScene::Spell(std::uint32_t formId) { return AddSpell(game_, formId); }

// What a source carries is made first and takes the lower id.
void* HitScene::FireExplosion() {
    // On a fresh scene the enchantment gets kFirstSourceId and the explosion kFirstSourceId + 1.
    void* enchantment = FireEnchantment();
    return AddExplosion(game_, NextSourceId(), enchantment);
}

void* HitScene::HarmlessExplosion() { return AddExplosion(game_, NextSourceId()); }

void* HitScene::FireCarrier() {
    void* spell = FireSpell();
    return AddFormType52(game_, NextSourceId(), spell);
}

void* HitScene::FormOfType(std::uint8_t formType) { return AddFormOf(game_, NextSourceId(), formType, 0); }

// Draws its id from the attacker counter, not the source counter, and is typed as a reference.
void* HitScene::Trap() { return AddFormOf(game_, nextAttackerId_++, kTrapFormType, types::kReference); }

void* HitScene::Burning(void* weapon) {
    // Each call makes a new enchantment under its own source id; every fire source shares the one
    // fireEffect_.
    SetWeaponEnchantment(weapon, FireEnchantment());
    return weapon;
}

void* HitScene::WithFireSpell(void* weapon) {
    SetInstanceSpell(OwnInstance(weapon), FireSpell());
    return weapon;
}

std::vector<std::uint32_t> HitScene::Report(const HitReport& hit) { return ReportHit(game_, hit); }

std::vector<std::uint32_t> HitScene::HitsPlayer(void* attacker, void* source, std::uint32_t hitFlags) {
    // From reads the source's form id out of the form itself, so source must be a form or null;
    // null leaves the event's source form id 0.
    return Report(HitReport().By(attacker).On(player_).From(source).Flags(hitFlags));
}

std::vector<std::uint32_t> HitScene::PlayerHits(void* target, void* source, std::uint32_t hitFlags) {
    return Report(HitReport().By(player_).On(target).From(source).Flags(hitFlags));
}

}  // namespace sim
