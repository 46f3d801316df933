/*
 * Each gate returns what the pass needs, or sleeps and then returns null, so a caller only has to
 * return on null. The player gate is checked before the menu gate, so a pass takes at most one
 * wait and a player who is not ready never takes the menu wait.
 */
#include "game/monitor_gates.h"

#include "game/menu_state.h"
#include "host/host_services.h"
#include "host/sleep.h"

namespace F4VR_Quiverna {

host::Actor* ReadyPlayerElseWait(std::chrono::milliseconds playerNotReadyWait) {
    host::Actor* player = ReadyPlayer();
    // The wait happens here, before null is returned.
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

const host::NiNode* RootNodeWithNoMenuElseWait(const host::Actor* player, std::chrono::milliseconds playerNotReadyWait,
                                               std::chrono::milliseconds blockingMenuWait) {
    // A missing root node takes the player-not-ready wait, not the menu wait, even when a menu is
    // also open.
    const host::NiNode* root = RootNodeOf(player);
    if (root == nullptr) {
        SleepFor(playerNotReadyWait);
        return nullptr;
    }
    if (IsBlockingMenuOpen()) {
        SleepFor(blockingMenuWait);
        return nullptr;
    }
    return root;
}

}  // namespace F4VR_Quiverna
