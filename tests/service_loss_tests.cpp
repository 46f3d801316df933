// The service goes away in the middle of a game: while game threads raise hits, shots,
// reloads, equips and menu events and the monitors run on virtual time, the service
// ends the connection, with a closing handshake or by dropping TCP. The plugin discards
// the connection and says so once; every sink and monitor goes on, without sending.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game/reload_effect.h"
#include "haptics/connection.h"
#include "sim/service/haptics_emulator.h"
#include "sim/virtual_clock.h"
#include "support/eventually.h"
#include "support/log_file.h"
#include "support/played_game.h"

namespace {

using namespace F4VR_Quiverna;
using testing_support::EventStorm;
using testing_support::PlayedGame;

constexpr long kEventsAroundTheLoss = 3000;
constexpr long kEventsAfterTheLoss = 3000;
const std::string kLost = "lost the connection to the service: ";

struct LossCase {
    const char* name;
    void (*end)(sim::TestService&);
    // What the loss line may give as the reason. A service that drops TCP while the
    // plugin writes may be noticed by the write as well as by the read.
    std::vector<std::string> reasons;
};

void PrintTo(const LossCase& c, std::ostream* out) { *out << c.name; }

bool StartsWith(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

class ServiceLoss : public testing::TestWithParam<LossCase> {
protected:
    std::vector<std::string> Log() const { return testing_support::ReadLines(documents.PluginLog()); }

    testing_support::TempDocuments documents;
    sim::HapticsEmulator emulator;
    sim::VirtualClock& clock = sim::VirtualClock::Install(sim::VirtualClock::Mode::Blocking);
    std::optional<PlayedGame> game;
};

TEST_P(ServiceLoss, ThePluginDiscardsTheConnectionSaysSoOnceAndPlaysOnWithoutSending) {
    game.emplace(clock);
    ASSERT_TRUE(game->Start());
    ASSERT_TRUE(game->WaitForDescriptions());

    EventStorm::Plan plan;
    plan.events = kEventsAroundTheLoss;
    plan.halfway = [&] { GetParam().end(emulator.Service()); };
    EventStorm::Raise(clock, game->Events(), plan);
    // A send's poll or the receive loop's own notices the end, whenever the end reaches the
    // plugin's socket; the next tick discards.
    EventStorm::Run(clock, std::chrono::milliseconds(2000));
    ASSERT_TRUE(EventStorm::RunUntil(clock, [&] {
        const auto log = Log();
        return std::any_of(log.begin(), log.end(), [](const std::string& line) { return StartsWith(line, kLost); });
    }));
    {
        std::lock_guard lock(g_wsMutex);  // every plugin thread is asleep on the clock
        EXPECT_EQ(g_ws, nullptr);
    }
    // A reload held from before the loss ends first, however late its thread came to the
    // hold, so that the reloads after the loss play.
    ASSERT_TRUE(EventStorm::RunUntil(clock, [] { return !g_reloadBusy.load(); }));
    const std::size_t receivedAtTheLoss = emulator.Requests().size();
    const std::size_t linesAtTheLoss = Log().size();

    plan.events = kEventsAfterTheLoss;
    plan.halfway = nullptr;
    EventStorm::Raise(clock, game->Events(), plan);
    EventStorm::Run(clock, std::chrono::milliseconds(10000));

    const auto log = Log();
    std::vector<std::string> lossLines;
    std::copy_if(log.begin(), log.end(), std::back_inserter(lossLines), [](const std::string& line) { return StartsWith(line, kLost); });
    ASSERT_EQ(lossLines.size(), 1u) << "one line says what happened, not one per event";
    EXPECT_THAT(GetParam().reasons, testing::Contains(lossLines.front().substr(kLost.size())));

    const std::vector<std::string> after(log.begin() + static_cast<long>(linesAtTheLoss), log.end());
    const auto count = [&](auto predicate) { return std::count_if(after.begin(), after.end(), predicate); };
    const auto lines = [&](const std::string& text) { return count([&](const std::string& line) { return line == text; }); };
    EXPECT_EQ(lines("request"), 0) << "nothing is sent once the connection is discarded";
    EXPECT_EQ(emulator.Requests().size(), receivedAtTheLoss);
    EXPECT_EQ(emulator.Service().Sessions(), 1) << "and the plugin does not connect again";
    // Every sink and monitor goes on: hits, shots, reloads, equips, the heartbeats of low
    // health and of VATS.
    EXPECT_GT(count([](const std::string& line) { return StartsWith(line, "Rifle,"); }), 0);
    EXPECT_GT(lines("FallDamage"), 0);
    EXPECT_GT(lines("RightHandPistolShoot"), 0);
    EXPECT_GT(lines("Player reloaded weapon - Weapon Reload Effect"), 0);
    EXPECT_GT(lines("EnterPowerArmor"), 0);
    EXPECT_GT(lines("Drinking"), 0);
    EXPECT_GT(lines("Low Health Effect"), 0);
    EXPECT_GT(lines("HeartBeat"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ServiceLoss,
    testing::Values(LossCase{"ClosingHandshake", [](sim::TestService& s) { s.Close(); }, {"closed by the service (code 1000)"}},
                    LossCase{"DroppedTcp",
                             [](sim::TestService& s) { s.DropTcp(); },
                             {"End of file", "Connection reset by peer", "Broken pipe"}}),
    [](const testing::TestParamInfo<LossCase>& param) { return param.param.name; });

}  // namespace
