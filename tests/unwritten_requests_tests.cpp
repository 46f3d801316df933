// What waits to be written, and when more may join it: the caps, the hold that either
// begins, and its end at half of both.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "haptics/unwritten_requests.h"

namespace {

using F4VR_Quiverna::FitsUnwrittenCap;
using F4VR_Quiverna::kMaxUnwrittenBytes;
using F4VR_Quiverna::kMaxUnwrittenMessages;
using F4VR_Quiverna::UnwrittenRequests;

// Adds requests of `bytes` while they are admitted; how many were.
std::size_t FillUntilRefused(UnwrittenRequests& waiting, std::size_t bytes) {
    std::size_t added = 0;
    while (waiting.Admits(bytes) && added <= kMaxUnwrittenMessages) {
        waiting.Add(std::string(bytes, 'A'));
        ++added;
    }
    return added;
}

struct CapCase {
    const char* name;
    std::size_t requestBytes;
    std::size_t toFill;  // requests of that size that reach a cap
    std::size_t toHalf;  // written from the cap until requests are taken again
};

void PrintTo(const CapCase& cap, std::ostream* out) { *out << cap.name; }

class Cap : public testing::TestWithParam<CapCase> {};

TEST_P(Cap, HoldsFromTheCapUntilWrittenDownToHalf) {
    UnwrittenRequests waiting;
    const std::size_t bytes = GetParam().requestBytes;
    ASSERT_EQ(FillUntilRefused(waiting, bytes), GetParam().toFill);
    EXPECT_TRUE(waiting.HeldBack());
    EXPECT_LE(waiting.Messages(), kMaxUnwrittenMessages);
    EXPECT_LE(waiting.Bytes(), kMaxUnwrittenBytes);

    std::size_t written = 0;
    while (waiting.HeldBack() && !waiting.Empty()) {
        EXPECT_FALSE(waiting.Admits(1)) << "nothing joins while held, however small";
        waiting.RemoveFront();
        ++written;
    }
    EXPECT_EQ(written, GetParam().toHalf);
    EXPECT_TRUE(waiting.Admits(bytes));
}

// A service that reads one request while the game asks two: every stall lasts from the
// cap down to half, never a request taken and the next refused by turns.
TEST_P(Cap, AServiceReadingSlowerThanTheGameAsksStallsFromTheCapToHalf) {
    UnwrittenRequests waiting;
    const std::size_t bytes = GetParam().requestBytes;
    FillUntilRefused(waiting, bytes);
    std::vector<std::size_t> writesPerStall;
    std::size_t writesHeld = 0;
    for (std::size_t round = 0; round < 3 * GetParam().toFill; ++round) {
        const bool heldBefore = waiting.HeldBack();
        waiting.RemoveFront();
        if (heldBefore) {
            ++writesHeld;
            if (!waiting.HeldBack()) {
                writesPerStall.push_back(writesHeld);
                writesHeld = 0;
            }
        }
        for (int ask = 0; ask < 2; ++ask) {
            if (waiting.Admits(bytes)) waiting.Add(std::string(bytes, 'A'));
        }
    }
    EXPECT_THAT(writesPerStall, testing::Each(GetParam().toHalf));
    EXPECT_GE(writesPerStall.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Caps, Cap,
    testing::Values(CapCase{"ByMessages", 100, kMaxUnwrittenMessages, kMaxUnwrittenMessages / 2},
                    CapCase{"ByBytes", 64 * 1024, kMaxUnwrittenBytes / (64 * 1024), kMaxUnwrittenBytes / (64 * 1024) / 2},
                    // 419 reach 16,760,000 bytes and a 420th would go past the cap; down
                    // to half of it is 209 left.
                    CapCase{"PastTheBytesCap", 40'000, 419, 419 - 209}),
    [](const testing::TestParamInfo<CapCase>& param) { return param.param.name; });

// A request that would take what waits past the bytes' cap is refused and begins the hold,
// as one that reaches the cap does: what waits never holds more than the cap.
TEST(UnwrittenRequests, ARequestThatWouldGoPastTheBytesCapIsRefusedAndHolds) {
    UnwrittenRequests waiting;
    waiting.Add(std::string(kMaxUnwrittenBytes - 1024, 'A'));
    EXPECT_FALSE(waiting.HeldBack());
    EXPECT_FALSE(waiting.Admits(1025));
    EXPECT_TRUE(waiting.HeldBack());
    EXPECT_EQ(waiting.Bytes(), kMaxUnwrittenBytes - 1024);
    waiting.RemoveFront();
    EXPECT_FALSE(waiting.HeldBack());
    EXPECT_TRUE(waiting.Admits(kMaxUnwrittenBytes - 1));
}

TEST(UnwrittenRequests, ARequestFitsUpToJustUnderTheBytesCap) {
    EXPECT_TRUE(FitsUnwrittenCap(kMaxUnwrittenBytes - 1));
    EXPECT_FALSE(FitsUnwrittenCap(kMaxUnwrittenBytes));
}

TEST(UnwrittenRequests, RequestsLeaveInTheOrderTheyCame) {
    UnwrittenRequests waiting;
    for (const char* text : {"first", "second", "third"}) {
        ASSERT_TRUE(waiting.Admits(std::string(text).size()));
        waiting.Add(text);
    }
    std::vector<std::string> written;
    while (!waiting.Empty()) {
        written.push_back(waiting.Front());
        waiting.RemoveFront();
    }
    EXPECT_THAT(written, testing::ElementsAre("first", "second", "third"));
    EXPECT_EQ(waiting.Bytes(), 0u);
}

}  // namespace
