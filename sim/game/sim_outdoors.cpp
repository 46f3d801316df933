/*
 * Simulates where the player stands and what the sky shows by writing raw fields. The player's
 * parent-cell pointer switches among two prebuilt cells or null. The sky record holds current and
 * outgoing weather pointers plus a transition value. The constructor looks the player form up once
 * and keeps the pointer, so the player must exist before it runs.
 */
#include "sim/game/sim_outdoors.h"

namespace sim {
namespace {
constexpr std::uint32_t kPlayerFormId = 0x14;
constexpr std::size_t kParentCellAt = 0xB8;
constexpr std::size_t kFormIdAt = 0x14;
constexpr std::size_t kCellFlagsAt = 0x40;
constexpr std::uint16_t kCellInterior = 0x1;
constexpr std::size_t kCurrentWeatherAt = 0x48;
constexpr std::size_t kOutgoingWeatherAt = 0x50;
constexpr std::size_t kTransitionAt = 0x350;
constexpr std::size_t kClassificationAt = 0xA77;
constexpr std::size_t kCellRecordSize = 0x100;
constexpr std::size_t kWeatherRecordSize = 0xB00;
}  // namespace

SimOutdoors::SimOutdoors(SimGame& game) : game_(game), player_(game.Lookup(kPlayerFormId)) {
    exterior_ = game.NewRecord(kCellRecordSize);
    PutAt(exterior_, kCellFlagsAt, std::uint16_t{0x0002});  // other flags do not make it an interior
    interior_ = game.NewRecord(kCellRecordSize);
    // The interior cell's flag word carries an extra bit besides the interior bit, so the two
    // cells differ in more than that one bit.
    PutAt(interior_, kCellFlagsAt, static_cast<std::uint16_t>(kCellInterior | 0x0080));
    StandOutdoors();
}

void SimOutdoors::StandOutdoors() { PutAt(player_, kParentCellAt, exterior_); }
void SimOutdoors::StandIndoors() { PutAt(player_, kParentCellAt, interior_); }
void SimOutdoors::LeaveAllCells() { PutAt(player_, kParentCellAt, static_cast<void*>(nullptr)); }

void* SimOutdoors::MakeWeather(std::uint32_t formId, std::uint8_t classification) {
    void* weather = game_.NewRecord(kWeatherRecordSize);
    PutAt(weather, kFormIdAt, formId);
    // The classification is one of the single-bit values in weather_classes. Each call allocates a
    // fresh record, so RainComingIn makes two new weathers every time it runs.
    PutAt(weather, kClassificationAt, classification);
    return weather;
}

void SimOutdoors::SetCurrentWeather(void* weather) { PutAt(game_.Sky(), kCurrentWeatherAt, weather); }
void SimOutdoors::SetOutgoingWeather(void* weather) { PutAt(game_.Sky(), kOutgoingWeatherAt, weather); }
void SimOutdoors::SetTransition(float t) { PutAt(game_.Sky(), kTransitionAt, t); }

// Only the global pointer is cleared. The sky record itself stays, so RestoreSky and the Set
// methods still reach the same record through game_.Sky().
void SimOutdoors::RemoveSky() { game_.Image().Put(offsets::kSkyPointer, static_cast<void*>(nullptr)); }
void SimOutdoors::RestoreSky() { game_.Image().Put(offsets::kSkyPointer, game_.Sky()); }

void SimOutdoors::RainComingIn(float t) {
    SetCurrentWeather(MakeWeather(0x1F0A9, weather_classes::kRainy));
    SetOutgoingWeather(MakeWeather(0x1F0A5, weather_classes::kClear));
    SetTransition(t);
}

}  // namespace sim
