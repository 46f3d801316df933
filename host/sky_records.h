// The game's sky and its weathers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/game_records.h"

namespace F4VR_Quiverna::host {

struct TESWeather {
    TESForm form;                   // 0x00
    std::byte unread20[0xA57];
    std::uint8_t classification;    // 0xA77: one bit per class
};
static_assert(offsetof(TESWeather, classification) == 0xA77);

// The sky blends from the outgoing weather into the current one; the transition runs
// from 0 (all outgoing) to 1 (all current).
struct Sky {
    std::byte unread00[0x48];
    TESWeather* currentWeather;     // 0x48
    TESWeather* outgoingWeather;    // 0x50
    std::byte unread58[0x2F8];
    float transition;               // 0x350
};
static_assert(offsetof(Sky, currentWeather) == 0x48);
static_assert(offsetof(Sky, outgoingWeather) == 0x50);
static_assert(offsetof(Sky, transition) == 0x350);

}  // namespace F4VR_Quiverna::host
