// The demo: the plugin loaded into the simulated game as the script extender loads it,
// started by the extender's message, then taken through a scene of hits from around the
// player, each reported through the game's hit source, one of the player's movement and
// one of the player's own shots, reloads, swing, power armour and consumables, then low
// health, a crippled leg, radiation and rain.
// The plugin's threads sleep on a virtual clock that the scenes move on, so that seconds
// of game time pass in moments. The emulated service (a process of its own) shows what it
// is asked to play.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "haptics/effect_cache.h"
#include "plugin/entry_points.h"
#include "sim/demo/hit_scene.h"
#include "sim/demo/movement_scene.h"
#include "sim/demo/narration.h"
#include "sim/demo/survival_scene.h"
#include "sim/demo/weapon_scene.h"
#include "sim/game/sim_game.h"
#include "sim/game/sim_hit_scene.h"
#include "sim/game/sim_menus.h"
#include "sim/host/sim_host.h"
#include "sim/virtual_clock.h"

namespace {

using namespace F4VR_Quiverna;
using demo::Say;

bool QueryPlugin(const void* f4se, void* info) {
    return F4SEPlugin_Query(static_cast<const host::F4SEInterface*>(f4se), static_cast<host::PluginInfo*>(info));
}

bool LoadPlugin(const void* f4se) { return F4SEPlugin_Load(static_cast<const host::F4SEInterface*>(f4se)); }

// The receive loop reads the replies as the clock moves on.
bool WaitForDescriptions(sim::VirtualClock& clock) {
    for (int i = 0; i < 100; ++i) {
        if (!GetEffect("PlayerBulletDamage").tracks.empty() && !GetEffect("BodyDamage").tracks.empty() &&
            !GetEffect("DefaultDamage").tracks.empty()) {
            return true;
        }
        clock.Advance(std::chrono::milliseconds(100));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

int main() {
    sim::VirtualClock& clock = sim::VirtualClock::Install(sim::VirtualClock::Mode::Blocking);
    sim::SimGame game;
    sim::HitScene scene(game);  // the player, and the game's actor values for start-up to find
    sim::SimUI ui(game);
    demo::PrepareMovementScene(game);
    demo::PrepareWeaponScene(game);
    demo::PrepareSurvivalScene(game);
    sim::SimHost host;

    demo::Say("the script extender loads the plugin");
    if (!host.Query(QueryPlugin) || !host.Load(LoadPlugin)) {
        std::fprintf(stderr, "the plugin refused to load\n");
        return 1;
    }
    demo::Say("the game's data has loaded: the plugin starts, registers, looks up its directional effects and adds its sinks");
    host.SendMessage(9);
    if (!WaitForDescriptions(clock)) {
        std::fprintf(stderr, "the service's descriptions never arrived: is the emulator listening on 127.0.0.1:18233?\n");
        return 1;
    }
    demo::Pause();

    demo::PlayHitScene(scene);
    demo::PlayMovementScene(game, ui, clock, scene.Player());
    if (!demo::PlayWeaponScene(game, scene.Player())) {
        std::fprintf(stderr, "the plugin never added its weapon-fired and reload sinks\n");
        return 1;
    }
    demo::PlaySurvivalScene(game, clock, scene.Player());

    demo::Say("the scene is over");
    // The game's process ends with the plugin's threads still running; Windows stops them
    // before any global object is destroyed, which a Linux exit would not do.
    std::fflush(nullptr);
    std::_Exit(0);
}
