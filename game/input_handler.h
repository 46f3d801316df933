// A handler for the game's button events. Nothing hands it to the game's input system,
// so the game never calls it.
#pragma once

#include "host/input_records.h"

namespace F4VR_Quiverna {

class F4SEMyInputHandler final : public host::InputHandler<F4SEMyInputHandler> {
public:
    void HandleButtonEvent(const host::ButtonEvent* event) override;
};

extern F4SEMyInputHandler g_inputHandler;

}  // namespace F4VR_Quiverna
