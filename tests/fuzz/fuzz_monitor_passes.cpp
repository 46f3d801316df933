// Whatever the game's state, one pass of each of the plugin's monitor threads must end
// without crashing and having waited: health, jetpack and power-armour steps, leaving
// power armour, survival effects, swimming, the VATS heartbeat, the weather and the
// thread that adds the weapon sinks. The game is made afresh from the fuzzer's bytes for
// every input (fuzzed_game.h); the passes sleep on the recording clock, and the client
// has no connection, so every play is dropped.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/health_monitor.h"
#include "game/jetpack_power_armor_monitor.h"
#include "game/power_armor_exit_monitor.h"
#include "game/survival_monitor.h"
#include "game/swim_monitor.h"
#include "game/vats_heartbeat.h"
#include "game/weapon_sink_registration.h"
#include "game/weather_monitor.h"
#include "tests/fuzz/fuzzed_game.h"

using namespace F4VR_Quiverna;

namespace {

// Every pass ends in a wait, or the thread around it would spin.
template <class Pass>
void RunOnce(sim::VirtualClock& clock, Pass pass) {
    const std::size_t before = clock.Sleeps().size();
    pass();
    if (clock.Sleeps().size() == before) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    fuzzing::FuzzedGame world(input);
    sim::VirtualClock& clock = world.Clock();

    HealthMonitorState health;
    health.burst = input.ConsumeBool();
    RunOnce(clock, [&] { HealthMonitorPass(health); });

    JetpackMonitorState jetpack;
    jetpack.pos = {input.ConsumeFloatingPoint<float>(), input.ConsumeFloatingPoint<float>(), input.ConsumeFloatingPoint<float>()};
    jetpack.wasInPowerArmor = input.ConsumeBool();
    RunOnce(clock, [&] { JetpackPowerArmorPass(jetpack); });

    bool firstPass = input.ConsumeBool();
    RunOnce(clock, [&] { PowerArmorExitPass(firstPass); });
    RunOnce(clock, [] { SurvivalEffectPass(); });
    RunOnce(clock, [] { SwimPass(); });
    RunOnce(clock, [] { VatsHeartbeatPass(); });

    WeatherMonitorState weather;
    weather.curWeatherClassification = input.ConsumeIntegral<std::int32_t>();
    weather.outWeatherClassification = input.ConsumeIntegral<std::int32_t>();
    RunOnce(clock, [&] { WeatherMonitorPass(weather); });

    // A pass that adds both sinks ends the thread without a wait.
    WeaponSinkRegistration registration;
    registration.weaponFiredSinkTaken = input.ConsumeBool();
    registration.reportedNoReloadSource = input.ConsumeBool();
    const std::size_t before = clock.Sleeps().size();
    if (!RegisterWeaponSinksPass(registration) && clock.Sleeps().size() == before) std::abort();
    return 0;
}
