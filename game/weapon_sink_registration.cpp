#include "game/weapon_sink_registration.h"

#include "game/monitor_gates.h"
#include "game/reload_sink.h"
#include "game/weapon_fired_sink.h"
#include "host/debug_log.h"
#include "host/event_sink.h"
#include "host/host_services.h"
#include "host/item_event_sources.h"
#include "host/sleep.h"

namespace F4VR_Quiverna {
namespace {

// Waits for a ready player, no blocking menu and a source that holds sinks of its own,
// then adds the weapon-fired sink: true once the source's count shows it taken.
bool AddWeaponFiredSink() {
    if (ReadyPlayerWithNoMenuElseWait(kPlayerNotReadyWait, kWeaponSinkRetryWait) == nullptr) return false;
    auto* source = GetWeaponFiredEventSource();
    const std::uint32_t before = host::SinkCount(source);
    if (before == 0) {
        SleepFor(kWeaponSinkRetryWait);
        return false;
    }
    debug_log::Message("WeaponFiredEvent sinks before count: %d", static_cast<int>(before));
    host::RegisterEventSink(source, &g_weaponFiredEventHandler);
    const std::uint32_t after = host::SinkCount(source);
    debug_log::Message("WeaponFiredEvent sinks after count: %d", static_cast<int>(after));
    if (after <= before) {
        SleepFor(kWeaponSinkRetryWait);
        return false;
    }
    return true;
}

}  // namespace

bool RegisterWeaponSinksPass(WeaponSinkRegistration& registration) {
    if (!registration.weaponFiredSinkTaken) registration.weaponFiredSinkTaken = AddWeaponFiredSink();
    if (!registration.weaponFiredSinkTaken) return false;

    auto* reloadSource = GetReloadEventSource();
    if (reloadSource == nullptr) {
        // Until the game has made the object that holds the source, wait for it rather
        // than go on without reload effects for the rest of the game.
        if (!registration.reportedNoReloadSource) debug_log::Message("PlayerWeaponReloadEvent source not there yet");
        registration.reportedNoReloadSource = true;
        SleepFor(kWeaponSinkRetryWait);
        return false;
    }
    debug_log::Message("PlayerWeaponReloadEvent sinks before count: %d", static_cast<int>(host::SinkCount(reloadSource)));
    host::RegisterEventSink(reloadSource, &g_playerWeaponReloadEventHandler);
    debug_log::Message("PlayerWeaponReloadEvent sinks after count: %d", static_cast<int>(host::SinkCount(reloadSource)));
    return true;
}

void RegisterWeaponSinks() {
    WeaponSinkRegistration registration;
    while (!RegisterWeaponSinksPass(registration)) {
    }
}

}  // namespace F4VR_Quiverna
