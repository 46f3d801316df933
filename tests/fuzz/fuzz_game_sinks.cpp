// Whatever the game's state and whatever its events hold, each sink the game calls must
// return 0 to it without crashing: the weapon-fired, reload, equip and container sinks,
// the menu sink through the game's menu source, and the input handler's button slot.
// The game is made afresh from the fuzzer's bytes for every input (fuzzed_game.h); the
// client has no connection, so every play is dropped.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/container_sink.h"
#include "game/equip_sink.h"
#include "game/input_handler.h"
#include "game/reload_sink.h"
#include "game/weapon_fired_sink.h"
#include "sim/game/sim_item_events.h"
#include "tests/fuzz/fuzzed_game.h"

using namespace F4VR_Quiverna;

namespace {

void Expect(bool held) {
    if (!held) std::abort();
}

void Continues(host::EventResult result) { Expect(result == host::EventResult::kContinue); }

template <class Event>
const Event* As(const void* record) {
    return static_cast<const Event*>(record);
}

}  // namespace

// The reload sink hands each reload to a detached thread of its own, which frees what it
// was given after the input has ended. libFuzzer would take that for a leak and scan the
// whole heap after nearly every input, which cuts its speed by three or more; so its
// check after each input is off by default here (a -detect_leaks given on the command
// line still decides), and leaks are left to the sanitizer builds of the tests.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static char noLeakCheckPerInput[] = "-detect_leaks=0";
    static std::vector<char*> arguments;
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, noLeakCheckPerInput);
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size()) - 1;
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    fuzzing::FuzzedGame world(input);
    sim::SimGame& game = world.Game();

    const bool withUnk00 = input.ConsumeBool();
    const void* fired = input.ConsumeBool() ? sim::MakeWeaponFiredEvent(game, world.Reference(), withUnk00, input.ConsumeBool())
                                            : nullptr;
    Continues(g_weaponFiredEventHandler.HandleEvent(As<host::WeaponFiredEvent>(fired), nullptr));

    const void* reload = input.ConsumeBool() ? sim::MakeReloadEvent(game) : nullptr;
    Continues(g_playerWeaponReloadEventHandler.HandleEvent(As<host::PlayerWeaponReloadEvent>(reload), nullptr));

    sim::EquipEventFields equip;
    equip.actor = world.Reference();
    equip.itemFormId = world.FormId();
    equip.unk0C = input.ConsumeIntegral<std::uint32_t>();
    for (char& byte : equip.pad10) byte = input.ConsumeIntegral<char>();
    equip.equipped = input.ConsumeBool();
    const void* equipEvent = input.ConsumeBool() ? sim::MakeEquipEvent(game, equip) : nullptr;
    Continues(g_equipEventHandler.HandleEvent(As<host::TESEquipEvent>(equipEvent), nullptr));

    // Mostly what the sink looks for, so that the checks after the first are reached.
    sim::ContainerEventFields container;
    container.sourceContainer = input.ConsumeBool() ? 0x14 : world.FormId();
    container.targetContainer = input.ConsumeBool() ? 0 : world.FormId();
    container.itemFormId = world.FormId();
    container.count = input.ConsumeBool() ? input.ConsumeIntegralInRange<std::uint32_t>(0, 4) : input.ConsumeIntegral<std::uint32_t>();
    container.referenceFormId = input.ConsumeBool() ? 0 : world.FormId();
    container.uniqueId = input.ConsumeBool() ? 0 : input.ConsumeIntegral<std::uint8_t>();
    const void* containerEvent = input.ConsumeBool() ? sim::MakeContainerChangedEvent(game, container) : nullptr;
    Continues(g_containerChangedEventHandler.HandleEvent(As<host::TESContainerChangedEvent>(containerEvent), nullptr));

    // Through the game's source, as the game calls the sink; every sink there continues.
    for (const std::uint32_t result : world.UI().RaiseMenuEvent(world.String(), input.ConsumeIntegral<std::uint8_t>())) {
        Expect(result == 0);
    }

    constexpr std::array kTables{sim::ButtonTable::Whole, sim::ButtonTable::None, sim::ButtonTable::WithoutNameSlot};
    const auto table = kTables[input.ConsumeIntegralInRange<std::size_t>(0, kTables.size() - 1)];
    const float value = input.ConsumeBool() ? 1.0f : input.ConsumeFloatingPoint<float>();
    const float heldTime = input.ConsumeBool() ? 0.0f : input.ConsumeFloatingPoint<float>();
    const void* button = input.ConsumeBool() ? sim::MakeButtonEventNaming(game, world.String(), value, heldTime, table) : nullptr;
    // Slot 8 of the handler's table, as the game's input system calls it. A handler of its
    // own: the module's one global lives with the entry points, which this target leaves out.
    static F4SEMyInputHandler handler;
    const auto* slots = *reinterpret_cast<void* const* const*>(&handler);
    reinterpret_cast<void (*)(void*, const void*)>(slots[8])(&handler, button);
    return 0;
}
