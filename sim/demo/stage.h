// The simulated game the demo's story plays in, with one line for each thing that happens
// in it, raised as the game raises it: a hit through the hit source, a shot through the
// weapon-fired source, a menu through the UI, a change of health in the player's actor
// values, and so on. Seconds of the story pass on the virtual clock that the plugin's
// threads sleep on, each step shown for a moment of real time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "sim/demo/audience.h"
#include "sim/game/sim_game.h"
#include "sim/game/sim_hit_scene.h"
#include "sim/game/sim_menus.h"
#include "sim/game/sim_outdoors.h"
#include "sim/virtual_clock.h"

namespace demo {

// Items of the story, by form id.
namespace items {
inline constexpr std::uint32_t kPistol = 0x0000CAC2;
inline constexpr std::uint32_t kShotgun = 0x0000CAC3;
inline constexpr std::uint32_t kMachete = 0x0000CAC4;
inline constexpr std::uint32_t kNukaCola = 0x0004D6A0;
inline constexpr std::uint32_t kIguanaBits = 0x0004D6A1;
inline constexpr std::uint32_t kStimpak = 0x00023736;
}  // namespace items

class Stage {
public:
    // Before the plugin starts: the player, the UI, the forms and actor values the plugin
    // looks up at start-up, the game's own sink on the weapon-fired source, the player
    // indoors in ordinary clothes.
    Stage(sim::SimGame& game, sim::VirtualClock& clock, Audience& audience);

    void* Player() const { return scene_.Player(); }
    sim::HitScene& Hits() { return scene_; }

    // Lets the plugin's threads live through `duration` of game time, showing what played
    // after every step; `each` runs before every step.
    void Live(std::chrono::milliseconds duration, const std::function<void()>& each = {});
    // The same in finer steps, until `done` holds or `longest` has passed: for a story line
    // that must end between two plays of one thread.
    void LiveUntil(const std::function<bool()>& done, std::chrono::milliseconds longest);
    // What the last event played, shown at once.
    void Show() { audience_.ShowWhatPlayed(); }

    // False if the plugin never added its weapon-fired and reload sinks.
    bool WaitForWeaponSinks();

    void Draw(std::uint32_t weapon);  // into the right hand
    void Fire();
    void Reload();
    void Use(std::uint32_t item);  // an equip event: a consumable is used

    void OpenMenu(const char* name) { ui_.OpenMenu(name); }
    void CloseMenu(const char* name) { ui_.CloseMenu(name); }

    void EnterPowerArmor();
    void LeavePowerArmor();
    void SetRunning(bool running);
    void WalkOn();  // a step forward
    void JetpackBurst(std::chrono::milliseconds duration);
    void SetSwimming(bool swimming);

    void SetHealth(float health);
    void SetLeftLegCondition(float condition);
    void SetIrradiated(bool irradiated);

    void GoOutIntoTheRain();
    void GoIndoors();

private:
    sim::SimGame& game_;
    sim::VirtualClock& clock_;
    Audience& audience_;
    sim::HitScene scene_;
    sim::SimUI ui_;
    sim::SimOutdoors outdoors_;
    void* jetpackEffect_ = nullptr;
    void* radiationEffect_ = nullptr;
    void* health_ = nullptr;
    void* leftLeg_ = nullptr;
    void* powerArmorTorso_ = nullptr;
    void* powerArmorFrame_ = nullptr;
    void* clothes_ = nullptr;
    sim::Position at_{0.0f, 0.0f, 0.0f};
};

}  // namespace demo
