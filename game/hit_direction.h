// From where a hit on the player came: the attacker's bearing relative to the player's
// heading, and a random vertical offset.
#pragma once

#include "host/game_records.h"

namespace F4VR_Quiverna {

// Degrees in [0, 360] from the player's heading to the attacker, growing toward -x of the
// player's frame; 0 straight ahead. Takes the positions of the attacker's and the
// player's root nodes and the rotation of the player's. Writes the two direction lines.
float ComputeHitAngle(const host::NiPoint3& position, const host::NiPoint3& playerposition,
                      const host::NiMatrix3& playerrotation);

// One of the 1001 values from -0.5 to 0.5 in steps of 0.001, each as likely.
float DrawVerticalOffset();

// The vertical offset of a draw from 0 to 1000.
float VerticalOffsetOfDraw(int draw);

}  // namespace F4VR_Quiverna
