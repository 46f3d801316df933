// Which of the game's menus are open, as the menu sink hears of them. Monitor threads
// pause while a blocking menu is open; the VATS menu drives the heartbeat.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace F4VR_Quiverna {

struct MenuNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
};

// The flag is written by the menu sink on the game's thread and read by the monitors on
// theirs; the map itself is never changed after load, so it needs no lock.
struct MenuOpenFlag {
    mutable std::atomic<bool> open{false};
};

using MenuOpenStates = std::unordered_map<std::string, MenuOpenFlag, MenuNameHash, std::equal_to<>>;

// Every menu the plugin follows, all closed at load. Names compare exactly: case and
// spaces count. Const: no key is ever added or removed.
extern const MenuOpenStates g_menuOpenStates;

// The menus that pause the monitors.
extern const std::array<std::string_view, 32> g_menuListNoDialogue;
// The blocking menus and the dialogue menu.
extern const std::array<std::string_view, 33> g_menuList;

// Records the state of a followed menu; any other name changes nothing. False for a name
// that is not followed.
bool SetMenuOpen(std::string_view menuName, bool open);
bool IsMenuOpen(std::string_view menuName);

bool IsBlockingMenuOpen();
bool IsVatsMenuOpen();
bool IsAnyListedMenuOpen();

}  // namespace F4VR_Quiverna
