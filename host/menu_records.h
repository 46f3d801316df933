// The game's menu open/close events and the UI object whose source raises them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/event_sink.h"
#include "host/game_records.h"

namespace F4VR_Quiverna::host {

struct MenuOpenCloseEvent {
    BSFixedString menuName;         // 0x00
    std::uint8_t opening;           // 0x08: non-zero when the menu opens, zero when it closes
};
static_assert(offsetof(MenuOpenCloseEvent, menuName) == 0x00);
static_assert(offsetof(MenuOpenCloseEvent, opening) == 0x08);

struct UI {
    std::byte unread00[0x18];
    BSTEventSource<MenuOpenCloseEvent> menuOpenCloseSource;  // 0x18
};
static_assert(offsetof(UI, menuOpenCloseSource) == 0x18);

}  // namespace F4VR_Quiverna::host
