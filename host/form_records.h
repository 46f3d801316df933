// The game's item and race records as far as the plugin reads them: their keywords, and
// for weapons their enchantment, linked form and instance data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/game_records.h"

namespace F4VR_Quiverna::host {

struct EnchantmentItem;
struct SpellItem;

// A form's keywords: pointers to keyword forms, any of which may be null.
struct KeywordArray {
    TESForm** keywords;             // 0x00
    std::uint32_t count;            // 0x08
    std::byte unread0C[0x04];
};
static_assert(offsetof(KeywordArray, keywords) == 0x00);
static_assert(offsetof(KeywordArray, count) == 0x08);
static_assert(sizeof(KeywordArray) == 0x10);

struct EnchantmentList {
    EnchantmentItem** entries;      // 0x00
    std::byte unread08[0x08];
    std::uint32_t count;            // 0x10
};
static_assert(offsetof(EnchantmentList, entries) == 0x00);
static_assert(offsetof(EnchantmentList, count) == 0x10);

// What one copy of a weapon is made of; the weapon form holds its own defaults.
struct WeaponInstanceData {
    std::byte unread00[0x68];
    TESForm* ammunition;            // 0x68
    std::byte unread70[0x08];
    SpellItem* spell;               // 0x78
    std::byte unread80[0x20];
    EnchantmentList* enchantments;  // 0xA0
    std::byte unreadA8[0x8F];
    std::uint8_t weaponType;        // 0x137
};
static_assert(offsetof(WeaponInstanceData, ammunition) == 0x68);
static_assert(offsetof(WeaponInstanceData, spell) == 0x78);
static_assert(offsetof(WeaponInstanceData, enchantments) == 0xA0);
static_assert(offsetof(WeaponInstanceData, weaponType) == 0x137);

struct TESObjectWEAP {
    TESForm form;                   // 0x00
    std::byte unread20[0xB0];
    EnchantmentItem* enchantment;   // 0xD0
    std::byte unreadD8[0x20];
    TESForm* linkedForm;            // 0xF8
    std::byte unread100[0x60];
    KeywordArray keywords;          // 0x160
    std::byte unread170[0x28];
    WeaponInstanceData instanceData;  // 0x198
};
static_assert(offsetof(TESObjectWEAP, enchantment) == 0xD0);
static_assert(offsetof(TESObjectWEAP, linkedForm) == 0xF8);
static_assert(offsetof(TESObjectWEAP, keywords) == 0x160);
static_assert(offsetof(TESObjectWEAP, keywords) + offsetof(KeywordArray, count) == 0x168);
static_assert(offsetof(TESObjectWEAP, instanceData) == 0x198);

struct TESObjectARMO {
    TESForm form;                   // 0x00
    std::byte unread20[0x1F8];
    KeywordArray keywords;          // 0x218
};
static_assert(offsetof(TESObjectARMO, keywords) == 0x218);
static_assert(offsetof(TESObjectARMO, keywords) + offsetof(KeywordArray, count) == 0x220);

// What races and consumable items share: their keywords, at the same place.
struct KeywordedForm {
    TESForm form;                   // 0x00
    std::byte unread20[0x68];
    KeywordArray keywords;          // 0x88
};
static_assert(offsetof(KeywordedForm, keywords) == 0x88);
static_assert(offsetof(KeywordedForm, keywords) + offsetof(KeywordArray, count) == 0x90);

struct TESRace : KeywordedForm {};
struct AlchemyItem : KeywordedForm {};

}  // namespace F4VR_Quiverna::host
