// A service that stops reading while it keeps the connection open: the sockets' buffers
// fill, then what the plugin waits to write reaches its cap, and from then on requests
// are dropped as they are when the connection lock is held, with one line when it begins
// and one when the service reads again. The plugin's memory stays flat however long it
// lasts, and what reaches the service afterwards is bounded.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "haptics/connection.h"
#include "haptics/haptics_client.h"
#include "haptics/websocket_client.h"
#include "sim/service/haptics_emulator.h"
#include "sim/service/test_service.h"
#include "support/connected_client.h"
#include "support/live_heap.h"
#include "support/socket_buffers.h"

namespace {

using namespace F4VR_Quiverna;
using sim::HapticsEmulator;
using testing_support::BytesInSocketBuffers;
using testing_support::GrantedSendBuffer;
using testing_support::SocketBytes;

const std::string kHeldBackLine = "the service is not reading: requests are dropped until it does";
const std::string kReadingAgain = "the service is reading again: ";

// Sends while the service does not read; fewer under a sanitizer.
constexpr long kStalledSends = 200'000 / testing_support::kSanitizerSlowdown;
// What the live heap may differ by over them: a few allocator chunks; a queue that kept
// every play would grow by about a hundred bytes each.
constexpr std::size_t kAllowedGrowth = 64u * 1024u;

// What both ends' kernels may hold of a stalled connection: the plugin's socket keeps
// its send buffer small, which the system would otherwise let grow to megabytes.
constexpr std::size_t kMostInSockets = 1024u * 1024u;

// The most that the kernel puts in one segment on the loopback device, its MTU.
constexpr std::size_t kLoopbackSegmentBytes = 64u * 1024u;

// What the service's WebSocket stream may have read from its socket beyond the message
// it stopped at: one fill of the library's read buffer.
constexpr std::size_t kServiceReadAhead = 1536;
// A client's frame of a small text message: two bytes of header and four of mask.
constexpr std::size_t kSmallFrameOverhead = 6;

bool HeldBack() {
    std::lock_guard lock(g_wsMutex);
    return g_ws && g_ws->WritesHeldBack();
}

class StalledService : public testing_support::ClientTest {
protected:
    // Connected and registered, with the directional effects looked up and cached.
    void Start() {
        InitHapticsClient();
        ASSERT_NE(g_ws, nullptr);
        int ticks = 31;
        ASSERT_TRUE(TickUntil([&] { return emulator.Lookups().size() == 3; }, ticks));
        ASSERT_TRUE(emulator.Service().Flush());
        PollAndDispatch();
    }

    std::vector<std::string> LinesStartingWith(const std::string& prefix) const {
        std::vector<std::string> lines;
        for (std::string& line : Log()) {
            if (line.rfind(prefix, 0) == 0) lines.push_back(std::move(line));
        }
        return lines;
    }

    long PlaysOf(const std::string& name) const {
        const auto plays = emulator.Plays();
        return std::count_if(plays.begin(), plays.end(), [&](const sim::Play& play) { return play.name == name; });
    }

