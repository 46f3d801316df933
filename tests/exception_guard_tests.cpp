// The game's code cannot pass an exception on: one that leaves the plugin, from a thread
// of its own or from a call of the game's, ends the game. Memory running short is the
// likeliest cause, so this process can make every allocation of one thread fail.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/equip_sink.h"
#include "game/hit_sink.h"
#include "game/reload_effect.h"
#include "game/reload_sink.h"
#include "game/weapon_fired_sink.h"
#include "host/detached_thread.h"
#include "host/hit_records.h"
#include "host/item_event_records.h"
#include "plugin/entry_points.h"
#include "sim/game/sim_forms.h"
#include "sim/game/sim_hit_scene.h"
#include "sim/game/sim_hits.h"
#include "sim/game/sim_item_events.h"
#include "sim/host/sim_host.h"
#include "sim/virtual_clock.h"
#include "support/eventually.h"
#include "support/game_test.h"
#include "support/plugin_host.h"
#include "support/thread_starts.h"
#include "support/weapon_scene.h"

namespace {
thread_local bool t_allocationsFail = false;

void* Allocate(std::size_t size) {
    if (t_allocationsFail) throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using namespace F4VR_Quiverna;
using testing_support::ThreadStarts;

// Runs `work` with every allocation of this thread failing.
template <class Work>
auto WithoutMemory(Work work) {
    struct Failing {
        Failing() { t_allocationsFail = true; }
        ~Failing() { t_allocationsFail = false; }
    } failing;
    return work();
}

class ExceptionGuard : public testing_support::GameTest {
protected:
    bool Logged(const std::string& line) const {
        return testing_support::Eventually([&] { return LogCount(line) == 1; });
    }
};

struct ThrowCase {
    const char* name;
    std::function<void()> body;
    const char* line;
};

void PrintTo(const ThrowCase& c, std::ostream* out) { *out << c.name; }

const ThrowCase kThrows[] = {
    {"RuntimeError", [] { throw std::runtime_error("the random device failed"); },
     "thread RuntimeError ended by an exception: the random device failed"},
    {"BadAlloc", [] { throw std::bad_alloc(); }, "thread BadAlloc ended by an exception: std::bad_alloc"},
    {"NotStandard", [] { throw 7; }, "thread NotStandard ended by an exception of unknown type"},
};

class ThrowingThread : public ExceptionGuard, public testing::WithParamInterface<ThrowCase> {};

TEST_P(ThrowingThread, EndsAloneWithOneLineAndThePluginGoesOn) {
    const ThrowCase& c = GetParam();
    StartDetachedThread(c.name, c.body);
    ASSERT_TRUE(Logged(c.line));

    std::atomic<bool> ran{false};
    StartDetachedThread("AfterIt", [&ran] { ran = true; });
    EXPECT_TRUE(testing_support::Eventually([&] { return ran.load(); })) << "threads still start and run";
    EXPECT_EQ(Log().size(), 1u);
}

TEST_P(ThrowingThread, EndsTheSameWhenATestHookRunsTheBody) {
    const ThrowCase& c = GetParam();
    ThreadStarts& threads = ThreadStarts::Install(ThreadStarts::Run::Inline);
    StartDetachedThread(c.name, c.body);
    EXPECT_EQ(threads.Ended(), 1) << "the body came back to the hook";
    EXPECT_THAT(Log(), testing::ElementsAre(c.line));
}

INSTANTIATE_TEST_SUITE_P(Bodies, ThrowingThread, testing::ValuesIn(kThrows),
                         [](const testing::TestParamInfo<ThrowCase>& param) { return param.param.name; });

TEST_F(ExceptionGuard, AHitSinkShortOfMemoryPlaysNothingAndAnswersContinue) {
    sim::HitScene scene(game);
    const auto* event = static_cast<const host::TESHitEvent*>(
        sim::MakeHitEvent(game, sim::HitReport().By(scene.Raider(sim::Side::Left)).On(scene.Player()).From(scene.Rifle())));
    const host::EventResult result = WithoutMemory([&] { return g_hitEventHandler.HandleEvent(event, nullptr); });
    EXPECT_EQ(result, host::EventResult::kContinue);
    EXPECT_EQ(LogCount("sink TESHitEvent ended by an exception: std::bad_alloc"), 1);
}

TEST_F(ExceptionGuard, AWeaponFiredSinkShortOfMemoryAnswersContinue) {
    void* player = game.CreatePlayer(true);
    testing_support::HoldWeapon(game, player, {sim::keywords::kPistol});
    const auto* event = static_cast<const host::WeaponFiredEvent*>(sim::MakeWeaponFiredEvent(game, player));
    const host::EventResult result = WithoutMemory([&] { return g_weaponFiredEventHandler.HandleEvent(event, nullptr); });
    EXPECT_EQ(result, host::EventResult::kContinue);
    EXPECT_EQ(LogCount("sink WeaponFiredEvent ended by an exception: std::bad_alloc"), 1);
}

TEST_F(ExceptionGuard, AReloadSinkShortOfMemoryStartsNoThreadAndAnswersContinue) {
    ThreadStarts& threads = ThreadStarts::Install(ThreadStarts::Run::Never);
    void* player = game.CreatePlayer(true);
    testing_support::HoldWeapon(game, player, {sim::keywords::kPistol});
    const auto* event = static_cast<const host::PlayerWeaponReloadEvent*>(sim::MakeReloadEvent(game));
    const host::EventResult result =
        WithoutMemory([&] { return g_playerWeaponReloadEventHandler.HandleEvent(event, nullptr); });
    EXPECT_EQ(result, host::EventResult::kContinue);
    EXPECT_EQ(LogCount("sink PlayerWeaponReloadEvent ended by an exception: std::bad_alloc"), 1);
    EXPECT_TRUE(threads.Names().empty());
}

TEST_F(ExceptionGuard, AReloadWhosePlayRunsShortOfMemoryLeavesLaterReloadsFree) {
    sim::VirtualClock::Install(sim::VirtualClock::Mode::Recording);
    std::string effectName = "RightDownReload";
    EXPECT_THROW(WithoutMemory([&] { PlayReloadEffect(std::move(effectName)); }), std::bad_alloc);
    EXPECT_FALSE(g_reloadBusy.load()) << "the hold would keep every later reload silent";
}

TEST_F(ExceptionGuard, AnEquipSinkShortOfMemoryAnswersContinue) {
    void* player = game.CreatePlayer(true);
    sim::AddConsumable(game, 0x0004D6A0, {sim::keywords::kDrink});
    const auto* event = static_cast<const host::TESEquipEvent*>(testing_support::EquipEvent(game, player, 0x0004D6A0));
    const host::EventResult result = WithoutMemory([&] { return g_equipEventHandler.HandleEvent(event, nullptr); });
    EXPECT_EQ(result, host::EventResult::kContinue);
    EXPECT_EQ(LogCount("sink TESEquipEvent ended by an exception: std::bad_alloc"), 1);
}

TEST_F(ExceptionGuard, TheStartMessageShortOfMemoryReturnsToTheExtender) {
    ThreadStarts::Install(ThreadStarts::Run::Never);
    host::F4SEMessage message{};
    message.type = kStartMessageType;
    WithoutMemory([&] { OnF4SEMessage(&message); });
    EXPECT_EQ(LogCount("listener OnF4SEMessage ended by an exception: std::bad_alloc"), 1);
}

// Query's false refuses the plugin; Load's answer is promised true to the extender
// whatever happens inside it.
struct EntryPointCase {
    const char* name;
    std::function<bool(sim::SimHost&)> call;
    bool answer;
    const char* line;
};

void PrintTo(const EntryPointCase& c, std::ostream* out) { *out << c.name; }

const EntryPointCase kEntryPoints[] = {
    {"Query", [](sim::SimHost& host) { return host.Query(testing_support::QueryPlugin); }, false,
     "entry point F4SEPlugin_Query ended by an exception: std::bad_alloc"},
    {"Load", [](sim::SimHost& host) { return host.Load(testing_support::LoadPlugin); }, true,
     "entry point F4SEPlugin_Load ended by an exception: std::bad_alloc"},
};

class EntryPointShortOfMemory : public ExceptionGuard, public testing::WithParamInterface<EntryPointCase> {};

TEST_P(EntryPointShortOfMemory, AnswersTheExtenderWithItsFallbackAndOneLine) {
    const EntryPointCase& c = GetParam();
    sim::SimHost host;
    const bool answer = WithoutMemory([&] { return c.call(host); });
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(LogCount(c.line), 1);
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, EntryPointShortOfMemory, testing::ValuesIn(kEntryPoints),
                         [](const testing::TestParamInfo<EntryPointCase>& param) { return param.param.name; });

}  // namespace
