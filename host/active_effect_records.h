// The magic effects active on an actor, as its magic target lists them, and the forms of
// the data handler's form array as far as the jetpack list reads them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/game_records.h"
#include "host/magic_records.h"

namespace F4VR_Quiverna::host {

struct ActiveEffect {
    // An entry with this flag does not count, nor one without either pointer below;
    // what they mean is the game's business.
    static constexpr std::uint32_t kPassedOver = 0x8000;

    std::byte unread00[0x48];
    const void* required48;         // 0x48
    EffectItem* effectItem;         // 0x50
    std::byte unread58[0x2C];
    std::uint32_t flags;            // 0x84
};
static_assert(offsetof(ActiveEffect, required48) == 0x48);
static_assert(offsetof(ActiveEffect, effectItem) == 0x50);
static_assert(offsetof(ActiveEffect, flags) == 0x84);

struct ActiveEffectList {
    ActiveEffect** entries;         // 0x00
    std::byte unread08[0x08];
    std::uint32_t count;            // 0x10
};
static_assert(offsetof(ActiveEffectList, entries) == 0x00);
static_assert(offsetof(ActiveEffectList, count) == 0x10);

// A form of the data handler's form array, with the word that marks jetpack effects.
struct DataHandlerForm {
    TESForm form;                   // 0x00
    std::byte unread20[0xB0];
    std::uint32_t marker;           // 0xD0
};
static_assert(offsetof(DataHandlerForm, marker) == 0xD0);

}  // namespace F4VR_Quiverna::host
