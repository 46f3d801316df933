/*
 * Turns bearings and headings in degrees into positions and rotation matrices, and gives an actor
 * a root node in its loaded 3D data to hold them. Place creates the loaded data and the node only
 * when they are absent, so it can be called again on the same actor without allocating again.
 */
#include "sim/game/sim_placement.h"

#include <cmath>
#include <numbers>

#include "sim/game/layout.h"

namespace sim {
namespace {

constexpr std::size_t kLoadedDataAt = 0xF0;
constexpr std::size_t kLoadedDataSize = 0x40;
constexpr std::size_t kRootNodeAt = 0x08;
constexpr std::size_t kNodeSize = 0x100;

// Sine and cosine with the quarter turns exact, so that an attacker straight to one side
// lies exactly on an axis.
void SinCos(float degrees, float& sine, float& cosine) {
    const double radians = degrees * std::numbers::pi / 180.0;
    // Values below 1e-12 become exactly 0. At 90 degrees, cos would otherwise come out near 6e-17
    // instead of 0.
    const auto exact = [](double value) { return std::abs(value) < 1e-12 ? 0.0f : static_cast<float>(value); };
    sine = exact(std::sin(radians));
    cosine = exact(std::cos(radians));
}

}  // namespace

Position Toward(Position from, float bearing, float distance) {
    float s = 0.0f;
    float c = 0.0f;
    SinCos(bearing, s, c);
    // Bearing 90 gives s=1 and c=0, so from (0,0) at distance 100 the result is (-100,0), toward
    // -x as the header's convention says.
    return {from.x - distance * s, from.y + distance * c, from.z};
}

Rotation Facing(float heading) {
    float s = 0.0f;
    float c = 0.0f;
    SinCos(heading, s, c);
    return {{{c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f}}};
}

void Place(SimGame& game, void* actor, Position position, float heading) {
    void* loaded = GetAt<void*>(actor, kLoadedDataAt);
    if (loaded == nullptr) {
        loaded = game.NewRecord(kLoadedDataSize);
        SetLoaded3D(actor, loaded);
    }
    if (RootNode(actor) == nullptr) PutAt(loaded, kRootNodeAt, game.NewRecord(kNodeSize));
    SetPosition(RootNode(actor), position);
    SetRotation(RootNode(actor), Facing(heading));
}

void RemoveRootNode(void* actor) {
    void* loaded = GetAt<void*>(actor, kLoadedDataAt);
    if (loaded != nullptr) PutAt(loaded, kRootNodeAt, static_cast<void*>(nullptr));
}

}  // namespace sim
