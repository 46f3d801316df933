/*
 * Runs endless passes that poll the player's swimming flag. While the flag is set, a pass plays
 * Swimming and sleeps one second; otherwise it sleeps three seconds, and five while no player is
 * ready.
 */
#include "game/swim_monitor.h"

#include <chrono>

#include "game/effect_line.h"
#include "game/monitor_gates.h"
#include "haptics/haptics_client.h"
#include "host/host_services.h"
#include "host/sleep.h"

namespace F4VR_Quiverna {
namespace {

using std::chrono::milliseconds;

struct Waits {
    milliseconds playerNotReady;
    milliseconds afterSwimming;
    milliseconds otherwise;
};
constexpr Waits kWaits{milliseconds(5000), milliseconds(1000), milliseconds(3000)};

}  // namespace

void SwimPass() {
    const host::Actor* player = ReadyPlayerElseWait(kWaits.playerNotReady);
    if (player == nullptr) return;
    // Only the kSwimming bit of stateFlags is tested; other bits do not matter.
    if ((player->stateFlags & host::Actor::kSwimming) == 0) {
        SleepFor(kWaits.otherwise);
        return;
    }
    LogEffectLine(kSwimming);
    PlayEffect(kSwimming);
    SleepFor(kWaits.afterSwimming);
}

void SwimMonitor() {
    for (;;) SwimPass();
}

}  // namespace F4VR_Quiverna
