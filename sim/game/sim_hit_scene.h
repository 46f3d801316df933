// The player and whoever hits it, in one simulated game: attackers placed on a side of
// the player, the forms a hit can come from, and the hit reported through the game's hit
// source. Lets a test or the demo say in one line what happens:
//   scene.HitsPlayer(scene.Raider(Side::Left), scene.Rifle());  // a raider shoots from the left
#pragma once

#include <cstdint>
#include <vector>

#include "sim/game/sim_actors.h"
#include "sim/game/sim_game.h"
#include "sim/game/sim_hits.h"

namespace sim {

// Where an attacker stands, seen from the player.
enum class Side { Front, Left, Behind, Right };

// Degrees from the player's heading toward its left: 0, 90, 180, 270.
float BearingOf(Side side);

class HitScene {
public:
    static constexpr float kDistance = 500.0f;
    // Attackers take ids from here up, sources from kFirstSourceId up, in the order made.
    static constexpr std::uint32_t kFirstAttackerId = 0x00A00001;
    static constexpr std::uint32_t kFirstSourceId = 0x00B00001;

    static constexpr Position kPlayerPosition = {0.0f, 0.0f, 0.0f};

    // The player, with its 3D, at the origin facing +y; the actor values of the kinds of
    // damage, for the plugin's start-up to find.
    explicit HitScene(SimGame& game);

    SimGame& Game() { return game_; }
    void* Player() const { return player_; }
    // Sides stay the player's own: attackers placed afterwards stand around the new heading.
    void TurnPlayer(float heading);

    // Attackers, placed kDistance from the player.
    void* Raider(Side side);     // a human
    void* Deathclaw(Side side);  // a creature
    void* Place(void* actor, Side side);
    void* Trap();                // a reference that is no actor

    // What hits can come from. "Fire" is the game's fire damage.
    void* Rifle();
    void* Knife(std::uint32_t formId = 0);  // a one-handed melee weapon
    void* Claws();                 // the unarmed weapon of a creature
    void* Grenade();
    // 0: the next source id.
    void* Weapon(const std::vector<std::uint32_t>& keywordIds, std::uint32_t formId = 0);
    void* FireEnchantment();
    void* FireSpell();
    void* HarmlessSpell();         // without effects: names no damage at all
    void* Spell(std::uint32_t formId);
    void* FireExplosion();
    void* HarmlessExplosion();     // names no damage at all
    void* FireCarrier();           // a form of type 52 that carries the fire spell
    void* FormOfType(std::uint8_t formType);

    // Sets the weapon's own enchantment to the fire one; returns the weapon.
    void* Burning(void* weapon);
    // Puts a new fire spell into the weapon's own instance data; returns the weapon.
    void* WithFireSpell(void* weapon);

    // The hits, reported through the game's hit source; the sinks' results in order.
    std::vector<std::uint32_t> Report(const HitReport& hit);
    std::vector<std::uint32_t> HitsPlayer(void* attacker, void* source, std::uint32_t hitFlags = 0);
    std::vector<std::uint32_t> PlayerHits(void* target, void* source, std::uint32_t hitFlags = 0);

private:
    std::uint32_t NextSourceId() { return nextSourceId_++; }

    SimGame& game_;
    void* player_;
    void* humanRace_;
    void* deathclawRace_;
    void* fireEffect_;
    float playerHeading_ = 0.0f;
    std::uint32_t nextAttackerId_ = kFirstAttackerId;
    std::uint32_t nextSourceId_ = kFirstSourceId;
};

}  // namespace sim
