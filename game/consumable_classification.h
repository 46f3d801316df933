// What using a consumable feels like: drinking, eating or healing, by its keywords.
#pragma once

#include <string>

#include "host/form_records.h"

namespace F4VR_Quiverna {

// "Drinking", "Eating" or "Healing"; never "NoFeedback".
std::string ConsumableEffectName(const host::AlchemyItem* consumable);

}  // namespace F4VR_Quiverna
