#include "game/monitor_gates.h"

#include "game/menu_state.h"
#include "host/host_services.h"
#include "host/sleep.h"

namespace F4VR_Quiverna {

host::Actor* ReadyPlayerElseWait(std::chrono::milliseconds playerNotReadyWait) {
    host::Actor* player = ReadyPlayer();
    if (player == nullptr) SleepFor(playerNotReadyWait);
    return player;
}

host::Actor* ReadyPlayerWithNoMenuElseWait(std::chrono::milliseconds playerNotReadyWait,
                                           std::chrono::milliseconds blockingMenuWait) {
    host::Actor* player = ReadyPlayerElseWait(playerNotReadyWait);
    if (player == nullptr) return nullptr;
    if (IsBlockingMenuOpen()) {
        SleepFor(blockingMenuWait);
        return nullptr;
    }
    return player;
}

bool WaitedForPlayerOrMenu(std::chrono::milliseconds playerNotReadyWait, std::chrono::milliseconds blockingMenuWait) {
    return ReadyPlayerWithNoMenuElseWait(playerNotReadyWait, blockingMenuWait) == nullptr;
}

}  // namespace F4VR_Quiverna
