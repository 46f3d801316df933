#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "host/platform.h"
#include "haptics/connection.h"
#include "haptics/effect_cache.h"
#include "sim/service/service_port.h"
#include "sim/service/test_service.h"
#include "support/connected_client.h"
#include "support/socket_buffers.h"

namespace {

using namespace F4VR_Quiverna;
using sim::TestService;
using testing::ElementsAre;
using testing::Each;

// A thread other than the caller's that holds the connection lock until released.
class LockHolder {
public:
    LockHolder()
        : thread_([this] {
              std::unique_lock lock(g_wsMutex);
              std::unique_lock state(mutex_);
              held_ = true;
              changed_.notify_all();
              changed_.wait(state, [this] { return released_; });
          }) {
        std::unique_lock state(mutex_);
        changed_.wait(state, [this] { return held_; });
    }
    ~LockHolder() { Release(); }
    void Release() {
        {
            std::lock_guard state(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
    std::thread thread_;
};

TestService::Options WithHandshake(TestService::Handshake handshake) {
    TestService::Options options;
    options.handshake = handshake;
    return options;
}

// Connects the plugin, and waits until the service too has the client as connected (the
// client may finish its handshake a moment before the service does).
bool ConnectedTo(const TestService& service) {
    ConnectToService();
    return g_ws != nullptr && service.WaitForClient();
}

const std::string kRegisterReply = R"({"Method":"register_app","Result":"ok","ReqId":"0"})";

class Connection : public testing_support::ClientTest {};

TEST_F(Connection, WithoutAServiceEveryRequestIsDroppedAndTheLoopTicksSlowly) {
    ConnectToService();
    EXPECT_EQ(g_ws, nullptr);
    SendRequest("dropped");
    int ticks = 0;
    for (int i = 0; i < 5; ++i) ReceiveTick(ticks);

    EXPECT_TRUE(Log().empty()) << "no \"is connected\", no \"request\"";
    EXPECT_THAT(clock.Sleeps(), ElementsAre(50u, 50u, 50u, 50u, 50u));
    EXPECT_EQ(ticks, 0);
}

TEST_F(Connection, ASocketLayerThatCannotStartIsReportedOnTheConsole) {
    TestService service;
    platform::FailSocketStartupForTesting(true);
    testing::internal::CaptureStdout();
    ConnectToService();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WSAStartup Failed.\n");
    EXPECT_EQ(g_ws, nullptr);
    EXPECT_EQ(service.Connections(), 0);
    EXPECT_TRUE(Log().empty());
}

TEST_F(Connection, ARefusedHandshakeLeavesNoConnection) {
    TestService service(WithHandshake(TestService::Handshake::Refuse));
    ConnectToService();
    EXPECT_EQ(g_ws, nullptr);
    EXPECT_EQ(service.Connections(), 1);
    EXPECT_TRUE(Log().empty());
}

TEST_F(Connection, OpeningGivesUpOnAServiceThatNeverAnswersTheHandshake) {
    TestService service(WithHandshake(TestService::Handshake::NeverAnswer));
    const auto started = std::chrono::steady_clock::now();
    auto connection = WebSocketConnection::Open(kServiceUrl, "", std::chrono::milliseconds(200));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(connection, nullptr);
    EXPECT_LT(took, std::chrono::seconds(2));
    // The service may take the connection in only after the client gave up.
    EXPECT_TRUE(Eventually([&] { return service.Connections() == 1; }));
}

TEST_F(Connection, ARequestGoesOutAsOneTextMessageAndIsLogged) {
    TestService service;
    ASSERT_TRUE(ConnectedTo(service));
    const std::string request = R"({"Body":"NjExNjYwO0hlYXJ0QmVhdA==","Method":"play_effect_by_uuid","ReqId":"4"})";
    SendRequest(request);

    ASSERT_TRUE(service.WaitForReceived(1));
    EXPECT_THAT(service.Received(), ElementsAre(request));
    EXPECT_THAT(Log(), ElementsAre("is connected", "request", request));
}

TEST_F(Connection, ARequestOfMegabytesArrivesWholeAndItsLogLineIsCut) {
    TestService service;
    ASSERT_TRUE(ConnectedTo(service));
    std::string request(6 * 1024 * 1024, 'A');
    request.front() = '{';
    SendRequest(request);
    int ticks = 0;
    // What the socket did not take at once goes out with the following polls.
    ASSERT_TRUE(TickUntil([&] { return service.Received().size() == 1; }, ticks));
    EXPECT_EQ(service.Received()[0], request);
    const auto log = Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2], request.substr(0, debug_log::kMaxLineLength));
}

struct SentRequest {
    const char* name;
    std::size_t bytes;
    int mostTicks;  // of the receive loop, each 30 ms, until it has all arrived
};

void PrintTo(const SentRequest& sent, std::ostream* out) { *out << sent.name; }

std::string RequestOf(std::size_t bytes) {
    std::string request(bytes, 'A');
    request.front() = '{';
    return request;
}

class RequestSent : public testing_support::ClientTest, public testing::WithParamInterface<SentRequest> {};

// A play and a description of the usual size leave whole with the send. Larger ones are
// left to the receive loop, whose ticks write what the socket takes while the service
// reads: its polls come only about once a second, which would be felt, and the send a
// game thread makes must not write a mebibyte. However little of its send buffer the
// system grants, a mebibyte arrives within three ticks, within 100 ms.
TEST_P(RequestSent, ArrivesWithinAHundredMillisecondsOfTheSend) {
    TestService service;
    ASSERT_TRUE(ConnectedTo(service));
    const std::string request = RequestOf(GetParam().bytes);
    const std::uint64_t before = testing_support::BytesThePluginSent(service.Port());
    SendRequest(request);
    const std::size_t granted = testing_support::GrantedSendBuffer(service.Port());

    // Between ticks the service reads what the socket holds, as it would in 30 ms.
    int ticks = 0;
    ASSERT_TRUE(testing_support::SocketsDrained(service.Port()));
    while (testing_support::BytesThePluginSent(service.Port()) - before < testing_support::ClientFrameBytes(request.size()) &&
           ticks <= kTicksBetweenDispatches) {
        ReceiveTick(ticks);
        ASSERT_TRUE(testing_support::SocketsDrained(service.Port()));
    }
    ASSERT_TRUE(service.WaitForReceived(1));
    EXPECT_EQ(service.Received()[0], request);
    EXPECT_THAT(clock.Sleeps(), Each(30u));
    EXPECT_LE(clock.Sleeps().size(), static_cast<std::size_t>(GetParam().mostTicks))
        << "the send buffer granted while it was written: " << granted << " bytes";
    std::printf("%s: %zu bytes arrived after %zu ticks; the send buffer granted for it: %zu bytes\n", GetParam().name,
                request.size(), clock.Sleeps().size(), granted);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RequestSent,
                         testing::Values(SentRequest{"Play", 80, 0}, SentRequest{"Description", 4 * 1000, 0},
                                         SentRequest{"LargeDescription", 300 * 1000, 3},
                                         SentRequest{"Mebibyte", 1024 * 1024, 3}),
                         [](const testing::TestParamInfo<SentRequest>& param) { return param.param.name; });

struct OversizedRequest {
    const char* name;
    std::size_t bytes;
    bool sent;
};

void PrintTo(const OversizedRequest& oversized, std::ostream* out) { *out << oversized.name; }

class RequestAtTheBytesCap : public testing_support::ClientTest, public testing::WithParamInterface<OversizedRequest> {};

// One request that alone filled what may wait to be written would hold every other back
// until it had all gone, seconds of a busy game's requests. One just under the cap is
// taken, and then what waits admits nothing that would take it past the cap until it has
// gone: the hold begins as at a cap reached.
TEST_P(RequestAtTheBytesCap, IsDroppedWithOneLineAndHoldsNothingBack) {
    TestService service;
    ASSERT_TRUE(ConnectedTo(service));
    const std::string request = RequestOf(GetParam().bytes);
    SendRequest(request);
    SendRequest("after");
    int ticks = 0;
    ASSERT_TRUE(TickUntil([&] { return service.WaitForReceived(1, std::chrono::milliseconds(0)); }, ticks));
    if (GetParam().sent) SendRequest("after");
    const std::size_t expected = GetParam().sent ? 2 : 1;
    ASSERT_TRUE(TickUntil([&] { return service.WaitForReceived(expected, std::chrono::milliseconds(0)); }, ticks));

    const std::vector<std::string> received = service.Received();
    ASSERT_EQ(received.size(), expected);
    EXPECT_EQ(received.back(), "after");
    const std::string dropped =
        "a request of " + std::to_string(GetParam().bytes) + " bytes is more than the connection holds: it is dropped";
    if (GetParam().sent) {
        EXPECT_EQ(received.front(), request);
        EXPECT_THAT(Log(), ElementsAre("is connected", "request", request.substr(0, debug_log::kMaxLineLength),
                                       "the service is not reading: requests are dropped until it does",
                                       "the service is reading again: 1 requests were dropped", "request", "after"));
    } else {
        EXPECT_THAT(Log(), ElementsAre("is connected", dropped, "request", "after"));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RequestAtTheBytesCap,
                         testing::Values(OversizedRequest{"JustUnder", kMaxUnwrittenBytes - 1, true},
                                         OversizedRequest{"AtTheCap", kMaxUnwrittenBytes, false},
                                         OversizedRequest{"Beyond", 2 * kMaxUnwrittenBytes, false}),
                         [](const testing::TestParamInfo<OversizedRequest>& param) { return param.param.name; });

TEST_F(Connection, TheFirstReplyIsHandledOnTheThirtySecondTick) {
    TestService service;
    ASSERT_TRUE(ConnectedTo(service));
    AddEffectUuid("BodyDamage");
    service.SendText(kRegisterReply);
    ASSERT_TRUE(service.Flush());

    int ticks = 0;
    for (int i = 0; i < 31; ++i) ReceiveTick(ticks);
    EXPECT_FALSE(Logged("SendSeekEffectByUUid")) << "not handled before the 32nd tick";
    ReceiveTick(ticks);
    EXPECT_TRUE(Logged("SendSeekEffectByUUid"));
    EXPECT_EQ(ticks, 1);
    EXPECT_THAT(clock.Sleeps(), Each(30u));
    EXPECT_EQ(clock.Now(), std::chrono::milliseconds(32 * 30));

    // The lookup that the reply asked for went out under the receive thread's hold.
    ASSERT_TRUE(service.WaitForReceived(1));
    EXPECT_EQ(LogCount("request"), 1);
}

TEST_F(Connection, ASendFindingTheLockHeldIsDroppedWithoutATrace) {
    TestService service;
    ASSERT_TRUE(ConnectedTo(service));
    {
        LockHolder otherThread;
        SendRequest("dropped");
    }
    SendRequest("sent");
    ASSERT_TRUE(service.WaitForReceived(1));
    EXPECT_THAT(service.Received(), ElementsAre("sent"));
    EXPECT_THAT(Log(), ElementsAre("is connected", "request", "sent"));
}

TEST_F(Connection, APollFindingTheLockHeldLeavesRepliesForTheNextOne) {
    TestService service;
    ASSERT_TRUE(ConnectedTo(service));
    AddEffectUuid("DefaultDamage");
    service.SendText(kRegisterReply);
    ASSERT_TRUE(service.Flush());
    {
        LockHolder otherThread;
        PollAndDispatch();
        EXPECT_FALSE(Logged("SendSeekEffectByUUid"));
    }
    PollAndDispatch();
    EXPECT_TRUE(Logged("SendSeekEffectByUUid"));
}

TEST_F(Connection, AConnectionTestFindingTheLockHeldAnswersConnected) {
    TestService service;
    ASSERT_TRUE(ConnectedTo(service));
    LockHolder otherThread;
    EXPECT_TRUE(IsConnected());
}

struct ServiceEnd {
    const char* name;
    void (*end)(TestService&);
    const char* reason;  // as the log line gives it
};

void PrintTo(const ServiceEnd& end, std::ostream* out) { *out << end.name; }

class ServiceGoesAway : public testing_support::ClientTest, public testing::WithParamInterface<ServiceEnd> {};

TEST_P(ServiceGoesAway, TheConnectionIsDiscardedAndNeverReopened) {
    auto service = std::make_unique<TestService>();
    ASSERT_TRUE(ConnectedTo(*service));
    GetParam().end(*service);
    ASSERT_TRUE(service->Flush());

    // A send's own poll notices the end; the next tick discards the connection.
    int ticks = 0;
    const auto sendsPoll = [] {
        std::lock_guard lock(g_wsMutex);
        g_ws->Poll(0, kSendPollReadLimit, kSendPollWriteLimit);
        return g_ws->GetReadyState();
    };
    ASSERT_TRUE(TickUntil([&] { return sendsPoll() != WebSocketConnection::ReadyState::Open; }, ticks));
    // The service ends TCP in its own time, which the ticks' virtual seconds would outrun:
    // the sends' polls go on until it has.
    ASSERT_TRUE(Eventually([&] {
        sendsPoll();
        return service->WaitForClientGone(std::chrono::milliseconds(0));
    }));
    SendRequest("into the void");
    EXPECT_TRUE(Logged("into the void")) << "the lines of a send are written until the connection is discarded";
    ASSERT_TRUE(TickUntil([] { return g_ws == nullptr; }, ticks));

    // One line says why, once.
    const auto log = Log();
    const std::string lost = "lost the connection to the service: ";
    const long lossLines = std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(lost, 0) == 0; });
    EXPECT_EQ(lossLines, 1);
    EXPECT_TRUE(Logged(lost + GetParam().reason)) << testing::PrintToString(log);