    HapticsEmulator emulator;
};

TEST_F(StalledService, DropsRequestsOnceTheBacklogIsFullStaysFlatAndSendsWhatItHeldWhenReadAgain) {
    ASSERT_NO_FATAL_FAILURE(Start());
    sim::TestService& service = emulator.Service();
    service.StopReading();

    // Far more than the cap and the sockets' buffers can hold.
    long sends = 0;
    while (!HeldBack() && sends < 1'000'000) {
        PlayEffect("HeartBeat");
        ++sends;
    }
    ASSERT_TRUE(HeldBack()) << "the cap was never reached";
    const long sendsToFill = sends;
    EXPECT_EQ(LinesStartingWith(kHeldBackLine).size(), 0u) << "nothing is said before a request is dropped";

    const std::size_t heapBefore = testing_support::LiveHeapBytes();
    for (long i = 0; i < kStalledSends; ++i, ++sends) PlayEffect("HeartBeat");
    const std::size_t heapAfter = testing_support::LiveHeapBytes();
    EXPECT_LE(heapAfter, heapBefore + kAllowedGrowth) << "the live heap grew by " << (heapAfter - heapBefore) << " bytes";
    EXPECT_EQ(LinesStartingWith(kHeldBackLine).size(), 1u);
    EXPECT_EQ(LinesStartingWith(kReadingAgain).size(), 0u);

    const std::size_t inSockets = BytesInSocketBuffers(service.Port()).Both();
    EXPECT_LT(inSockets, kMostInSockets);
    const std::size_t receivedWhileStopped = emulator.Requests().size();
    // Counted as they come: the plays recorded by then are many to copy on every look.
    std::atomic<int> newPlays = 0;
    emulator.SetObserver([&](const sim::Request&, const sim::Play* play) {
        if (play != nullptr && play->name == "Drinking") ++newPlays;
    });
    service.ResumeReading();
    int ticks = 31;
    ASSERT_TRUE(TickUntil([&] { return !HeldBack(); }, ticks)) << "the receive loop's polls write the backlog out";
    constexpr int kNewPlays = 5;
    for (int i = 0; i < kNewPlays; ++i) PlayEffect("Drinking");
    const bool newPlaysArrived = TickUntil([&] { return newPlays == kNewPlays; }, ticks);
    emulator.SetObserver(nullptr);
    ASSERT_TRUE(newPlaysArrived);

    const long delivered = PlaysOf("HeartBeat");
    const std::vector<std::string> readingAgain = LinesStartingWith(kReadingAgain);
    ASSERT_EQ(readingAgain.size(), 1u);
    EXPECT_EQ(readingAgain.front(), kReadingAgain + std::to_string(sends - delivered) + " requests were dropped")
        << "every play was either delivered or counted as dropped";
    EXPECT_EQ(LinesStartingWith(kHeldBackLine).size(), 1u);

    // What reached the service after it read again: what the cap held, and what the
    // sockets held, at most one play per smallest frame.
    const auto requests = emulator.Requests();
    const auto received = service.Received();
    std::size_t smallestFrame = received.back().size();
    for (const std::string& text : received) smallestFrame = std::min(smallestFrame, text.size());
    smallestFrame += kSmallFrameOverhead;
    const long stale = std::count_if(requests.begin() + static_cast<long>(receivedWhileStopped), requests.end(),
                                     [](const sim::Request& request) { return request.body == "611660;HeartBeat"; });
    EXPECT_LE(static_cast<std::size_t>(stale), kMaxUnwrittenMessages + (inSockets + kServiceReadAhead) / smallestFrame);
    EXPECT_GE(static_cast<std::size_t>(stale), kMaxUnwrittenMessages) << "what waited when the cap was reached was all sent";

    // Nothing was reordered, and nothing dropped left a trace of its own.
    for (std::size_t i = 1; i < requests.size(); ++i) ASSERT_LT(std::stol(requests[i - 1].reqId), std::stol(requests[i].reqId));
    EXPECT_EQ(LogCount("request"), static_cast<long>(requests.size()));
    EXPECT_TRUE(emulator.Faults().empty());

    std::printf("stall: %ld plays filled the cap and the sockets' buffers; live heap %zu bytes before %ld more plays, "
                "%zu after; %zu bytes in the sockets' buffers; %ld plays reached the service after it read again\n",
                sendsToFill, heapBefore, kStalledSends, heapAfter, inSockets, stale);
}

TEST_F(StalledService, LargeRequestsAreHeldBackByTheirBytes) {
    sim::TestService& service = emulator.Service();
    ConnectToService();
    ASSERT_NE(g_ws, nullptr);
    ASSERT_TRUE(service.WaitForClient());
    service.StopReading();

    constexpr std::size_t kRequestBytes = 1024 * 1024;
    std::string request(kRequestBytes, 'A');
    request.front() = '{';
    // The bytes' cap, and what the sockets' buffers took whole; the rest of the one that
    // they took a part of waits with the capped ones.
    constexpr long kFewestToFill = kMaxUnwrittenBytes / kRequestBytes;
    long sends = 0;
    while (!HeldBack() && sends <= 2 * kFewestToFill) {
        SendRequest(request);
        ++sends;
    }
    const SocketBytes inSockets = BytesInSocketBuffers(service.Port());
    EXPECT_TRUE(HeldBack()) << sends << " requests of a megabyte";
    EXPECT_GE(sends, kFewestToFill);
    // Those written were read by the service, or are in the sockets but for the part of
    // one that the service's stream had taken in when it stopped.
    const std::size_t read = service.Received().size();
    EXPECT_LE(static_cast<std::size_t>(sends), kFewestToFill + read + inSockets.Both() / kRequestBytes + 1);
    // The request being written is given room for itself on top of the plugin's usual
    // buffer, as much of it as the system grants (Linux reports twice what it was asked),
    // which Linux fills by one more segment of the loopback device at most; the service's
    // side is the service's own.
    const std::size_t granted = GrantedSendBuffer(service.Port());
    EXPECT_LE(granted, 2 * (kRequestBytes + kSocketSendBufferBytes));
    EXPECT_LE(inSockets.plugin, granted + kLoopbackSegmentBytes);
    std::printf("stall of requests of a megabyte: %ld filled the cap and the sockets' buffers, which held %zu bytes "
                "on the plugin's side and %zu on the service's; %zu had been read\n",
                sends, inSockets.plugin, inSockets.service, read);

    const std::size_t heapBefore = testing_support::LiveHeapBytes();
    for (int i = 0; i < 100; ++i) SendRequest(request);
    EXPECT_LE(testing_support::LiveHeapBytes(), heapBefore + kAllowedGrowth);
    EXPECT_EQ(LinesStartingWith(kHeldBackLine).size(), 1u);
    EXPECT_EQ(LogCount("request"), sends);
}

// The room a large request was given in the plugin's socket is taken back before the
// next message starts, so that a stall after one fills no more of it with plays.
TEST_F(StalledService, PlaysAfterALargeRequestFillNoMoreOfThePluginsSocket) {
    sim::TestService& service = emulator.Service();
    ConnectToService();
    ASSERT_NE(g_ws, nullptr);
    ASSERT_TRUE(service.WaitForClient());
    const std::size_t usual = GrantedSendBuffer(service.Port());
    ASSERT_GT(usual, 0u);
    std::string large(1024 * 1024, 'A');
    large.front() = '{';
    SendRequest(large);
    const std::size_t forTheLarge = GrantedSendBuffer(service.Port());
    EXPECT_GT(forTheLarge, usual) << "the large request is given room of its own";
    int ticks = 0;
    ASSERT_TRUE(TickUntil([&] { return service.WaitForReceived(1, std::chrono::milliseconds(0)); }, ticks));
    service.StopReading();

    const std::string play = R"({"Body":"NjExNjYwO0hlYXJ0QmVhdA==","Method":"play_effect_by_uuid","ReqId":"4"})";
    long sends = 0;
    while (!HeldBack() && sends < 1'000'000) {
        SendRequest(play);
        ++sends;
    }
    ASSERT_TRUE(HeldBack()) << "the cap was never reached";
    EXPECT_EQ(GrantedSendBuffer(service.Port()), usual)
        << "the buffer the large request was given, " << forTheLarge << " bytes, was taken back";
    EXPECT_LE(BytesInSocketBuffers(service.Port()).plugin, usual + kLoopbackSegmentBytes);
}

}  // namespace
