/*
 * Tests the menu sink and the map g_menuOpenStates it updates, through SimUI events raised on a
 * simulated game. The Menus fixture registers the handler on construction. Open and Close raise
 * one event and succeed when the single sink answered 0. Parameter suites check what
 * IsBlockingMenuOpen, IsVatsMenuOpen and IsAnyListedMenuOpen report after event sequences and for
 * each of the 59 followed menus. Further tests cover unknown names, unreadable event names, other
 * sinks, and registering only once, even from several threads.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "game/menu_sink.h"
#include "game/menu_state.h"
#include "sim/game/sim_menus.h"
#include "support/game_test.h"

namespace {

using namespace F4VR_Quiverna;

class Menus : public testing_support::GameTest {
protected:
    // The body runs after the `ui` member below is built, which registration needs; without a UI,
    // registration fails.
    Menus() { RegisterMenuOpenCloseHandler(); }

    // The UI returns one result per sink, so a lone 0 means exactly one sink heard the event and
    // answered 0.
    bool Open(const std::string& name) { return ui.OpenMenu(name) == std::vector<std::uint32_t>{0}; }
    bool Close(const std::string& name) { return ui.CloseMenu(name) == std::vector<std::uint32_t>{0}; }

    static std::vector<std::string> OpenMenus() {
        std::vector<std::string> open;
        for (const auto& [name, flag] : g_menuOpenStates) {
            if (flag.open) open.push_back(name);
        }
        // Sorted, so comparisons don't depend on the map's iteration order.
        std::sort(open.begin(), open.end());
        return open;
    }

    sim::SimUI ui{game};
};

TEST(MenuLists, EveryListedMenuIsFollowedAndTheFullListAddsOnlyTheDialogue) {
    // 59 followed names; the same count is checked again after events, to show that no event adds
    // a key.
    EXPECT_EQ(g_menuOpenStates.size(), 59u);
    for (const auto& list : {std::vector<std::string_view>(g_menuListNoDialogue.begin(), g_menuListNoDialogue.end()),
                             std::vector<std::string_view>(g_menuList.begin(), g_menuList.end())}) {
        for (std::string_view name : list) EXPECT_TRUE(g_menuOpenStates.contains(name)) << name;
    }
    // VATSMenu is in the map, though per the gate cases, opening it alone reports no listed menu
    // open.
    EXPECT_TRUE(g_menuOpenStates.contains("VATSMenu"));

    std::vector<std::string_view> blocking(g_menuListNoDialogue.begin(), g_menuListNoDialogue.end());
    std::vector<std::string_view> full(g_menuList.begin(), g_menuList.end());
    // Removing Dialogue Menu from the full list must leave exactly the blocking list's names.
    full.erase(std::find(full.begin(), full.end(), "Dialogue Menu"));
    std::sort(blocking.begin(), blocking.end());
    std::sort(full.begin(), full.end());
    EXPECT_EQ(full, blocking);
    // After sorting, two equal neighbours would mean a name listed twice.
    EXPECT_TRUE(std::adjacent_find(blocking.begin(), blocking.end()) == blocking.end()) << "no name twice";
}

struct MenuEvent {
    const char* name;
    bool opening;
};

// An event sequence, and what the three queries must report after it.
struct GateCase {
    const char* label;
    std::vector<MenuEvent> events;
    bool blocking;
    bool vats;
    bool anyListed;
};

void PrintTo(const GateCase& c, std::ostream* out) { *out << c.label; }

class MenuGates : public Menus, public testing::WithParamInterface<GateCase> {};

TEST_P(MenuGates, FollowTheLastEventOfEachMenu) {
    // Each menu ends as its last event left it; for example, MapMenu opened twice and closed once
    // ends closed, because opens are not counted.
    for (const MenuEvent& event : GetParam().events) ASSERT_TRUE(event.opening ? Open(event.name) : Close(event.name));
    EXPECT_EQ(IsBlockingMenuOpen(), GetParam().blocking);
    EXPECT_EQ(IsVatsMenuOpen(), GetParam().vats);
    EXPECT_EQ(IsAnyListedMenuOpen(), GetParam().anyListed);
}

INSTANTIATE_TEST_SUITE_P(
    Events, MenuGates,
    testing::Values(
        GateCase{"NothingOpen", {}, false, false, false},
        GateCase{"Dialogue", {{"Dialogue Menu", true}}, false, false, true},
        GateCase{"Vats", {{"VATSMenu", true}}, false, true, false},
        GateCase{"VatsClosedAgain", {{"VATSMenu", true}, {"VATSMenu", false}}, false, false, false},
        GateCase{"PipboyFirstInTheMapOfEntries", {{"PipboyMenu", true}}, true, false, true},
        GateCase{"LastBlockingMenu", {{"TweenMenu", true}}, true, false, true},
        GateCase{"PauseOutlastsInventory",
                 {{"PauseMenu", true}, {"InventoryMenu", true}, {"InventoryMenu", false}},
                 true, false, true},
        GateCase{"BothClosed",
                 {{"PauseMenu", true}, {"InventoryMenu", true}, {"InventoryMenu", false}, {"PauseMenu", false}},
                 false, false, false},
        GateCase{"OpensAreNotCounted", {{"MapMenu", true}, {"MapMenu", true}, {"MapMenu", false}}, false, false, false},
        GateCase{"ClosingAClosedMenu", {{"Console", false}}, false, false, false},
        GateCase{"FollowedButNeverBlocking",
                 {{"HUDMenu", true}, {"FavoritesMenu", true}, {"StatsMenu", true}, {"WSScope", true},
                  {"PowerArmorHUDMenu", true}, {"LoadWaitSpinner", true}},
                 false, false, false},
        GateCase{"VatsOverAPause", {{"PauseMenu", true}, {"VATSMenu", true}}, true, true, true}),
    [](const testing::TestParamInfo<GateCase>& param) { return param.param.label; });

// Every menu the plugin follows, as the game names it, and whether it pauses the
// monitors. Written out here rather than taken from the plugin's tables, so that a name
// misspelt alike in the map and in a list still shows: its menu would then block nothing.
struct FollowedMenu {
    const char* name;
    bool blocking;
};

// 59 entries, one per key of the map; `blocking` says whether opening that menu alone must count
// as a blocking menu.
constexpr FollowedMenu kFollowedMenus[] = {
    {"BarterMenu", true},
    {"Book Menu", true},
    {"Console", true},
    {"Native UI Menu", true},
    {"ContainerMenu", true},
    {"Dialogue Menu", false},
    {"Crafting Menu", true},
    {"Credits Menu", true},
    {"Cursor Menu", true},
    {"Debug Text Menu", true},
    {"FaderMenu", false},
    {"FavoritesMenu", false},
    {"GiftMenu", true},
    {"HUDMenu", false},
    {"InventoryMenu", true},
    {"Journal Menu", true},
    {"Kinect Menu", true},
    {"LoadingMenu", true},
    {"LevelUpMenu", true},
    {"Lockpicking Menu", true},
    {"MagicMenu", true},
    {"MainMenu", true},
    {"MapMarkerText3D", true},
    {"MapMenu", true},
    {"MessageBoxMenu", true},
    {"Mist Menu", true},
    {"Overlay Interaction Menu", false},
    {"Overlay Menu", false},
    {"Quantity Menu", true},
    {"RaceSex Menu", true},
    {"Sleep/Wait Menu", true},
    {"StatsMenu", false},
    {"StatsMenuPerks", true},
    {"StatsMenuSkillRing", true},
    {"TitleSequence Menu", false},
    {"Top Menu", false},
    {"Training Menu", true},
    {"Tutorial Menu", true},
    {"TweenMenu", true},
    {"WSEnemyMeters", false},
    {"WSDebugOverlay", false},
    {"WSActivateRollover", false},
    {"WSPrimaryTouchpadInput", false},
    {"WSSecondaryTouchpadInput", false},
    {"PipboyMenu", true},
    {"PauseMenu", true},
    {"WSCompass", false},
    {"WSEnemyHealth", false},
    {"WSLootMenu", false},
    {"WSHMDHUDInfo", false},
    {"WSHMDHUDStatus", false},
    {"WSInteractRolloverPrimary", false},
    {"WSInteractRolloverSecondary", false},
    {"WSPrimaryWandHUD", false},
    {"WSScope", false},
    {"VATSMenu", false},
    {"PowerArmorHUDMenu", false},
    {"WSPowerArmorOverlay", false},
    {"LoadWaitSpinner", false},
};

void PrintTo(const FollowedMenu& menu, std::ostream* out) { *out << menu.name; }

class EachFollowedMenu : public Menus, public testing::WithParamInterface<FollowedMenu> {};

TEST_P(EachFollowedMenu, OpensAloneAndPausesTheMonitorsOnlyIfBlocking) {
    const FollowedMenu& menu = GetParam();
    const std::string_view name = menu.name;
    ASSERT_TRUE(Open(menu.name));
    // Opening one menu must set only its own key.
    EXPECT_EQ(OpenMenus(), std::vector<std::string>{menu.name}) << "the game's name is a key of its own";
    EXPECT_EQ(IsBlockingMenuOpen(), menu.blocking);
    // A listed menu is open exactly when a blocking menu or the dialogue is.
    EXPECT_EQ(IsAnyListedMenuOpen(), menu.blocking || name == "Dialogue Menu");
    EXPECT_EQ(IsVatsMenuOpen(), name == "VATSMenu");
    ASSERT_TRUE(Close(menu.name));
    EXPECT_TRUE(OpenMenus().empty());
    EXPECT_FALSE(IsBlockingMenuOpen());
    EXPECT_FALSE(IsAnyListedMenuOpen());
}

// gtest accepts only letters, digits and underscores in parameter names, so everything but letters
// and digits is dropped; "Sleep/Wait Menu" becomes SleepWaitMenu.
INSTANTIATE_TEST_SUITE_P(Menus, EachFollowedMenu, testing::ValuesIn(kFollowedMenus),
                         [](const testing::TestParamInfo<FollowedMenu>& param) {
                             std::string label;
                             for (const char ch : std::string_view(param.param.name)) {
                                 // The cast to unsigned char keeps isalnum defined for bytes above
                                 // 127.
                                 if (std::isalnum(static_cast<unsigned char>(ch)) != 0) label += ch;
                             }
                             return label;
                         });

// Keys match only exactly: case, extra spaces and a tab all miss, and unknown names are never
// inserted.
TEST_F(Menus, NamesThatAreNotKeysChangeNothing) {
    for (const char* name : {"vatsmenu", "PAUSEMENU", "Pause Menu", "PauseMenu ", " PauseMenu", "Pipboy Menu",
                             "Dialogue  Menu", "SomeOtherPlugin_ConfigMenu", "", "VATSMenu\t"}) {
        // Open still succeeds because the sink answered; it just changed nothing.
        EXPECT_TRUE(Open(name)) << name;
    }
    EXPECT_TRUE(OpenMenus().empty());
    EXPECT_FALSE(IsBlockingMenuOpen());
    EXPECT_FALSE(IsVatsMenuOpen());
    EXPECT_EQ(g_menuOpenStates.size(), 59u);
}

TEST_F(Menus, ForwardedNamesAreReadThroughThePool) {
    // With the second argument, the event carries its name in forwarded form, and the sink still
    // reaches the plain keys through the string pool.
    ASSERT_TRUE(ui.OpenMenu("PauseMenu", 1) == std::vector<std::uint32_t>{0});
    ASSERT_TRUE(ui.OpenMenu("VATSMenu", 2) == std::vector<std::uint32_t>{0});
    EXPECT_THAT(OpenMenus(), testing::ElementsAre("PauseMenu", "VATSMenu"));
}

TEST_F(Menus, EventsWithoutANameOrTextAreIgnored) {
    ASSERT_TRUE(Open("PauseMenu"));
    // A null name, or name strings from MakeLoopingString, leave the map as it was, while the sink
    // still answers.
    EXPECT_EQ(ui.RaiseMenuEvent(nullptr, 0), std::vector<std::uint32_t>{0});
    EXPECT_EQ(ui.RaiseMenuEvent(game.MakeLoopingString(1), 0), std::vector<std::uint32_t>{0});
    EXPECT_EQ(ui.RaiseMenuEvent(game.MakeLoopingString(3), 1), std::vector<std::uint32_t>{0});
    EXPECT_THAT(OpenMenus(), testing::ElementsAre("PauseMenu"));

    MenuOpenCloseHandler handler;
    // Called directly with a null event, the handler still answers kContinue.
    EXPECT_EQ(handler.HandleEvent(nullptr, nullptr), host::EventResult::kContinue);
}

TEST_F(Menus, AnyNonZeroOpeningByteOpens) {
    // Any non-zero opening byte, here 0xFF, opens the menu; 0 closes it.
    EXPECT_EQ(ui.RaiseMenuEvent(game.MakeString("MapMenu"), 0xFF), std::vector<std::uint32_t>{0});
    EXPECT_TRUE(IsBlockingMenuOpen());
    EXPECT_EQ(ui.RaiseMenuEvent(game.MakeString("MapMenu"), 0), std::vector<std::uint32_t>{0});
    EXPECT_FALSE(IsBlockingMenuOpen());
}

TEST_F(Menus, TheEventGoesOnToTheSourcesOtherSinks) {
    // Our sink answers "continue", so the sink registered before it still hears the event.
    using Source = host::BSTEventSource<host::MenuOpenCloseEvent>;
    struct Later final : host::EventSink<Later, host::MenuOpenCloseEvent> {
        host::EventResult HandleEvent(const host::MenuOpenCloseEvent*, Source*) override {
            ++heard;
            return host::EventResult::kContinue;
        }
        int heard = 0;
    };
    sim::SimUI otherUI(game);
    Later later;
    // Later is registered on otherUI's source before our handler.
    ASSERT_TRUE(host::RegisterEventSink(static_cast<Source*>(otherUI.MenuSource().Record()), &later));
    ASSERT_TRUE(RegisterMenuOpenCloseHandler());
    // Two results come back, one from each sink.
    EXPECT_EQ(otherUI.OpenMenu("MapMenu"), (std::vector<std::uint32_t>{0, 0}));
    EXPECT_EQ(later.heard, 1);
    EXPECT_TRUE(IsBlockingMenuOpen());
}

class MenuRegistration : public testing_support::GameTest {};

TEST_F(MenuRegistration, NeedsTheUIAndAddsTheOneSinkOnce) {
    // Registration fails without a UI and succeeds once per source, and a source created later
    // gets the same handler instance.
    EXPECT_FALSE(RegisterMenuOpenCloseHandler()) << "no UI yet";
    sim::SimUI ui(game);
    EXPECT_TRUE(RegisterMenuOpenCloseHandler());
    EXPECT_FALSE(RegisterMenuOpenCloseHandler()) << "the source already holds it";
    ASSERT_EQ(ui.MenuSource().Count(), 1u);

    sim::SimUI later(game);
    // A new UI's source doesn't hold the handler yet, so registering succeeds again.
    EXPECT_TRUE(RegisterMenuOpenCloseHandler());
    EXPECT_EQ(later.MenuSource().Sinks(), ui.MenuSource().Sinks()) << "the same instance";
}

TEST_F(MenuRegistration, ConcurrentFirstCallsMakeOneSink) {
    sim::SimUI ui(game);
    std::atomic<int> added{0};
    std::vector<std::thread> threads;
    // Eight threads race the first registration, and exactly one must report adding the sink.
    for (int i = 0; i < 8; ++i) threads.emplace_back([&] { added += RegisterMenuOpenCloseHandler() ? 1 : 0; });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(added, 1);
    EXPECT_EQ(ui.MenuSource().Count(), 1u);
}

}  // namespace
