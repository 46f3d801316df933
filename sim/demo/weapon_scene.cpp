/*
 * Stages the weapon events. PrepareWeaponScene adds the game's own weapon-fired sink and the
 * weapons, armour piece and consumables with their keywords. PlayWeaponScene, once the plugin's
 * sinks are in place, walks kShots in order, then raises equip events for the power-armour piece
 * and three consumables, telling each step through the caller's say and following it with the
 * caller's pause.
 */
#include "sim/demo/weapon_scene.h"

#include <chrono>
#include <cstdint>
#include <thread>

#include "sim/game/sim_actors.h"
#include "sim/game/sim_forms.h"
#include "sim/game/sim_item_events.h"

namespace demo {
namespace {

constexpr int kRightHandSlot = 32;

constexpr std::uint32_t kPistolKeyword = 0x4A0A0;
constexpr std::uint32_t kShotgunKeyword = 0x226454;
constexpr std::uint32_t kMelee1HKeyword = 0x4A0A4;
constexpr std::uint32_t kPowerArmorKeyword = 0x4D8A1;
constexpr std::uint32_t kDrinkKeyword = 0x10C416;
constexpr std::uint32_t kFoodKeyword = 0x55ECC;
constexpr std::uint32_t kChemKeyword = 0xF4AEB;

constexpr std::uint32_t kPistol = 0x0000CAC2;
constexpr std::uint32_t kShotgun = 0x0000CAC3;
constexpr std::uint32_t kMachete = 0x0000CAC4;
constexpr std::uint32_t kPowerArmorTorso = 0x00140C4C;
constexpr std::uint32_t kNukaCola = 0x0004D6A0;
constexpr std::uint32_t kIguanaBits = 0x0004D6A1;
constexpr std::uint32_t kStimpak = 0x00023736;

struct Shot {
    const char* what;
    std::uint32_t weapon;  // 0: the weapon in hand is reloaded twice instead
};

// Played in this order, so the zero entry reloads what was drawn just before it, the shotgun.
constexpr Shot kShots[] = {
    {"the player fires a pistol", kPistol},
    {"the player fires a shotgun", kShotgun},
    {"two quick reloads: the second comes within two seconds of the first and is not felt", 0},
    {"the player swings a machete", kMachete},
};

// Dispatches an equip event only; no slot changes, unlike sim::Equip for the weapons.
void PutOn(sim::SimGame& game, void* player, std::uint32_t item) {
    sim::EquipEventFields fields;
    fields.actor = player;
    fields.itemFormId = item;
    game.EquipSource().Dispatch(sim::MakeEquipEvent(game, fields));
}

// More than one weapon-fired sink, because the game's own sink is the first, and at least one
// reload sink; gives up after about five seconds of real time, 100 tries 50 ms apart.
bool WaitForWeaponSinks(sim::SimGame& game) {
    for (int i = 0; i < 100; ++i) {
        if (game.WeaponFiredSource().Count() > 1 && game.ReloadSource().Count() > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

void PrepareWeaponScene(sim::SimGame& game) {
    // Added before the plugin starts, so the plugin's sink is the second on this source.
    game.WeaponFiredSource().AddGameSink();
    sim::AddWeapon(game, kPistol, {kPistolKeyword});
    sim::AddWeapon(game, kShotgun, {kShotgunKeyword});
    sim::AddWeapon(game, kMachete, {kMelee1HKeyword});
    sim::AddArmor(game, kPowerArmorTorso, {kPowerArmorKeyword});
    sim::AddConsumable(game, kNukaCola, {kDrinkKeyword});
    sim::AddConsumable(game, kIguanaBits, {kFoodKeyword});
    sim::AddConsumable(game, kStimpak, {kChemKeyword});
}

bool PlayWeaponScene(sim::SimGame& game, void* player, void (*say)(const char*), void (*pause)()) {
    // Returns false before telling any line when the sinks never appear.
    if (!WaitForWeaponSinks(game)) return false;

    for (const Shot& shot : kShots) {
        say(shot.what);
        // Both reloads are dispatched with no pause between them, which puts the second within the
        // two seconds the narration speaks of.
        if (shot.weapon == 0) {
            game.ReloadSource().Dispatch(sim::MakeReloadEvent(game));
            game.ReloadSource().Dispatch(sim::MakeReloadEvent(game));
        } else {
            // The weapon goes into the right hand before the shot, so the fired event finds it
            // equipped.
            sim::Equip(game, player, kRightHandSlot, game.Lookup(shot.weapon), nullptr);
            game.WeaponFiredSource().Dispatch(sim::MakeWeaponFiredEvent(game, player));
        }
        pause();
    }
    say("the player steps into power armour");
    // Unlike Stage::EnterPowerArmor, only the equip event is raised; the body slot is left as it
    // was.
    PutOn(game, player, kPowerArmorTorso);
    pause();
    say("a drink, a meal and a stimpak");
    // Each consumable is its own equip event, with a pause after each.
    for (std::uint32_t item : {kNukaCola, kIguanaBits, kStimpak}) {
        PutOn(game, player, item);
        pause();
    }
    return true;
}

}  // namespace demo
