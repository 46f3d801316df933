// What the game side asks of the haptics service client.
#pragma once

#include <cstdint>
#include <string>

namespace F4VR_Quiverna {

extern bool g_clientInitialised;

// Connects (blocking until the connection is open or has failed), seeds the cache with
// the directional damage effects and registers the application.
void InitHapticsClient();

// Logs the event line and asks the service to play the named effect.
void PlayEffect(std::string effectName);

// `count` plays of the named effect, each after a wait of `intervalMs`.
void PlayEffectRepeated(std::string effectName, std::uint32_t intervalMs, std::int32_t count);

}  // namespace F4VR_Quiverna
