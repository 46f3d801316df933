// Where the player stands: the cell, indoors or out, and the sky above with its current
// and outgoing weathers and the transition between them. Laid out by raw offsets, as the
// game lays them out.
#pragma once

#include <cstdint>

#include "sim/game/sim_game.h"

namespace sim {

namespace weather_classes {
inline constexpr std::uint8_t kClear = 0x01;   // class 0
inline constexpr std::uint8_t kCloudy = 0x02;  // class 1
inline constexpr std::uint8_t kRainy = 0x04;   // class 2
inline constexpr std::uint8_t kSnowy = 0x08;   // class 3
}  // namespace weather_classes

class SimOutdoors {
public:
    // Puts the player (created already) outdoors, under a sky without weathers.
    explicit SimOutdoors(SimGame& game);

    // The player's cell: outdoors, indoors, or none at all.
    void StandOutdoors();
    void StandIndoors();
    void LeaveAllCells();

    // A weather form with its classification byte.
    void* MakeWeather(std::uint32_t formId, std::uint8_t classification);
    // Null for none.
    void SetCurrentWeather(void* weather);
    void SetOutgoingWeather(void* weather);
    void SetTransition(float t);
    // The game drops its sky and brings it back.
    void RemoveSky();
    void RestoreSky();

    // "It starts raining": a rainy weather coming in over a clear one, at transition t.
    void RainComingIn(float t);

private:
    SimGame& game_;
    void* player_;
    void* exterior_;
    void* interior_;
};

}  // namespace sim
