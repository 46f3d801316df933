// What waits to be written after a service has read too slowly goes out from the receive
// loop, never from one game thread's send: a send writes a few messages from the front
// of what waits, and the loop's ticks between its polls write the rest.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "haptics/connection.h"
#include "haptics/websocket_client.h"
#include "sim/service/test_service.h"
#include "support/connected_client.h"
#include "support/socket_buffers.h"

namespace {

using namespace F4VR_Quiverna;
using testing_support::BytesThePluginSent;
using testing_support::ClientFrameBytes;
using testing_support::SocketsDrained;

// The request numbered `n`, `bytes` long, so that what arrives shows its order.
std::string Numbered(std::size_t n, std::size_t bytes) {
    char number[16];
    std::snprintf(number, sizeof number, "#%08zu", n);
    std::string text(number);
    text.resize(bytes, 'A');
    return text;
}

bool HeldBack() {
    std::lock_guard lock(g_wsMutex);
    return g_ws->WritesHeldBack();
}

struct BacklogCase {
    const char* name;
    std::size_t requestBytes;
    // What the send's poll writes of the backlog before its own request, with the
    // service reading: four messages, or the 64 KiB that one poll may put in the socket.
    std::size_t wholeMessagesSent;
    std::size_t bytesSent;
};

void PrintTo(const BacklogCase& backlog, std::ostream* out) { *out << backlog.name; }

// What still waits once the hold has ended: half of the cap that `bytes` reach first.
std::size_t WaitingAfterTheHold(std::size_t bytes) {
    return std::min(kMaxUnwrittenMessages / 2, kMaxUnwrittenBytes / 2 / bytes);
}

class Backlog : public testing_support::ClientTest, public testing::WithParamInterface<BacklogCase> {
protected:
    // Fills what waits up to its cap while the service does not read, then writes it
    // down to half, one message a poll, so that requests are taken again: what is left
    // waits with the service reading. Returns how many were taken, numbered from 0 (the
    // one that began the hold may have been refused, and its number is used again).
    std::size_t FillThenWriteDownToHalf() {
        service.StopReading();
        for (std::size_t n = 0; !HeldBack() && n < 100'000; ++n) SendRequest(Numbered(n, GetParam().requestBytes));
        service.ResumeReading();
        const bool released = Eventually([] {
            std::lock_guard lock(g_wsMutex);
            g_ws->Poll(0, 0, WriteLimit{kUnlimitedWrites, 1});
            return !g_ws->WritesHeldBack();
        });
        return released ? static_cast<std::size_t>(LogCount("request")) : 0;
    }

    sim::TestService service;
};

TEST_P(Backlog, ASendWritesAFewFromTheFrontAndTheTicksWriteTheRest) {
    ConnectToService();
    ASSERT_NE(g_ws, nullptr);
    ASSERT_TRUE(service.WaitForClient());
    const std::size_t bytes = GetParam().requestBytes;
    const std::size_t sent = FillThenWriteDownToHalf();
    ASSERT_GT(sent, 0u);
    const std::size_t read = sent - WaitingAfterTheHold(bytes);
    ASSERT_TRUE(SocketsDrained(service.Port()));
    service.WaitForReceived(read);
    ASSERT_EQ(service.Received().size(), read) << "the hold ended at half";

    const std::uint64_t bytesBefore = BytesThePluginSent(service.Port());
    SendRequest(Numbered(sent, bytes));
    ASSERT_TRUE(SocketsDrained(service.Port()));
    EXPECT_EQ(BytesThePluginSent(service.Port()) - bytesBefore, GetParam().bytesSent)
        << "the send's poll writes no more than its bound, and all of it while the socket takes it";
    ASSERT_TRUE(service.WaitForReceived(read + GetParam().wholeMessagesSent));

    // Its own request waits behind the others: the receive loop's ticks write them all,
    // in order, a socket's fill a tick while the service reads only between them.
    constexpr int kMostTicks = 4 * (kTicksBetweenDispatches + 1);
    int counter = 0;
    int ticks = 0;
    while (!service.WaitForReceived(sent + 1, std::chrono::milliseconds(0)) && ticks < kMostTicks) {
        ReceiveTick(counter);
        ++ticks;
        ASSERT_TRUE(SocketsDrained(service.Port()));
        service.WaitForReceived(sent + 1, std::chrono::milliseconds(20));
    }
    const std::vector<std::string> received = service.Received();
    ASSERT_EQ(received.size(), sent + 1) << ticks << " ticks";
    for (std::size_t n = 0; n <= sent; ++n) ASSERT_EQ(received[n], Numbered(n, bytes)) << n;
    EXPECT_GE(ticks, 1);
    std::printf("%s: %zu requests waited after the send, written by %d ticks\n", GetParam().name,
                sent - read - GetParam().wholeMessagesSent + 1, ticks);
}

INSTANTIATE_TEST_SUITE_P(Caps, Backlog,
                         testing::Values(BacklogCase{"OfPlays", 80, 4, 4 * ClientFrameBytes(80)},
                                         BacklogCase{"OfDescriptions", 40'000, 1, kSendPollWriteLimit.writeBytes}),
                         [](const testing::TestParamInfo<BacklogCase>& param) { return param.param.name; });

}  // namespace
