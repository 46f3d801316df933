/*
 * Builds the simulated world the story plays in and gives the story one call per game event. The
 * constructor registers the forms, actor values and magic effects the plugin looks up at start-up,
 * so a Stage must exist before the plugin loads; the other methods change the player's state or
 * dispatch events through the game's sources. Live and LiveUntil move the shared virtual clock
 * and, after each step, let the Audience print what the service has handled, so the output keeps
 * the story's order.
 */
#include "sim/demo/stage.h"

#include <cstdio>
#include <thread>

#include "sim/game/sim_actor_values.h"
#include "sim/game/sim_actors.h"
#include "sim/game/sim_forms.h"
#include "sim/game/sim_item_events.h"
#include "sim/game/sim_keywords.h"
#include "sim/game/sim_magic.h"
#include "sim/game/sim_player.h"

namespace demo {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kStep{500};
constexpr milliseconds kShown{150};
constexpr milliseconds kFineStep{100};
// Real time shown for a fine step, scaled from the coarse one: 150 ms * 100 / 500 = 30 ms, so both
// show game time at the same rate.
constexpr milliseconds kFineStepShown{kShown * kFineStep.count() / kStep.count()};

constexpr int kBodySlot = 3;
constexpr int kRightHandSlot = 32;

constexpr std::uint32_t kPowerArmorFrame = 0x00140C4C;
constexpr std::uint32_t kVaultSuit = 0x0001EED7;
constexpr std::uint32_t kJetpackEffectId = 0x1D4B4;
constexpr std::uint32_t kJetpackMarker = 48;
constexpr std::uint32_t kHealth = 0x2D4;
constexpr std::uint32_t kLeftLegCondition = 0x370;
constexpr std::uint32_t kRadiation = 0x2EA;
constexpr std::uint32_t kRadiationEffectId = 0x24056;

constexpr float kWalkStep = 60.0f;
constexpr float kJetpackRise = 80.0f;

}  // namespace

Stage::Stage(sim::SimGame& game, sim::VirtualClock& clock, Audience& audience)
    : game_(game), clock_(clock), audience_(audience), scene_(game), ui_(game), outdoors_(game) {
    // The jetpack effect goes into the data handler's forms here, before start-up lists them.
    jetpackEffect_ = sim::AddMagicEffect(game_, kJetpackEffectId, 0, nullptr);
    sim::SetJetpackMarker(jetpackEffect_, kJetpackMarker);
    game_.SetDataHandlerForms({jetpackEffect_});

    // The game's own sink comes first, so the source already counts one before the plugin adds its
    // own; WaitForWeaponSinks therefore waits for more than one.
    game_.WeaponFiredSource().AddGameSink();
    sim::AddWeapon(game_, items::kPistol, {sim::keywords::kPistol});
    sim::AddWeapon(game_, items::kShotgun, {sim::keywords::kShotgun});
    sim::AddWeapon(game_, items::kMachete, {sim::keywords::kMelee1H});
    sim::AddConsumable(game_, items::kNukaCola, {sim::keywords::kDrink});
    sim::AddConsumable(game_, items::kIguanaBits, {sim::keywords::kFood});
    sim::AddConsumable(game_, items::kStimpak, {sim::keywords::kChem});
    powerArmorFrame_ = sim::AddArmor(game_, kPowerArmorFrame, {sim::keywords::kPowerArmor});
    clothes_ = sim::AddArmor(game_, kVaultSuit, {});
    // The player starts in clothes_, which LeavePowerArmor puts back on later.
    sim::Equip(game_, Player(), kBodySlot, clothes_, nullptr);

    health_ = sim::AddActorValue(game_, kHealth);
    leftLeg_ = sim::AddActorValue(game_, kLeftLegCondition);
    void* radiation = sim::AddActorValue(game_, kRadiation);
    // Tied to the radiation actor value; it is only made active by SetIrradiated.
    radiationEffect_ = sim::AddMagicEffect(game_, kRadiationEffectId, sim::kDamagingEffect, radiation);
    outdoors_.StandIndoors();
}

