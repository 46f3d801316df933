/*
 * Checks the host layer against a simulated game: each test builds state through sim::SimGame,
 * then checks that the host functions read it back. The areas covered are player readiness, form
 * lookup and casts, pooled strings with forwarding chains, the data handler, the sky and the event
 * sources. CountingSink acts as a plugin's sink. Registering it with host::RegisterEventSink
 * writes it into a sim source's storage, and the sim then calls it through its vtable. The tests
 * therefore also fix which slot handles events and which destroys the sink. gtest builds a fresh
 * HostLayer fixture, and so a fresh SimGame, for each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/event_sink.h"
#include "host/host_services.h"
#include "host/item_event_sources.h"
#include "host/relocation.h"
#include "sim/game/sim_game.h"

namespace {

using namespace F4VR_Quiverna;
using image::TypeDescriptor;

// Event payload for the tests; value lets a test see which event reached the sink.
struct TestEvent {
    int value;
};

// Records the last event and source and counts calls, then answers a chosen result. It also bumps
// an optional shared counter when destroyed, so tests can tell that slot zero really ran the
// destructor.
class CountingSink : public host::EventSink<CountingSink, TestEvent> {
public:
    // With a null counter the destruction goes uncounted; result is what every HandleEvent call
    // returns.
    explicit CountingSink(std::atomic<int>* destroyed = nullptr, host::EventResult result = host::EventResult::kContinue)
        : destroyed_(destroyed), result_(result) {}
    ~CountingSink() {
        if (destroyed_ != nullptr) ++*destroyed_;
    }

    // Reached both by the sim's dispatch and by calling vtable slot 1 directly.
    host::EventResult HandleEvent(const TestEvent* event, host::BSTEventSource<TestEvent>* source) override {
        lastValue = event->value;
        lastSource = source;
        ++calls;
        return result_;
    }

    int lastValue = 0;
    // Kept as a plain address so it can be compared with the sim source's Record().
    const void* lastSource = nullptr;
    int calls = 0;

private:
    std::atomic<int>* destroyed_;
    host::EventResult result_;
};

// Treats the sim source's raw record as the typed source that the host functions take.
auto* AsSource(sim::SimEventSource& source) { return static_cast<host::BSTEventSource<TestEvent>*>(source.Record()); }

class HostLayer : public testing::Test {
protected:
    sim::SimGame game;
};

// A player that exists but has no 3D loaded is not ready; the player's form ID is expected to be
// 0x14.
TEST_F(HostLayer, PlayerIsReadyOnlyOnceItExistsWithIts3D) {
    EXPECT_EQ(GetPlayer(), nullptr);
    EXPECT_FALSE(IsPlayerReady());

    void* player = game.CreatePlayer(false);
    EXPECT_EQ(static_cast<void*>(GetPlayer()), player);
    EXPECT_FALSE(IsPlayerReady());

    game.SetPlayer3DLoaded(true);
    EXPECT_TRUE(IsPlayerReady());
    EXPECT_EQ(FormId(&GetPlayer()->form), 0x14u);
}

// An ID the sim never added must come back as null rather than as some other form.
TEST_F(HostLayer, LooksUpFormsThroughTheGamesFunction) {
    void* weapon = game.AddForm(0x0004822B, 43, {sim::types::kForm, sim::types::kWeapon});
    host::TESForm* found = LookupFormByID(0x0004822B);
    ASSERT_EQ(static_cast<void*>(found), weapon);
    EXPECT_EQ(FormId(found), 0x0004822Bu);
    EXPECT_EQ(FormType(found), 43);
    EXPECT_EQ(LookupFormByID(0x00012345), nullptr);
}

// DynamicCast(object, from, to) returns the object when it has the target type, and null when it
// lacks it or the object is null.
TEST_F(HostLayer, CastsWithTheGamesTypeDescriptors) {
    void* weapon = game.AddForm(0x1000, 43, {sim::types::kForm, sim::types::kWeapon});
    EXPECT_EQ(DynamicCast(weapon, TypeDescriptor::Form, TypeDescriptor::Weapon), weapon);
    EXPECT_EQ(DynamicCast(weapon, TypeDescriptor::Form, TypeDescriptor::Armor), nullptr);
    // The sim answers only when the source class is one the object has: a cast that
    // passed the descriptors the wrong way round would fail here.
    EXPECT_EQ(DynamicCast(weapon, TypeDescriptor::Actor, TypeDescriptor::Weapon), nullptr);
    EXPECT_EQ(DynamicCast(nullptr, TypeDescriptor::Form, TypeDescriptor::Weapon), nullptr);
}

// forwardings is how many pool entries the handle passes through before the text. The empty string
// must yield "" and not null, while a null handle yields null.
TEST_F(HostLayer, GameStringsFollowForwardedEntriesToTheirText) {
    struct Case {
        const char* text;
        int forwardings;
    };
    for (const Case& c : {Case{"HeartBeat", 0}, Case{"Forwarded", 1}, Case{"TwiceForwarded", 2}, Case{"", 0}}) {
        const host::BSFixedString string{static_cast<const host::StringPoolEntry*>(game.MakeString(c.text, c.forwardings))};
        ASSERT_NE(GameStringText(string), nullptr);
        EXPECT_STREQ(GameStringText(string), c.text);
    }
    EXPECT_EQ(GameStringText(host::BSFixedString{nullptr}), nullptr);
}

// A chain of exactly kMaxStringForwardings entries still resolves; one more gives null.
TEST_F(HostLayer, AGameStringIsFollowedOnlySoFar) {
    const auto text = [](const void* entry) {
        return GameStringText(host::BSFixedString{static_cast<const host::StringPoolEntry*>(entry)});
    };
    EXPECT_STREQ(text(game.MakeString("Deep", kMaxStringForwardings)), "Deep");
    EXPECT_EQ(text(game.MakeString("TooDeep", kMaxStringForwardings + 1)), nullptr);
    // A chain that loops in game memory must not hold the thread that reads it.
    for (int length : {1, 2, 5}) EXPECT_EQ(text(game.MakeLoopingString(length)), nullptr) << length;
}

// Forms must appear in the order they were given, with formCount matching.
TEST_F(HostLayer, ReadsTheDataHandlersFormsAndTheSky) {
    void* first = game.AddForm(0x1, 1, {});
    void* second = game.AddForm(0x2, 2, {});
    game.SetDataHandlerForms({first, second});
    const host::TESDataHandler* handler = GetDataHandler();
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->formCount, 2u);
    EXPECT_EQ(static_cast<void*>(handler->forms[0]), first);
    EXPECT_EQ(static_cast<void*>(handler->forms[1]), second);
    EXPECT_EQ(static_cast<void*>(GetSky()), game.Sky());
}

// Registration must succeed, and one dispatch must reach the sink with the event and the source's
// own record.
TEST_F(HostLayer, TheGameCallsSlotOneOfOurSinks) {
    CountingSink sink;
    ASSERT_TRUE(host::RegisterEventSink(AsSource(game.HitSource()), &sink));
    const TestEvent event{42};
    EXPECT_EQ(game.HitSource().Dispatch(&event), std::vector<std::uint32_t>{0});
    EXPECT_EQ(sink.calls, 1);
    EXPECT_EQ(sink.lastValue, 42);
    EXPECT_EQ(sink.lastSource, game.HitSource().Record());
}

// CallVirtual invokes the given vtable slot on the object; slot 1 is HandleEvent, so the sink's
// kStop comes back as the result.
TEST_F(HostLayer, CallsAVirtualFunctionOfAnObjectByItsSlot) {
    CountingSink sink(nullptr, host::EventResult::kStop);
    const TestEvent event{7};
    const auto result = CallVirtual<host::EventResult>(&sink, 1, &event, static_cast<void*>(nullptr));
    EXPECT_EQ(result, host::EventResult::kStop);
    EXPECT_EQ(sink.lastValue, 7);
}

// Slot zero with flags 0 only runs the destructor and returns the object; flags 1 also frees it.
TEST_F(HostLayer, SlotZeroDestroysAndOnRequestFreesTheSink) {
    using DeletingDestructorFn = void* (*)(void* sink, std::uint32_t flags);
    const auto slotZero = [](void* sink) {
        // Reads the object's first pointer as its vtable and takes entry 0.
        return reinterpret_cast<DeletingDestructorFn>((*static_cast<void* const* const*>(sink))[0]);
    };
    std::atomic<int> destroyed{0};

    // Building in place in local storage lets flags 0 be checked without leaking or freeing stack
    // memory.
    alignas(CountingSink) unsigned char storage[sizeof(CountingSink)];
    auto* inPlace = new (storage) CountingSink(&destroyed);
    EXPECT_EQ(slotZero(inPlace)(inPlace, 0), inPlace);
    EXPECT_EQ(destroyed, 1);

    auto* onHeap = new CountingSink(&destroyed);
    slotZero(onHeap)(onHeap, 1);  // a leak or double free here shows under the sanitizers
    EXPECT_EQ(destroyed, 2);
}

// New sinks go to the front, so after first then second the list reads second, first. Adding first
// again is refused and leaves the count at 2.
TEST_F(HostLayer, AddingASinkPutsItFirstAndRefusesOneAlreadyHeld) {
    CountingSink first;
    CountingSink second;
    auto* source = AsSource(game.EquipSource());
    EXPECT_TRUE(host::RegisterEventSink(source, &first));
    EXPECT_TRUE(host::RegisterEventSink(source, &second));
    EXPECT_FALSE(host::RegisterEventSink(source, &first));
    EXPECT_EQ(game.EquipSource().Sinks(), (std::vector<void*>{&second, &first}));
    EXPECT_EQ(host::SinkCount(source), 2u);
}

// With a capacity of zero, registration reports success but stores nothing.
TEST_F(HostLayer, ASourceWithoutStorageTakesNothingButAnswersTrue) {
    // A raw 0x40-byte, 16-aligned buffer serves as the source record.
    alignas(16) unsigned char record[0x40];
    sim::SimEventSource empty(record, 0);
    CountingSink sink;
    EXPECT_TRUE(host::RegisterEventSink(static_cast<host::BSTEventSource<TestEvent>*>(empty.Record()), &sink));
    EXPECT_EQ(empty.Count(), 0u);
}

// Capacity two: a and b fit, front-first, and c is refused.
TEST_F(HostLayer, AFullSourceRefusesTheSinkAndIsNotWrittenPast) {
    alignas(16) unsigned char record[0x40];
    sim::SimEventSource small(record, 2);
    auto* source = static_cast<host::BSTEventSource<TestEvent>*>(small.Record());
    CountingSink a, b, c;
    EXPECT_TRUE(host::RegisterEventSink(source, &a));
    EXPECT_TRUE(host::RegisterEventSink(source, &b));
    EXPECT_FALSE(host::RegisterEventSink(source, &c));  // the storage holds exactly two: AddressSanitizer guards the rest
    EXPECT_EQ(small.Sinks(), (std::vector<void*>{&b, &a}));
}

// While the source's lock is held, registration blocks, but SinkCount still answers from the
// current count.
TEST_F(HostLayer, AddingWaitsForTheSourcesLockAndTheCountIsReadableMeanwhile) {
    sim::SimEventSource& equip = game.EquipSource();
    auto* source = AsSource(equip);
    CountingSink held;
    ASSERT_TRUE(host::RegisterEventSink(source, &held));

    equip.Lock();  // the game is dispatching on another thread
    std::atomic<bool> added{false};
    CountingSink late;
    std::thread adder([&] {
        host::RegisterEventSink(source, &late);
        added = true;
    });
    // Yields up to 1000 times so that a registration ignoring the lock would very likely finish
    // and be caught here.
    for (int i = 0; i < 1000 && !added; ++i) std::this_thread::yield();
    EXPECT_FALSE(added);
    EXPECT_EQ(host::SinkCount(source), 1u);
    equip.Unlock();
    adder.join();
    EXPECT_TRUE(added);
    EXPECT_EQ(host::SinkCount(source), 2u);
}

TEST_F(HostLayer, EventSourcesLieWhereTheGameKeepsThem) {
    // The weapon-fired source is an object inside the image; the reload source lies 0x10
    // into the object that the image points at.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(game.WeaponFiredSource().Record()) - game.Image().Base(),
              image::kWeaponFiredEventSource);
    // Reads the owner pointer stored in the image, then adds the fixed offset of the source inside
    // that owner.
    const auto owner = sim::GetAt<std::uintptr_t>(game.Image().At(image::kReloadEventSourceOwnerPointer), 0);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(game.ReloadSource().Record()), owner + image::kReloadEventSourceWithinOwner);
}

// Once the reload source's owner is reported as not made, GetReloadEventSource must give null
// rather than an address offset from a null owner.
TEST_F(HostLayer, FindsTheWeaponReloadAndEquipSourcesAndNoReloadSourceBeforeItsOwner) {
    EXPECT_EQ(static_cast<void*>(GetWeaponFiredEventSource()), game.WeaponFiredSource().Record());
    EXPECT_EQ(static_cast<void*>(GetReloadEventSource()), game.ReloadSource().Record());
    EXPECT_EQ(static_cast<void*>(GetEquipEventSource()), game.EquipSource().Record());
    game.SetReloadSourceOwnerMade(false);
    EXPECT_EQ(GetReloadEventSource(), nullptr);
}

}  // namespace
