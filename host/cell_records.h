// The cell a reference stands in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/game_records.h"

namespace F4VR_Quiverna::host {

struct TESObjectCELL {
    static constexpr std::uint16_t kInterior = 0x1;

    TESForm form;                   // 0x00
    std::byte unread20[0x20];
    std::uint16_t flags;            // 0x40
};
static_assert(offsetof(TESObjectCELL, flags) == 0x40);

}  // namespace F4VR_Quiverna::host
