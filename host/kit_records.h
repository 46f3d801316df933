// The records the script extender hands its plugins. Only the fields the plugin uses are
// named; the unread bytes in between keep the rest of each field at its offset.
#pragma once

#include <cstddef>
#include <cstdint>

namespace F4VR_Quiverna::host {

struct F4SEMessage {
    std::byte unread00[0x08];
    std::uint32_t type;             // 0x08
};
static_assert(offsetof(F4SEMessage, type) == 0x08);

using F4SEMessageListener = void (*)(F4SEMessage* message);

struct F4SEInterface {
    std::byte unread00[0x04];
    std::uint32_t runtimeVersion;   // 0x04
    std::byte unread08[0x04];
    std::uint32_t isEditor;         // 0x0C
    void* (*QueryInterface)(std::uint32_t id);  // 0x10
    std::uint32_t (*GetPluginHandle)();         // 0x18
};
static_assert(offsetof(F4SEInterface, runtimeVersion) == 0x04);
static_assert(offsetof(F4SEInterface, isEditor) == 0x0C);
static_assert(offsetof(F4SEInterface, QueryInterface) == 0x10);
static_assert(offsetof(F4SEInterface, GetPluginHandle) == 0x18);

struct PluginInfo {
    std::uint32_t infoVersion;      // 0x00
    std::byte unread04[0x04];
    const char* name;               // 0x08
    std::uint32_t version;          // 0x10
};
static_assert(offsetof(PluginInfo, infoVersion) == 0x00);
static_assert(offsetof(PluginInfo, name) == 0x08);
static_assert(offsetof(PluginInfo, version) == 0x10);

struct F4SEMessagingInterface {
    std::byte unread00[0x08];
    bool (*RegisterListener)(std::uint32_t pluginHandle, const char* sender, F4SEMessageListener listener);  // 0x08
};
static_assert(offsetof(F4SEMessagingInterface, RegisterListener) == 0x08);

inline constexpr std::uint32_t kMessagingInterfaceId = 1;
inline constexpr std::uint32_t kPluginInfoVersion = 1;

}  // namespace F4VR_Quiverna::host
