// The demo: the plugin loaded into the simulated game as the script extender loads it,
// started by the extender's message, then taken through one short story of the player's,
// with the emulated haptics service showing the vest for every play, and at the end a
// table of what played.
// The plugin's threads sleep on a virtual clock that the story moves on, so that a minute
// of game time passes in seconds. The service runs in this process, on the loopback port
// the plugin connects to, so that what it shows comes in the story's order.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <thread>

#include "haptics/effect_cache.h"
#include "plugin/entry_points.h"
#include "sim/demo/audience.h"
#include "sim/demo/narration.h"
#include "sim/demo/stage.h"
#include "sim/demo/story.h"
#include "sim/game/sim_game.h"
#include "sim/host/sim_host.h"
#include "sim/service/service_port.h"
#include "sim/service/haptics_emulator.h"
#include "sim/service/vest_view.h"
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

// The game's process ends with the plugin's threads still running; Windows stops them
// before any global object is destroyed, which a Linux exit would not do.
[[noreturn]] void End(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace

int main() {
    std::optional<sim::HapticsEmulator> service;
    try {
        service.emplace();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "the emulated service cannot listen on 127.0.0.1:%u: %s\n", unsigned{sim::kServicePort}, error.what());
        return 1;
    }
    demo::Audience audience(*service);
    sim::VirtualClock& clock = sim::VirtualClock::Install(sim::VirtualClock::Mode::Blocking);
    sim::SimGame game;
    demo::Stage stage(game, clock, audience);
    sim::SimHost host;

    Say("the script extender loads the plugin");
    if (!host.Query(QueryPlugin) || !host.Load(LoadPlugin)) {
        std::fprintf(stderr, "the plugin refused to load\n");
        End(1);
    }
    Say("the game's data has loaded: the plugin starts, registers, looks up its directional effects and adds its sinks");
    host.SendMessage(9);
    if (!WaitForDescriptions(clock)) {
        std::fprintf(stderr, "the service's descriptions never arrived\n");
        End(1);
    }
    audience.ShowWhatPlayed();
    std::printf("\n%s", sim::VestLegend().c_str());

    if (!demo::TellStory(stage)) {
        std::fprintf(stderr, "the plugin never added its weapon-fired and reload sinks\n");
        End(1);
    }

    Say("the story is over");
    audience.ShowSummary();
    End(0);
}
