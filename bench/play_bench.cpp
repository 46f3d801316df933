// The game thread's cost of the two plays a hit or an event makes, beside serialising
// the cached description alone, with and without the log lines they write.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "host/debug_log.h"
#include "haptics/base64.h"
#include "haptics/connection.h"
#include "haptics/directional_play.h"
#include "haptics/effect_cache.h"
#include "haptics/event_time.h"
#include "haptics/haptics_client.h"
#include "haptics/protocol.h"

namespace {

using namespace F4VR_Quiverna;

// A hit from the right, slightly above the middle: the Shake tracks turn, no row moves.
constexpr float kAngle = 100.0f;
constexpr float kVerticalOffset = 0.05f;

// Each play ends in exactly one request, which the server must have read before the
// next run starts.
template <class Play>
void RunPlay(benchmark::State& state, int fileThreshold, Play play) {
    if (!bench::Connected()) {
        state.SkipWithError("no connection to the discard server");
        return;
    }
    StoreEffect(bench::MakeBenchEffect());
    bench::ResetLog();
    debug_log::SetFileThreshold(fileThreshold);
    const std::uint64_t before = bench::Server().MessagesRead();
    for (auto _ : state) play();
    debug_log::SetFileThreshold(bench::kLogDefaultThreshold);
    if (!bench::DrainUntilServerRead(before + state.iterations())) {
        state.SkipWithError("the server did not read every request");
    }
}

void BM_PlayEffect(benchmark::State& state) {
    RunPlay(state, bench::kLogDefaultThreshold, [] { PlayEffect(bench::kBenchEffectName); });
}
BENCHMARK(BM_PlayEffect);

void BM_PlayEffect_LogOff(benchmark::State& state) {
    RunPlay(state, bench::kLogOffThreshold, [] { PlayEffect(bench::kBenchEffectName); });
}
BENCHMARK(BM_PlayEffect_LogOff);

// Everything the play does on the game thread except the send: with the connection put
// aside, SendRequest returns before logging or writing, so what is left is the event
// line's time stamp and formatting and building the request.
template <class Play>
void RunUnconnected(benchmark::State& state, Play play, int fileThreshold = bench::kLogOffThreshold) {
    if (!bench::Connected()) {
        state.SkipWithError("no connection to the discard server");
        return;
    }
    StoreEffect(bench::MakeBenchEffect());
    bench::ResetLog();
    debug_log::SetFileThreshold(fileThreshold);
    std::unique_ptr<WebSocketConnection> putAside = std::move(g_ws);
    for (auto _ : state) play();
    g_ws = std::move(putAside);
    debug_log::SetFileThreshold(bench::kLogDefaultThreshold);
}

void BM_PlayEffect_Unconnected_LogOff(benchmark::State& state) {
    RunUnconnected(state, [] { PlayEffect(bench::kBenchEffectName); });
}
BENCHMARK(BM_PlayEffect_Unconnected_LogOff);

void BM_PlayAngleEffect_Unconnected_LogOff(benchmark::State& state) {
    RunUnconnected(state, [] { PlayAngleEffect(bench::kBenchEffectName, kAngle, kVerticalOffset); });
}
BENCHMARK(BM_PlayAngleEffect_Unconnected_LogOff);

// The same with its event line written, as the hit's own lines are.
void BM_PlayAngleEffect_Unconnected(benchmark::State& state) {
    RunUnconnected(state, [] { PlayAngleEffect(bench::kBenchEffectName, kAngle, kVerticalOffset); }, bench::kLogDefaultThreshold);
}
BENCHMARK(BM_PlayAngleEffect_Unconnected);

// The request the directional play sends for the bench effect, to show its size.
std::size_t AngleRequestBytes() {
    HapticEffect turned = bench::MakeBenchEffect();
    for (HapticTrack& track : turned.tracks) ReshapeTrack(track, RowShift(kVerticalOffset), SectorNumber(kAngle));
    const json request = RequestMessage{"play_effect_by_content", Base64Encode(turned.ToJson().dump()), "100000"};
    return request.dump().size();
}

void BM_PlayAngleEffect(benchmark::State& state) {
    RunPlay(state, bench::kLogDefaultThreshold,
            [] { PlayAngleEffect(bench::kBenchEffectName, kAngle, kVerticalOffset); });
    state.counters["request_bytes"] = static_cast<double>(AngleRequestBytes());
}
BENCHMARK(BM_PlayAngleEffect);

void BM_PlayAngleEffect_LogOff(benchmark::State& state) {
    RunPlay(state, bench::kLogOffThreshold,
            [] { PlayAngleEffect(bench::kBenchEffectName, kAngle, kVerticalOffset); });
}
BENCHMARK(BM_PlayAngleEffect_LogOff);

// The floor: the description put into its write form and dumped, as the directional
// play does once per hit.
void BM_EffectToJsonDump(benchmark::State& state) {
    const HapticEffect effect = bench::MakeBenchEffect();
    for (auto _ : state) {
        std::string text = effect.ToJson().dump();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["dump_bytes"] = static_cast<double>(effect.ToJson().dump().size());
}
BENCHMARK(BM_EffectToJsonDump);

// Only the dump of a write form built beforehand.
void BM_JsonDumpOnly(benchmark::State& state) {
    const json written = bench::MakeBenchEffect().ToJson();
    for (auto _ : state) {
        std::string text = written.dump();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_JsonDumpOnly);

// The envelope of the directional play's request alone: the base64 body copied into
// the JSON value and written out again, every character of it through the escaper.
void BM_AngleRequestEnvelope(benchmark::State& state) {
    HapticEffect turned = bench::MakeBenchEffect();
    for (HapticTrack& track : turned.tracks) ReshapeTrack(track, RowShift(kVerticalOffset), SectorNumber(kAngle));
    const std::string body = Base64Encode(turned.ToJson().dump());
    for (auto _ : state) {
        const json request = RequestMessage{"play_effect_by_content", body, "100000"};
        std::string text = request.dump();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_AngleRequestEnvelope);

// The time stamp every play's event line starts with.
void BM_EventTimeStamp(benchmark::State& state) {
    for (auto _ : state) {
        std::string stamp = EventTimeStamp();
        benchmark::DoNotOptimize(stamp.data());
    }
}
BENCHMARK(BM_EventTimeStamp);

// The copy of the cache entry every directional play takes before turning it.
void BM_GetEffectCopy(benchmark::State& state) {
    StoreEffect(bench::MakeBenchEffect());
    for (auto _ : state) {
        HapticEffect copy = GetEffect(bench::kBenchEffectName);
        benchmark::DoNotOptimize(copy.tracks.data());
    }
}
BENCHMARK(BM_GetEffectCopy);

}  // namespace
