// A walk along the player's 3D, kept on offer; nothing in the plugin calls it.
#pragma once

#include "host/game_records.h"

namespace F4VR_Quiverna {

// How many links LastChildNode follows at most: a chain in game memory may loop.
inline constexpr int kMaxNodeLinks = 256;

// From the root node of a ready player's 3D, the node reached by following each node's
// link until there is none. Null without a ready player or root node, or for a chain
// longer than kMaxNodeLinks.
const host::NiNode* LastChildNode();

}  // namespace F4VR_Quiverna
