// Squared distances between two positions, in single precision.
#pragma once

#include "host/game_records.h"

namespace F4VR_Quiverna {

// Over x and y only: how far apart two places are on the ground.
inline float DistanceSquaredXY(const host::NiPoint3& a, const host::NiPoint3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

inline float DistanceSquared(const host::NiPoint3& a, const host::NiPoint3& b) {
    const float dz = a.z - b.z;
    return DistanceSquaredXY(a, b) + dz * dz;
}

}  // namespace F4VR_Quiverna
