// The game's UI object, at the place the game keeps its pointer, with the menu
// open/close source inside it. Menu events name their menu by a string-pool reference.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/game/sim_game.h"

namespace sim {

class SimUI {
public:
    // Until one is made, the game has no UI: its pointer is null.
    explicit SimUI(SimGame& game);
    ~SimUI();
    SimUI(const SimUI&) = delete;
    SimUI& operator=(const SimUI&) = delete;

    SimEventSource& MenuSource() { return *menuSource_; }

    // Raises the event for a menu whose name the pool forwards `forwardings` times.
    std::vector<std::uint32_t> OpenMenu(const std::string& name, int forwardings = 0);
    std::vector<std::uint32_t> CloseMenu(const std::string& name, int forwardings = 0);
    // An event with this name entry (null: none) and this opening byte, exactly.
    std::vector<std::uint32_t> RaiseMenuEvent(const void* nameEntry, std::uint8_t opening);

private:
    SimGame& game_;
    void* record_;
    std::unique_ptr<SimEventSource> menuSource_;
};

}  // namespace sim
