/*
 * Follows linkedNode pointers from the player's root node to the last node, giving up when the
 * chain is too long.
 */
#include "game/node_chain.h"

#include "host/host_services.h"

namespace F4VR_Quiverna {

const host::NiNode* LastChildNode() {
    const host::NiNode* node = RootNodeOf(GetPlayer());
    for (int links = 0; node != nullptr && node->linkedNode != nullptr; ++links) {
        // Checked before each step, so a chain of exactly kMaxNodeLinks links still returns its
        // end and one more link gives null.
        if (links == kMaxNodeLinks) return nullptr;
        node = node->linkedNode;
    }
    return node;
}

}  // namespace F4VR_Quiverna
