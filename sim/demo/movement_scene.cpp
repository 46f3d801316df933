/*
 * Stages the player's movement on the virtual clock. PrepareMovementScene must run before the
 * plugin starts, since it puts the jetpack magic effect into the data handler's forms.
 * PlayMovementScene then opens VATS, equips a power-armour body piece, runs, walks, changes into
 * plain armour, bursts upward and swims, each change held for a stretch of game time through
 * Live's half-second steps.
 */
#include "sim/demo/movement_scene.h"

#include <chrono>

#include "sim/demo/scene_time.h"
#include "sim/game/sim_actors.h"
#include "sim/game/sim_forms.h"
#include "sim/game/sim_magic.h"
#include "sim/game/sim_player.h"

namespace demo {
namespace {

using std::chrono::milliseconds;

constexpr std::uint32_t kJetpackEffectId = 0x1D4B4;
constexpr std::uint32_t kJetpackMarker = 48;
constexpr std::uint32_t kPowerArmorKeyword = 0x4D8A1;
constexpr int kBodySlot = 3;

// Set by PrepareMovementScene and read by the jetpack burst, so Prepare must come first.
void* g_jetpackEffect = nullptr;

}  // namespace

void PrepareMovementScene(sim::SimGame& game) {
    g_jetpackEffect = sim::AddMagicEffect(game, kJetpackEffectId, 0, nullptr);
    sim::SetJetpackMarker(g_jetpackEffect, kJetpackMarker);
    game.SetDataHandlerForms({g_jetpackEffect});
}

void PlayMovementScene(sim::SimGame& game, sim::SimUI& ui, sim::VirtualClock& clock, void* player) {
    Say("the VATS menu is open for three seconds: the heart beats");
    ui.OpenMenu("VATSMenu");
    Live(clock, milliseconds(3000));
    ui.CloseMenu("VATSMenu");

    Say("the player climbs into a power-armour frame and runs");
    sim::Equip(game, player, kBodySlot, sim::AddArmor(game, 0x1000, {kPowerArmorKeyword}), nullptr);
    sim::SetRunning(player, true);
    Live(clock, milliseconds(2000));
    sim::SetRunning(player, false);

    Say("and walks on in it");
    float x = 0.0f;
    // Each half-second step moves the player 60 along x: 2500 ms is five steps, ending at x = 300.
    Live(clock, milliseconds(2500), [&] {
        x += 60.0f;
        sim::SetPosition(sim::RootNode(player), {x, 0.0f, 0.0f});
    });

    Say("the player steps out of the frame into ordinary clothes");
    sim::Equip(game, player, kBodySlot, sim::AddArmor(game, 0x1EED7, {}), nullptr);
    Live(clock, milliseconds(1000));

    Say("a jetpack burst");
    sim::SetActiveEffects(game, player, {sim::MakeActiveEffect(game, g_jetpackEffect)});
    sim::SetActorCondition(true);
    float z = 0.0f;
    // The burst keeps the walk's x and rises 80 per step: 2000 ms is four steps, ending at z =
    // 320.
    Live(clock, milliseconds(2000), [&] {
        z += 80.0f;
        sim::SetPosition(sim::RootNode(player), {x, 0.0f, z});
    });
    // Undone in the reverse order they were set, so the swim that follows starts with no active
    // effect.
    sim::SetActorCondition(false);
    sim::SetActiveEffects(game, player, {});

    Say("the player lands in water and swims");
    sim::SetSwimming(player, true);
    Live(clock, milliseconds(4000));
    sim::SetSwimming(player, false);
    Live(clock, milliseconds(500));
}

}  // namespace demo
