#include "game/hit_direction.h"

#include <math.h>  // atan2f and asinf, which not every standard library puts in std

#include <cmath>

#include "game/random.h"
#include "host/debug_log.h"

namespace F4VR_Quiverna {
namespace {

// Where the Euler formulas of the host's kit stop: past it the heading comes from the
// third row and the attitude is a right angle.
constexpr double kEulerLimit = 0.998;
constexpr float kHalfPi = 1.5707964f;
constexpr double kRadiansToDegrees = 57.29577951308232;

struct PlayerHeading {
    float calcPlayerHeading;
    float playerAttitude;
};

// The player's heading, 0 to 360 degrees, from the Euler angles of its rotation, computed
// as the kit computes them and in exactly their precisions.
PlayerHeading HeadingOf(const host::NiMatrix3& rotation) {
    const auto m = [&](int row, int column) { return rotation.rows[row][column]; };
    float heading;
    float attitude;
    const double s = m(0, 1);
    if (s > kEulerLimit) {
        heading = ::atan2f(m(2, 0), m(2, 2));
        attitude = kHalfPi;
    } else if (s < -kEulerLimit) {
        heading = ::atan2f(m(2, 0), m(2, 2));
        attitude = -kHalfPi;
    } else {
        heading = ::atan2f(-m(0, 2), m(0, 0));
        attitude = ::asinf(m(0, 1));
    }
    const auto headingDegrees = static_cast<float>(heading * kRadiansToDegrees);
    const auto playerAttitude = static_cast<float>(attitude * kRadiansToDegrees);

    float calcPlayerHeading;
    if (headingDegrees == -180.0f) {
        calcPlayerHeading = 180.0f - playerAttitude;
    } else if (playerAttitude < 0.0f) {
        calcPlayerHeading = 360.0f + playerAttitude;
    } else {
        calcPlayerHeading = playerAttitude;
    }
    return {calcPlayerHeading, playerAttitude};
}

// Degrees from +y toward -x, in [0, 360).
float BearingOf(const host::NiPoint3& position, const host::NiPoint3& playerposition) {
    const float b = ::atan2f(position.y - playerposition.y, position.x - playerposition.x);
    auto bearing = static_cast<float>((static_cast<double>(b) - std::atan2(1.0, 0.0)) * kRadiansToDegrees);
    if (bearing < 0.0f) bearing += 360.0f;
    return bearing;
}

}  // namespace

float ComputeHitAngle(const host::NiPoint3& position, const host::NiPoint3& playerposition,
                      const host::NiMatrix3& playerrotation) {
    const PlayerHeading player = HeadingOf(playerrotation);
    const float bearing = BearingOf(position, playerposition);
    auto angle = static_cast<float>(std::fmod(static_cast<double>(bearing - player.calcPlayerHeading), 360.0));

    debug_log::Message("------------------------------------------------------");
    debug_log::Message("angle :%f , calcPlayerHeading :%f ,playerAttitude :%f ", bearing, player.calcPlayerHeading,
                       player.playerAttitude);

    if (angle < 0.0f) angle += 360.0f;
    return angle;
}

float DrawVerticalOffset() { return VerticalOffsetOfDraw(RandomInt(0, 1000)); }

float VerticalOffsetOfDraw(int draw) { return static_cast<float>(draw) / 1000.0f - 0.5f; }

}  // namespace F4VR_Quiverna
