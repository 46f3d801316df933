// The game's records of magic as far as the plugin reads them: spells and enchantments
// with their effect items, magic effects, explosions and the forms of type 52, which
// carry a spell.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/game_records.h"

namespace F4VR_Quiverna::host {

// Only ever compared by address.
struct ActorValueInfo;

struct EffectSetting {
    TESForm form;                   // 0x00
    std::byte unread20[0x50];
    std::uint32_t flags;            // 0x70
    std::byte unread74[0x14];
    ActorValueInfo* actorValue;     // 0x88
};
static_assert(offsetof(EffectSetting, flags) == 0x70);
static_assert(offsetof(EffectSetting, actorValue) == 0x88);

struct EffectItem {
    std::byte unread00[0x10];
    EffectSetting* effect;          // 0x10
};
static_assert(offsetof(EffectItem, effect) == 0x10);

// What spells and enchantments share: their list of effect items.
struct MagicItem {
    TESForm form;                   // 0x00
    std::byte unread20[0x78];
    EffectItem** effectItems;       // 0x98
    std::byte unreadA0[0x08];
    std::uint32_t effectItemCount;  // 0xA8
};
static_assert(offsetof(MagicItem, effectItems) == 0x98);
static_assert(offsetof(MagicItem, effectItemCount) == 0xA8);

struct SpellItem : MagicItem {};
struct EnchantmentItem : MagicItem {};

struct BGSExplosion {
    TESForm form;                   // 0x00
    std::byte unread20[0x90];
    EnchantmentItem* enchantment;   // 0xB0
    std::byte unreadB8[0x40];
    TESForm* nestedForm;            // 0xF8
};
static_assert(offsetof(BGSExplosion, enchantment) == 0xB0);
static_assert(offsetof(BGSExplosion, nestedForm) == 0xF8);

struct FormType52 {
    TESForm form;                   // 0x00
    std::byte unread20[0xB8];
    SpellItem* spell;               // 0xD8
};
static_assert(offsetof(FormType52, spell) == 0xD8);

}  // namespace F4VR_Quiverna::host
