// What the benchmarks share: the one simulated game of the process, one live connection of
// the plugin to a loopback server that reads and forgets every message, a log of their own
// under a temporary documents folder, and a cached effect description of a realistic size.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "haptics/connection.h"
#include "haptics/effect_cache.h"
#include "haptics/haptic_effect.h"
#include "host/debug_log.h"
#include "sim/game/sim_game.h"

namespace bench {

// A WebSocket server on 127.0.0.1 for exactly one client. It keeps nothing of what it
// reads, so a run of millions of requests costs it no memory; it only counts them.
class DiscardServer {
public:
    // How long it waits after each message before it reads the next: kReadsAtOnce for a
    // service that keeps up, kNeverReads for one that has stopped reading (its sockets'
    // buffers fill, then the plugin's queue).
    static constexpr std::chrono::microseconds kReadsAtOnce{0};
    static constexpr std::chrono::microseconds kNeverReads = std::chrono::microseconds::max();

    // Throws boost::system::system_error when the port cannot be bound; 0 picks a free one.
    explicit DiscardServer(std::uint16_t port, std::chrono::microseconds pauseAfterEach = kReadsAtOnce);
    ~DiscardServer();
    DiscardServer(const DiscardServer&) = delete;
    DiscardServer& operator=(const DiscardServer&) = delete;

    std::uint16_t Port() const;
    std::uint64_t MessagesRead() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The benchmarks run on one CPU and the servers they talk to on another (the first two
// the process may use; one alone serves both): a peer that sometimes shares the sender's
// CPU and sometimes not makes the cost of waking it, and so every send, vary twofold.
void RunOnBenchCpu();
void RunOnPeerCpu();
// The plugin's receive loop, on a third CPU where there is one: on the server's, it would
// keep the server from reading while it writes, which the service, a program of its own
// on a machine of several cores, is not.
void RunOnLoopCpu();

// Set up once by main before any benchmark runs, torn down after the last one.
void SetUpEnvironment();
void TearDownEnvironment();

// The one game of the process. Its image is the module base the plugin reaches the game
// by, and there is one module base: a benchmark that made and dropped a game of its own
// would leave every other, in whatever order they run, casting through nothing. Each
// benchmark adds what it needs to this one, once.
sim::SimGame& Game();

// The plugin's connection is open, and the server behind it.
bool Connected();
DiscardServer& Server();

// Empties the log so that no run leaves a file of hundreds of megabytes behind, and puts
// the file threshold back to the plugin's own.
void ResetLog();

// The bytes the plugin's log holds now: a request the connection took adds its lines.
std::uintmax_t LogBytes();

// Polls the plugin's connection until the server has read `count` messages in all, so
// that no run leaves its queued writes to the next; false when that takes seconds.
bool DrainUntilServerRead(std::uint64_t count);

// The effect the directional plays look up: three tracks of twenty motors each, built in
// the form the service answers a lookup with.
inline constexpr const char* kBenchEffectName = "PlayerBulletDamage";
F4VR_Quiverna::HapticEffect MakeBenchEffect();

// The plugin's file threshold at which no message line is written.
inline constexpr int kLogOffThreshold = 2;
inline constexpr int kLogDefaultThreshold = 5;

// The bench effect cached and the file log emptied, at `fileThreshold`; false, with the
// run skipped, when there is no connection to play over.
inline bool PrepareRun(benchmark::State& state, int fileThreshold) {
    if (!Connected()) {
        state.SkipWithError("no connection to the discard server");
        return false;
    }
    F4VR_Quiverna::StoreEffect(MakeBenchEffect());
    ResetLog();
    F4VR_Quiverna::debug_log::SetFileThreshold(fileThreshold);
    return true;
}

// Runs `play` with the bench effect cached and the file log at `fileThreshold`. Each play
// ends in exactly one request, which the server must have read before the next run starts.
template <class Play>
void RunPlay(benchmark::State& state, int fileThreshold, Play play) {
    if (!PrepareRun(state, fileThreshold)) return;
    const std::uint64_t before = Server().MessagesRead();
    for (auto _ : state) play();
    F4VR_Quiverna::debug_log::SetFileThreshold(kLogDefaultThreshold);
    if (!DrainUntilServerRead(before + state.iterations())) state.SkipWithError("the server did not read every request");
}

// Everything the play does on the game thread except the send: with the connection put
// aside, SendRequest returns before logging or writing, so what is left is the event
// line's time stamp and formatting and building the request.
template <class Play>
void RunUnconnected(benchmark::State& state, Play play, int fileThreshold = kLogOffThreshold) {
    if (!PrepareRun(state, fileThreshold)) return;
    std::unique_ptr<F4VR_Quiverna::WebSocketConnection> putAside = std::move(F4VR_Quiverna::g_ws);
    for (auto _ : state) play();
    F4VR_Quiverna::g_ws = std::move(putAside);
    F4VR_Quiverna::debug_log::SetFileThreshold(kLogDefaultThreshold);
}

}  // namespace bench
