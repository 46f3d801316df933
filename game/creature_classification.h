// Whether an attacking actor is a creature, and the name of a creature's unarmed attack,
// both from the actor's race.
#pragma once

#include <string>

#include "host/game_records.h"

namespace F4VR_Quiverna {

// False for the player and for the races marked as no creature. Without an actor or a
// race: false, with a log line.
bool IsCreatureActor(const host::Actor* actor);

// The first race row the race matches, else "Unarmed". Without an actor or a race:
// "Unarmed", with a log line.
std::string CreatureUnarmedName(const host::Actor* actor);

}  // namespace F4VR_Quiverna
