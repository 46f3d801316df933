#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actor_values.h"
#include "game/jetpack_effects.h"
#include "haptics/haptics_client.h"
#include "plugin/startup.h"
#include "sim/game/sim_magic.h"
#include "sim/game/sim_player.h"
#include "support/game_test.h"
#include "support/thread_starts.h"

namespace {

using namespace F4VR_Quiverna;
using testing::ElementsAre;
using testing_support::ThreadStarts;

class StartupOrder : public testing_support::GameTest {};

TEST_F(StartupOrder, StartsTheNineThreadsInOrderOnceTheClientAndBothTablesStand) {
    const void* health = sim::AddActorValue(game, 0x2D4);
    void* jetpack = sim::AddMagicEffect(game, 0x1D4B4, 0, nullptr);
    sim::SetJetpackMarker(jetpack, 48);
    game.SetDataHandlerForms({jetpack});

    ThreadStarts& threads = ThreadStarts::Install(ThreadStarts::Run::Never);
    struct AtFirstStart {
        bool clientStarted = false;
        bool actorValuesFilled = false;
        bool jetpackEffectsListed = false;
    };
    std::vector<AtFirstStart> seen;
    threads.onStart = [&](const std::string&) {
        if (seen.empty()) {
            seen.push_back({g_clientInitialised, g_actorValues.health == health,
                            g_jetpackEffects == std::vector<host::TESForm*>{static_cast<host::TESForm*>(jetpack)}});
        }
    };

    InitGameHaptics();
    EXPECT_THAT(threads.Names(), ElementsAre("SurvivalEffectMonitor", "JetpackPowerArmorMonitor", "HealthMonitor",
                                             "RegisterWeaponSinks", "PowerArmorExitMonitor", "WeatherMonitor", "SwimMonitor",
                                             "VatsHeartbeatMonitor", "ReceiveLoop"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].clientStarted);
    EXPECT_TRUE(seen[0].actorValuesFilled);
    EXPECT_TRUE(seen[0].jetpackEffectsListed);
    EXPECT_EQ(Log().back(), "F4VR_Quiverna Start!!!");

    InitGameHaptics();
    EXPECT_EQ(threads.Names().size(), 9u) << "once per process";
}

}  // namespace
