/*
 * Plays six hits around the player, each told by a line and followed by a pause: four the player
 * takes from different sides, one fall with no attacker, and one the player deals. Every hit goes
 * through the HitScene's own calls, as the simulated game would raise it.
 */
#include "sim/demo/hit_scene.h"

#include "sim/demo/narration.h"

namespace demo {

using sim::Side;

void PlayHitScene(sim::HitScene& scene) {
    Say("a raider shoots the player with a rifle from the front");
    scene.HitsPlayer(scene.Raider(Side::Front), scene.Rifle());
    Pause();

    Say("a deathclaw bites the player from behind");
    scene.HitsPlayer(scene.Deathclaw(Side::Behind), scene.Claws());
    Pause();

    Say("a raider's fire grenade goes off on the player's right: only its fire plays");
    scene.HitsPlayer(scene.Raider(Side::Right), scene.Burning(scene.Grenade()));
    Pause();

    Say("the player falls: nobody hit it, so the fall plays by name");
    // The report names only its target, the player, with no attacker or weapon.
    scene.Report(sim::HitReport().On(scene.Player()));
    Pause();

    Say("the player blocks a raider's knife from the left");
    scene.HitsPlayer(scene.Raider(Side::Left), scene.Knife(), sim::hit_flags::kBlocked);
    Pause();

    Say("the player strikes a raider with a knife");
    scene.PlayerHits(scene.Raider(Side::Front), scene.Knife());
    Pause();
}

}  // namespace demo