void Stage::Live(milliseconds duration, const std::function<void()>& each) {
    // Steps are whole: a duration that isn't a multiple of 500 ms is rounded up, so 1200 ms lives
    // three steps, 1500 ms of game time.
    for (milliseconds lived{0}; lived < duration; lived += kStep) {
        if (each) each();
        if (!clock_.Advance(kStep)) std::fprintf(stderr, "the plugin's threads did not come back to sleep\n");
        // After the clock step, so whatever the plugin's threads sent while awake is printed
        // before the next story line.
        audience_.ShowWhatPlayed();
        std::this_thread::sleep_for(kShown);
    }
}

void Stage::LiveUntil(const std::function<bool()>& done, milliseconds longest) {
    // done() is checked before each fine step, so a condition already true lives no time at all;
    // otherwise it ends within one 100 ms step of becoming true, or at longest.
    for (milliseconds lived{0}; lived < longest && !done(); lived += kFineStep) {
        if (!clock_.Advance(kFineStep)) std::fprintf(stderr, "the plugin's threads did not come back to sleep\n");
        audience_.ShowWhatPlayed();
        std::this_thread::sleep_for(kFineStepShown);
    }
}

bool Stage::WaitForWeaponSinks() {
    for (int i = 0; i < 100; ++i) {
        // About five seconds of real time, 100 tries 50 ms apart, without moving the clock.
        if (game_.WeaponFiredSource().Count() > 1 && game_.ReloadSource().Count() > 0) return true;
        std::this_thread::sleep_for(milliseconds(50));
    }
    return false;
}

void Stage::Draw(std::uint32_t weapon) { sim::Equip(game_, Player(), kRightHandSlot, game_.Lookup(weapon), nullptr); }

void Stage::Fire() { game_.WeaponFiredSource().Dispatch(sim::MakeWeaponFiredEvent(game_, Player())); }

void Stage::Reload() { game_.ReloadSource().Dispatch(sim::MakeReloadEvent(game_)); }

void Stage::Use(std::uint32_t item) {
    sim::EquipEventFields fields;
    fields.actor = Player();
    fields.itemFormId = item;
    game_.EquipSource().Dispatch(sim::MakeEquipEvent(game_, fields));
}

// The frame is worn in the body slot before the equip event is dispatched, so a sink reacting to
// the event already finds it on the player.
void Stage::EnterPowerArmor() {
    sim::Equip(game_, Player(), kBodySlot, powerArmorFrame_, nullptr);
    Use(kPowerArmorFrame);
}

// No event is dispatched on leaving; only the body slot changes back to the clothes.
void Stage::LeavePowerArmor() { sim::Equip(game_, Player(), kBodySlot, clothes_, nullptr); }

void Stage::SetRunning(bool running) { sim::SetRunning(Player(), running); }

// The position accumulates in at_, which JetpackBurst shares, so a burst rises from where the walk
// ended.
void Stage::WalkOn() {
    at_.x += kWalkStep;
    sim::SetPosition(sim::RootNode(Player()), at_);
}

void Stage::JetpackBurst(milliseconds duration) {
    // The jetpack is active only for the burst: effect and condition are set before Live and
    // cleared after it, in reverse order.
    sim::SetActiveEffects(game_, Player(), {sim::MakeActiveEffect(game_, jetpackEffect_)});
    sim::SetActorCondition(true);
    Live(duration, [&] {
        at_.z += kJetpackRise;
        sim::SetPosition(sim::RootNode(Player()), at_);
    });
    sim::SetActorCondition(false);
    sim::SetActiveEffects(game_, Player(), {});
}

void Stage::SetSwimming(bool swimming) { sim::SetSwimming(Player(), swimming); }

void Stage::SetHealth(float health) { sim::SetActorValue(health_, health); }

void Stage::SetLeftLegCondition(float condition) { sim::SetActorValue(leftLeg_, condition); }

void Stage::SetIrradiated(bool irradiated) {
    // Sets the player's active effects to the radiation effect alone, or to none.
    sim::SetActiveEffects(game_, Player(),
                          irradiated ? std::vector<void*>{sim::MakeActiveEffect(game_, radiationEffect_)} : std::vector<void*>{});
}

void Stage::GoOutIntoTheRain() {
    outdoors_.RainComingIn(0.75f);
    outdoors_.StandOutdoors();
}

void Stage::GoIndoors() { outdoors_.StandIndoors(); }

}  // namespace demo
