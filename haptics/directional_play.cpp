#include "haptics/directional_play.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <random>
#include <stdexcept>

#include "host/debug_log.h"
#include "haptics/effect_cache.h"
#include "haptics/event_time.h"
#include "haptics/protocol.h"

namespace F4VR_Quiverna {
namespace {

// The sector of a hit whose direction is unknown: nothing is turned.
constexpr std::int32_t kNoDirectionSector = 9;
constexpr std::int32_t kFrontMotor = 0;
constexpr std::int32_t kBackMotor = 100;

bool IsInvalidMotorIndex64(std::int64_t motorId) {
    return motorId < 0 || (motorId >= 20 && motorId <= 99) || motorId > 119;
}

// Turns one motor id by the sector number, in 64 bits so that no stored value can
// overflow on the way; ids too far out to matter are dropped as invalid afterwards.
std::int64_t TurnMotor(std::int64_t v, std::int64_t sector) {
    if (v < 50) {
        const std::int64_t k = v % 4;
        if (sector <= k) return v - sector;
        if (sector <= k + 4) return v - 2 * k + sector + 99;
        return v + 2;
    }
    const std::int64_t n = 3 - v % 4;
    if (sector <= n) return v + sector;
    if (sector <= n + 4) return v + 2 * n - sector - 99;
    return v - 2;
}

void ReshapeShake(std::vector<std::int32_t>& index, std::int32_t rowShift, std::int32_t sector) {
    auto kept = index.begin();
    for (const std::int32_t id : index) {
        std::int64_t v = static_cast<std::int64_t>(id) + rowShift;
        if (sector < 8) v = TurnMotor(v, sector);
        if (!IsInvalidMotorIndex64(v)) *kept++ = static_cast<std::int32_t>(v);
    }
    index.erase(kept, index.end());
}

void PointElectrical(std::vector<std::int32_t>& index, std::int32_t sector) {
    std::fill(index.begin(), index.end(), sector > 4 ? kBackMotor : kFrontMotor);
    if (sector == 1 || sector == 8 || sector == 4 || sector == 5) index = {kFrontMotor, kBackMotor};
}

// One slot of a Shake track: a motor of `group` not drawn yet. A group with none left
// would never end the draws, so it ends the play instead.
std::int32_t DrawMotor(std::vector<std::int32_t>& group, std::mt19937& picks) {
    if (std::count(group.begin(), group.end(), -1) == static_cast<std::ptrdiff_t>(group.size())) {
        throw std::out_of_range("no motor left to draw");
    }
    std::size_t m = picks() % group.size();
    while (group[m] == -1) m = picks() % group.size();
    const std::int32_t motor = group[m];
    group[m] = -1;
    return motor;
}

}  // namespace

bool IsInvalidMotorIndex(std::int32_t motorId) { return IsInvalidMotorIndex64(motorId); }

std::int32_t RowShift(float verticalOffset) {
    if (verticalOffset > 0.1f) return -4;
    if (0.0f > verticalOffset) return 8;
    return 0;
}

std::int32_t SectorNumber(float angle) {
    float w = angle - 22.5f;
    if (!(w > 0.0f)) w = 360.0f - angle;
    const float eighths = w / 45.0f;
    // Beyond what the hit sink passes: an angle that is not a number, or so large that
    // it has no sector, counts as no direction.
    if (!(eighths > static_cast<float>(std::numeric_limits<std::int32_t>::min()) &&
          eighths < static_cast<float>(std::numeric_limits<std::int32_t>::max()))) {
        return kNoDirectionSector;
    }
    return static_cast<std::int32_t>(eighths) + 1;
}

void ReshapeTrack(HapticTrack& track, std::int32_t rowShift, std::int32_t sector) {
    switch (track.action_type) {
        case Shake:
            ReshapeShake(track.index, rowShift, sector);
            break;
        case Electrical:
            PointElectrical(track.index, sector);
            break;
        default:
            break;
    }
}

void PlayAngleEffect(std::string effectName, float angle, float verticalOffset) {
    const std::string timeStamp = EventTimeStamp();
    debug_log::Message("[%s]\tevent :%s , angle :%f , vertial :%f", timeStamp.c_str(), effectName.c_str(),
                       static_cast<double>(angle), static_cast<double>(verticalOffset));
    try {
        HapticEffect rootObject = GetEffect(effectName);
        const std::int32_t rowShift = RowShift(verticalOffset);
        const std::int32_t sector = SectorNumber(angle);
        for (HapticTrack& track : rootObject.tracks) ReshapeTrack(track, rowShift, sector);
        SendPlayEffectByContent(rootObject.ToJson().dump());
    } catch (const std::exception&) {
        SendPlayEffectByUuid(std::move(effectName));
    }
}

void PlayRandomEffect(std::string effectName, const std::vector<std::vector<std::int32_t>>& groups,
                      const std::vector<std::int32_t>& counts) {
    try {
        HapticEffect rootObject = GetEffect(effectName);
        std::uint32_t total = 0;
        for (const std::int32_t count : counts) total += static_cast<std::uint32_t>(count);
        const auto slots = static_cast<std::int32_t>(total);
        std::vector<std::vector<std::int32_t>> tmpEletricals = groups;
        std::vector<std::int32_t> tmpRandomCounts = counts;

        std::random_device device;
        std::mt19937 sides(device());
        std::uniform_int_distribution<int> side(0, 1);
        std::mt19937 picks;  // default seed: the same picks on every call

        for (HapticTrack& track : rootObject.tracks) {
            if (track.action_type == Shake) {
                while (static_cast<std::int64_t>(track.index.size()) < slots) track.index.push_back(0);
                std::size_t group = 0;
                for (std::int32_t& slot : track.index) {
                    slot = DrawMotor(tmpEletricals.at(group), picks);
                    const std::int32_t left = tmpRandomCounts.at(group);
                    tmpRandomCounts[group] = left - 1;
                    if (left <= 1) ++group;
                }
            } else if (track.action_type == Electrical) {
                const std::int32_t motor = side(sides) == 1 ? kBackMotor : kFrontMotor;
                std::fill(track.index.begin(), track.index.end(), motor);
            }
        }
        SendPlayEffectByContent(rootObject.ToJson().dump());
    } catch (const std::exception&) {
        SendPlayEffectByUuid(std::move(effectName));
    }
}

}  // namespace F4VR_Quiverna
