// The plugin's face to the script extender: the two exported entry points and the
// listener for the extender's messages.
#pragma once

#include <cstdint>

#include "host/kit_records.h"

#if defined(_WIN32)
#define QUIVERNA_EXPORT __declspec(dllexport)
#else
#define QUIVERNA_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
QUIVERNA_EXPORT bool F4SEPlugin_Query(const F4VR_Quiverna::host::F4SEInterface* f4se,
                                      F4VR_Quiverna::host::PluginInfo* info);
QUIVERNA_EXPORT bool F4SEPlugin_Load(const F4VR_Quiverna::host::F4SEInterface* f4se);
}

namespace F4VR_Quiverna {

inline constexpr const char* kPluginName = "F4VR_Quiverna";
inline constexpr std::uint32_t kPluginVersion = 4161;
inline constexpr std::uint32_t kOldestSupportedRuntime = 0x01020482;
inline constexpr const char* kLogPath = "\\My Games\\Fallout4VR\\F4SE\\F4VR_Quiverna.log";
inline constexpr const char* kMessageSender = "F4SE";
// The extender's message that the game's data has loaded: the plugin starts on it.
inline constexpr std::uint32_t kStartMessageType = 9;

extern std::uint32_t g_pluginHandle;
extern host::F4SEMessagingInterface* g_messagingInterface;

void OnF4SEMessage(host::F4SEMessage* message);

}  // namespace F4VR_Quiverna
