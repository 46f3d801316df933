/*
 * Runs endless passes that watch for the player stepping out of power armour. Each pass goes
 * through the ready-player and blocking-menu gate and settles the state on its first look. It then
 * plays the exit effect and clears g_inPowerArmor when the body slot holds an armour that is not a
 * power-armour piece while the state still says power armour.
 */
#include "game/power_armor_exit_monitor.h"

#include <chrono>

#include "game/effect_line.h"
#include "game/monitor_gates.h"
#include "game/power_armor.h"
#include "haptics/haptics_client.h"
#include "host/debug_log.h"
#include "host/host_services.h"
#include "host/sleep.h"

namespace F4VR_Quiverna {
namespace {

using std::chrono::milliseconds;

struct Waits {
    milliseconds playerNotReady;
    milliseconds blockingMenu;
    milliseconds afterWork;
};
// The first two are handed to the gate for a player who is not ready and for an open blocking
// menu; afterWork ends each pass that gets past the gate.
constexpr Waits kWaits{milliseconds(5000), milliseconds(3000), milliseconds(500)};

}  // namespace

void PowerArmorExitPass(bool& firstPass) {
    const host::Actor* player = ReadyPlayerWithNoMenuElseWait(kWaits.playerNotReady, kWaits.blockingMenu);
    if (player == nullptr) return;
    if (player->equippedItems != nullptr) {
        // What the player wears when the monitor first looks decides the state, unless the
        // equip sink or another caller has decided it already.
        if (firstPass) {
            IsInPowerArmor();
            firstPass = false;
        }
        const host::TESForm* armor = AsArmor(EquippedItemIn(player, kBodySlot));
        // Clearing the flag below makes this fire once per exit: later passes see false and stay
        // quiet until something sets it again. An empty body slot gives a null armour and never
        // counts as an exit.
        if (armor != nullptr && !IsPowerArmorPiece(armor) && g_inPowerArmor.load()) {
            LogEffectLine(kExitPowerArmor);
            PlayEffect(kExitPowerArmor);
            debug_log::Message("Exited Power Armor Frame %x", FormId(armor));
            g_inPowerArmor.store(false);
        }
    }
    SleepFor(kWaits.afterWork);
}

void PowerArmorExitMonitor() {
    bool firstPass = true;
    for (;;) PowerArmorExitPass(firstPass);
}

}  // namespace F4VR_Quiverna
