// The soak run: the whole plugin in a game whose threads raise events as fast as they
// can while every monitor runs on virtual time, against the emulated service, for a
// hundred thousand events (fewer under the sanitizers, which are many times slower).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "haptics/connection.h"
#include "haptics/protocol.h"
#include "sim/virtual_clock.h"
#include "support/child_process.h"
#include "support/eventually.h"
#include "support/live_heap.h"
#include "support/log_file.h"
#include "support/played_game.h"
#include "support/weapon_scene.h"


namespace {

using namespace F4VR_Quiverna;
using testing_support::ChildProcess;
using testing_support::EventStorm;
using testing_support::PlayedGame;

#ifdef QUIVERNA_HEAP_SANITIZED
constexpr long kEvents = 12'000;
#else
constexpr long kEvents = 100'000;
#endif
// Raised before the first measure, so that every buffer and table the plugin keeps has
// taken its size by then.
constexpr long kWarmUpEvents = kEvents / 10;
// What the live heap may differ by between the two measures, whatever the number of
// events: what is in flight at any one moment (replies not yet dispatched, the chunks the
// allocator's per-thread caches hold), a few kilobytes, with room to spare. A leak of
// three bytes per event would pass it in the plain run.
constexpr std::size_t kAllowedGrowth = 256u * 1024u;

// The emulated service runs in a process of its own, so the live heap is the plugin's
// side alone: the plugin and the simulated game, whose records are all made before the
// first measure (what the game and the clock note of each read and sleep is forgotten as
// the clock moves on).
using testing_support::LiveHeapBytes;

// The log is large by the end: counted as it is read, not held.
long CountLines(const std::filesystem::path& path, const std::string& wanted) {
    std::ifstream file(path, std::ios::binary);
    long count = 0;
    for (std::string line; std::getline(file, line);) count += line == wanted ? 1 : 0;
    return count;
}

long CountLinesStartingWith(const std::filesystem::path& path, const std::string& prefix) {
    std::ifstream file(path, std::ios::binary);
    long count = 0;
    for (std::string line; std::getline(file, line);) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

// "summary requests=1 by_name=2 ..." as a map from each key to its number.
std::map<std::string, long> Fields(const std::string& line) {
    std::map<std::string, long> fields;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        const std::size_t equals = word.find('=');
        if (equals != std::string::npos) fields[word.substr(0, equals)] = std::stol(word.substr(equals + 1));
    }
    return fields;
}

class Soak : public testing::Test {
protected:
    // Once the game stops raising events: the receive loop has dispatched what came back,
    // every reload's hold has ended and its thread is gone, and the service has received
    // every request the plugin sent.
    void Quiesce() {
        EventStorm::Run(clock, std::chrono::milliseconds(3500));
        // A reload's thread may come to its hold only after those moves: the clock moves on
        // until the last hold has ended.
        ASSERT_TRUE(EventStorm::RunUntil(clock, [&] { return testing_support::ThreadCount() <= baselineThreads; }))
            << "the thread count never came back to " << baselineThreads;
        // The service may lag behind the game's threads (it is far slower under a
        // sanitizer); the receive loop's polls write out whatever is still queued.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            const long sent = CountLines(documents.PluginLog(), "request");
            const long received = ServiceCount();
            if (received == sent) return;
            if (received < 0 || std::chrono::steady_clock::now() > deadline) {
                FAIL() << "the service received " << received << " of the " << sent << " requests the plugin sent";
            }
            EventStorm::Run(clock, std::chrono::milliseconds(1000));
        }
    }

    long ServiceCount() {
        if (!service.WriteLine("count")) return -1;
        const std::optional<std::string> answer = service.ReadLine();
        return answer && answer->rfind("count ", 0) == 0 ? std::stol(answer->substr(6)) : -1;
    }

    testing_support::TempDocuments documents;
    ChildProcess service{QUIVERNA_SOAK_SERVICE};
    sim::VirtualClock& clock = sim::VirtualClock::Install(sim::VirtualClock::Mode::Blocking);
    std::optional<PlayedGame> game;
    int baselineThreads = 0;
};

