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
constexpr std::size_t kRotationAt = 0x70;
constexpr std::size_t kRowStride = 4 * sizeof(float);
constexpr std::size_t kPositionAt = 0xA0;

double Radians(float degrees) { return degrees * std::numbers::pi / 180.0; }

void* RootNode(void* actor) {
    void* loaded = GetAt<void*>(actor, kLoadedDataAt);
    return loaded != nullptr ? GetAt<void*>(loaded, kRootNodeAt) : nullptr;
}

}  // namespace

Position Toward(Position from, float bearing, float distance) {
    const double b = Radians(bearing);
    return {static_cast<float>(from.x - distance * std::sin(b)), static_cast<float>(from.y + distance * std::cos(b)),
            from.z};
}

void Place(SimGame& game, void* actor, Position position, float heading) {
    void* loaded = GetAt<void*>(actor, kLoadedDataAt);
    if (loaded == nullptr) {
        loaded = game.NewRecord(kLoadedDataSize);
        PutAt(actor, kLoadedDataAt, loaded);
    }
    void* node = GetAt<void*>(loaded, kRootNodeAt);
    if (node == nullptr) {
        node = game.NewRecord(kNodeSize);
        PutAt(loaded, kRootNodeAt, node);
    }
    const float c = static_cast<float>(std::cos(Radians(heading)));
    const float s = static_cast<float>(std::sin(Radians(heading)));
    SetRootRotation(actor, {{c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f}});
    PutAt(node, kPositionAt + 0 * sizeof(float), position.x);
    PutAt(node, kPositionAt + 1 * sizeof(float), position.y);
    PutAt(node, kPositionAt + 2 * sizeof(float), position.z);
}

void SetRootRotation(void* actor, const float (&rows)[3][3]) {
    void* node = RootNode(actor);
    if (node == nullptr) return;
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 3; ++c) PutAt(node, kRotationAt + r * kRowStride + c * sizeof(float), rows[r][c]);
        PutAt(node, kRotationAt + r * kRowStride + 3 * sizeof(float), 0.0f);
    }
}

void RemoveRootNode(void* actor) {
    void* loaded = GetAt<void*>(actor, kLoadedDataAt);
    if (loaded != nullptr) PutAt(loaded, kRootNodeAt, static_cast<void*>(nullptr));
}

void Unload3D(void* actor) { PutAt(actor, kLoadedDataAt, static_cast<void*>(nullptr)); }

}  // namespace sim
