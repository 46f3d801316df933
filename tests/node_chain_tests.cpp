/*
 * Checks LastChildNode, which follows node links from the player's root and returns the last node,
 * the one with no link. It returns null once the chain runs past kMaxNodeLinks links or comes back
 * on itself, and also when the player's 3D isn't loaded or the root node is missing; Extend builds
 * the chains from fresh records.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/node_chain.h"
#include "support/game_test.h"
#include "support/movement_scene.h"

namespace {

using namespace F4VR_Quiverna;

class NodeChain : public testing_support::GameTest {
protected:
    // Links `count` new nodes after `from`, the last one returned.
    void* Extend(void* from, int count) {
        for (int i = 0; i < count; ++i) {
            void* next = game.NewRecord(0x100);
            sim::SetLinkedNode(from, next);
            from = next;
        }
        return from;
    }
    const void* Last() const { return LastChildNode(); }

    void* player = game.CreatePlayer(true);
    void* root = sim::RootNode(player);
};

TEST_F(NodeChain, EndsAtTheNodeWithoutALink) {
    EXPECT_EQ(Last(), root);
    void* last = Extend(root, 3);
    EXPECT_EQ(Last(), last);
}

TEST_F(NodeChain, FollowsOnlySoFar) {
    // kMaxNodeLinks links are still followed, and one more gives null.
    void* last = Extend(root, kMaxNodeLinks);
    EXPECT_EQ(Last(), last);
    Extend(last, 1);
    EXPECT_EQ(Last(), nullptr);

    // A chain that comes back on itself in game memory.
    void* loopEnd = Extend(root, 4);
    // Root, then four nodes, then root again; this replaces root's earlier link, and the bound
    // ends the walk with null.
    sim::SetLinkedNode(loopEnd, root);
    EXPECT_EQ(Last(), nullptr);
}

TEST_F(NodeChain, NeedsAReadyPlayerWithARootNode) {
    game.SetPlayer3DLoaded(false);
    EXPECT_EQ(Last(), nullptr);
    game.SetPlayer3DLoaded(true);
    sim::RemoveRootNode(player);
    EXPECT_EQ(Last(), nullptr);
}

}  // namespace