    clock.ClearSleeps();
    service.reset();
    TestService comeBack;
    SendRequest("after the end");
    for (int i = 0; i < 3; ++i) ReceiveTick(ticks);
    EXPECT_FALSE(Logged("after the end"));
    EXPECT_THAT(clock.Sleeps(), ElementsAre(50u, 50u, 50u));
    EXPECT_EQ(comeBack.Connections(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, ServiceGoesAway,
                         testing::Values(ServiceEnd{"ClosingHandshake", [](TestService& s) { s.Close(); },
                                                    "closed by the service (code 1000)"},
                                         ServiceEnd{"DroppedTcp", [](TestService& s) { s.DropTcp(); }, "End of file"},
                                         // A client must fail a connection on a text message that is not UTF-8.
                                         ServiceEnd{"TextThatIsNotUtf8", [](TestService& s) { s.SendText("caf\xC3("); },
                                                    "The WebSocket frame payload was not valid utf8"}),
                         [](const testing::TestParamInfo<ServiceEnd>& param) { return param.param.name; });

TEST_F(Connection, ReleasingTheConnectionSendsNothing) {
    TestService service;
    ASSERT_TRUE(ConnectedTo(service));
    SendRequest("last words");
    ASSERT_TRUE(service.WaitForReceived(1));
    g_ws.reset();
    ASSERT_TRUE(service.WaitForClientGone());
    EXPECT_FALSE(service.CloseFrameReceived());
    EXPECT_THAT(service.Received(), ElementsAre("last words"));
}

TEST_F(Connection, ConcurrentSendersEitherSendWholeOrDropSilently) {
    TestService service;
    ASSERT_TRUE(ConnectedTo(service));
    constexpr int kSenders = 4;
    constexpr int kRequestsEach = 100;
    std::atomic<bool> sending{true};
    std::thread receiveThread([&] {
        int ticks = 0;
        while (sending) {
            ReceiveTick(ticks);
            std::this_thread::yield();
        }
    });
    // On a machine with few cores the receive thread can win every try for a while, so the
    // senders go on past their share until the service has had at least one request.
    constexpr int kMostAttemptsEach = 1'000'000;
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s) {
        senders.emplace_back([s, &service] {
            for (int i = 0; i < kMostAttemptsEach && (i < kRequestsEach || service.Received().empty()); ++i)
                SendRequest("request " + std::to_string(s) + "/" + std::to_string(i));
        });
    }
    for (auto& sender : senders) sender.join();
    sending = false;
    receiveThread.join();

    const long logged = LogCount("request");
    ASSERT_GT(logged, 0);
    ASSERT_TRUE(service.WaitForReceived(static_cast<std::size_t>(logged)));
    const auto received = service.Received();
    EXPECT_EQ(static_cast<long>(received.size()), logged) << "every logged request arrived, no other";
    std::set<std::string> distinct(received.begin(), received.end());
    EXPECT_EQ(distinct.size(), received.size());
    for (const std::string& text : received) EXPECT_TRUE(Logged(text)) << text;
}

// Frames as a server sends them, unmasked: its close message, and a text that is not
// UTF-8, on which a client must fail the connection.
const std::vector<unsigned char> kCloseFrame = {0x88, 0x00};
const std::vector<unsigned char> kTextThatIsNotUtf8 = {0x81, 0x05, 'c', 'a', 'f', 0xC3, '('};

// A service that sends one frame and then neither answers nor ends TCP.
class FrameThenSilence {
public:
    explicit FrameThenSilence(std::vector<unsigned char> frame)
        : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), sim::kServicePort}),
          thread_([this, frame = std::move(frame)] {
              boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws(acceptor_.accept());
              ws.accept();
              boost::asio::write(ws.next_layer(), boost::asio::buffer(frame));
              std::unique_lock lock(mutex_);
              done_.wait(lock, [this] { return finished_; });
          }) {}
    ~FrameThenSilence() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }

private:
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

TEST_F(Connection, AnsweringTheServicesCloseMessageEndsTheConnectionEvenIfTcpStaysOpen) {
    FrameThenSilence service(kCloseFrame);
    ConnectToService();
    ASSERT_NE(g_ws, nullptr);
    int ticks = 0;
    ASSERT_TRUE(TickUntil(
        [] {
            std::lock_guard lock(g_wsMutex);
            if (g_ws) g_ws->Poll(0);
            return !g_ws || g_ws->GetReadyState() == WebSocketConnection::ReadyState::Closed;
        },
        ticks));
    ReceiveTick(ticks);
    EXPECT_EQ(g_ws, nullptr);
}

// A connection that the library has failed waits for the service to end TCP over a few of
// the receive loop's polls, about a second apart, however many sends poll meanwhile.
TEST_F(Connection, AFailedConnectionIsGivenUpOnOverTheReceiveLoopsPollsNotTheSends) {
    FrameThenSilence service(kTextThatIsNotUtf8);
    ConnectToService();
    ASSERT_NE(g_ws, nullptr);
    const auto state = [] {
        std::lock_guard lock(g_wsMutex);
        return g_ws->GetReadyState();
    };
    ASSERT_TRUE(Eventually([&] {
        SendRequest("reads the text");
        return state() != WebSocketConnection::ReadyState::Open;
    }));
    for (int i = 0; i < 100; ++i) SendRequest("while it fails");
    EXPECT_EQ(state(), WebSocketConnection::ReadyState::Closing);

    int polls = 0;
    while (state() != WebSocketConnection::ReadyState::Closed && polls < 10) {
        PollAndDispatch();
        ++polls;
    }
    EXPECT_EQ(polls, 4);
    EXPECT_FALSE(IsConnected());
    EXPECT_TRUE(Logged("lost the connection to the service: failed, and the service did not end it"));
}