TEST_F(Soak, ThreeGameThreadsRaiseEventsWhileEveryMonitorRuns) {
    ASSERT_EQ(service.ReadLine(), "listening");
    game.emplace(clock);
    ASSERT_TRUE(game->Start());
    ASSERT_TRUE(game->WaitForDescriptions());
    EventStorm::Run(clock, std::chrono::milliseconds(3500));
    baselineThreads = testing_support::ThreadCount();

    EventStorm::Plan plan;
    plan.events = kWarmUpEvents;
    long events = EventStorm::Raise(clock, game->Events(), plan);
    ASSERT_NO_FATAL_FAILURE(Quiesce());
    const std::size_t heapAtStart = LiveHeapBytes();

    // While events flow, requests the service has not read yet wait in the plugin's
    // queue; how many depends on how far the service lags, so the peak is a figure only.
    std::size_t heapPeak = heapAtStart;
    plan.eachStep = [&] { heapPeak = std::max(heapPeak, LiveHeapBytes()); };
    plan.events = kEvents - kWarmUpEvents;
    events += EventStorm::Raise(clock, game->Events(), plan);
    ASSERT_NO_FATAL_FAILURE(Quiesce());
    const std::size_t heapAtEnd = LiveHeapBytes();

    const std::filesystem::path log = documents.PluginLog();
    const long sent = CountLines(log, "request");
    const long effectLines = CountLines(log, std::string(39, '-'));
    const long idsTaken = g_reqCounter.load();
    ASSERT_TRUE(service.WriteLine("end"));
    const std::optional<std::string> summary = service.ReadLine();
    ASSERT_TRUE(summary && summary->rfind("summary ", 0) == 0) << summary.value_or("(no answer)");
    std::string details;
    for (std::optional<std::string> line; (line = service.ReadLine(std::chrono::seconds(5)));) details += *line + "\n";
    std::map<std::string, long> received = Fields(*summary);
    ASSERT_TRUE(service.WaitForExit(std::chrono::seconds(20)));
    EXPECT_TRUE(WIFEXITED(service.Status()) && WEXITSTATUS(service.Status()) == 0) << "the service ended badly: " << service.Status();

    // The connection stood throughout, so a request that took an id and was not sent
    // found the connection lock held by another thread: the design drops it.
    EXPECT_EQ(CountLinesStartingWith(log, "lost the connection to the service"), 0);
    const long dropped = idsTaken - sent;
    std::printf("soak: %ld events, %ld effect lines, %ld requests received (%ld by name, %ld by content), "
                "%ld dropped because another thread held the connection; live heap %zu bytes after the warm-up, "
                "%zu at the end (%zu at most while events flowed); log file %ju bytes\n",
                events, effectLines, received["requests"], received["by_name"], received["by_content"], dropped,
                heapAtStart, heapAtEnd, heapPeak, static_cast<std::uintmax_t>(std::filesystem::file_size(log)));

    EXPECT_EQ(events, kEvents);
    EXPECT_EQ(received["faults"], 0) << details;
    EXPECT_EQ(received["unknown_effects"], 0) << details;
    EXPECT_EQ(received["duplicate_ids"], 0);
    EXPECT_EQ(received["requests"], sent) << "every request sent arrived";
    EXPECT_LT(received["highest_id"], idsTaken);
    EXPECT_GT(received["by_name"], 0);
    EXPECT_GT(received["by_content"], 0);
    EXPECT_GE(dropped, 0);
    // Every request but the registration and the lookups follows an effect line of the
    // game side: each play it asked for took an id, sent or dropped.
    EXPECT_EQ(idsTaken, effectLines + received["registrations"] + received["lookups"]);
    EXPECT_LE(heapAtEnd, heapAtStart + kAllowedGrowth)
        << "the live heap grew by " << (heapAtEnd - heapAtStart) << " bytes over " << (kEvents - kWarmUpEvents) << " events";
}

}  // namespace
