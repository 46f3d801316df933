/*
 * Turns each menu open/close event into a SetMenuOpen call on that menu's name, and registers one
 * long-lived handler with the UI's menu source.
 */
#include "game/menu_sink.h"

#include "game/menu_state.h"
#include "host/guarded_call.h"
#include "host/host_services.h"

namespace F4VR_Quiverna {

host::EventResult MenuOpenCloseHandler::HandleEvent(const host::MenuOpenCloseEvent* event,
                                                    host::BSTEventSource<host::MenuOpenCloseEvent>*) {
    // Every path returns continue, so the game's other sinks still get the event.
    if (event == nullptr) return host::EventResult::kContinue;
    CallGuarded("sink", "MenuOpenCloseEvent", [event] {
        // An event whose name text is null changes nothing; a name that is not followed is ignored
        // by SetMenuOpen.
        if (const char* name = GameStringText(event->menuName)) SetMenuOpen(name, event->opening != 0);
    });
    return host::EventResult::kContinue;
}

bool RegisterMenuOpenCloseHandler() {
    // The function-local static makes one handler for every call, so a repeated registration
    // offers the source the same pointer.
    static MenuOpenCloseHandler* const handler = new MenuOpenCloseHandler();
    host::UI* ui = GetUI();
    if (ui == nullptr) return false;
    return host::RegisterEventSink(&ui->menuOpenCloseSource, handler);
}

}  // namespace F4VR_Quiverna
