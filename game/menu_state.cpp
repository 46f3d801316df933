/*
 * Holds a fixed map from each followed menu name to an atomic open flag, built once from
 * kFollowedMenus, and two name lists that are asked whether any of their menus is open. Lookups
 * use the transparent hash with equal_to<>, so a string_view is found without building a
 * std::string. After load, only the flags change, never the keys. They are stored and loaded with
 * relaxed ordering because each flag is read on its own and publishes no other data. A name that
 * is missing from the map always reads as closed.
 */
#include "game/menu_state.h"

namespace F4VR_Quiverna {
namespace {

// Shared by the followed list and IsVatsMenuOpen, so both use one spelling.
constexpr std::string_view kVatsMenu = "VATSMenu";

// Entered in this order.
constexpr std::string_view kFollowedMenus[] = {
    "BarterMenu",
    "Book Menu",
    "Console",
    "Native UI Menu",
    "ContainerMenu",
    "Dialogue Menu",
    "Crafting Menu",
    "Credits Menu",
    "Cursor Menu",
    "Debug Text Menu",
    "FaderMenu",
    "FavoritesMenu",
    "GiftMenu",
    "HUDMenu",
    "InventoryMenu",
    "Journal Menu",
    "Kinect Menu",
    "LoadingMenu",
    "LevelUpMenu",
    "Lockpicking Menu",
    "MagicMenu",
    "MainMenu",
    "MapMarkerText3D",
    "MapMenu",
    "MessageBoxMenu",
    "Mist Menu",
    "Overlay Interaction Menu",
    "Overlay Menu",
    "Quantity Menu",
    "RaceSex Menu",
    "Sleep/Wait Menu",
    "StatsMenu",
    "StatsMenuPerks",
    "StatsMenuSkillRing",
    "TitleSequence Menu",
    "Top Menu",
    "Training Menu",
    "Tutorial Menu",
    "TweenMenu",
    "WSEnemyMeters",
    "WSDebugOverlay",
    "WSActivateRollover",
    "WSPrimaryTouchpadInput",
    "WSSecondaryTouchpadInput",
    "PipboyMenu",
    "PauseMenu",
    "WSCompass",
    "WSEnemyHealth",
    "WSLootMenu",
    "WSHMDHUDInfo",
    "WSHMDHUDStatus",
    "WSInteractRolloverPrimary",
    "WSInteractRolloverSecondary",
    "WSPrimaryWandHUD",
    "WSScope",
    kVatsMenu,
    "PowerArmorHUDMenu",
    "WSPowerArmorOverlay",
    "LoadWaitSpinner",
};

// try_emplace builds each flag in place, which the atomic needs because it can be neither copied
// nor moved; a repeated name would be kept once.
MenuOpenStates BuildMenuOpenStates() {
    MenuOpenStates states;
    for (std::string_view name : kFollowedMenus) states.try_emplace(std::string(name));
    return states;
}

// Stops at the first open menu, in list order.
template <std::size_t N>
bool AnyOpen(const std::array<std::string_view, N>& menus) {
    for (std::string_view name : menus) {
        if (IsMenuOpen(name)) return true;
    }
    return false;
}

}  // namespace

// Built once during static initialisation; being const, it lets only its mutable flags change
// afterwards.
const MenuOpenStates g_menuOpenStates = BuildMenuOpenStates();

// The order of names here sets only the order of the any-open search.
const std::array<std::string_view, 32> g_menuListNoDialogue = {
    "BarterMenu",
    "Book Menu",
    "Console",
    "Native UI Menu",
    "ContainerMenu",
    "Crafting Menu",
    "Credits Menu",
    "Cursor Menu",
    "Debug Text Menu",
    "GiftMenu",
    "InventoryMenu",
    "Journal Menu",
    "Kinect Menu",
    "LoadingMenu",
    "Lockpicking Menu",
    "MagicMenu",
    "MainMenu",
    "PipboyMenu",
    "LevelUpMenu",
    "PauseMenu",
    "MapMarkerText3D",
    "MapMenu",
    "MessageBoxMenu",
    "Mist Menu",
    "Quantity Menu",
    "RaceSex Menu",
    "Sleep/Wait Menu",
    "StatsMenuSkillRing",
    "StatsMenuPerks",
    "Training Menu",
    "Tutorial Menu",
    "TweenMenu",
};

// Has the same names as the list above plus Dialogue Menu, with MainMenu in a different place: 33
// names against 32.
const std::array<std::string_view, 33> g_menuList = {
    "BarterMenu",
    "Book Menu",
    "Console",
    "Native UI Menu",
    "ContainerMenu",
    "Dialogue Menu",
    "Crafting Menu",
    "Credits Menu",
    "Cursor Menu",
    "Debug Text Menu",
    "GiftMenu",
    "InventoryMenu",
    "Journal Menu",
    "Kinect Menu",
    "LoadingMenu",
    "Lockpicking Menu",
    "MagicMenu",
    "PipboyMenu",
    "LevelUpMenu",
    "MainMenu",
    "PauseMenu",
    "MapMarkerText3D",
    "MapMenu",
    "MessageBoxMenu",
    "Mist Menu",
    "Quantity Menu",
    "RaceSex Menu",
    "Sleep/Wait Menu",
    "StatsMenuSkillRing",
    "StatsMenuPerks",
    "Training Menu",
    "Tutorial Menu",
    "TweenMenu",
};

// Storing works through a const map only because the flag is mutable.
bool SetMenuOpen(std::string_view menuName, bool open) {
    const auto found = g_menuOpenStates.find(menuName);
    if (found == g_menuOpenStates.end()) return false;
    found->second.open.store(open, std::memory_order_relaxed);
    return true;
}

// A name that is not followed reads as closed, not as an error.
bool IsMenuOpen(std::string_view menuName) {
    const auto found = g_menuOpenStates.find(menuName);
    return found != g_menuOpenStates.end() && found->second.open.load(std::memory_order_relaxed);
}

// True while any of the 32 menus other than dialogue is open.
bool IsBlockingMenuOpen() { return AnyOpen(g_menuListNoDialogue); }

bool IsVatsMenuOpen() { return IsMenuOpen(kVatsMenu); }

// Like IsBlockingMenuOpen, but an open Dialogue Menu also counts.
bool IsAnyListedMenuOpen() { return AnyOpen(g_menuList); }

}  // namespace F4VR_Quiverna
