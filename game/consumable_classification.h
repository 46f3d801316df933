// What using a consumable feels like: drinking, eating or healing, by its keywords.
#pragma once

#include <cstdint>
#include <string>

#include "host/form_records.h"

namespace F4VR_Quiverna {

struct ConsumableRow {
    std::uint32_t keywordId;
    const char* effectName;
};

// Tested in this order; the first keyword the consumable carries decides.
inline constexpr ConsumableRow kConsumableKeywords[] = {
    {0x10C416, "Drinking"},
    {0x249F9D, "Drinking"},
    {0x249F31, "Drinking"},
    {0xF4AEB, "Healing"},
    {0x18506F, "Healing"},
    {0xF4AE7, "Healing"},
    {0xF4AEC, "Drinking"},
    {0xF4AED, "Drinking"},
    {0x55ECB, "Drinking"},
    {0x55ECC, "Eating"},
    {0x1C63E5, "Eating"},
    {0x89A, "Eating"},
    {0x899, "Eating"},
    {0x884, "Eating"},
    {0x8C6, "Healing"},
    {0x249F7A, "Healing"},
    {0x883, "Healing"},
};

// The effect of a consumable that carries none of the table's keywords.
inline constexpr const char* kUnlistedConsumable = "Healing";

// "Drinking", "Eating" or "Healing"; never "NoFeedback".
std::string ConsumableEffectName(const host::AlchemyItem* consumable);

}  // namespace F4VR_Quiverna
