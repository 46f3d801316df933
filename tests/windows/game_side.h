// The DLL in the whole simulated game under Wine: the game's image at this executable's
// module base, the player with its 3D, the UI, attackers around the player and the
// game's own sinks on its sources. The start message runs the whole start-up; then the
// game raises, through slot 1 of each sink, the VATS menu opening, a shot by the player
// and a hit from the player's left; then two quick reloads and a drink, and it changes
// what the DLL's monitors look at, in real time: low health and a crippled leg, a swim,
// rain coming in, walking in power armour, a jetpack burst. The drink and a button reach
// the DLL's own equip sink and button handler through MSVC-built calls (msvc_calls.h).
#pragma once

#include <string>

namespace quiverna_windows_test {

// Against a service on the plugin's loopback port that is someone else's (the Linux
// emulator): what the DLL sends is checked here from its log, what the service received
// by run_wine_tests.sh from the emulator's output. The process must end without destroying
// anything the DLL's threads read: they run on until it ends.
void GameSide(const std::wstring& dll);

}  // namespace quiverna_windows_test
