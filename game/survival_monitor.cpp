/*
 * Runs endless passes that scan the magic effects active on the player and play a haptic effect
 * for each. A base effect found in kSurvivalEffects plays its table effect under its log word. Any
 * other effect plays its environmental name unless that name is NoFeedback. Each pass first goes
 * through the ready-player and menu gate and sleeps three seconds after its scan.
 */
#include "game/survival_monitor.h"

#include <chrono>
#include <cstdint>
#include <string>

#include "game/active_effects.h"
#include "game/damage_classification.h"
#include "game/effect_line.h"
#include "game/monitor_gates.h"
#include "game/shared_names.h"
#include "haptics/haptics_client.h"
#include "host/debug_log.h"
#include "host/host_services.h"
#include "host/sleep.h"

namespace F4VR_Quiverna {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kPlayerNotReadyWait{5000};
constexpr milliseconds kBlockingMenuWait{4000};
constexpr milliseconds kAfterScanWait{3000};

// A linear search by form id in which the first matching row wins; null means the effect is
// outside the table. baseEffect is dereferenced, so it must be non-null.
const SurvivalEffect* SurvivalEffectOf(const host::EffectSetting* baseEffect) {
    const std::uint32_t formId = FormId(&baseEffect->form);
    for (const SurvivalEffect& row : kSurvivalEffects) {
        if (row.baseEffectId == formId) return &row;
    }
    return nullptr;
}

void PlayFor(const host::EffectSetting* baseEffect) {
    if (const SurvivalEffect* row = SurvivalEffectOf(baseEffect)) {
        LogEffectLine(row->logWord);
        PlayEffect(row->effectName);
        return;
    }
    // Table effects return before this point, so the environmental name applies only to effects
    // the table does not name.
    std::string name = MagicEffectEnvironmentalName(baseEffect);
    if (name == kNoFeedback) return;
    LogEffectLine(name);
    PlayEffect(std::move(name));
}

}  // namespace

void SurvivalEffectPass() {
    if (ReadyPlayerWithNoMenuElseWait(kPlayerNotReadyWait, kBlockingMenuWait) == nullptr) return;
    // Every qualifying effect plays once per scan, twice if it is active twice.
    VisitActiveEffects(GetPlayer(), [](const host::EffectSetting* baseEffect) {
        PlayFor(baseEffect);
        return true;
    });
    SleepFor(kAfterScanWait);
}

void SurvivalEffectMonitor() {
    for (;;) SurvivalEffectPass();
}

}  // namespace F4VR_Quiverna
