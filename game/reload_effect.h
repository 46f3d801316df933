// The reload effect, played from a short-lived thread of each reload so that its hold
// never keeps the game's event thread waiting.
#pragma once

#include <atomic>
#include <chrono>
#include <string>

namespace F4VR_Quiverna {

// How long after a reload effect went out every further reload stays silent.
inline constexpr std::chrono::milliseconds kReloadHold{2000};

// Set while a reload effect was sent less than kReloadHold ago.
extern std::atomic<bool> g_reloadBusy;

// The body of a reload's thread: plays `effectName` unless another reload holds the
// effect, then holds it itself for kReloadHold.
void PlayReloadEffect(std::string effectName);

}  // namespace F4VR_Quiverna
