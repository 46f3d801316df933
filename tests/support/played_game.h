// The whole plugin in a game that is being played: started through the extender's
// message, its nine threads on a blocking virtual clock, and a round of the game's events
// (hits, shots, reloads, equips, menus) that game threads raise over and over while the
// clock moves on. The world is chosen so that everything the plugin plays is an effect of
// the emulated service's library: low health beats the heart, the player stands still in
// power armour, dry and on land, with no effect active on it.
//
// Every event record is made once, up front: raising one allocates nothing that lives on,
// so what the test process holds does not grow with the number of events raised.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "haptics/effect_cache.h"
#include "sim/game/sim_actor_values.h"
#include "sim/game/sim_forms.h"
#include "sim/game/sim_game.h"
#include "sim/game/sim_hit_scene.h"
#include "sim/game/sim_item_events.h"
#include "sim/game/sim_magic.h"
#include "sim/game/sim_menus.h"
#include "sim/host/sim_host.h"
#include "sim/virtual_clock.h"
#include "support/eventually.h"
#include "support/movement_scene.h"
#include "support/plugin_host.h"
#include "support/weapon_scene.h"

namespace testing_support {

// One event as the game raises it, through its source to every sink.
using GameEvent = std::function<void()>;

class PlayedGame {
public:
    static constexpr std::uint32_t kHealth = 0x2D4;
    static constexpr std::uint32_t kPowerArmorTorso = 0x00140C4C;
    static constexpr std::uint32_t kNukaCola = 0x0004D6A0;
    static constexpr std::uint32_t kIguanaBits = 0x0004D6A1;
    static constexpr std::uint32_t kStimpak = 0x00023736;

    explicit PlayedGame(sim::VirtualClock& clock) : clock_(clock) {
        void* player = scene_.Player();
        const void* health = sim::AddActorValue(game_, kHealth);
        sim::SetActorValueMaximum(health, 100.0f);
        sim::SetActorValue(health, 15.0f);
        WearPowerArmor(game_, player);
        HoldWeapon(game_, player, {sim::keywords::kPistol});
        game_.WeaponFiredSource().AddGameSink();
        sim::AddArmor(game_, kPowerArmorTorso, {sim::keywords::kPowerArmor});
        sim::AddConsumable(game_, kNukaCola, {sim::keywords::kDrink});
        sim::AddConsumable(game_, kIguanaBits, {sim::keywords::kFood});
        sim::AddConsumable(game_, kStimpak, {sim::keywords::kChem});

        using sim::Side;
        const auto hit = [&](const sim::HitReport& report) { Add(game_.HitSource(), sim::MakeHitEvent(game_, report)); };
        const auto hitsPlayer = [&](void* attacker, void* source) {
            hit(sim::HitReport().By(attacker).On(player).From(source));
        };
        hitsPlayer(scene_.Raider(Side::Front), scene_.Rifle());
        hitsPlayer(scene_.Raider(Side::Left), scene_.Rifle());
        hitsPlayer(scene_.Deathclaw(Side::Behind), scene_.Claws());
        hitsPlayer(scene_.Raider(Side::Right), scene_.Burning(scene_.Grenade()));
        hit(sim::HitReport().On(player));  // a fall
        hit(sim::HitReport().By(player).On(scene_.Raider(Side::Front)).From(scene_.Knife()));
        const void* shot = sim::MakeWeaponFiredEvent(game_, player);
        for (int i = 0; i < 3; ++i) Add(game_.WeaponFiredSource(), shot);
        const void* reload = sim::MakeReloadEvent(game_);
        for (int i = 0; i < 2; ++i) Add(game_.ReloadSource(), reload);
        for (const std::uint32_t item : {kPowerArmorTorso, kNukaCola, kIguanaBits, kStimpak}) {
            Add(game_.EquipSource(), EquipEvent(game_, player, item));
        }
        for (const char* menu : {"VATSMenu", "PauseMenu"}) {
            const void* name = game_.MakeString(menu);
            for (const std::uint8_t opening : {1, 0}) events_.push_back([this, name, opening] { ui_.RaiseMenuEvent(name, opening); });
        }
    }

    const std::vector<GameEvent>& Events() const { return events_; }

    // Query, load and the start message. Eight of the nine threads then sleep on the
    // clock for good; the registration thread, finding the game's weapon-fired source in
    // use, adds both weapon sinks and ends, sleeping only if it has to wait: the clock moves
    // on until it has added them, however late it comes to that sleep.
    bool Start() {
        if (!host_.Query(QueryPlugin) || !host_.Load(LoadPlugin)) return false;
        host_.SendMessage(9);
        if (!clock_.WaitForSleepers(kPluginThreads - 1)) return false;
        return EventuallyOnTheClock(clock_, [&] { return game_.ReloadSource().Count() == 1; }, std::chrono::milliseconds(500));
    }

