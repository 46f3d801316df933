// The demo: the plugin loaded into the simulated game as the script extender loads it,
// started by the extender's message, then taken through a short scene of plays by name
// and hits from around the player, high and low, and one of the player's movement. The
// plugin's threads sleep on a virtual clock that the scenes move on, so that seconds of
// game time pass in moments. The emulated service (a process of its own) shows what it
// is asked to play.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "haptics/directional_play.h"
#include "haptics/effect_cache.h"
#include "haptics/haptics_client.h"
#include "plugin/entry_points.h"
#include "sim/demo/movement_scene.h"
#include "sim/demo/scene_time.h"
#include "sim/demo/survival_scene.h"
#include "sim/demo/weapon_scene.h"
#include "sim/game/sim_game.h"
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

// Lets the emulator show one play before the next line of the scene.
void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(600)); }

// The receive loop reads the replies as the clock moves on.
bool WaitForDescriptions(sim::VirtualClock& clock) {
    for (int i = 0; i < 100; ++i) {
        if (!GetEffect("PlayerBulletDamage").tracks.empty() && !GetEffect("BodyDamage").tracks.empty()) return true;
        clock.Advance(std::chrono::milliseconds(100));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

struct Hit {
    const char* what;
    const char* effect;
    float angle;
    float verticalOffset;
};

// Angles grow from the player's heading toward the left: 90 is the left, 180 behind.
constexpr Hit kScene[] = {
    {"a bullet from the front", "PlayerBulletDamage", 10.0f, 0.0f},
    {"a bullet from the left", "PlayerBulletDamage", 90.0f, 0.0f},
    {"a bullet from behind", "PlayerBulletDamage", 180.0f, 0.0f},
    {"a bullet from the right", "PlayerBulletDamage", 270.0f, 0.0f},
    {"a blow from the front, high", "BodyDamage", 10.0f, 0.3f},
    {"a blow from the left, low", "BodyDamage", 90.0f, -0.3f},
    {"a blow from behind, high", "BodyDamage", 180.0f, 0.3f},
    {"a blow from the right, low", "BodyDamage", 270.0f, -0.3f},
};

constexpr const char* kPlainEffects[] = {"HeartBeat", "RightHandPistolShoot", "Reload"};

}  // namespace

int main() {
    sim::VirtualClock& clock = sim::VirtualClock::Install(sim::VirtualClock::Mode::Blocking);
    sim::SimGame game;
    void* player = game.CreatePlayer(true);
    sim::SimUI ui(game);
    demo::PrepareMovementScene(game);
    demo::PrepareWeaponScene(game);
    demo::PrepareSurvivalScene(game);
    sim::SimHost host;

    Say("the script extender loads the plugin");
    if (!host.Query(QueryPlugin) || !host.Load(LoadPlugin)) {
        std::fprintf(stderr, "the plugin refused to load\n");
        return 1;
    }
    Say("the game's data has loaded: the plugin starts, registers and looks up its directional effects");
    host.SendMessage(9);
    if (!WaitForDescriptions(clock)) {
        std::fprintf(stderr, "the service's descriptions never arrived: is the emulator listening on 127.0.0.1:18233?\n");
        return 1;
    }
    Pause();

    for (const char* effect : kPlainEffects) {
        Say((std::string("play by name: ") + effect).c_str());
        PlayEffect(effect);
        Pause();
    }
    for (const Hit& hit : kScene) {
        Say(hit.what);
        PlayAngleEffect(hit.effect, hit.angle, hit.verticalOffset);
        Pause();
    }
    demo::PlayMovementScene(game, ui, clock, player);
    if (!demo::PlayWeaponScene(game, player, Say, Pause)) {
        std::fprintf(stderr, "the plugin never added its weapon-fired and reload sinks\n");
        return 1;
    }
    demo::PlaySurvivalScene(game, clock, player);
    Say("the scene is over");
    // The game's process ends with the plugin's threads still running; Windows stops them
    // before any global object is destroyed, which a Linux exit would not do.
    std::fflush(nullptr);
    std::_Exit(0);
}
