#include "game/vats_heartbeat.h"

#include <chrono>

#include "game/effect_line.h"
#include "game/menu_state.h"
#include "game/monitor_gates.h"
#include "game/shared_names.h"
#include "haptics/haptics_client.h"
#include "host/host_services.h"
#include "host/sleep.h"

namespace F4VR_Quiverna {
namespace {

using std::chrono::milliseconds;

// Waits of one pass.
constexpr milliseconds kPlayerNotReadyWait{5000};
constexpr milliseconds kAfterHeartBeatWait{1000};
constexpr milliseconds kVatsClosedWait{1500};

}  // namespace

// No blocking-menu gate: VATS is not a blocking menu, and the heartbeat goes on whatever
// other menu is open.
void VatsHeartbeatPass() {
    if (ReadyPlayerElseWait(kPlayerNotReadyWait) == nullptr) return;
    if (!IsVatsMenuOpen()) {
        SleepFor(kVatsClosedWait);
        return;
    }
    LogEffectLine(kHeartBeat);
    PlayEffect(kHeartBeat);
    SleepFor(kAfterHeartBeatWait);
}

void VatsHeartbeatMonitor() {
    for (;;) VatsHeartbeatPass();
}

}  // namespace F4VR_Quiverna
