#include "game/monitor_gates.h"

#include "game/menu_state.h"
#include "host/host_services.h"
#include "host/sleep.h"

namespace F4VR_Quiverna {

bool WaitedForPlayerOrMenu(std::chrono::milliseconds playerNotReadyWait, std::chrono::milliseconds blockingMenuWait) {
    if (!IsPlayerReady()) {
        SleepFor(playerNotReadyWait);
        return true;
    }
    if (IsBlockingMenuOpen()) {
        SleepFor(blockingMenuWait);
        return true;
    }
    return false;
}

}  // namespace F4VR_Quiverna