    // The receive loop handles the service's replies as the clock moves on; the replies
    // come in real time, however fast the clock goes.
    bool WaitForDescriptions() {
        bool threadsSlept = true;
        const bool arrived = EventuallyMovingOn(
            [] {
                return !F4VR_Quiverna::GetEffect("PlayerBulletDamage").tracks.empty() &&
                       !F4VR_Quiverna::GetEffect("BodyDamage").tracks.empty() &&
                       !F4VR_Quiverna::GetEffect("DefaultDamage").tracks.empty();
            },
            [&] { return threadsSlept = clock_.Advance(std::chrono::milliseconds(100)); });
        if (!threadsSlept) ADD_FAILURE() << "a plugin thread did not come back to sleep on the clock";
        else if (!arrived) ADD_FAILURE() << "the descriptions of the directional effects never arrived";
        return arrived;
    }

    // The plugin's threads must be asleep before the game they read goes away; one that
    // is not fails the test and ends the process.
    ~PlayedGame() {
        if (clock_.Advance(std::chrono::milliseconds(0))) return;
        ADD_FAILURE() << "a plugin thread did not come back to sleep on the clock";
        std::fflush(stdout);
        std::_Exit(1);
    }
    PlayedGame(const PlayedGame&) = delete;
    PlayedGame& operator=(const PlayedGame&) = delete;

private:
    void Add(sim::SimEventSource& source, const void* record) {
        events_.push_back([&source, record] { source.Dispatch(record); });
    }

    sim::VirtualClock& clock_;
    sim::SimGame game_;
    sim::HitScene scene_{game_};
    sim::SimUI ui_{game_};
    sim::SimHost host_;
    std::vector<GameEvent> events_;
};

// Game threads that raise events while the test's thread moves the clock on. Each
// thread goes round `events` from a place of its own. Every wait is bounded: a game
// thread that does not finish, or a plugin thread that does not come back to sleep,
// fails the test and ends the process, since threads still inside the plugin could not
// be torn down safely.
class EventStorm {
public:
    struct Plan {
        int threads = 3;
        long events = 0;  // in all, shared out among the threads
        std::chrono::milliseconds step{100};  // of virtual time, per move of the clock
        std::chrono::seconds limit{90};       // of real time, for the whole storm
        // Called once on the test's thread, when half the events have been raised.
        std::function<void()> halfway;
        // Called on the test's thread after each move of the clock.
        std::function<void()> eachStep;
    };

    static long Raise(sim::VirtualClock& clock, const std::vector<GameEvent>& events, const Plan& plan) {
        std::atomic<long> raised{0};
        std::atomic<int> finished{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < plan.threads; ++t) {
            const long share = plan.events / plan.threads + (t == 0 ? plan.events % plan.threads : 0);
            threads.emplace_back([&, t, share] {
                const std::size_t offset = static_cast<std::size_t>(t) * events.size() / static_cast<std::size_t>(plan.threads);
                for (long i = 0; i < share; ++i) {
                    events[(offset + static_cast<std::size_t>(i)) % events.size()]();
                    raised.fetch_add(1, std::memory_order_relaxed);
                }
                finished.fetch_add(1);
            });
        }
        const auto deadline = std::chrono::steady_clock::now() + plan.limit;
        bool halfwayDone = !plan.halfway;
        while (finished.load() < plan.threads) {
            Step(clock, plan.step);
            if (plan.eachStep) plan.eachStep();
            if (!halfwayDone && raised.load() >= plan.events / 2) {
                plan.halfway();
                halfwayDone = true;
            }
            if (std::chrono::steady_clock::now() > deadline) Abandon("a game thread raising events is blocked");
        }
        for (std::thread& thread : threads) thread.join();
        if (!halfwayDone) plan.halfway();
        return raised.load();
    }

    // Moves the clock on by `duration` in steps.
    static void Run(sim::VirtualClock& clock, std::chrono::milliseconds duration,
                    std::chrono::milliseconds step = std::chrono::milliseconds(100)) {
        for (auto passed = std::chrono::milliseconds(0); passed < duration; passed += step) Step(clock, step);
    }

    // Moves the clock on in steps until `done` holds, however late a plugin thread comes to
    // the sleep that ends it; false if it did not hold in time.
    template <class Done>
    static bool RunUntil(sim::VirtualClock& clock, Done done, std::chrono::milliseconds step = std::chrono::milliseconds(100)) {
        return EventuallyMovingOn(done, [&] {
            Step(clock, step);
            return true;
        });
    }

private:
    static void Step(sim::VirtualClock& clock, std::chrono::milliseconds step) {
        if (!clock.Advance(step)) Abandon("a plugin thread did not come back to sleep on the clock");
        ForgetRecords(clock);
    }

    // What the clock and the simulated game record of each sleep and each actor-value
    // read, which would otherwise grow with the time played.
    static void ForgetRecords(sim::VirtualClock& clock) {
        clock.ClearSleeps();
        sim::ClearActorValueReads();
    }

    [[noreturn]] static void Abandon(const char* why) {
        ADD_FAILURE() << why;
        std::fflush(stdout);
        std::_Exit(1);
    }
};

}  // namespace testing_support
