/*
 * Checks how hit events are read. MakeHitEvent builds an event from a sim::HitReport inside a
 * simulated game, and the tests read it back through the host's TESHitEvent layout and through
 * HitAttacker, HitTarget and HitSourceForm. Participants come only from the event's references,
 * never from handles. The source is the event's form, or else the form its id names. The last test
 * ties GetHitEventSource to the simulated game's own hit source.
 */
#include <gtest/gtest.h>

#include "host/hit_event.h"
#include "host/host_services.h"
#include "sim/game/sim_forms.h"
#include "sim/game/sim_hits.h"

namespace {

using namespace F4VR_Quiverna;

class HitEvent : public testing::Test {
protected:
    // Casts the untyped pointer MakeHitEvent returns to the host's event layout, so every field
    // read below goes through that layout's offsets.
    const host::TESHitEvent& Event(const sim::HitReport& hit) {
        return *static_cast<const host::TESHitEvent*>(sim::MakeHitEvent(game, hit));
    }

    sim::SimGame game;
    // Members are initialized in declaration order, so the game exists before the player, the
    // actor form and the weapon are added to it.
    void* player = game.CreatePlayer(true);
    void* raider = sim::AddFormOf(game, 0x0001A2B3, sim::form_types::kActor, sim::types::kActor);
    void* rifle = sim::AddWeapon(game, 0x0004822B);
};

TEST_F(HitEvent, EveryFieldIsReadWhereTheGameWritesIt) {
    // Only the buffer's address travels into the event, and only the address is compared back.
    unsigned char instance[0x140] = {};
    const host::TESHitEvent& event = Event(sim::HitReport()
                                               .By(raider)
                                               .On(player)
                                               .ByHandle(0x00100A01)
                                               .OnHandle(0x00100A02)
                                               .WithAttackData(0x8 | 0x4)
                                               .From(rifle)
                                               .WithInstance(instance)
                                               .Flags(0x20000 | 0x1));
    EXPECT_EQ(static_cast<void*>(event.attacker), raider);
    EXPECT_EQ(static_cast<void*>(event.target), player);
    EXPECT_EQ(event.attackerHandle, 0x00100A01u);
    EXPECT_EQ(event.targetHandle, 0x00100A02u);
    ASSERT_NE(event.attackData, nullptr);
    // The two attack data bits, 0x8 | 0x4, come back together as 0xC, and the two hit flags as
    // 0x20001.
    EXPECT_EQ(event.attackData->flags, 0xCu);
    EXPECT_EQ(static_cast<void*>(event.source), rifle);
    EXPECT_EQ(event.sourceFormID, 0x0004822Bu);
    EXPECT_EQ(static_cast<void*>(event.instanceData), static_cast<void*>(instance));
    EXPECT_EQ(event.hitFlags, 0x20001u);
    // A report without attack data leaves the pointer null.
    EXPECT_EQ(Event(sim::HitReport()).attackData, nullptr);
}

TEST_F(HitEvent, ParticipantsComeFromTheEventsReferences) {
    const host::TESHitEvent& event = Event(sim::HitReport().By(raider).On(player).ByHandle(5).OnHandle(6));
    EXPECT_EQ(static_cast<void*>(HitAttacker(event)), raider);
    EXPECT_EQ(static_cast<void*>(HitTarget(event)), player);
}

// The game's lookup of handles has no known address on this runtime: a participant
// given only by its handle stays unknown, whatever the handle.
TEST_F(HitEvent, AParticipantGivenOnlyByItsHandleStaysUnknown) {
    // The handles range from zero to all ones, and none of them resolves.
    for (const std::uint32_t handle : {0u, 1u, 0x00100A2Bu, 0xFFFFFFFFu}) {
        EXPECT_EQ(LookupReferenceByHandle(handle), nullptr) << handle;
        const host::TESHitEvent& event = Event(sim::HitReport().ByHandle(handle).OnHandle(handle));
        EXPECT_EQ(HitAttacker(event), nullptr) << handle;
        EXPECT_EQ(HitTarget(event), nullptr) << handle;
    }
}

TEST_F(HitEvent, TheSourceIsTheEventsFormElseTheFormItsIdNames) {
    void* grenade = sim::AddWeapon(game, 0x0000AAAA);
    // When a form and an id are both given, the form wins even though the id names the other
    // weapon. An id alone is looked up; an unknown id, or no id at all, gives null.
    EXPECT_EQ(static_cast<void*>(HitSourceForm(Event(sim::HitReport().From(rifle).FromId(0x0000AAAA)))), rifle);
    EXPECT_EQ(static_cast<void*>(HitSourceForm(Event(sim::HitReport().FromId(0x0000AAAA)))), grenade);
    EXPECT_EQ(HitSourceForm(Event(sim::HitReport().FromId(0x00BADBAD))), nullptr);
    EXPECT_EQ(HitSourceForm(Event(sim::HitReport())), nullptr);
}

TEST_F(HitEvent, TheHitSourceIsTheOneTheGamesFunctionReturns) {
    // The helper must return the simulated game's own hit source record.
    EXPECT_EQ(static_cast<void*>(GetHitEventSource()), game.HitSource().Record());
}

}  // namespace