// A service that sends numbered replies of one size as fast as its client takes them,
// from the handshake until it is destroyed.
class FloodingService {
public:
    explicit FloodingService(std::size_t replyBytes)
        : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), sim::kServicePort}),
          thread_([this, replyBytes] {
              boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws(acceptor_.accept());
              ws.accept();
              socket_.store(ws.next_layer().native_handle());
              boost::beast::error_code error;
              for (std::uint64_t n = 0; !stopping_ && !error; ++n) {
                  ws.write(boost::asio::buffer(Reply(n, replyBytes)), error);
                  if (!error) written_.fetch_add(replyBytes);
              }
          }) {}
    ~FloodingService() {
        stopping_ = true;
        // Unblocks a write that the client's flow control holds.
        if (const int socket = socket_.load(); socket >= 0) ::shutdown(socket, SHUT_RDWR);
        thread_.join();
    }

    // Reply `n`: its number, then filler up to the size.
    static std::string Reply(std::uint64_t n, std::size_t bytes) {
        std::string text = std::to_string(n);
        text.resize(std::max(bytes, text.size() + 1), ' ');
        return text;
    }
    static std::uint64_t NumberOf(const std::string& reply) { return std::stoull(reply); }

    std::uint64_t BytesWritten() const { return written_.load(); }

