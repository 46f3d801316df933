#include "game/node_chain.h"

#include "host/host_services.h"

namespace F4VR_Quiverna {

const host::NiNode* LastChildNode() {
    const host::Actor* player = ReadyPlayer();
    if (player == nullptr) return nullptr;
    const host::NiNode* node = player->loadedData->rootNode;
    for (int links = 0; node != nullptr && node->linkedNode != nullptr; ++links) {
        if (links == kMaxNodeLinks) return nullptr;
        node = node->linkedNode;
    }
    return node;
}

}  // namespace F4VR_Quiverna
