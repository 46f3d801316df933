#include "game/weather_monitor.h"

#include <chrono>
#include <limits>

#include "game/power_armor.h"
#include "host/cell_records.h"
#include "host/debug_log.h"
#include "host/detached_thread.h"
#include "host/host_services.h"
#include "host/sleep.h"

namespace F4VR_Quiverna {

host::Sky** g_skyHolder = nullptr;
std::atomic<float> g_rainIntensity{1.0f};
std::atomic<float> g_rainLevel{10.0f};
std::atomic<bool> g_rainActive{false};

namespace {

struct ClassBit {
    std::uint8_t bit;
    std::int32_t weatherClass;
};

// The first set bit in this order decides.
constexpr ClassBit kWeatherClasses[] = {
    {0x01, 0},
    {0x02, 1},
    {0x04, kRainyWeatherClass},
    {0x08, 3},
};

// What a rainy weather brings; any other brings nothing.
constexpr float kRainyIntensity = 0.52f;
constexpr float kRainyLevel = 7.0f;
// Rain needs both above these; the level is compared widened to double.
constexpr float kRainIntensityThreshold = 0.25f;
constexpr double kRainLevelThreshold = 3.31;

constexpr std::chrono::milliseconds kOutdoorPeriod{1000};
constexpr std::chrono::milliseconds kIdleWait{5000};
constexpr std::chrono::milliseconds kRainWaitStep{100};

host::Sky* Sky() { return g_skyHolder != nullptr ? *g_skyHolder : nullptr; }

void StopRain() { g_rainActive.store(false); }

// Player ready, outdoors, not in power armour, under a sky.
bool CanSeeTheWeather() {
    const host::Actor* player = ReadyPlayer();
    if (player == nullptr) return false;
    const host::TESObjectCELL* cell = player->parentCell;
    if (cell == nullptr || (cell->flags & host::TESObjectCELL::kInterior) != 0) return false;
    if (IsInPowerArmor()) return false;
    return Sky() != nullptr;
}

// The blend of the two weathers' rain, from the outgoing one at t = 0 to the current one
// at t = 1; false when neither is rainy, leaving the blend as it was.
bool BlendRain(std::int32_t currentClass, std::int32_t outgoingClass, float t) {
    const bool currentRainy = currentClass == kRainyWeatherClass;
    const bool outgoingRainy = outgoingClass == kRainyWeatherClass;
    if (!currentRainy && !outgoingRainy) return false;
    const float ci = currentRainy ? kRainyIntensity : 0.0f;
    const float cl = currentRainy ? kRainyLevel : 0.0f;
    const float oi = outgoingRainy ? kRainyIntensity : 0.0f;
    const float ol = outgoingRainy ? kRainyLevel : 0.0f;
    if (currentRainy && outgoingRainy) {
        g_rainIntensity.store((ci - oi) * t + oi);
        g_rainLevel.store((cl - ol) * t + ol);
    } else if (currentRainy) {
        g_rainIntensity.store(ci * t);
        g_rainLevel.store(cl * t);
    } else {
        g_rainIntensity.store(oi * (1.0f - t));
        g_rainLevel.store(ol * (1.0f - t));
    }
    return true;
}

bool HeavyEnoughForRain() {
    return g_rainIntensity.load() > kRainIntensityThreshold && static_cast<double>(g_rainLevel.load()) > kRainLevelThreshold;
}

enum class Side { Current, Outgoing };

void ClassifyAndLog(Side side, std::int32_t& classification) {
    if (Sky() == nullptr) return;
    const bool current = side == Side::Current;
    const host::TESWeather* weather = current ? GetCurrentWeather() : GetOutgoingWeather();
    if (weather == nullptr) {
        debug_log::Message(current ? "Current weather is null" : "Outgoing weather is null");
        classification = kNoWeatherClass;
        return;
    }
    classification = WeatherClass(weather);
    debug_log::Message(current ? "Current Weather is %x - class: %d" : "Outgoing Weather is %x - class: %d",
                       FormId(&weather->form), classification);
}

}  // namespace

std::int32_t WeatherClass(const host::TESWeather* weather) {
    if (weather == nullptr) return kNoWeatherClass;
    for (const ClassBit& row : kWeatherClasses) {
        if ((weather->classification & row.bit) != 0) return row.weatherClass;
    }
    return kNoWeatherClass;
}

// The game may drop its sky between two reads of the pointer.
host::TESWeather* GetCurrentWeather() {
    const host::Sky* sky = Sky();
    return sky != nullptr ? sky->currentWeather : nullptr;
}

host::TESWeather* GetOutgoingWeather() {
    const host::Sky* sky = Sky();
    return sky != nullptr ? sky->outgoingWeather : nullptr;
}

float WeatherTransition() {
    const host::Sky* sky = Sky();
    return sky != nullptr ? sky->transition : std::numeric_limits<float>::quiet_NaN();
}

void CurrentWeatherClass(std::int32_t& classification) { ClassifyAndLog(Side::Current, classification); }

void OutgoingWeatherClass(std::int32_t& classification) { ClassifyAndLog(Side::Outgoing, classification); }

void WeatherMonitorPass(WeatherMonitorState& state) {
    if (!CanSeeTheWeather()) {
        StopRain();
        SleepFor(kIdleWait);
        return;
    }
    CurrentWeatherClass(state.curWeatherClassification);
    OutgoingWeatherClass(state.outWeatherClassification);
    const float t = WeatherTransition();
    debug_log::Message("Weather Transition value: %g", static_cast<double>(t));

    const bool rain = BlendRain(state.curWeatherClassification, state.outWeatherClassification, t) && HeavyEnoughForRain();
    if (rain) {
        // The monitor is the only writer, so the test and the set need not be one step.
        if (!g_rainActive.load()) {
            debug_log::Message("Enabling rain effects...");
            g_rainActive.store(true);
            StartDetachedThread("RainEffectWait", RainEffectWait);
        }
    } else {
        StopRain();
    }
    SleepFor(kOutdoorPeriod);
}

void WeatherMonitor() {
    g_skyHolder = GetSkyHolder();
    WeatherMonitorState state;
    for (;;) WeatherMonitorPass(state);
}

void RainEffectWait() {
    while (g_rainActive.load()) SleepFor(kRainWaitStep);
}

}  // namespace F4VR_Quiverna
