// The client's long-lived state, defined in one place so that it is built in this order
// when the module loads and destroyed in the reverse order when the process ends, all but
// the connection, which lives on to the very end (see connection.h).
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "haptics/connection.h"
#include "haptics/effect_cache.h"
#include "haptics/protocol.h"

namespace F4VR_Quiverna {

const std::string g_appId = "611660";
const std::string g_appName = "Fallout4 VR";
std::unique_ptr<WebSocketConnection>& g_ws = *new std::unique_ptr<WebSocketConnection>;
std::map<std::string, HapticEffect> g_effects;
std::mutex g_effectsMutex;
std::mutex g_wsMutex;
std::atomic<std::int32_t> g_reqCounter{0};

}  // namespace F4VR_Quiverna
