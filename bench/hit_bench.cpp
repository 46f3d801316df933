// The game thread's cost of one typical hit on the player, through the hit sink, beside
// the directional play of the same effect alone; with and without the log lines. The
// difference is the sink's own work: resolving the participants, classifying the rifle
// and the raider, computing the angle and drawing the vertical offset.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "bench/bench_support.h"
#include "game/actor_values.h"
#include "game/hit_direction.h"
#include "game/hit_sink.h"
#include "haptics/directional_play.h"
#include "sim/game/sim_hit_scene.h"
#include "sim/game/sim_hits.h"

namespace {

using namespace F4VR_Quiverna;

// A human raider shoots the player with a rifle from the left: located, no creature, one
// body effect, the bench's "PlayerBulletDamage".
struct TypicalHit {
    sim::SimGame& game = bench::Game();
    sim::HitScene scene{game};
    const host::TESHitEvent* event;

    TypicalHit() {
        void* raider = scene.Raider(sim::Side::Left);
        void* rifle = scene.Rifle();
        void* instance = sim::AddWeaponInstance(game, 9);
        event = static_cast<const host::TESHitEvent*>(
            sim::MakeHitEvent(game, sim::HitReport().By(raider).On(scene.Player()).From(rifle).WithInstance(instance)));
        InitActorValues();
    }
};

TypicalHit& Hit() {
    static TypicalHit hit;
    return hit;
}

// The angle the sink computes for the raider on the left, and vertical offsets drawn as
// the sink draws them, so that the play alone moves rows as often as the sink's does.
constexpr float kLeftAngle = 90.0000076f;
const std::array<float, 1024>& Offsets() {
    static const auto offsets = [] {
        std::array<float, 1024> drawn{};
        for (float& offset : drawn) offset = DrawVerticalOffset();
        return drawn;
    }();
    return offsets;
}

void HandleTypicalHit() { g_hitEventHandler.HandleEvent(Hit().event, nullptr); }

void PlayTheHitsEffect() {
    static std::size_t next = 0;
    PlayAngleEffect(bench::kBenchEffectName, kLeftAngle, Offsets()[next++ % Offsets().size()]);
}

void BM_HitSink_PlayerHit(benchmark::State& state) {
    Hit();
    bench::RunPlay(state, bench::kLogDefaultThreshold, HandleTypicalHit);
}
BENCHMARK(BM_HitSink_PlayerHit);

void BM_HitSink_PlayerHit_LogOff(benchmark::State& state) {
    Hit();
    bench::RunPlay(state, bench::kLogOffThreshold, HandleTypicalHit);
}
BENCHMARK(BM_HitSink_PlayerHit_LogOff);

void BM_HitSink_PlayAlone(benchmark::State& state) {
    Offsets();
    bench::RunPlay(state, bench::kLogDefaultThreshold, PlayTheHitsEffect);
}
BENCHMARK(BM_HitSink_PlayAlone);

void BM_HitSink_PlayAlone_LogOff(benchmark::State& state) {
    Offsets();
    bench::RunPlay(state, bench::kLogOffThreshold, PlayTheHitsEffect);
}
BENCHMARK(BM_HitSink_PlayAlone_LogOff);

// The same without the send, which is where the two differ least from run to run: the
// sink's own work stands out.
void BM_HitSink_PlayerHit_Unconnected_LogOff(benchmark::State& state) {
    Hit();
    bench::RunUnconnected(state, HandleTypicalHit);
}
BENCHMARK(BM_HitSink_PlayerHit_Unconnected_LogOff);

void BM_HitSink_PlayAlone_Unconnected_LogOff(benchmark::State& state) {
    Offsets();
    bench::RunUnconnected(state, PlayTheHitsEffect);
}
BENCHMARK(BM_HitSink_PlayAlone_Unconnected_LogOff);

// The one draw of a vertical offset every hit on the player makes: a fresh random device
// and generator per draw, so that threads share nothing.
void BM_HitSink_VerticalOffsetDraw(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(DrawVerticalOffset());
}
BENCHMARK(BM_HitSink_VerticalOffsetDraw);

}  // namespace
