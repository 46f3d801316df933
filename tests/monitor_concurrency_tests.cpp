// Menu events and the equip sink's store on their threads while the monitors read the
// menu map and the power-armour state on theirs. Run under ThreadSanitizer, any data race
// between them is reported.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "game/jetpack_power_armor_monitor.h"
#include "game/menu_state.h"
#include "game/power_armor.h"
#include "game/power_armor_exit_monitor.h"
#include "game/swim_monitor.h"
#include "game/vats_heartbeat.h"
#include "support/monitor_test.h"
#include "support/movement_scene.h"

namespace {

using namespace F4VR_Quiverna;

constexpr int kRounds = 300;

class MonitorConcurrency : public testing_support::MonitorTest {};

TEST_F(MonitorConcurrency, MenuEventsAndPowerArmourChangesRaceWithNoMonitor) {
    testing_support::WearClothes(game, player);
    sim::SetRunning(player, true);
    sim::SetSwimming(player, true);
    struct Event {
        const void* name;
        std::uint8_t opening;
    };
    std::vector<Event> events;
    for (const char* name : {"VATSMenu", "PauseMenu", "Dialogue Menu", "InventoryMenu", "SomeOtherPlugin Menu"}) {
        events.push_back({game.MakeString(name), 1});
        events.push_back({game.MakeString(name, 1), 0});
    }

    std::atomic<bool> go{false};
    const auto start = [&] {
        while (!go) std::this_thread::yield();
    };
    std::vector<std::thread> threads;
    threads.emplace_back([&] {  // the game's thread that raises menu events
        start();
        for (int round = 0; round < kRounds; ++round) {
            for (const Event& event : events) ui.RaiseMenuEvent(event.name, event.opening);
        }
    });
    threads.emplace_back([&] {  // the equip sink, seeing the frame put on again and again
        start();
        for (int round = 0; round < kRounds; ++round) StorePowerArmorState(true);
    });
    threads.emplace_back([&] {
        start();
        JetpackMonitorState state;
        for (int round = 0; round < kRounds; ++round) JetpackPowerArmorPass(state);
    });
    threads.emplace_back([&] {
        start();
        bool firstPass = true;
        for (int round = 0; round < kRounds; ++round) PowerArmorExitPass(firstPass);
    });
    threads.emplace_back([&] {
        start();
        for (int round = 0; round < kRounds; ++round) SwimPass();
    });
    threads.emplace_back([&] {
        start();
        for (int round = 0; round < kRounds; ++round) VatsHeartbeatPass();
    });
    threads.emplace_back([&] {  // what the other monitors and the weather ask
        start();
        for (int round = 0; round < kRounds; ++round) {
            IsBlockingMenuOpen();
            IsAnyListedMenuOpen();
            IsInPowerArmor();
        }
    });
    go = true;
    for (std::thread& thread : threads) thread.join();

    EXPECT_FALSE(IsBlockingMenuOpen()) << "every menu was closed again last";
    EXPECT_FALSE(IsVatsMenuOpen());
    EXPECT_EQ(g_menuOpenStates.size(), 59u);
    EXPECT_TRUE(g_powerArmorKnown);
}

}  // namespace
