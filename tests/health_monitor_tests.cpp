/*
 * Tests HealthMonitorPass against a simulated game. The Health fixture registers actor value
 * records, sets health and limb conditions, runs one pass, and returns the sleeps that pass made
 * on the virtual clock. Tests then check the monitor log, the effect names the served connection
 * received, the threads started and the fields of HealthMonitorState. Health below a tenth of the
 * maximum gives seven beats 400 ms apart, and below a fifth gives four beats 600 ms apart.
 * Otherwise the pass sleeps 3000 ms once. Each limb below 100 logs a line and starts a
 * PlayCrippleEffect thread.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "game/actor_values.h"
#include "game/health_monitor.h"
#include "sim/game/sim_actor_values.h"
#include "sim/game/sim_magic.h"
#include "support/game_scene.h"
#include "support/served_monitor_test.h"
#include "support/thread_starts.h"

namespace {

using namespace F4VR_Quiverna;
using testing::ElementsAre;
using testing_support::ThreadStarts;
using testing_support::Announced;
using testing_support::Joined;
using testing_support::Lines;
using testing_support::Repeat;
using Sleeps = std::vector<std::uint32_t>;

namespace limb {
// ActorValueReads names these ids in lower-case hex without a prefix, so kHead appears as "value
// 36c".
constexpr std::uint32_t kHead = 0x36C;
constexpr std::uint32_t kTorso = 0x36D;
constexpr std::uint32_t kLeftArm = 0x36E;
constexpr std::uint32_t kRightArm = 0x36F;
constexpr std::uint32_t kLeftLeg = 0x370;
constexpr std::uint32_t kRightLeg = 0x371;
constexpr std::uint32_t kBrain = 0x372;
}  // namespace limb
constexpr std::uint32_t kHealth = testing_support::actor_value::kHealth;

// The log lines that one heartbeat play adds.
const Lines kHeartBeat = Announced("HeartBeat");

class Health : public testing_support::ServedMonitorTest {
protected:
    // Run chooses whether started threads run inline or on their own thread. Passing false lets a
    // subclass register only some records and then call InitActorValues itself.
    explicit Health(ThreadStarts::Run run = ThreadStarts::Run::Inline, bool withAllActorValues = true)
        : threads(ThreadStarts::Install(run)) {
        if (withAllActorValues) {
            for (const std::uint32_t id : testing_support::kActorValueIds) AddActorValue(id);
            InitActorValues();
        }
    }

    // The records are kept by id, so HealthAt and LimbAt throw through at() for an id that was
    // never added.
    void AddActorValue(std::uint32_t id) { records[id] = sim::AddActorValue(game, id); }

    // "The player has 9 of 100 health."
    void HealthAt(float value, float maximum) {
        sim::SetActorValue(records.at(kHealth), value);
        sim::SetActorValueMaximum(records.at(kHealth), maximum);
    }
    // "The left leg is at 99.5."
    void LimbAt(std::uint32_t id, float condition) { sim::SetActorValue(records.at(id), condition); }

    // The sleeps are cleared first, so the returned list holds only this pass's sleeps.
    Sleeps Pass() {
        clock.ClearSleeps();
        HealthMonitorPass(state);
        return clock.Sleeps();
    }

    ThreadStarts& threads;
    std::map<std::uint32_t, void*> records;
    HealthMonitorState state;
};

// beats is the number of sleeps in a burst and interval is the milliseconds of each sleep.
struct HealthCase {
    const char* name;
    float health;
    float maximum;
    const char* burstLine;  // null: none
    int beats;
    std::uint32_t interval;
};

void PrintTo(const HealthCase& c, std::ostream* out) { *out << c.name; }

class HealthBursts : public Health, public testing::WithParamInterface<HealthCase> {};

// A burst sleeps once per beat and adds no 3000 ms wait. Without a burst there is a single 3000 ms
// sleep and nothing is logged or sent. For example, 9/100 is 0.09, below a tenth, and gives 7×400.
// 10/100 is not below a tenth, so it gives the low burst of 4×600. 20/100 gives nothing. A maximum
// of zero, a negative or infinite maximum, or a NaN value gives no burst.
TEST_P(HealthBursts, BeatTheHeartBelowATenthAndAFifthWithoutWaitingAfterwards) {
    const HealthCase& c = GetParam();
    Connect();
    HealthAt(c.health, c.maximum);
    const Sleeps sleeps = Pass();

    if (c.burstLine == nullptr) {
        EXPECT_THAT(sleeps, ElementsAre(3000u));
        EXPECT_TRUE(Monitor().empty()) << Monitor().front();
        EXPECT_TRUE(ReceivedUpToAMarker().empty());
        return;
    }
    EXPECT_EQ(sleeps, Sleeps(c.beats, c.interval)) << "no wait after a burst";
    EXPECT_EQ(Monitor(), Joined({{c.burstLine}, Repeat(c.beats, kHeartBeat)}));
    EXPECT_EQ(Received(c.beats), std::vector<std::string>(c.beats, "HeartBeat"));
    EXPECT_TRUE(state.burst);
}

INSTANTIATE_TEST_SUITE_P(
    Ratios, HealthBursts,
    testing::Values(HealthCase{"NineOfAHundred", 9.0f, 100.0f, "Very Low Health Effect", 7, 400},
                    HealthCase{"TenOfAHundredIsExactlyATenth", 10.0f, 100.0f, "Low Health Effect", 4, 600},
                    HealthCase{"JustBelowAFifth", 19.9f, 100.0f, "Low Health Effect", 4, 600},
                    HealthCase{"TwentyOfAHundred", 20.0f, 100.0f, nullptr, 0, 0},
                    HealthCase{"Full", 100.0f, 100.0f, nullptr, 0, 0},
                    HealthCase{"NoneLeftOfAnOddMaximum", 0.0f, 37.5f, "Very Low Health Effect", 7, 400},
                    HealthCase{"MaximumZero", 0.0f, 0.0f, nullptr, 0, 0},
                    HealthCase{"MaximumNegative", 5.0f, -100.0f, nullptr, 0, 0},
                    HealthCase{"MaximumNotANumber", 5.0f, std::numeric_limits<float>::quiet_NaN(), nullptr, 0, 0},
                    HealthCase{"MaximumInfinite", 5.0f, std::numeric_limits<float>::infinity(), nullptr, 0, 0},
                    HealthCase{"HealthNotANumber", std::numeric_limits<float>::quiet_NaN(), 100.0f, nullptr, 0, 0}),
    [](const testing::TestParamInfo<HealthCase>& param) { return param.param.name; });

// The legs are read before the arms, even though their ids are higher. Records left at their start
// value read as 100.
TEST_F(Health, ReadsTheMaximumThenHealthThenEveryLimbInTableOrder) {
    Pass();
    EXPECT_THAT(sim::ActorValueReads(), ElementsAre("maximum 2d4", "value 2d4", "value 36c", "value 36d", "value 370",
                                                    "value 371", "value 36e", "value 36f", "value 372"));
    EXPECT_FLOAT_EQ(state.healthMax, 100.0f);
    EXPECT_FLOAT_EQ(state.brainCripple, 100.0f);
}

// The pass keeps no memory of earlier passes, so a limb below 100 logs and plays again each time.
// 100 itself counts as fine.
TEST_F(Health, ALimbAtAHundredIsFineAndOneJustBelowPlaysInEveryPass) {
    Connect();
    LimbAt(limb::kTorso, 100.0f);
    LimbAt(limb::kLeftLeg, 99.5f);
    for (int pass = 0; pass < 2; ++pass) EXPECT_THAT(Pass(), ElementsAre(3000u));

    EXPECT_EQ(Monitor(), Repeat(2, Joined({{"Left Leg Crippled: 99.5/100"}, Announced("CrippledLeftLeg")})));
    EXPECT_THAT(Received(2), ElementsAre("CrippledLeftLeg", "CrippledLeftLeg"));
    EXPECT_THAT(threads.Names(), ElementsAre("PlayCrippleEffect", "PlayCrippleEffect"));
    EXPECT_FLOAT_EQ(state.leftLegCripple, 99.5f);
}

// The limbs are set in reverse order but handled head first. Conditions print in shortest form, as
// -3 and 12.25.
TEST_F(Health, AllSevenLimbsStartSevenThreadsHeadFirstBrainLast) {
    Connect();
    const std::pair<std::uint32_t, float> limbs[] = {{limb::kBrain, 0.0f},    {limb::kRightArm, 1.0f}, {limb::kLeftArm, 2.5f},
                                                     {limb::kRightLeg, 50.0f}, {limb::kLeftLeg, 99.0f}, {limb::kTorso, 12.25f},
                                                     {limb::kHead, -3.0f}};
    for (const auto& [id, condition] : limbs) LimbAt(id, condition);
    std::vector<std::size_t> linesAtStart;
    // Records the log length as each thread starts. A sorted list shows that every thread starts
    // after its own limb line and before the next one.
    threads.onStart = [&](const std::string&) { linesAtStart.push_back(Log().size()); };
    Pass();

    const std::vector<std::string> effects = {"CrippledHead",    "CrippledTorso",   "CrippledLeftLeg", "CrippledRightLeg",
                                              "CrippledLeftArm", "CrippledRightArm", "CrippledBrain"};
    const Lines limbLines = {"Head Crippled: -3/100",      "Torso Crippled: 12.25/100", "Left Leg Crippled: 99/100",
                             "Right Leg Crippled: 50/100", "Left Arm Crippled: 2.5/100", "Right Arm Crippled: 1/100",
                             "Brain Crippled: 0/100"};
    Lines expected;
    for (std::size_t i = 0; i < effects.size(); ++i) expected = Joined({expected, {limbLines[i]}, Announced(effects[i])});
    EXPECT_EQ(Monitor(), expected);
    EXPECT_EQ(Received(7), effects);
    EXPECT_EQ(threads.Names(), std::vector<std::string>(7, "PlayCrippleEffect"));
    // Each thread starts right after its limb's line.
    ASSERT_EQ(linesAtStart.size(), 7u);
    EXPECT_TRUE(std::is_sorted(linesAtStart.begin(), linesAtStart.end()));
}

// Each pass logs the burst first and then the limb. 16 plays are two passes of seven beats and one
// limb.
TEST_F(Health, AVeryLowPlayerWithADamagedLimbGetsSevenBeatsAndTheLimbEveryBurst) {
    Connect();
    HealthAt(9.0f, 100.0f);
    LimbAt(limb::kRightArm, 60.0f);
    EXPECT_EQ(Pass(), Sleeps(7, 400));
    EXPECT_EQ(Pass(), Sleeps(7, 400));
    const Lines onePass =
        Joined({{"Very Low Health Effect"}, Repeat(7, kHeartBeat), {"Right Arm Crippled: 60/100"}, Announced("CrippledRightArm")});
    EXPECT_EQ(Monitor(), Repeat(2, onePass));
    EXPECT_EQ(Received(16).size(), 16u);
}

// A zero maximum skips only the burst; the limbs are still read.
TEST_F(Health, AMaximumOfZeroStillHandlesTheLimbs) {
    HealthAt(0.0f, 0.0f);
    LimbAt(limb::kHead, 10.0f);
    EXPECT_THAT(Pass(), ElementsAre(3000u));
    EXPECT_EQ(Monitor(), Joined({{"Head Crippled: 10/100"}, Announced("CrippledHead")}));
}

// With the player's 3D not loaded, or with PauseMenu open, the pass sleeps 3000 ms without reading
// any value or logging, even though health is 1 of 100. Once the menu closes, the very-low burst
// follows.
TEST_F(Health, WaitsThreeSecondsForThePlayerAndForABlockingMenuWithoutReading) {
    HealthAt(1.0f, 100.0f);
    LimbAt(limb::kHead, 10.0f);
    game.SetPlayer3DLoaded(false);
    EXPECT_THAT(Pass(), ElementsAre(3000u));

    game.SetPlayer3DLoaded(true);
    ui.OpenMenu("PauseMenu");
    EXPECT_THAT(Pass(), ElementsAre(3000u));
    EXPECT_TRUE(sim::ActorValueReads().empty());
    EXPECT_TRUE(Log().empty());

    ui.CloseMenu("PauseMenu");
    EXPECT_EQ(Pass(), Sleeps(7, 400));
}

// Without the owner's virtual table, every value reads as 100, so neither the burst nor the head
// line appears.
TEST_F(Health, AnOwnerWithoutItsVirtualTableReadsAHundredEverywhere) {
    HealthAt(1.0f, 100.0f);
    LimbAt(limb::kHead, 10.0f);
    sim::RemoveActorValueOwnerTable(player);
    EXPECT_THAT(Pass(), ElementsAre(3000u));
    EXPECT_TRUE(Log().empty());
    EXPECT_FLOAT_EQ(state.health, 100.0f);
    EXPECT_FLOAT_EQ(state.headCripple, 100.0f);
}

class HealthWithMissingRecords : public Health {
protected:
    // Health and the left arm are left without records.
    HealthWithMissingRecords() : Health(ThreadStarts::Run::Inline, false) {
        for (const std::uint32_t id : testing_support::kActorValueIds) {
            if (id != kHealth && id != limb::kLeftArm) AddActorValue(id);
        }
        InitActorValues();
    }
};

// A missing record is skipped without a read: no health maximum, no health value and no 36e. It
// counts as 100, so only the torso line remains.
TEST_F(HealthWithMissingRecords, AMissingRecordReadsAHundredWithoutAskingTheGame) {
    LimbAt(limb::kTorso, 40.0f);
    EXPECT_THAT(Pass(), ElementsAre(3000u));
    EXPECT_THAT(sim::ActorValueReads(),
                ElementsAre("value 36c", "value 36d", "value 370", "value 371", "value 36f", "value 372"));
    EXPECT_FLOAT_EQ(state.health, 100.0f);
    EXPECT_FLOAT_EQ(state.healthMax, 100.0f);
    EXPECT_FLOAT_EQ(state.leftArmCripple, 100.0f);
    EXPECT_EQ(Monitor(), Joined({{"Torso Crippled: 40/100"}, Announced("CrippledTorso")}));
}

// The limb effects on threads of their own, as in the game: they race for the connection,
// so a play may be dropped, but each thread announces its effect and ends.
class HealthThreads : public Health {
protected:
    HealthThreads() : Health(ThreadStarts::Run::OnItsOwnThread) {}
};

// Seven limbs at 50 each start seven threads. The test waits until all seven have ended. Limb
// lines still follow table order, and each thread logs a line that begins "play Crippled". The
// plays the connection received may be fewer than seven, but every one of them is a Crippled
// effect.
TEST_F(HealthThreads, EveryDamagedLimbGetsAThreadThatPlaysOnceAndEnds) {
    Connect();
    for (const std::uint32_t id : {limb::kHead, limb::kTorso, limb::kLeftArm, limb::kRightArm, limb::kLeftLeg, limb::kRightLeg,
                                   limb::kBrain}) {
        LimbAt(id, 50.0f);
    }
    Pass();
    ASSERT_TRUE(testing_support::Eventually([&] { return threads.Ended() == 7; }));

    const Lines log = Monitor();
    Lines limbLines;
    std::copy_if(log.begin(), log.end(), std::back_inserter(limbLines),
                 [](const std::string& line) { return line.find(" Crippled: ") != std::string::npos; });
    EXPECT_THAT(limbLines, ElementsAre("Head Crippled: 50/100", "Torso Crippled: 50/100", "Left Leg Crippled: 50/100",
                                       "Right Leg Crippled: 50/100", "Left Arm Crippled: 50/100", "Right Arm Crippled: 50/100",
                                       "Brain Crippled: 50/100"));
    // rfind with position 0 matches only at the start, so this counts the lines that begin with
    // the prefix.
    const auto played = std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("play Crippled", 0) == 0; });
    EXPECT_EQ(played, 7);

    const auto plays = ReceivedUpToAMarker();
    EXPECT_LE(plays.size(), 7u);
    for (const std::string& name : plays) EXPECT_EQ(name.rfind("Crippled", 0), 0u) << name;
}

}  // namespace
