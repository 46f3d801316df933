// A source whose storage is full cannot take the plugin's sink: the storage is the
// game's, and growing it would take the game's allocator. The sink is then lost for the
// session, so the log says so, once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plugin/entry_points.h"
#include "sim/game/sim_menus.h"
#include "sim/host/sim_host.h"
#include "support/game_test.h"
#include "support/plugin_host.h"
#include "support/thread_starts.h"

namespace {

using namespace F4VR_Quiverna;
using testing_support::ThreadStarts;

struct StartSinkCase {
    const char* name;
    const char* line;
    sim::SimEventSource& (*source)(sim::SimGame& game, sim::SimUI& ui);
};

void PrintTo(const StartSinkCase& c, std::ostream* out) { *out << c.name; }

const StartSinkCase kStartSinks[] = {
    {"Menu", "couldn't add sink to MenuOpenCloseEvent source: its storage for 16 sinks is full",
     [](sim::SimGame&, sim::SimUI& ui) -> sim::SimEventSource& { return ui.MenuSource(); }},
    {"Hit", "couldn't add sink to TESHitEvent source: its storage for 16 sinks is full",
     [](sim::SimGame& game, sim::SimUI&) -> sim::SimEventSource& { return game.HitSource(); }},
    {"Equip", "couldn't add sink to TESEquipEvent source: its storage for 16 sinks is full",
     [](sim::SimGame& game, sim::SimUI&) -> sim::SimEventSource& { return game.EquipSource(); }},
};

class FullSourceAtStart : public testing_support::GameTest, public testing::WithParamInterface<StartSinkCase> {
protected:
    FullSourceAtStart() {
        ThreadStarts::Install(ThreadStarts::Run::Never);
        EXPECT_TRUE(host.Query(testing_support::QueryPlugin));
        EXPECT_TRUE(host.Load(testing_support::LoadPlugin));
    }

    // The sources the start message adds to, other than the one the case fills.
    std::vector<sim::SimEventSource*> OtherSources() {
        std::vector<sim::SimEventSource*> others;
        for (const StartSinkCase& c : kStartSinks) {
            if (std::string(c.name) != GetParam().name) others.push_back(&c.source(game, ui));
        }
        return others;
    }

    sim::SimUI ui{game};
    sim::SimHost host;
};

TEST_P(FullSourceAtStart, SaysOnceThatTheSinkIsNotAddedAndAddsTheOthers) {
    const StartSinkCase& c = GetParam();
    sim::SimEventSource& full = c.source(game, ui);
    full.FillWithGameSinks();
    const std::vector<void*> before = full.Sinks();

    host.SendMessage(9);
    host.SendMessage(9);  // a repeated message: the others are held already, which is silent

    EXPECT_EQ(LogCount(c.line), 1) << "once per source, not once per try";
    EXPECT_EQ(full.Sinks(), before) << "the game's own sinks only: the storage is neither written past nor replaced";
    for (sim::SimEventSource* other : OtherSources()) EXPECT_EQ(other->Count(), 1u);
    const auto log = Log();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("couldn't add sink", 0) == 0; }), 1);
    EXPECT_EQ(log.back(), "Building Event Sinks...Done.");
}

INSTANTIATE_TEST_SUITE_P(Sinks, FullSourceAtStart, testing::ValuesIn(kStartSinks),
                         [](const testing::TestParamInfo<StartSinkCase>& param) { return param.param.name; });

}  // namespace
