#include "sim/demo/movement_scene.h"

#include <chrono>
#include <cstdio>
#include <thread>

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
// Virtual time moves on in steps of this, each shown for a moment of real time.
constexpr milliseconds kStep{500};
constexpr milliseconds kShown{250};

void* g_jetpackEffect = nullptr;

void Say(const char* text) {
    std::printf("\n>>> %s\n", text);
    std::fflush(stdout);
}

// Lets the plugin's threads live through `duration` of game time, calling `each` before
// every step.
template <class Each>
void Live(sim::VirtualClock& clock, milliseconds duration, Each each) {
    for (milliseconds lived{0}; lived < duration; lived += kStep) {
        each();
        if (!clock.Advance(kStep)) std::fprintf(stderr, "the plugin's threads did not come back to sleep\n");
        std::this_thread::sleep_for(kShown);
    }
}
void Live(sim::VirtualClock& clock, milliseconds duration) {
    Live(clock, duration, [] {});
}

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
    Live(clock, milliseconds(2000), [&] {
        z += 80.0f;
        sim::SetPosition(sim::RootNode(player), {x, 0.0f, z});
    });
    sim::SetActorCondition(false);
    sim::SetActiveEffects(game, player, {});

    Say("the player lands in water and swims");
    sim::SetSwimming(player, true);
    Live(clock, milliseconds(4000));
    sim::SetSwimming(player, false);
    Live(clock, milliseconds(500));
}

}  // namespace demo
