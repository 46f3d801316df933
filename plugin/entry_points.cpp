#include "plugin/entry_points.h"

#include "game/equip_sink.h"
#include "game/hit_sink.h"
#include "game/input_handler.h"
#include "game/menu_sink.h"
#include "host/debug_log.h"
#include "host/guarded_call.h"
#include "host/hit_event.h"
#include "host/item_event_sources.h"
#include "plugin/startup.h"

namespace F4VR_Quiverna {

std::uint32_t g_pluginHandle = 0xFFFFFFFF;
host::F4SEMessagingInterface* g_messagingInterface = nullptr;
// Defined with the entry points, which every build of the module links, rather than with
// its class in the static library, where nothing would pull it in and the linker would
// leave the handler out of the DLL.
F4SEMyInputHandler g_inputHandler;

namespace {

void OnStartMessage() {
    InitGameHaptics();
    debug_log::Message("Building Event Sinks...");
    RegisterMenuOpenCloseHandler();
    // A source refuses a sink it already holds, so a repeated message adds nothing twice.
    if (auto* hitSource = GetHitEventSource()) host::RegisterEventSink(hitSource, &g_hitEventHandler);
    if (auto* equipSource = GetEquipEventSource()) host::RegisterEventSink(equipSource, &g_equipEventHandler);
    debug_log::Message("Building Event Sinks...Done.");
}

bool Query(const host::F4SEInterface* f4se, host::PluginInfo* info) {
    debug_log::OpenRelativeToDocuments(kLogPath);
    debug_log::SetConsoleThreshold(1);
    debug_log::SetFileThreshold(5);
    debug_log::Message("F4VR_Quiverna: 1.0.0");

    info->infoVersion = host::kPluginInfoVersion;
    info->name = kPluginName;
    info->version = kPluginVersion;

    g_pluginHandle = f4se->GetPluginHandle();
    debug_log::Message("F4SEVR Version: %u", f4se->runtimeVersion);

    if (f4se->isEditor != 0) {
        debug_log::Message("loaded in editor, marking as incompatible");
        return false;
    }
    if (f4se->runtimeVersion < kOldestSupportedRuntime) {
        debug_log::Message("unsupported runtime version %08X", f4se->runtimeVersion);
        return false;
    }
    return true;
}

bool Load(const host::F4SEInterface* f4se) {
    debug_log::Message("F4SE_Quiverna is loaded");
    g_messagingInterface = static_cast<host::F4SEMessagingInterface*>(f4se->QueryInterface(host::kMessagingInterfaceId));
    if (g_messagingInterface == nullptr) {
        // Without messaging the plugin never hears the start message and stays idle.
        debug_log::Message("couldn't get messaging interface");
        return true;
    }
    g_messagingInterface->RegisterListener(g_pluginHandle, kMessageSender, OnF4SEMessage);
    return true;
}

}  // namespace

void OnF4SEMessage(host::F4SEMessage* message) {
    if (message == nullptr || message->type != kStartMessageType) return;
    CallGuarded("listener", "OnF4SEMessage", OnStartMessage);
}

}  // namespace F4VR_Quiverna

using namespace F4VR_Quiverna;

// A query that throws answers false: the host then takes the plugin as not loaded.
bool F4SEPlugin_Query(const host::F4SEInterface* f4se, host::PluginInfo* info) {
    return CallGuarded("entry point", "F4SEPlugin_Query", false, [&] { return Query(f4se, info); });
}

// The extender is promised true from Load, so one that throws still answers true: the
// plugin then stays idle, as when no messaging interface is offered.
bool F4SEPlugin_Load(const host::F4SEInterface* f4se) {
    return CallGuarded("entry point", "F4SEPlugin_Load", true, [&] { return Load(f4se); });
}