private:
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> socket_{-1};
    std::atomic<std::uint64_t> written_{0};
    std::thread thread_;
};

// The replies a dispatch hands out now, taken under the lock as the receive loop would.
std::vector<std::string> DispatchNow() {
    std::vector<std::string> replies;
    std::lock_guard lock(g_wsMutex);
    g_ws->Dispatch([&](const std::string& reply) { replies.push_back(reply); });
    return replies;
}

TEST_F(Connection, UnderAFloodEverySendReadsABoundedAmountAndRepliesStayInOrder) {
    constexpr std::size_t kReplyBytes = 100;
    FloodingService service(kReplyBytes);
    ConnectToService();
    ASSERT_NE(g_ws, nullptr);
    // More than one send may read is waiting before the first send.
    ASSERT_TRUE(Eventually([&] { return service.BytesWritten() >= kSendPollReadLimit + 16 * 1024; }));

    // A message that was partly read by the poll before is completed by the next one.
    const std::size_t mostPerSend = kSendPollReadLimit + kReplyBytes;
    std::size_t total = 0;
    std::size_t most = 0;
    std::uint64_t next = 0;
    for (int sends = 0; sends < 1'000'000 && total < 4 * mostPerSend; ++sends) {
        SendRequest("play");
        std::size_t bytes = 0;
        for (const std::string& reply : DispatchNow()) {
            ASSERT_EQ(FloodingService::NumberOf(reply), next++);
            bytes += reply.size();
        }
        total += bytes;
        most = std::max(most, bytes);
    }
    EXPECT_GE(total, 4 * mostPerSend) << "the service sent more than a few sends may read";
    EXPECT_LE(most, mostPerSend);
}

