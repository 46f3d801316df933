/*
 * Checks g_inputHandler by calling its vtable slots the way the game does, as plain functions
 * taking the object first. Slot 8 takes button events and writes one log line, slot 1 answers
 * whether the handler is enabled, and the other slots tested leave the log empty. Slot 0 is the
 * deleting destructor. The GameTest fixture supplies the sim game that builds events and the Log()
 * the handler writes to.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <new>

#include "game/input_handler.h"
#include "sim/game/sim_item_events.h"
#include "support/game_test.h"

namespace {

using namespace F4VR_Quiverna;

// The handler's slots as the game calls them: a plain function of the object first.
void* Slot(const void* object, int index) { return (*static_cast<void* const* const*>(object))[index]; }

// Calls slot 8, the button handler, with the given event.
void CallButtonSlot(F4SEMyInputHandler& handler, const void* event) {
    reinterpret_cast<void (*)(void*, const void*)>(Slot(&handler, 8))(&handler, event);
}

class InputHandler : public testing_support::GameTest {};

// Only a value of 1.0 with a held time of 0 logs "is down". A held time of 0.25, or a value of 0
// or 0.5, logs "is up". A null event logs nothing, since exactly four lines are expected.
TEST_F(InputHandler, SlotEightLogsTheControlAndWhetherItWasJustPressed) {
    struct Case {
        float value;
        float heldTime;
        const char* line;
    };
    const Case cases[] = {
        {1.0f, 0.0f, "Button event: Jump  -  is down"},
        {1.0f, 0.25f, "Button event: Jump  -  is up"},
        {0.0f, 0.0f, "Button event: Jump  -  is up"},
        {0.5f, 0.0f, "Button event: Jump  -  is up"},
    };
    for (const Case& c : cases) CallButtonSlot(g_inputHandler, sim::MakeButtonEvent(game, "Jump", c.value, c.heldTime));
    CallButtonSlot(g_inputHandler, nullptr);
    EXPECT_THAT(Log(), testing::ElementsAre(cases[0].line, cases[1].line, cases[2].line, cases[3].line));
}

// Whether the event has no table or a table lacking the name slot, the name is logged as empty.
TEST_F(InputHandler, AnEventWithoutItsNameOperationLogsAnEmptyName) {
    for (const sim::ButtonTable table : {sim::ButtonTable::None, sim::ButtonTable::WithoutNameSlot}) {
        CallButtonSlot(g_inputHandler, sim::MakeButtonEvent(game, "Jump", 1.0f, 0.0f, table));
    }
    EXPECT_THAT(Log(), testing::ElementsAre("Button event:   -  is down", "Button event:   -  is down"));
}

// CR and LF are written as \x0D and \x0A, so a control name cannot start a forged second log line.
TEST_F(InputHandler, AControlNameWithALineBreakStaysOnItsLine) {
    CallButtonSlot(g_inputHandler, sim::MakeButtonEvent(game, "Jump\nButton event: Fake\r", 1.0f, 0.0f));
    EXPECT_THAT(Log(), testing::ElementsAre("Button event: Jump\\x0AButton event: Fake\\x0D  -  is down"));
}

// Slots 2 to 7, 9 and 10 are called with a real button event and must leave the log empty.
TEST_F(InputHandler, TheOtherSlotsAnswerTheEnabledFlagOrDoNothing) {
    const auto isEnabled = reinterpret_cast<bool (*)(const void*)>(Slot(&g_inputHandler, 1));
    EXPECT_TRUE(isEnabled(&g_inputHandler));
    const void* event = sim::MakeButtonEvent(game, "Jump", 1.0f, 0.0f);
    for (int slot : {2, 3, 4, 5, 6, 7, 9, 10}) {
        reinterpret_cast<void (*)(void*, const void*)>(Slot(&g_inputHandler, slot))(&g_inputHandler, event);
    }
    EXPECT_TRUE(Log().empty());
}

// Flags 0 destroys in place and returns the object; flags 1 also frees it.
TEST_F(InputHandler, SlotZeroDestroysTheHandlerAndFreesItOnRequest) {
    using DeletingDestructorFn = void* (*)(void* self, std::uint32_t flags);
    alignas(F4SEMyInputHandler) unsigned char storage[sizeof(F4SEMyInputHandler)];
    auto* inPlace = new (storage) F4SEMyInputHandler;
    EXPECT_EQ(reinterpret_cast<DeletingDestructorFn>(Slot(inPlace, 0))(inPlace, 0), inPlace);
    auto* onHeap = new F4SEMyInputHandler;
    reinterpret_cast<DeletingDestructorFn>(Slot(onHeap, 0))(onHeap, 1);  // a leak here shows under the sanitizers
}

}  // namespace
