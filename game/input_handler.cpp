/*
 * Logs every non-null button event by its control name and whether it went down this frame, inside
 * a guarded call.
 */
#include "game/input_handler.h"

#include "host/debug_log.h"
#include "host/guarded_call.h"
#include "host/host_services.h"

namespace F4VR_Quiverna {

void F4SEMyInputHandler::HandleButtonEvent(const host::ButtonEvent* event) {
    // A null event is dropped without logging anything.
    if (event == nullptr) return;
    CallGuarded("input handler", "HandleButtonEvent", [event] {
        const char* name = GameStringText(host::ControlName(event));
        // Exactly pressed this frame: fully down and not yet held.
        const bool down = event->value == 1.0f && event->heldTime == 0.0f;
        debug_log::Message("Button event: %s  -  %s", name != nullptr ? name : "", down ? "is down" : "is up");
    });
}

}  // namespace F4VR_Quiverna
