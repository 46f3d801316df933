// Follows the weather while the player is outdoors, and whether it rains on them. Plays
// nothing: its only outputs are log lines and the rain state.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/sky_records.h"

namespace F4VR_Quiverna {

// Where the game keeps its sky pointer, taken when the monitor starts; the sky is read
// through it at every use, since the game may replace or drop it.
extern host::Sky** g_skyHolder;

extern std::atomic<float> g_rainIntensity;
extern std::atomic<float> g_rainLevel;
extern std::atomic<bool> g_rainActive;

inline constexpr std::int32_t kNoWeatherClass = -1;
inline constexpr std::int32_t kRainyWeatherClass = 2;

// The class that the first set classification bit gives, or kNoWeatherClass.
std::int32_t WeatherClass(const host::TESWeather* weather);

// The sky's weathers and its transition; without a sky no weather, and a transition
// that is not a number (which never makes rain).
host::TESWeather* GetCurrentWeather();
host::TESWeather* GetOutgoingWeather();
float WeatherTransition();

// Set `classification` to the class of the current (outgoing) weather and log it; do
// nothing without a sky.
void CurrentWeatherClass(std::int32_t& classification);
void OutgoingWeatherClass(std::int32_t& classification);

struct WeatherMonitorState {
    std::int32_t curWeatherClassification = kNoWeatherClass;
    std::int32_t outWeatherClassification = kNoWeatherClass;
};

// One pass of WeatherMonitor, its wait included.
void WeatherMonitorPass(WeatherMonitorState& state);

// Thread bodies.
[[noreturn]] void WeatherMonitor();
// Waits while it rains; sends nothing.
void RainEffectWait();

}  // namespace F4VR_Quiverna
