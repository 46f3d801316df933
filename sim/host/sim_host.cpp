/*
 * Emulates the loader's side of the plugin handshake. The constructor fills an interface record
 * with the runtime version, the editor flag and two function pointers, and fills a messaging
 * record with a register-listener pointer. Those functions are static and reach the live host
 * through g_host, so only the most recently constructed host answers them. Query and Load hand the
 * records to the plugin's entry points, and SendMessage later calls the registered listeners back.
 */
#include "sim/host/sim_host.h"

#include <cstring>

#include "sim/game/layout.h"

namespace sim {
namespace {
SimHost* g_host = nullptr;

// Offsets of the extender's records.
constexpr std::size_t kRuntimeVersionAt = 0x04;
constexpr std::size_t kIsEditorAt = 0x0C;
constexpr std::size_t kQueryInterfaceAt = 0x10;
constexpr std::size_t kGetPluginHandleAt = 0x18;
constexpr std::size_t kRegisterListenerAt = 0x08;
constexpr std::size_t kInfoVersionAt = 0x00;
constexpr std::size_t kInfoNameAt = 0x08;
constexpr std::size_t kInfoPluginVersionAt = 0x10;
constexpr std::size_t kMessageTypeAt = 0x08;
constexpr std::uint32_t kMessagingInterfaceId = 1;
}  // namespace

SimHost::SimHost(std::uint32_t runtimeVersion, bool editor) {
    g_host = this;
    PutAt<std::uint32_t>(interface_, 0x00, 0x000A0000);  // the extender's own version, not read
    PutAt(interface_, kRuntimeVersionAt, runtimeVersion);
    PutAt<std::uint32_t>(interface_, kIsEditorAt, editor ? 1 : 0);
    PutAt(interface_, kQueryInterfaceAt, &SimHost::QueryInterface);
    PutAt(interface_, kGetPluginHandleAt, &SimHost::GetPluginHandle);
    PutAt(messaging_, kRegisterListenerAt, &SimHost::RegisterListener);
    // Filling the information record with 0xCD makes any field the plugin never writes read back
    // as a recognisable non-zero pattern instead of zero.
    std::memset(info_, 0xCD, sizeof info_);
}

SimHost::~SimHost() {
    // Clears the global only if no later host has replaced it.
    if (g_host == this) g_host = nullptr;
}

void* SimHost::QueryInterface(std::uint32_t id) {
    if (g_host == nullptr || id != kMessagingInterfaceId || !g_host->offerMessaging_) return nullptr;
    return g_host->messaging_;
}

std::uint32_t SimHost::GetPluginHandle() {
    if (g_host != nullptr) ++g_host->handleRequests_;
    return kPluginHandle;
}

bool SimHost::RegisterListener(std::uint32_t pluginHandle, const char* sender, void (*callback)(void*)) {
    if (g_host == nullptr || sender == nullptr || callback == nullptr) return false;
    g_host->listeners_.push_back({pluginHandle, sender, callback});
    return true;
}

bool SimHost::Query(QueryFn query) { return query(interface_, info_); }

bool SimHost::Load(LoadFn load) { return load(interface_); }

void SimHost::SendMessage(std::uint32_t type, const std::string& sender) {
    alignas(16) unsigned char message[0x20] = {};
    PutAt(message, 0x00, sender.c_str());
    PutAt(message, kMessageTypeAt, type);
    // Iterates over a copy, so a callback that registers another listener cannot invalidate the
    // loop. Listeners added during delivery are not called for this message.
    for (const Listener& listener : std::vector<Listener>(listeners_)) {
        if (listener.sender == sender) listener.callback(message);
    }
}

std::uint32_t SimHost::InfoVersion() const { return GetAt<std::uint32_t>(info_, kInfoVersionAt); }

std::string SimHost::InfoName() const {
    const char* name = GetAt<const char*>(info_, kInfoNameAt);
    return name != nullptr ? name : "";
}

std::uint32_t SimHost::InfoPluginVersion() const { return GetAt<std::uint32_t>(info_, kInfoPluginVersionAt); }

}  // namespace sim
