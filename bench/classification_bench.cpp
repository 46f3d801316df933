// What a shot or a hit costs the game thread before it reaches its play: naming the
// weapon with the longest walk of the keyword table, and the angle of a hit with its two
// log lines and without them. The play they feed, without the send, is measured beside
// them (BM_PlayAngleEffect_Unconnected_LogOff).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "game/hit_direction.h"
#include "game/weapon_classification.h"
#include "host/debug_log.h"
#include "sim/game/sim_forms.h"

namespace {

using namespace F4VR_Quiverna;

// The keyword of the table's last row.
constexpr std::uint32_t kLastRowKeyword = 0x226453;

// A dozen keywords, as a weapon of the game carries, only the last of them listed: every
// id of every row is compared with every keyword before the last row matches.
const std::vector<std::uint32_t>& LastRowKeywords() {
    static const std::vector<std::uint32_t> keywords = [] {
        std::vector<std::uint32_t> ids;
        for (std::uint32_t id = 0x1000; id < 0x100B; ++id) ids.push_back(id);
        ids.push_back(kLastRowKeyword);
        return ids;
    }();
    return keywords;
}

const host::TESObjectWEAP* LastRowWeapon() {
    static const auto* weapon = static_cast<const host::TESObjectWEAP*>(sim::AddWeapon(bench::Game(), 0x800, LastRowKeywords()));
    return weapon;
}

void BM_ClassifyWeapon_LastKeywordRow(benchmark::State& state) {
    const host::TESObjectWEAP* weapon = LastRowWeapon();
    if (ClassifyWeapon(&weapon->instanceData, weapon) != "HandToHand") {
        state.SkipWithError("the weapon is not named by the last row");
        return;
    }
    for (auto _ : state) {
        std::string type = ClassifyWeapon(&weapon->instanceData, weapon);
        benchmark::DoNotOptimize(type.data());
    }
    state.counters["keywords"] = static_cast<double>(LastRowKeywords().size());
}
BENCHMARK(BM_ClassifyWeapon_LastKeywordRow);

// A player turned by 30 degrees, hit from the left front.
void RunHitAngle(benchmark::State& state, int fileThreshold) {
    host::NiMatrix3 rotation{};
    const float rows[3][3] = {{0.8660254f, 0.5f, 0}, {-0.5f, 0.8660254f, 0}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) rotation.rows[r][c] = rows[r][c];
    }
    host::NiPoint3 attacker{-350.0f, 800.0f, 40.0f};
    const host::NiPoint3 player{120.0f, -35.0f, 0.0f};
    bench::ResetLog();
    debug_log::SetFileThreshold(fileThreshold);
    for (auto _ : state) {
        benchmark::DoNotOptimize(attacker);
        float angle = ComputeHitAngle(attacker, player, rotation);
        benchmark::DoNotOptimize(angle);
    }
    bench::ResetLog();
}

void BM_ComputeHitAngle(benchmark::State& state) { RunHitAngle(state, bench::kLogDefaultThreshold); }
BENCHMARK(BM_ComputeHitAngle);

void BM_ComputeHitAngle_LogOff(benchmark::State& state) { RunHitAngle(state, bench::kLogOffThreshold); }
BENCHMARK(BM_ComputeHitAngle_LogOff);

}  // namespace
