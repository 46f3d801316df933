/*
 * Draws a uniform integer in a closed range from a Mersenne Twister freshly seeded on each call.
 */
#include "game/random.h"

#include <random>

namespace F4VR_Quiverna {

std::int32_t RandomInt(std::int32_t min, std::int32_t max) {
    std::random_device device;
    std::mt19937 generator(device());
    std::uniform_int_distribution<std::int32_t> distribution(min, max);
    return distribution(generator);
}

}  // namespace F4VR_Quiverna
