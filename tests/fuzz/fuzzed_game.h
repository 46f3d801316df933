// A simulated game made afresh for each input from the fuzzer's bytes, for the targets
// that feed the plugin's sinks and monitors: forms of any kind and type with keyword
// arrays that may be empty or hold null entries, a player with or without its 3D, root
// node, virtual tables or their slots, what it wears and the effects on it, a sky with
// any weathers, game strings that forward too far or in a loop, and every flag, byte
// and float the plugin reads taken from the input. The plugin's own state that outlives
// a pass is set from the input too, so that each input runs the same way every time.
//
// Every pointer the plugin can follow leads to null or to a record of the simulated
// game that is large enough: the plugin must take game memory as it finds it, but not
// memory that no game would hand it.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "sim/game/sim_game.h"
#include "sim/game/sim_menus.h"
#include "sim/virtual_clock.h"

namespace fuzzing {

class FuzzedGame {
public:
    explicit FuzzedGame(FuzzedDataProvider& input);

    // From the pools below; null is always among the choices.
    void* Form();
    std::uint32_t FormId();
    const void* String();
    // The player, an actor, any other form, or null.
    const void* Reference();

    void* Player() const { return player_; }
    sim::SimGame& Game() { return game_; }
    sim::SimUI& UI() { return ui_; }
    // The recording clock every pass sleeps on, its sleeps cleared for this input.
    sim::VirtualClock& Clock() { return clock_; }

private:
    void MakeStrings();
    void MakeForms();
    void* MakeForm(std::uint8_t kind, std::uint32_t formId);
    std::vector<std::uint32_t> KeywordIds();
    void MakePlayer();
    void Dress();
    void* InstanceData();
    void ShapeActiveEffects();
    void ShapeActorValues();
    void MakeWeather();
    void ShapeDataHandlerAndSources();
    void SetPluginState();
    void OpenMenus();

    FuzzedDataProvider& input_;
    sim::VirtualClock& clock_;
    sim::SimGame game_;
    sim::SimUI ui_{game_};
    void* player_ = nullptr;
    // Everything made, and of some kinds what was made of them, in the order made.
    std::vector<void*> forms_{nullptr};
    std::vector<std::uint32_t> formIds_{0};
    std::vector<void*> weapons_{nullptr}, spells_{nullptr}, enchantments_{nullptr}, magicEffects_{nullptr},
        actorValues_{nullptr}, actors_{nullptr};
    std::vector<const void*> strings_{nullptr};
};

}  // namespace fuzzing
