// Infection, hunger, thirst and lasting environmental damage, from the magic effects
// active on the player.
#pragma once

#include <cstdint>

namespace F4VR_Quiverna {

struct SurvivalEffect {
    std::uint32_t baseEffectId;
    const char* logWord;
    const char* effectName;
};

// Tested in this order against the base magic effect of each active effect; an effect
// outside the table plays its environmental name, if it has one.
inline constexpr SurvivalEffect kSurvivalEffects[] = {
    {0x8A9, "Infection", "PoisonDamage"},
    {0x86A, "Starvation", "HungryDamage"},
    {0x8BF, "Dehydration", "ThirstyDamage"},
};

// One pass of SurvivalEffectMonitor, its wait included.
void SurvivalEffectPass();

[[noreturn]] void SurvivalEffectMonitor();

}  // namespace F4VR_Quiverna
