/*
 * Stages the player's health and surroundings on the virtual clock. PrepareSurvivalScene must run
 * before start-up: it registers the health, left-leg and radiation actor values and creates the
 * outdoors state with the player indoors, all kept in file globals that PlaySurvivalScene then
 * drives. The scene drops health and raises it, cripples and restores the leg, makes a radiation
 * effect active and walks the player into rain, reading the plugin's debug log for the weather
 * lines it writes.
 */
#include "sim/demo/survival_scene.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game/weather_monitor.h"
#include "host/debug_log.h"
#include "sim/demo/scene_time.h"
#include "sim/game/sim_actor_values.h"
#include "sim/game/sim_magic.h"
#include "sim/game/sim_outdoors.h"
#include "sim/game/sim_player.h"

namespace demo {
namespace {

using std::chrono::milliseconds;

constexpr std::uint32_t kHealth = 0x2D4;
constexpr std::uint32_t kLeftLegCondition = 0x370;
constexpr std::uint32_t kRadiation = 0x2EA;
constexpr std::uint32_t kRadiationEffectId = 0x24056;

void* g_health = nullptr;
void* g_leftLeg = nullptr;
void* g_radiation = nullptr;
sim::SimOutdoors* g_outdoors = nullptr;

// Reads the log file afresh on every call; no path or a file that won't open gives an empty list.
// Each entry keeps its line feed, and a line of 511 characters or more comes back as more than one
// entry.
std::vector<std::string> PluginLog() {
    std::vector<std::string> lines;
    const auto path = F4VR_Quiverna::debug_log::OpenPath();
    std::FILE* file = path ? std::fopen(path->string().c_str(), "r") : nullptr;
    if (file == nullptr) return lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) lines.emplace_back(buffer);
    std::fclose(file);
    return lines;
}

// The weather shows only in the plugin's log: its weather lines since line `from`.
std::size_t ShowWeatherLines(std::size_t from) {
    const std::vector<std::string> lines = PluginLog();
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lines[i].find("eather") != std::string::npos || lines[i].find("rain") != std::string::npos) {
            // No line feed is added: each entry still ends in the one fgets kept.
            std::printf("    plugin log: %s", lines[i].c_str());
        }
    }
    std::fflush(stdout);
    // The log's length as read, the point where later lines begin.
    return lines.size();
}

void ShowRain() {
    std::printf("    rain on the player: %s\n", F4VR_Quiverna::g_rainActive.load() ? "yes" : "no");
    std::fflush(stdout);
}

}  // namespace

void PrepareSurvivalScene(sim::SimGame& game) {
    g_health = sim::AddActorValue(game, kHealth);
    g_leftLeg = sim::AddActorValue(game, kLeftLegCondition);
    g_radiation = sim::AddActorValue(game, kRadiation);
    g_outdoors = new sim::SimOutdoors(game);  // as long as the game
    g_outdoors->StandIndoors();
}

void PlaySurvivalScene(sim::SimGame& game, sim::VirtualClock& clock, void* player) {
    Say("the player steps out of the power armour again");
    Live(clock, milliseconds(1000));

    Say("the player is badly hurt, 9 of 100 health: the heart beats in bursts of seven");
    sim::SetActorValue(g_health, 9.0f);
    // Twelve half-second steps of game time at 9 health.
    Live(clock, milliseconds(6000));

    Say("a stimpak brings health back to 60, but the left leg is crippled");
    sim::SetActorValue(g_health, 60.0f);
    sim::SetActorValue(g_leftLeg, 20.0f);
    Live(clock, milliseconds(6000));
    sim::SetActorValue(g_leftLeg, 100.0f);

    Say("radiation from an active effect");
    // A new radiation magic effect, tied to the radiation actor value, is added each time the
    // scene plays.
    void* rads = sim::AddMagicEffect(game, kRadiationEffectId, sim::kDamagingEffect, g_radiation);
    sim::SetActiveEffects(game, player, {sim::MakeActiveEffect(game, rads)});
    Live(clock, milliseconds(6000));
    sim::SetActiveEffects(game, player, {});

    Say("the player walks out of the building into the rain: the weather shows only in the plugin's log");
    // Log length before the rain, so ShowWeatherLines prints only lines written from here on.
    const std::size_t shown = PluginLog().size();
    // The rain's strength is set before the player stands outdoors.
    g_outdoors->RainComingIn(0.75f);
    g_outdoors->StandOutdoors();
    Live(clock, milliseconds(7000));
    ShowWeatherLines(shown);
    ShowRain();

    Say("and back in");
    g_outdoors->StandIndoors();
    Live(clock, milliseconds(1500));
    // Only the rain flag is shown after going back in; no log lines are printed for it.
    ShowRain();
}

}  // namespace demo
