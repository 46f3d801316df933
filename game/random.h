// Random draws for any thread: every call builds a generator of its own, so that no
// state is shared between threads or survives from one call to the next.
#pragma once

#include <cstdint>

namespace F4VR_Quiverna {

// Uniform over [min, max], both ends included; min must not exceed max.
std::int32_t RandomInt(std::int32_t min, std::int32_t max);

}  // namespace F4VR_Quiverna
