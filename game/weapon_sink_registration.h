// The thread that adds the weapon-fired and reload sinks once the game's weapon-fired
// source is in use: before that, a source takes no sink yet still answers that it did.
#pragma once

#include <chrono>

namespace F4VR_Quiverna {

inline constexpr std::chrono::milliseconds kPlayerNotReadyWait{5000};
inline constexpr std::chrono::milliseconds kWeaponSinkRetryWait{3000};

// What the passes of one registration thread carry from one to the next.
struct WeaponSinkRegistration {
    // Once taken, the weapon-fired sink stays taken: later passes go straight on to the
    // reload sink, since a second add would be refused and its count never grow again.
    bool weaponFiredSinkTaken = false;
    bool reportedNoReloadSource = false;
};

// One pass; true once both sinks are added and the thread may end.
bool RegisterWeaponSinksPass(WeaponSinkRegistration& registration);

// The thread body: passes until done.
void RegisterWeaponSinks();

}  // namespace F4VR_Quiverna
