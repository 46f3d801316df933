/*
 * Tests the weather monitor. Each WeatherMonitorPass reads the sky's current and outgoing weather
 * and their transition, logs all three, and from the weather classes and the blend decides on
 * rain. It sets g_rainActive, g_rainIntensity and g_rainLevel, and starts a RainEffectWait thread
 * when rain begins. Outdoors a pass sleeps 1 s; it sleeps 5 s without a line when there is no
 * player, no player 3D, no cell, or no sky, when the player is indoors, or when the player wears
 * power armor. ThreadStarts records or runs the threads the monitor starts, and the clock records
 * or blocks its sleeps.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <thread>

#include "game/power_armor.h"
#include "game/weather_monitor.h"
#include "haptics/haptics_client.h"
#include "host/host_services.h"
#include "sim/game/sim_actors.h"
#include "sim/game/sim_forms.h"
#include "sim/game/sim_keywords.h"
#include "sim/game/sim_outdoors.h"
#include "sim/service/haptics_emulator.h"
#include "support/monitor_test.h"
#include "support/thread_starts.h"

namespace {

using namespace F4VR_Quiverna;
using sim::weather_classes::kClear;
using sim::weather_classes::kCloudy;
using sim::weather_classes::kRainy;
using sim::weather_classes::kSnowy;
using testing::ElementsAre;
using testing_support::ThreadStarts;

class Weather : public testing_support::MonitorTest {
protected:
    explicit Weather(sim::VirtualClock::Mode mode = sim::VirtualClock::Mode::Recording,
                     ThreadStarts::Run run = ThreadStarts::Run::Never)
        : MonitorTest(mode), threads(ThreadStarts::Install(run)) {
        // Sets the sky holder up front so passes can read the sky; by default the threads the
        // monitor starts are only recorded.
        g_skyHolder = GetSkyHolder();
    }

    void* Rainy() { return outdoors.MakeWeather(0x1F0A9, kRainy); }
    void* Clear() { return outdoors.MakeWeather(0x1F0A5, kClear); }

    void Pass() { WeatherMonitorPass(state); }

    sim::SimOutdoors outdoors{game};
    // Carries the two weather classes from one pass to the next.
    WeatherMonitorState state;
    ThreadStarts& threads;
};

TEST_F(Weather, TheClassIsTheFirstSetBit) {
    struct Case {
        std::uint8_t classification;
        std::int32_t weatherClass;
    };
    // The class is the first of clear, cloudy, rainy and snowy that is set. 0x00 and 0xF0 set none
    // of them and give -1, 0xFF gives 0, and rainy plus snowy gives 2.
    for (const Case& c : {Case{0x00, -1}, Case{kClear, 0}, Case{kCloudy, 1}, Case{kRainy, 2}, Case{kSnowy, 3},
                          Case{kClear | kRainy, 0}, Case{kCloudy | kRainy, 1}, Case{kRainy | kSnowy, 2},
                          Case{0xF0, -1}, Case{0xFF, 0}}) {
        const auto* weather = static_cast<const host::TESWeather*>(outdoors.MakeWeather(1, c.classification));
        EXPECT_EQ(WeatherClass(weather), c.weatherClass) << "byte " << int(c.classification);
    }
    // A null weather has no class either.
    EXPECT_EQ(WeatherClass(nullptr), -1);
}

TEST_F(Weather, EveryPassOutdoorsLogsBothWeathersAndTheTransitionThenWaitsASecond) {
    // Cloudy plus rainy classes as 1, so no rain starts, even with a snowy outgoing weather; ids
    // are logged in lowercase hex without a prefix.
    outdoors.SetCurrentWeather(outdoors.MakeWeather(0x1F0A5, kCloudy | kRainy));
    outdoors.SetOutgoingWeather(outdoors.MakeWeather(0xABCDEF, kSnowy));
    outdoors.SetTransition(0.25f);
    Pass();
    Pass();
    const std::vector<std::string> onePass = {"Current Weather is 1f0a5 - class: 1", "Outgoing Weather is abcdef - class: 3",
                                              "Weather Transition value: 0.25"};
    std::vector<std::string> twoPasses = onePass;
    twoPasses.insert(twoPasses.end(), onePass.begin(), onePass.end());
    EXPECT_EQ(Log(), twoPasses);
    EXPECT_THAT(clock.Sleeps(), ElementsAre(1000u, 1000u));
    EXPECT_EQ(state.curWeatherClassification, 1);
    EXPECT_EQ(state.outWeatherClassification, 3);
    EXPECT_FALSE(g_rainActive);
    EXPECT_TRUE(threads.Names().empty());
}

TEST_F(Weather, AMissingWeatherCountsAsNoClassAndTheOtherDecides) {
    // Both classes start at 2, so the test sees the pass overwrite them. The null current weather
    // gives -1, and at transition 0 the rainy outgoing weather decides alone, so rain starts.
    state = {2, 2};
    outdoors.SetCurrentWeather(nullptr);
    outdoors.SetOutgoingWeather(Rainy());
    outdoors.SetTransition(0.0f);
    Pass();
    EXPECT_THAT(Log(), ElementsAre("Current weather is null", "Outgoing Weather is 1f0a9 - class: 2",
                                   "Weather Transition value: 0", "Enabling rain effects..."));
    EXPECT_EQ(state.curWeatherClassification, -1);
    EXPECT_TRUE(g_rainActive);

    outdoors.SetOutgoingWeather(nullptr);
    Pass();
    // Index 5 is the second pass's outgoing line, right after its current-weather line at index 4.
    EXPECT_EQ(Log().at(5), "Outgoing weather is null");
    EXPECT_EQ(state.outWeatherClassification, -1);
    EXPECT_FALSE(g_rainActive);
}

// One transition case: which side is rainy, the transition t, and the expected rain flag,
// intensity and level.
struct BlendCase {
    const char* name;
    bool currentRainy;
    bool outgoingRainy;
    float t;
    bool rain;
    float intensity;
    float level;
};

void PrintTo(const BlendCase& c, std::ostream* out) { *out << c.name; }

class WeatherBlend : public Weather, public testing::WithParamInterface<BlendCase> {};

// The blend and both thresholds are single precision, but for the level, which is widened
// to double; the values are compared by their bits.
TEST_P(WeatherBlend, DecidesRainFromTheTransition) {
    // With only the current weather rainy the blend is t, with only the outgoing one it is 1 - t,
    // and with both it is 1. Intensity is 0.52 times the blend and level is 7 times it, and rain
    // goes on only above an intensity of 0.25. For example, t = 0.481 gives 0.2501 and rain, while
    // 0.480 gives 0.2496 and none.
    const BlendCase& c = GetParam();
    outdoors.SetCurrentWeather(c.currentRainy ? Rainy() : Clear());
    outdoors.SetOutgoingWeather(c.outgoingRainy ? Rainy() : Clear());
    outdoors.SetTransition(c.t);
    Pass();
    EXPECT_EQ(g_rainActive, c.rain);
    // Comparing bits makes a result one unit in the last place off fail.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(g_rainIntensity.load()), std::bit_cast<std::uint32_t>(c.intensity))
        << g_rainIntensity.load();
    EXPECT_EQ(std::bit_cast<std::uint32_t>(g_rainLevel.load()), std::bit_cast<std::uint32_t>(c.level)) << g_rainLevel.load();
    // A thread starts only when the pass turns rain on.
    EXPECT_EQ(threads.Names().size(), c.rain ? 1u : 0u);
}

// 0.480769277f and 0.519230723f give an intensity of exactly 0.25f in single precision,
// just above 0.25 in double.
INSTANTIATE_TEST_SUITE_P(
    Transitions, WeatherBlend,
    testing::Values(BlendCase{"BothRainyAtTheStart", true, true, 0.0f, true, 0.52f, 7.0f},
                    BlendCase{"BothRainyHalfway", true, true, 0.5f, true, 0.52f, 7.0f},
                    BlendCase{"BothRainyAtTheEnd", true, true, 1.0f, true, 0.52f, 7.0f},
                    BlendCase{"CurrentRainyJustBelow", true, false, 0.480f, false, 0.52f * 0.480f, 7.0f * 0.480f},
                    BlendCase{"CurrentRainyAtExactlyAQuarter", true, false, 0.480769277f, false, 0.25f, 7.0f * 0.480769277f},
                    BlendCase{"CurrentRainyJustAbove", true, false, 0.481f, true, 0.52f * 0.481f, 7.0f * 0.481f},
                    BlendCase{"CurrentRainyFully", true, false, 1.0f, true, 0.52f, 7.0f},
                    BlendCase{"CurrentRainyNotYet", true, false, 0.0f, false, 0.0f, 0.0f},
                    BlendCase{"OutgoingRainyStill", false, true, 0.0f, true, 0.52f, 7.0f},
                    BlendCase{"OutgoingRainyJustBelow", false, true, 0.519f, true, 0.52f * (1.0f - 0.519f), 7.0f * (1.0f - 0.519f)},
                    BlendCase{"OutgoingRainyAtExactlyAQuarter", false, true, 0.519230723f, false, 0.25f,
                              7.0f * (1.0f - 0.519230723f)},
                    BlendCase{"OutgoingRainyJustAbove", false, true, 0.520f, false, 0.52f * (1.0f - 0.520f), 7.0f * (1.0f - 0.520f)},
                    BlendCase{"NeitherRainyKeepsTheBlend", false, false, 0.5f, false, 1.0f, 10.0f}),
    [](const testing::TestParamInfo<BlendCase>& param) { return param.param.name; });

TEST_F(Weather, NeitherRainyKeepsTheLastBlendAndStopsTheRain) {
    outdoors.SetCurrentWeather(Rainy());
    outdoors.SetOutgoingWeather(Clear());
    outdoors.SetTransition(0.75f);
    Pass();
    ASSERT_TRUE(g_rainActive);
    outdoors.SetCurrentWeather(Clear());
    Pass();
    EXPECT_FALSE(g_rainActive);
    // The earlier pass's blend of 0.75 stays: 0.52 × 0.75 = 0.39 and 7 × 0.75 = 5.25.
    EXPECT_EQ(g_rainIntensity, 0.52f * 0.75f);
    EXPECT_EQ(g_rainLevel, 7.0f * 0.75f);
}

TEST_F(Weather, RainGoesOnOnceAndStaysOnWithoutFurtherLinesOrThreads) {
    outdoors.RainComingIn(1.0f);
    for (int pass = 0; pass < 3; ++pass) Pass();
    const auto log = Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Enabling rain effects..."), 1);
    EXPECT_EQ(log.at(3), "Enabling rain effects...");
    // Three passes of three lines each, plus the single enable line, which comes at index 3 right
    // after the first pass's weather lines.
    EXPECT_EQ(log.size(), 3u * 3u + 1u);
    EXPECT_THAT(threads.Names(), ElementsAre("RainEffectWait"));
}

struct GateCase {
    const char* name;
    // Changes the game so that one of the monitor's gates fails.
    void (*set)(sim::SimGame& game, sim::SimOutdoors& outdoors);
};

void PrintTo(const GateCase& c, std::ostream* out) { *out << c.name; }

class WeatherGate : public Weather, public testing::WithParamInterface<GateCase> {};

TEST_P(WeatherGate, StopsTheRainAndWaitsFiveSecondsWithoutALine) {
    outdoors.RainComingIn(1.0f);
    Pass();
    ASSERT_TRUE(g_rainActive);
    const auto before = Log();
    // Forgets the first pass's sleep, so only the gated pass's 5000 ms remains.
    clock.ClearSleeps();

    GetParam().set(game, outdoors);
    Pass();
    EXPECT_FALSE(g_rainActive);
    // The gated pass writes no line, even though it turns rain off.
    EXPECT_EQ(Log(), before);
    EXPECT_THAT(clock.Sleeps(), ElementsAre(5000u));
}

INSTANTIATE_TEST_SUITE_P(
    Gates, WeatherGate,
    testing::Values(GateCase{"PlayerWithout3D", [](sim::SimGame& game, sim::SimOutdoors&) { game.SetPlayer3DLoaded(false); }},
                    GateCase{"NoPlayer", [](sim::SimGame& game, sim::SimOutdoors&) {
                                 // Clears the player pointer in the game image, so no player is
                                 // found.
                                 game.Image().Put(sim::offsets::kPlayerPointer, static_cast<void*>(nullptr));
                             }},
                    GateCase{"NoCell", [](sim::SimGame&, sim::SimOutdoors& outdoors) { outdoors.LeaveAllCells(); }},
                    GateCase{"Indoors", [](sim::SimGame&, sim::SimOutdoors& outdoors) { outdoors.StandIndoors(); }},
                    GateCase{"InPowerArmor",
                             [](sim::SimGame& game, sim::SimOutdoors&) {
                                 // A frame carrying the power-armor keyword, equipped in the body
                                 // slot.
                                 void* frame = sim::AddArmor(game, 0x1D4FF, {sim::keywords::kPowerArmor});
                                 sim::Equip(game, game.Lookup(0x14), kBodySlot, frame, nullptr);
                             }},
                    GateCase{"NoSky", [](sim::SimGame&, sim::SimOutdoors& outdoors) { outdoors.RemoveSky(); }}),
    [](const testing::TestParamInfo<GateCase>& param) { return param.param.name; });

TEST_F(Weather, BeforeTheMonitorHasTakenTheSkyThereIsNone) {
    // Without the sky holder, the pass stops at the sky gate. The weather getters then leave their
    // output untouched, give null, and give NaN for the transition.
    g_skyHolder = nullptr;
    outdoors.RainComingIn(1.0f);
    Pass();
    EXPECT_TRUE(Log().empty());
    EXPECT_THAT(clock.Sleeps(), ElementsAre(5000u));
    int untouched = 7;
    CurrentWeatherClass(untouched);
    OutgoingWeatherClass(untouched);
    EXPECT_EQ(untouched, 7);
    EXPECT_EQ(GetCurrentWeather(), nullptr);
    EXPECT_EQ(GetOutgoingWeather(), nullptr);
    EXPECT_TRUE(std::isnan(WeatherTransition()));
}

TEST_F(Weather, ANotANumberTransitionNeverRains) {
    outdoors.SetCurrentWeather(Rainy());
    outdoors.SetOutgoingWeather(Rainy());
    // Both weathers are rainy, which rains at any finite transition, yet NaN turns nothing on; the
    // log prints it as nan.
    outdoors.SetTransition(std::numeric_limits<float>::quiet_NaN());
    Pass();
    EXPECT_EQ(Log().at(2), "Weather Transition value: nan");
    EXPECT_FALSE(g_rainActive);
    outdoors.SetOutgoingWeather(Clear());
    Pass();
    EXPECT_FALSE(g_rainActive);
    // Both passes still count as outdoors and sleep one second.
    EXPECT_THAT(clock.Sleeps(), ElementsAre(1000u, 1000u));
}

// The monitor and its waiting thread on their own threads, on virtual time.
class WeatherThreads : public Weather {
protected:
    // The clock blocks real sleeps, and the monitor's threads run on threads of their own.
    WeatherThreads() : Weather(sim::VirtualClock::Mode::Blocking, ThreadStarts::Run::OnItsOwnThread) {}
};

TEST_F(WeatherThreads, TheWaitingThreadLastsAsLongAsTheRainAndEndsWithin100Milliseconds) {
    g_skyHolder = nullptr;  // the monitor takes it itself
    outdoors.RainComingIn(1.0f);
    std::thread(WeatherMonitor).detach();

    // The first pass starts the rain: the monitor waits a second, the new thread 100 ms.
    ASSERT_TRUE(clock.WaitForSleepers(2));
    EXPECT_EQ(Log().back(), "Enabling rain effects...");
    EXPECT_THAT(threads.Names(), ElementsAre("RainEffectWait"));
    // 1999 ms covers the second pass at 1000 ms, with rain still on, and stops 1 ms short of the
    // third pass.
    ASSERT_TRUE(clock.Advance(std::chrono::milliseconds(1999)));
    EXPECT_THAT(threads.Names(), ElementsAre("RainEffectWait"));
    EXPECT_EQ(threads.Ended(), 0);

    // Indoors: the third pass, at 2000 ms, stops the rain.
    outdoors.StandIndoors();
    // The third pass, at 2000 ms, turns rain off. The waiting thread sleeps 100 ms at a time, so
    // one more 100 ms advance must see it end.
    const auto stoppedAt = clock.Now() + std::chrono::milliseconds(1);
    ASSERT_TRUE(clock.Advance(std::chrono::milliseconds(1)));
    ASSERT_TRUE(clock.Advance(std::chrono::milliseconds(100)));
    EXPECT_TRUE(testing_support::Eventually([&] { return threads.Ended() == 1; }));
    EXPECT_LE(clock.Now() - stoppedAt, std::chrono::milliseconds(100));
    EXPECT_FALSE(g_rainActive);

    const auto log = Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Enabling rain effects..."), 1);
    EXPECT_EQ(log.size(), 2u * 3u + 1u) << "two passes outdoors, then one indoors without a line";
}

TEST_F(WeatherThreads, NothingReachesTheService) {
    sim::HapticsEmulator emulator;
    InitHapticsClient();
    // Waits for the client's registration request before the monitor starts.
    ASSERT_TRUE(emulator.WaitForRequests(1));
    outdoors.RainComingIn(1.0f);
    std::thread(WeatherMonitor).detach();
    ASSERT_TRUE(clock.WaitForSleepers(2));
    // Three seconds of rain, then one second indoors.
    ASSERT_TRUE(clock.Advance(std::chrono::milliseconds(3000)));
    outdoors.StandIndoors();
    ASSERT_TRUE(clock.Advance(std::chrono::milliseconds(1000)));

    // A play of our own after all that: once it arrives, anything sent before it has too.
    PlayEffect("Marker");
    ASSERT_TRUE(emulator.WaitForPlays(1));
    std::vector<std::string> methods;
    for (const auto& request : emulator.Requests()) methods.push_back(request.method);
    // Only the registration and the marker play arrived: neither the monitor nor its rain thread
    // sent anything.
    EXPECT_THAT(methods, ElementsAre("register_app", "play_effect_by_uuid"));
    EXPECT_EQ(emulator.Plays().at(0).name, "Marker");
}

}  // namespace
