/*
 * Starts the client once and sends the game's play requests, logging each with a timestamp. The
 * directional damage effects enter the cache before registration, so the service's reply to it
 * triggers lookups of their descriptions.
 */
#include "haptics/haptics_client.h"

#include <chrono>

#include "host/debug_log.h"
#include "host/sleep.h"
#include "haptics/connection.h"
#include "haptics/directional_play.h"
#include "haptics/effect_cache.h"
#include "haptics/event_time.h"
#include "haptics/protocol.h"

namespace F4VR_Quiverna {
bool g_clientInitialised = false;

void InitHapticsClient() {
    if (!g_clientInitialised) {
        ConnectToService();
        // Their descriptions are looked up once the service has answered the registration.
        for (const char* effectName : kDirectionalEffects) AddEffectUuid(effectName);
        SendRegisterApp();
    }
    // Set once the first call gets here, so later calls neither connect nor register again.
    g_clientInitialised = true;
}

void PlayEffect(std::string effectName) {
    const std::string timeStamp = EventTimeStamp();
    debug_log::Message("[%s]\tevent :%s", timeStamp.c_str(), effectName.c_str());
    SendPlayEffectByUuid(std::move(effectName));
}

void PlayEffectRepeated(std::string effectName, std::uint32_t intervalMs, std::int32_t count) {
    // A count of zero or less plays nothing; each play waits first, so even the first comes
    // intervalMs late.
    for (std::int32_t played = 0; played < count; ++played) {
        SleepFor(std::chrono::milliseconds(intervalMs));
        const std::string timeStamp = EventTimeStamp();
        debug_log::Message("[%s]\tevent :%s , time :%d , count :%d", timeStamp.c_str(), effectName.c_str(),
                           static_cast<int>(intervalMs), static_cast<int>(count));
        SendPlayEffectByUuid(effectName);
    }
}

}  // namespace F4VR_Quiverna
