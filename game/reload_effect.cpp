#include "game/reload_effect.h"

#include "game/effect_line.h"
#include "haptics/haptics_client.h"
#include "host/debug_log.h"
#include "host/sleep.h"

namespace F4VR_Quiverna {

std::atomic<bool> g_reloadBusy{false};

void PlayReloadEffect(std::string effectName) {
    // Read and set in one step: of reloads started together exactly one plays.
    if (g_reloadBusy.exchange(true, std::memory_order_acq_rel)) return;
    // Let go of the hold however this thread ends: a play that throws must not leave every
    // later reload of the session silent.
    struct HoldRelease {
        ~HoldRelease() { g_reloadBusy.store(false, std::memory_order_release); }
    } release;
    debug_log::Message("Player reloaded weapon - Weapon Reload Effect");
    LogEffectLine(effectName);
    PlayEffect(std::move(effectName));
    SleepFor(kReloadHold);
}

}  // namespace F4VR_Quiverna
