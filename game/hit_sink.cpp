/*
 * Turns each hit event that involves the player into haptic effects. A hit on the player fills a
 * PlayerHit step by step: LocateAttacker sets the angle and whether the attacker is placed and a
 * creature, the hit flags and attack data mark it blocked or melee, and the source sets a body
 * name and an elemental name. PlayBodyEffect then plays the body effect, and a second turned
 * effect plays the elemental name. A hit dealt by the player plays at most one melee effect, taken
 * from the hit flags, the attack data or the weapon's type.
 */
#include "game/hit_sink.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

#include "game/creature_classification.h"
#include "game/damage_classification.h"
#include "game/effect_line.h"
#include "game/hit_direction.h"
#include "game/random.h"
#include "game/shared_names.h"
#include "game/weapon_classification.h"
#include "haptics/directional_play.h"
#include "haptics/haptics_client.h"
#include "host/debug_log.h"
#include "host/guarded_call.h"
#include "host/hit_event.h"
#include "host/host_services.h"
#include "host/known_forms.h"
#include "host/magic_records.h"

namespace F4VR_Quiverna {

// Declared constinit, so it is initialised at compile time and needs no dynamic initialiser.
constinit HitEventHandler g_hitEventHandler;

namespace {

using image::TypeDescriptor;

// When the player casts a spell with this form id, the charge effect plays and the event ends
// before any flag is read.
constexpr std::uint32_t kPainTrainSpellId = 0x171782;
// When the weapon's name is neither unarmed nor ranged and its instance has no spell, these weapon
// ids set the elemental name to "EnvironmentalElectric", replacing any enchantment name.
constexpr std::array<std::uint32_t, 2> kElectricWeaponIds = {0xFF21F, 0x18325E};

// A body name that plays no body effect: the source plays only its elemental effect.
constexpr const char* kIgnore = "Ignore";

namespace form_type = host::form_type;

// MeleeName turns each of these into a hand-specific effect name.
enum class MeleeEffect { Hit, MajorHit, BombHit };

// The event's hit flags. Each column is a chain: the first row whose bits are set acts.
struct HitFlagRow {
    std::uint32_t bits;
    const char* playerHitLine;
    bool blocked;                // on the player: blocked when set, else a melee attack
    const char* playerHitsLine;  // null: the row has no line when the player hits
    MeleeEffect playerHitsEffect;
};
// Example: for hitFlags 0x20002 the first row matches, so a hit on the player is only blocked.
// When the player hits, the logging loop skips the first row because it has no line and so logs
// the power attack line, while the effect loop skips no row and plays the Hit effect.
constexpr HitFlagRow kHitFlagRows[] = {
    {0x1 | 0x2, "Attack is blocked by player.", true, nullptr, MeleeEffect::Hit},
    {0x8000 | 0x10000, "Attack is a bash attack.", false, "Flag: Attack is a bash attack.", MeleeEffect::MajorHit},
    {0x20000, "Attack is a power attack.", false, "Flag: Attack is a power attack.", MeleeEffect::BombHit},
};

// The attack data's flags, each bit tested by itself in row order; 0x8 names both a
// charge and a left attack.
struct AttackDataRow {
    std::uint32_t bit;
    const char* playerHitLine;
    const char* playerHitsLine;
    std::optional<MeleeEffect> playerHitsEffect;  // plays and ends the event
};
// Example: when the player hits with attack flags 0xA, the charge line and then the bash line are
// logged, then the major hit plays and the event ends, so the second 0x8 row is never reached.
constexpr AttackDataRow kAttackDataRows[] = {
    {0x8, "Attack is a charge attack", "AttackData: Attack is a charge attack", std::nullopt},
    {0x2, "Attack is a bash attack", "AttackData: Attack is a bash attack", MeleeEffect::MajorHit},
    {0x1, "Attack is a ignore weapon attack", "AttackData: Attack is a ignore weapon attack", std::nullopt},
    {0x4, "Attack is a power attack", "AttackData: Attack is a power attack", MeleeEffect::BombHit},
    {0x8, "Attack is a left attack", "AttackData: Attack is a left attack", std::nullopt},
};

// Weapon types that play only their elemental effect when they have one.
constexpr std::string_view kElementalOnlyWeaponTypes[] = {"Explosive", "Grenade", "Mine", "Thrown", "Gun", "Default"};

// The names IsElementalDamageRoll accepts; any other name makes it return false.
constexpr std::string_view kElementalNames[] = {"Flame",           "Frost",        "FireDamage",
                                                "FrostDamage",     "PoisonDamage", "RadiationDamage",
                                                "EnergyDamage",    "ElectricDamage", "MagicDamage"};

template <class Range>
bool Contains(const Range& range, const auto& value) {
    return std::find(std::begin(range), std::end(range), value) != std::end(range);
}

// Hit leaves the switch and gets the plain hit name; every name passes through ForHand.
std::string MeleeName(MeleeEffect effect) {
    switch (effect) {
        case MeleeEffect::MajorHit: return std::string(ForHand(kMeleeMajorHit));
        case MeleeEffect::BombHit: return std::string(ForHand(kMeleeBombHit));
        case MeleeEffect::Hit: break;
    }
    return std::string(ForHand(kMeleeHit));
}

// Gives 0 when the reference is missing, and the id lines print that 0 for the absent side.
std::uint32_t FormIdOrZero(const host::TESObjectREFR* reference) {
    return reference != nullptr ? FormId(&reference->form) : 0;
}

// Casts from the form base to the requested record through the host's DynamicCast; callers treat
// null as "not that type".
template <class Record>
Record* CastForm(const host::TESForm* form, TypeDescriptor to) {
    return static_cast<Record*>(DynamicCast(form, TypeDescriptor::Form, to));
}

host::Actor* CastToActor(const host::TESObjectREFR* reference) {
    return static_cast<host::Actor*>(DynamicCast(reference, TypeDescriptor::Reference, TypeDescriptor::Actor));
}

// The instance data of a weapon source: the event's, else the weapon's own.
host::WeaponInstanceData* InstanceDataOf(const host::TESHitEvent& event, host::TESObjectWEAP* weapon) {
    // The event's own instance data wins over the instance data embedded in the base weapon.
    if (event.instanceData != nullptr) return event.instanceData;
    return weapon != nullptr ? &weapon->instanceData : nullptr;
}

// The ids of the first line of either side: attacker, source, target, 0 for none. The
// source is the event's form, else only its form id, without a lookup.
struct ParticipantIds {
    std::uint32_t attacker;
    std::uint32_t source;
    std::uint32_t target;
};

ParticipantIds IdsOf(const host::TESHitEvent& event, const host::TESObjectREFR* attacker,
                     const host::TESObjectREFR* target) {
    return {FormIdOrZero(attacker), event.source != nullptr ? FormId(event.source) : event.sourceFormID,
            FormIdOrZero(target)};
}

void LogSourceLine(const host::TESForm* source) {
    debug_log::Message("There is a source for this hitevent: %x - FormType: %d", FormId(source),
                       static_cast<int>(FormType(source)));
}

void LogUnknownSource(const host::TESForm* source) {
    debug_log::Message("Source is an unknown type: %x -> Type: %d", FormId(source), static_cast<int>(FormType(source)));
}

// The name, the angle and the vertical offset as one line: "Rifle,270.000000,-0.123000".
std::string BodyLine(const std::string& name, float angle, float verticalOffset) {
    // Two %f values, with an angle in [0, 360] and an offset in [-0.5, 0.5], fit well inside 128
    // characters; snprintf would cut anything longer.
    char numbers[128];
    std::snprintf(numbers, sizeof numbers, ",%f,%f", static_cast<double>(angle), static_cast<double>(verticalOffset));
    return name + numbers;
}

// The name goes into the log line only; the effect played is the effect argument, turned by the
// angle and offset.
void PlayTurned(const char* effect, const std::string& name, float angle, float verticalOffset) {
    LogEffectLine(BodyLine(name, angle, verticalOffset));
    PlayAngleEffect(effect, angle, verticalOffset);
}

void PlayByName(const std::string& effect) {
    LogEffectLine(effect);
    PlayEffect(effect);
}

// What one hit on the player has found out so far.
struct PlayerHit {
    const host::TESHitEvent& event;
    host::Actor* attackerActor = nullptr;
    float angle = 0.0f;
    float verticalOffset = 0.0f;
    // Set once an attacker actor with loaded data is found, even when no angle could be computed;
    // it decides between the fall effect and the located effects.
    bool placed = false;
    bool creature = false;
    bool blocked = false;
    bool melee = false;
    // A body effect name, "Ignore" to play no body effect, or NoFeedback to let PlayBodyEffect
    // choose by placement.
    std::string feedback{kNoFeedback};
    // The elemental effect, played after the body effect and turned the same way unless it is
    // NoFeedback.
    std::string enchantmentFeedback{kNoFeedback};
};

// Finds where the attacker stands. An attacker whose root node, or a player whose 3D or
// root node, is missing still counts as located, at the angle 0: the hit then plays the
// damage effect of a located attacker, unturned, rather than the effect of a fall.
void LocateAttacker(PlayerHit& hit, host::TESObjectREFR* attacker, const host::Actor* player) {
    if (attacker == nullptr) {
        debug_log::Message("player attacked by other stuff");
        return;
    }
    host::Actor* actor = CastToActor(attacker);
    // A reference that is no actor, or an actor without loaded data, leaves the hit unplaced, so a
    // hit with no source name plays the fall effect.
    if (actor == nullptr || actor->loadedData == nullptr) {
        debug_log::Message("Caster is not another npc. FormID: %d", static_cast<int>(FormId(&attacker->form)));
        return;
    }
    const host::NiNode* attackerRoot = RootNodeOf(actor);
    const host::NiNode* playerRoot = RootNodeOf(player);
    if (attackerRoot == nullptr) debug_log::Message("Actor main node is wrong");
    if (playerRoot == nullptr) debug_log::Message("Player main node is wrong");
    if (attackerRoot != nullptr && playerRoot != nullptr) {
        hit.angle = ComputeHitAngle(attackerRoot->position, playerRoot->position, playerRoot->rotation);
    }
    hit.attackerActor = actor;
    hit.placed = true;
    // IsCreatureActor is false for the player, so a hit the player deals to itself never counts as
    // a creature hit.
    hit.creature = IsCreatureActor(actor);
}

void ReadPlayerHitFlags(PlayerHit& hit) {
    for (const HitFlagRow& row : kHitFlagRows) {
        // Only the first matching row counts: the block row sets blocked and the others set melee,
        // so a blocked hit that also carries bash bits is only blocked.
        if ((hit.event.hitFlags & row.bits) == 0) continue;
        debug_log::Message("%s", row.playerHitLine);
        (row.blocked ? hit.blocked : hit.melee) = true;
        return;
    }
}

void ReadPlayerHitAttackData(PlayerHit& hit) {
    if (hit.event.attackData == nullptr) return;
    const std::uint32_t flags = hit.event.attackData->flags;
    for (const AttackDataRow& row : kAttackDataRows) {
        if ((flags & row.bit) == 0) continue;
        debug_log::Message("%s", row.playerHitLine);
        // The loop does not stop at a match, so every set bit is logged and marks the hit melee;
        // bit 0x8 logs two lines.
        hit.melee = true;
    }
}

void ClassifyWeaponSource(PlayerHit& hit, const host::TESForm* source) {
    debug_log::Message("Source is a weapon: %x", FormId(source));
    auto* weapon = CastForm<host::TESObjectWEAP>(source, TypeDescriptor::Weapon);
    const host::WeaponInstanceData* instance = InstanceDataOf(hit.event, weapon);
    // The enchantments give the first elemental name; the branches below may replace it with the
    // instance spell's name.
    hit.enchantmentFeedback = WeaponDamageTypeName(instance, weapon);
    const std::string weaponType = ClassifyWeapon(instance, weapon);
    // Without a weapon type the body name stays NoFeedback, and PlayBodyEffect then chooses by
    // placement.
    if (weaponType != kNoWeapon) hit.feedback = weaponType;

    const host::SpellItem* spell = instance != nullptr ? instance->spell : nullptr;
    if (spell != nullptr) debug_log::Message("Weapon has a spell in instancedata: %x", FormId(&spell->form));
    // Unarmed and ranged names take the spell's damage-type name ("FireDamage"), the others its
    // environmental name ("EnvironmentalFire"); without a spell, unarmed and ranged names keep the
    // enchantment's name.
    if (IsUnarmedName(hit.feedback) || IsRangedName(hit.feedback)) {
        if (spell != nullptr) hit.enchantmentFeedback = SpellDamageTypeName(spell);
    } else if (spell != nullptr) {
        hit.enchantmentFeedback = SpellEnvironmentalName(spell);
    } else if (weapon != nullptr && Contains(kElectricWeaponIds, FormId(&weapon->form))) {
        hit.enchantmentFeedback = "EnvironmentalElectric";
    }

    // Example: a "Gun" whose enchantment names fire gets the body name "Ignore", so only the
    // turned "FireDamage" effect plays.
    if (hit.enchantmentFeedback != kNoFeedback && Contains(kElementalOnlyWeaponTypes, std::string_view(hit.feedback))) {
        hit.feedback = kIgnore;
    }
    // This runs after the elemental check, so a creature's unarmed blow gets its race's unarmed
    // name, such as "UnarmedDog".
    if (hit.creature && hit.feedback == kUnarmed) hit.feedback = CreatureUnarmedName(hit.attackerActor);
}

void ClassifyPlayerHitSource(PlayerHit& hit) {
    // A block wins over the source: the source is not looked up and no elemental name is set.
    if (hit.blocked) {
        hit.feedback = "PlayerBlock";
        return;
    }
    const host::TESForm* source = HitSourceForm(hit.event);
    if (source == nullptr) return;
    LogSourceLine(source);
    switch (FormType(source)) {
        case form_type::kSpell: {
            debug_log::Message("Source is a spell: %x", FormId(source));
            const auto* spell = CastForm<host::SpellItem>(source, TypeDescriptor::Spell);
            if (spell == nullptr) break;
            debug_log::Message("spell:%x", FormId(&spell->form));
            debug_log::Message("spell vibration on vest");
            // A spell that names no kind leaves the body name at NoFeedback, so PlayBodyEffect
            // falls back on placement.
            std::string name = SpellEnvironmentalName(spell);
            if (name != kNoFeedback) hit.feedback = std::move(name);
            break;
        }
        case form_type::kWeapon:
            ClassifyWeaponSource(hit, source);
            break;
        // Explosions, spell carriers and enchantments play only their elemental name, because each
        // sets the body name to "Ignore".
        case form_type::kExplosion: {
            debug_log::Message("Source is an explosion: %x", FormId(source));
            const auto* explosion = CastForm<host::BGSExplosion>(source, TypeDescriptor::Explosion);
            if (explosion == nullptr) break;
            hit.enchantmentFeedback = ExplosionEnvironmentalName(explosion);
            hit.feedback = kIgnore;
            break;
        }
        case form_type::kSpellCarrier: {
            const auto* carrier = CastForm<host::FormType52>(source, TypeDescriptor::FormType52);
            if (carrier == nullptr || carrier->spell == nullptr) break;
            hit.enchantmentFeedback = SpellEnvironmentalName(carrier->spell);
            hit.feedback = kIgnore;
            break;
        }
        case form_type::kEnchantment: {
            const auto* enchantment = CastForm<host::EnchantmentItem>(source, TypeDescriptor::Enchantment);
            if (enchantment == nullptr) break;
            debug_log::Message("Enchantment effect %x", FormId(&enchantment->form));
            hit.enchantmentFeedback = EnchantmentDamageTypeName(enchantment);
            hit.feedback = kIgnore;
            break;
        }
        default:
            LogUnknownSource(source);
            break;
    }
}

// Tries four cases in this order. For a placed creature, the creature name is only logged; the
// effect played is the body damage effect.
void PlayBodyEffect(PlayerHit& hit) {
    if (hit.feedback == kIgnore) return;
    if (hit.feedback != kNoFeedback) {
        PlayTurned(kBulletDamage, hit.feedback, hit.angle, hit.verticalOffset);
    } else if (!hit.placed) {
        PlayByName(kFallDamage);
    } else if (hit.creature) {
        hit.feedback = CreatureUnarmedName(hit.attackerActor);
        PlayTurned(kBodyDamage, hit.feedback, hit.angle, hit.verticalOffset);
    } else {
        PlayTurned(kDefaultDamage, kDefaultDamage, hit.angle, hit.verticalOffset);
    }
}

void HandlePlayerHit(const host::TESHitEvent& event, host::TESObjectREFR* attacker, host::TESObjectREFR* target) {
    const ParticipantIds ids = IdsOf(event, attacker, target);
    debug_log::Message("Something hit player - attacker:%x, source:%x, target:%x", ids.attacker, ids.source, ids.target);
    const host::Actor* player = CastToActor(target);
    if (player == nullptr) return;

    // The steps must run in this order because each reads what earlier ones set: placement comes
    // before the weapon so a creature's unarmed name can be chosen, and the flags come before the
    // source so a block skips the source.
    PlayerHit hit{event};
    LocateAttacker(hit, attacker, player);
    ReadPlayerHitFlags(hit);
    ReadPlayerHitAttackData(hit);
    ClassifyPlayerHitSource(hit);
    // One fresh vertical offset per hit, shared by the body effect and the elemental effect.
    hit.verticalOffset = DrawVerticalOffset();
    if (hit.melee && IsRangedName(hit.feedback)) {
        // A blow struck with a ranged weapon counts as an unarmed blow, without its
        // elemental part.
        hit.feedback = kUnarmed;
        hit.enchantmentFeedback = kNoFeedback;
    }
    PlayBodyEffect(hit);
    // Plays even when the body name is "Ignore"; that is how explosions and enchantments play
    // anything at all.
    if (hit.enchantmentFeedback != kNoFeedback) {
        PlayTurned(kDefaultDamage, hit.enchantmentFeedback, hit.angle, hit.verticalOffset);
    }
}

// Plays at most one effect, the first that applies: the listed spell's charge, a melee effect from
// the attack data, one from the hit flags, and otherwise the fire effect of a melee weapon type.
// An explosion or another source plays something only through the flags or the attack data.
void HandlePlayerHits(const host::TESHitEvent& event, host::TESObjectREFR* attacker, host::TESObjectREFR* target) {
    const ParticipantIds ids = IdsOf(event, attacker, target);
    debug_log::Message("Player Hit something - attacker:%x, source:%x, target:%x", ids.attacker, ids.source, ids.target);
    host::TESObjectWEAP* weapon = nullptr;
    const host::WeaponInstanceData* instance = nullptr;
    if (const host::TESForm* source = HitSourceForm(event)) {
        LogSourceLine(source);
        switch (FormType(source)) {
            case form_type::kSpell:
                debug_log::Message("Source is a spell: %x", FormId(source));
                if (FormId(source) == kPainTrainSpellId) {
                    PlayByName(kPainTrainCharge);
                    return;
                }
                break;
            case form_type::kWeapon:
                debug_log::Message("Source is a weapon: %x", FormId(source));
                weapon = CastForm<host::TESObjectWEAP>(source, TypeDescriptor::Weapon);
                instance = InstanceDataOf(event, weapon);
                break;
            case form_type::kExplosion:
                debug_log::Message("Source is an explosion: %x", FormId(source));
                break;
            default:
                LogUnknownSource(source);
                break;
        }
    }

    for (const HitFlagRow& row : kHitFlagRows) {
        if (row.playerHitsLine == nullptr || (event.hitFlags & row.bits) == 0) continue;
        debug_log::Message("%s", row.playerHitsLine);
        break;
    }
    if (event.attackData != nullptr) {
        const std::uint32_t flags = event.attackData->flags;
        for (const AttackDataRow& row : kAttackDataRows) {
            if ((flags & row.bit) == 0) continue;
            debug_log::Message("%s", row.playerHitsLine);
            if (row.playerHitsEffect) {
                PlayByName(MeleeName(*row.playerHitsEffect));
                return;
            }
        }
    }
    for (const HitFlagRow& row : kHitFlagRows) {
        if ((event.hitFlags & row.bits) != 0) {
            PlayByName(MeleeName(row.playerHitsEffect));
            return;
        }
    }

    const std::string weaponType = ClassifyWeapon(instance, weapon);
    // Only melee weapon types play here, so the player's ranged hits and hits with no weapon end
    // silently.
    if (weaponType == kNoWeapon || !IsMeleeName(weaponType)) return;
    const std::string feedback = FireEffectName(weaponType);
    debug_log::Message("Player used melee weapon on something. Weapon Effect %s", weaponType.c_str());
    PlayByName(feedback);
}

// Identifies the player by form id alone.
bool IsPlayer(const host::TESObjectREFR* reference) {
    return reference != nullptr && FormId(&reference->form) == host::kPlayerFormId;
}

}  // namespace

host::EventResult HitEventHandler::HandleEvent(const host::TESHitEvent* event, host::BSTEventSource<host::TESHitEvent>*) {
    if (event == nullptr) return host::EventResult::kContinue;
    // Running short of memory on the game's thread: this hit plays nothing.
    CallGuarded("sink", "TESHitEvent", [event] {
        host::TESObjectREFR* attacker = HitAttacker(*event);
        host::TESObjectREFR* target = HitTarget(*event);
        // The target is tested first, so a hit the player deals to itself is handled as a hit on
        // the player.
        if (IsPlayer(target)) {
            HandlePlayerHit(*event, attacker, target);
        } else if (IsPlayer(attacker)) {
            HandlePlayerHits(*event, attacker, target);
        }
    });
    // Always lets the event go on to other sinks, also when the guard has stopped the body.
    return host::EventResult::kContinue;
}

// True only for an elemental name and then for a draw of 0, 1 or 2 from RandomInt(0, 5), which is
// three of its six values.
bool IsElementalDamageRoll(std::string name) {
    if (!Contains(kElementalNames, std::string_view(name))) return false;
    return RandomInt(0, 5) <= 2;
}

}  // namespace F4VR_Quiverna