TEST_F(Connection, UnderAFloodUndispatchedRepliesStopAtTheCapAndNoneIsLost) {
    FloodingService service(16);
    ConnectToService();
    ASSERT_NE(g_ws, nullptr);
    const auto poll = [] {
        std::lock_guard lock(g_wsMutex);
        g_ws->Poll(0);
    };
    // Polled without a dispatch until the service has sent far more than the cap.
    ASSERT_TRUE(Eventually([&] {
        poll();
        return service.BytesWritten() >= (kMaxUndispatchedMessages + 1000) * 16;
    }));
    // What the service has written may still be on its way through the loopback device
    // when the machine is busy: polled on until the service has been unable to write
    // for a while, which it is once the client has stopped reading and the socket
    // buffers have filled.
    ASSERT_TRUE(Eventually([&, written = service.BytesWritten(), since = std::chrono::steady_clock::now()]() mutable {
        poll();
        const std::uint64_t now = service.BytesWritten();
        if (now != written) {
            written = now;
            since = std::chrono::steady_clock::now();
        }
        return std::chrono::steady_clock::now() - since > std::chrono::milliseconds(50);
    }));

    const std::vector<std::string> held = DispatchNow();
    ASSERT_EQ(held.size(), kMaxUndispatchedMessages);
    for (std::size_t i = 0; i < held.size(); ++i) ASSERT_EQ(FloodingService::NumberOf(held[i]), i);
    // Reading goes on where it stopped.
    std::vector<std::string> after;
    ASSERT_TRUE(Eventually([&] {
        poll();
        after = DispatchNow();
        return !after.empty();
    }));
    EXPECT_EQ(FloodingService::NumberOf(after.front()), kMaxUndispatchedMessages);
}

std::size_t ThreadsOfThisProcess() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks)));
}

TEST_F(Connection, TheConnectionStartsNoThreadOfItsOwn) {
    TestService service;
    const std::size_t before = ThreadsOfThisProcess();
    ASSERT_TRUE(ConnectedTo(service));
    SendRequest("sent");
    ASSERT_TRUE(service.WaitForReceived(1));
    EXPECT_EQ(ThreadsOfThisProcess(), before);
}

}  // namespace
