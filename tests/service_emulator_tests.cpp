// The test service and the emulated haptics service, checked from the outside with a
// small WebSocket client of the test's own, and the base64 the bodies are written in.
// What the emulator's library holds, the pictures it draws and the demo's table of plays
// have tests of their own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sim/service/base64_text.h"
#include "sim/service/haptics_emulator.h"
#include "sim/service/service_port.h"
#include "sim/service/test_service.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;
using sim::HapticsEmulator;
using sim::TestService;
using testing::ElementsAre;

constexpr auto kLimit = std::chrono::seconds(5);

// A blocking client whose every step is bounded: each runs its own io context for at
// most a few seconds.
class Client {
public:
    // The HTTP status of the service's answer to the upgrade (101 when it was accepted),
    // or nothing when no answer came within `limit`.
    std::optional<unsigned> Open(std::uint16_t port, const std::string& path,
                                 std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        // Raised well above the 8 MiB message and its echo that the megabyte test passes, so a
        // large message is not refused by the client's own read limit.
        ws_.read_message_max(64u * 1024u * 1024u);
        // Set by either handler; the lambdas capture this local by reference, which is why Run
        // must not return while they are still pending.
        bool done = false;
        const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
        // A failed connect ends the attempt with no handshake, so response_ keeps its empty status
        // and Open reports nothing.
        ws_.next_layer().async_connect(endpoint, [&](beast::error_code error) {
            if (error) {
                done = true;
                return;
            }
            ws_.async_handshake(response_, "127.0.0.1:" + std::to_string(port), path,
                                [&](beast::error_code) { done = true; });
        });
        // A status of 0 means no HTTP answer was parsed (failed connect or cut-off handshake),
        // which the caller sees as nullopt rather than a bogus code.
        if (!Run(limit, [&] { return done; }) || response_.result_int() == 0) return std::nullopt;
        return response_.result_int();
    }

    // `text` sets the opcode for this write only; a false value sends a binary frame, as the test
    // with the embedded NUL does.
    bool Send(const std::string& message, bool text = true) {
        bool done = false, ok = false;
        ws_.text(text);
        ws_.async_write(asio::buffer(message), [&](beast::error_code error, std::size_t) {
            done = true;
            ok = !error;
        });
        // The result is ignored because on a timeout Run closes the socket and drains, so the
        // handler either runs with an error or never runs; either way `ok` stays false.
        Run(kLimit, [&] { return done; });
        return ok;
    }

    // The next message, or the error that ended reading.
    struct Incoming {
        std::string message;
        beast::error_code error;
        bool text = false;
    };
    // On timeout the error is replaced with timed_out, even if the drain later ran the handler
    // with an abort error, so callers see one distinct code for "nothing came".
    Incoming Read() {
        Incoming incoming;
        bool done = false;
        beast::flat_buffer buffer;
        ws_.async_read(buffer, [&](beast::error_code error, std::size_t) {
            done = true;
            incoming.error = error;
            incoming.message = beast::buffers_to_string(buffer.data());
        });
        if (!Run(kLimit, [&] { return done; })) incoming.error = asio::error::timed_out;
        // Reports the opcode of the message just read, so tests can tell SendText from SendBinary.
        incoming.text = ws_.got_text();
        return incoming;
    }

    // Frame by frame: the payload of the next frame, and whether it ended its message.
    std::pair<std::string, bool> ReadFrame() {
        std::string payload;
        bool done = false;
        beast::flat_buffer buffer;
        // A limit of 0 lets Beast choose how much to read; callers rely on each call returning
        // what the service sent as one frame, and a timeout leaves the payload empty.
        ws_.async_read_some(buffer, 0, [&](beast::error_code, std::size_t) {
            done = true;
            payload = beast::buffers_to_string(buffer.data());
        });
        Run(kLimit, [&] { return done; });
        // is_message_done is true only after the frame that finishes its message, e.g. the third
        // of "abcd", "efgh", "ij".
        return {payload, ws_.is_message_done()};
    }

    // restart is needed because an earlier Run may have left io_ stopped; poll then runs the
    // handlers the close aborted without blocking.
    void CloseTcp() {
        beast::error_code ignored;
        ws_.next_layer().close(ignored);
        io_.restart();
        io_.poll();
    }

    // Closing on destruction lets the service observe the client leaving, which WaitForClientGone
    // depends on.
    ~Client() { CloseTcp(); }

private:
    template <class Done>
    bool Run(std::chrono::milliseconds limit, Done done) {
        io_.restart();
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < deadline) io_.run_one_for(std::chrono::milliseconds(20));
        if (done()) return true;
        // The handlers refer to the caller's locals: they must have run before it returns.
        beast::error_code ignored;
        // Closing the socket cancels the pending operation, so its handler runs with an error and
        // stops touching the caller's locals.
        ws_.next_layer().close(ignored);
        // The drain is bounded too; if the handler still has not run after two seconds, Run
        // returns false anyway.
        const auto drained = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done() && std::chrono::steady_clock::now() < drained) io_.run_one_for(std::chrono::milliseconds(20));
        return false;
    }

    asio::io_context io_;
    websocket::stream<tcp::socket> ws_{io_};
    websocket::response_type response_;
};

// Port 0 lets the operating system pick a free port, so these tests don't collide with the default
// port or with each other; the chosen port is read back through Port().
TestService::Options AnyPort(TestService::Handshake handshake = TestService::Handshake::Accept) {
    TestService::Options options;
    options.port = 0;
    options.handshake = handshake;
    return options;
}

// Uses the default options, so this test also needs sim::kServicePort to be free.
TEST(EmulatorTestService, ListensOnTheServicePortByDefaultAndShakesHandsOnItsPath) {
    TestService service;
    EXPECT_EQ(service.Port(), sim::kServicePort);
    Client client;
    EXPECT_EQ(client.Open(sim::kServicePort, "/v1/tact/"), 101u);
    ASSERT_TRUE(service.WaitForClient());
    EXPECT_EQ(service.Sessions(), 1);
    EXPECT_EQ(service.Connections(), 1);
}

TEST(EmulatorTestService, AnyOtherPathIsAnsweredWith404) {
    TestService service(AnyPort());
    // Only the exact "/v1/tact/" is accepted: these differ by a missing trailing slash, an extra
    // segment, or letter case.
    for (const char* path : {"/", "/v1/tact", "/v1/tact/x", "/V1/TACT/"}) {
        Client client;
        EXPECT_EQ(client.Open(service.Port(), path), 404u) << path;
    }
    EXPECT_EQ(service.Sessions(), 0);
    // Each loop client is destroyed at the end of its iteration, so by now every connection has
    // closed.
    EXPECT_TRUE(service.WaitForClientGone());
}

TEST(EmulatorTestService, RefuseModeAnswersTheUpgradeWith403) {
    TestService service(AnyPort(TestService::Handshake::Refuse));
    Client client;
    EXPECT_EQ(client.Open(service.Port(), "/v1/tact/"), 403u);
    EXPECT_EQ(service.Sessions(), 0);
    EXPECT_EQ(service.Connections(), 1);
}

TEST(EmulatorTestService, NeverAnswerModeTakesTheConnectionAndLeavesTheHandshakeHanging) {
    TestService service(AnyPort(TestService::Handshake::NeverAnswer));
    Client client;
    // With NeverAnswer no HTTP status arrives, so Open gives up after 300 ms and reports nothing.
    EXPECT_EQ(client.Open(service.Port(), "/v1/tact/", std::chrono::milliseconds(300)), std::nullopt);
    // The service may take the connection in only after the client has given up on it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (service.Connections() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_EQ(service.Connections(), 1);
    EXPECT_EQ(service.Sessions(), 0);
    // Drops the socket explicitly so the service sees the connection end while the test still
    // waits.
    client.CloseTcp();
    EXPECT_TRUE(service.WaitForClientGone()) << "the service notices the client leaving";
}

TEST(EmulatorTestService, RecordsWhatArrivesAndSendsWhatItIsAskedTo) {
    TestService service(AnyPort());
    Client client;
    ASSERT_EQ(client.Open(service.Port(), "/v1/tact/"), 101u);
    ASSERT_TRUE(service.WaitForClient());
    ASSERT_TRUE(client.Send("hello"));
    // The explicit length 8 keeps the leading NUL; building from the char pointer alone would stop
    // at it and send an empty message.
    ASSERT_TRUE(client.Send(std::string("\0\1binary", 8), false));
    ASSERT_TRUE(service.WaitForReceived(2));
    EXPECT_THAT(service.Received(), ElementsAre("hello", std::string("\0\1binary", 8)));

    service.SendText("text");
    service.SendBinary("bytes");
    std::vector<std::string> burst;
    for (int i = 0; i < 100; ++i) burst.push_back("burst " + std::to_string(i));
    // A hundred messages in one call; the reads below check they all arrive, in order.
    service.SendBurst(burst);
    // Everything queued must be written before the client starts its blocking reads.
    ASSERT_TRUE(service.Flush());

    const Client::Incoming text = client.Read();
    EXPECT_EQ(text.message, "text");
    EXPECT_TRUE(text.text);
    const Client::Incoming binary = client.Read();
    EXPECT_EQ(binary.message, "bytes");
    EXPECT_FALSE(binary.text);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(client.Read().message, "burst " + std::to_string(i));
}

TEST(EmulatorTestService, AFragmentedMessageComesInFramesOfTheGivenSize) {
    TestService service(AnyPort());
    Client client;
    ASSERT_EQ(client.Open(service.Port(), "/v1/tact/"), 101u);
    ASSERT_TRUE(service.WaitForClient());
    // Ten bytes in frames of four give 4, 4 and 2 bytes, and only the last frame ends the message.
    service.SendFragmented("abcdefghij", 4);
    std::vector<std::pair<std::string, bool>> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(client.ReadFrame());
    EXPECT_THAT(frames, ElementsAre(std::pair<std::string, bool>{"abcd", false}, std::pair<std::string, bool>{"efgh", false},
                                    std::pair<std::string, bool>{"ij", true}));
}

TEST(EmulatorTestService, MessagesOfMegabytesPassBothWaysAndTheResponderAnswersEach) {
    TestService service(AnyPort());
    // Each request gets two replies, its size as text and then the request itself, so both
    // directions carry the full payload.
    service.SetResponder([](const std::string& request) {
        return std::vector<std::string>{std::to_string(request.size()), request};
    });
    Client client;
    ASSERT_EQ(client.Open(service.Port(), "/v1/tact/"), 101u);
    // 8 MiB is 8388608 bytes; the distinct last byte shows a truncated or shifted message.
    std::string big(8 * 1024 * 1024, 'x');
    big.back() = 'y';
    ASSERT_TRUE(client.Send(big));
    EXPECT_EQ(client.Read().message, std::to_string(big.size()));
    EXPECT_EQ(client.Read().message, big);
    ASSERT_TRUE(service.WaitForReceived(1));
    EXPECT_EQ(service.Received().at(0), big);
}

TEST(EmulatorTestService, CloseStartsAClosingHandshakeThatTheClientAnswers) {
    TestService service(AnyPort());
    Client client;
    ASSERT_EQ(client.Open(service.Port(), "/v1/tact/"), 101u);
    ASSERT_TRUE(service.WaitForClient());
    service.SendText("before");
    service.Close();
    // Anything queued after Close is dropped, so the next read after "before" sees the close
    // rather than this text.
    service.SendText("after the close: dropped");
    ASSERT_TRUE(service.Flush());
    EXPECT_EQ(client.Read().message, "before");
    // Beast answers the service's close frame during this read and reports
    // websocket::error::closed.
    EXPECT_EQ(client.Read().error, websocket::error::closed);
    EXPECT_TRUE(service.WaitForClientGone());
    EXPECT_TRUE(service.CloseFrameReceived());
}

TEST(EmulatorTestService, DropTcpEndsTheConnectionWithoutACloseFrameAndANewClientIsTaken) {
    TestService service(AnyPort());
    {
        Client client;
        ASSERT_EQ(client.Open(service.Port(), "/v1/tact/"), 101u);
        ASSERT_TRUE(service.WaitForClient());
        service.SendText("last");
        // Ends TCP with no closing handshake, so the client's second read fails with a transport
        // error instead of closed.
        service.DropTcp();
        EXPECT_EQ(client.Read().message, "last");
        const Client::Incoming end = client.Read();
        EXPECT_TRUE(end.error);
        EXPECT_NE(end.error, websocket::error::closed) << "no close frame came";
        EXPECT_TRUE(service.WaitForClientGone());
        EXPECT_FALSE(service.CloseFrameReceived());
    }
    Client again;
    ASSERT_EQ(again.Open(service.Port(), "/v1/tact/"), 101u);
    // The service keeps accepting after a dropped client; the count of 2 includes the first
    // session.
    ASSERT_TRUE(service.WaitForSessions(2));
    service.SendText("to the new one");
    EXPECT_EQ(again.Read().message, "to the new one");
}

TEST(EmulatorTestService, CanStartAgainOnTheSamePortRightAfterStopping) {
    // Three rounds in a row on the fixed port check that stopping releases the port at once for
    // the next bind.
    for (int round = 0; round < 3; ++round) {
        TestService service;
        Client client;
        ASSERT_EQ(client.Open(sim::kServicePort, "/v1/tact/"), 101u) << round;
        ASSERT_TRUE(client.Send("round"));
        ASSERT_TRUE(service.WaitForReceived(1));
    }
}

// The emulated service through the socket, with requests as the plugin writes them.
class Emulator : public testing::Test {
protected:
    // Members are built in declaration order, so the emulator is listening before the client
    // exists.
    Emulator() : emulator(WithAnyPort()) {}

    static HapticsEmulator::Options WithAnyPort() {
        HapticsEmulator::Options options;
        options.service.port = 0;
        return options;
    }

    // An ASSERT in SetUp stops the test before any Ask runs on an unopened client.
    void SetUp() override { ASSERT_EQ(client.Open(emulator.Service().Port(), "/v1/tact/"), 101u); }

    json Ask(const std::string& request) {
        EXPECT_TRUE(client.Send(request));
        const Client::Incoming reply = client.Read();
        EXPECT_FALSE(reply.error) << reply.error.message();
        // nlohmann::json keeps object keys sorted and dump() writes compact text, so this equality
        // holds only when the reply is already compact with keys in order.
        EXPECT_EQ(json::parse(reply.message).dump(), reply.message) << "compact, keys in order";
        return json::parse(reply.message);
    }

    static std::string LibraryFile(const std::string& name) {
        // A missing file yields an empty string, which would make the later JSON parse throw.
        std::ifstream file(sim::EffectLibrary::DefaultDirectory() / (name + ".json"));
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    HapticsEmulator emulator;
    Client client;
};

// Bodies in base64 worked out apart from the code under test.
constexpr const char* kRegister = R"({"Body":"NjExNjYwO0ZhbGxvdXQ0IFZS","Method":"register_app","ReqId":"0"})";
// Each constant carries the ReqId the emulator must echo: 0, 1, 2 and 3 in the order the test
// sends them.
constexpr const char* kSeekBodyDamage = R"({"Body":"NjExNjYwO0JvZHlEYW1hZ2U=","Method":"seek_by_uuid","ReqId":"1"})";
constexpr const char* kSeekUnknown = R"({"Body":"NjExNjYwO05vU3VjaEVmZmVjdA==","Method":"seek_by_uuid","ReqId":"2"})";
constexpr const char* kPlayHeartBeat = R"({"Body":"NjExNjYwO0hlYXJ0QmVhdA==","Method":"play_effect_by_uuid","ReqId":"3"})";

TEST_F(Emulator, RegistersLooksUpAndPlaysInTheReplyEnvelope) {
    EXPECT_EQ(Ask(kRegister), json({{"Method", "register_app"}, {"ReqId", "0"}, {"Result", "ok"}}));
    EXPECT_THAT(emulator.Registrations(), ElementsAre("611660;Fallout4 VR"));

    const json seek = Ask(kSeekBodyDamage);
    EXPECT_EQ(seek.at("Method"), "seek_by_uuid");
    EXPECT_EQ(seek.at("ReqId"), "1");
    const std::optional<std::string> description = sim::DecodeBase64(seek.at("Result").get<std::string>());
    ASSERT_TRUE(description);
    // Compared as parsed JSON, so spacing and key order in the library file don't matter, only
    // content.
    EXPECT_EQ(json::parse(*description), json::parse(LibraryFile("BodyDamage")));
    EXPECT_EQ(json::parse(*description).at("keep"), "False") << "the read form: flags as text";

    // An unknown effect is still answered, but with an empty Result rather than an error.
    EXPECT_EQ(Ask(kSeekUnknown).at("Result"), "") << "an unknown name is answered with no description";
    EXPECT_THAT(emulator.Lookups(), ElementsAre("BodyDamage", "NoSuchEffect"));

    EXPECT_EQ(Ask(kPlayHeartBeat), json({{"Method", "play_effect_by_uuid"}, {"ReqId", "3"}, {"Result", "played"}}));
    const std::string content =
        R"({"keep":false,"name":"BodyDamage","trackList":[{"action_type":0,"end_intensity":30,"end_time":260,"index":[6,5,110],)"
        R"("intensity_mode":1,"interval":0,"once":true,"start_intensity":90,"start_time":0,"stopName":""},{"action_type":1,)"
        R"("end_intensity":20,"end_time":150,"index":[0,100],"intensity_mode":1,"interval":0,"once":true,"start_intensity":80,)"
        R"("start_time":0,"stopName":""}],"uuid":"BodyDamage"})";
    // Built with EncodeBase64 and dump(), so the envelope has compact sorted keys as the service
    // expects.
    const std::string playByContent =
        json{{"Body", sim::EncodeBase64(content)}, {"Method", "play_effect_by_content"}, {"ReqId", "4"}}.dump();
    EXPECT_EQ(Ask(playByContent).at("Result"), "played");

    // Plays are recorded apart from the replies, so the test waits for both before reading them.
    ASSERT_TRUE(emulator.WaitForPlays(2));
    const auto plays = emulator.Plays();
    EXPECT_EQ(plays[0].method, "play_effect_by_uuid");
    EXPECT_EQ(plays[0].name, "HeartBeat");
    EXPECT_THAT(plays[0].motors, ElementsAre(5, 6));
    EXPECT_EQ(plays[1].method, "play_effect_by_content");
    EXPECT_EQ(plays[1].name, "BodyDamage");
    // The motors are the indices of both tracks merged and sorted: {6,5,110} and {0,100} give 0,
    // 5, 6, 100, 110.
    EXPECT_THAT(plays[1].motors, ElementsAre(0, 5, 6, 100, 110));
    EXPECT_EQ(plays[1].description, content);
    // Five requests reached the emulator: the register, two seeks, a play by name and a play by
    // content.
    EXPECT_EQ(emulator.Requests().size(), 5u);
    EXPECT_TRUE(emulator.Faults().empty()) << testing::PrintToString(emulator.Faults());
}

TEST_F(Emulator, FaultyRequestsAreRecordedAndAnsweredWithAnErrorWhenTheyHaveAMethod) {
    Ask(kRegister);
    // Unpadded base64, the URL alphabet, and an envelope out of key order.
    EXPECT_THAT(Ask(R"({"Body":"NjExNjYwO0hlYXJ0QmVhdA","Method":"play_effect_by_uuid","ReqId":"1"})").at("Result").get<std::string>(),
                testing::StartsWith("error: "));
    // Fields out of key order are still answered with the matching ReqId, yet counted among the
    // faults below.
    EXPECT_EQ(Ask(R"({"Method":"seek_by_uuid","Body":"NjExNjYwO0JvZHlEYW1hZ2U=","ReqId":"2"})").at("ReqId"), "2")
        << "still served";
    EXPECT_THAT(Ask(json{{"Body", sim::EncodeBase64(R"({"keep":"False","name":"x","uuid":"x","tracks":[]})")},
                         {"Method", "play_effect_by_content"},
                         {"ReqId", "3"}}
                        .dump())
                    .at("Result")
                    .get<std::string>(),
                testing::StartsWith("error: ")) << "the read form is not what a client plays";
    // A body with another application id plays and is answered normally, but is noted as a fault.
    EXPECT_EQ(Ask(R"({"Body":"OTk5O0hlYXJ0QmVhdA==","Method":"play_effect_by_uuid","ReqId":"4"})").at("Result"), "played")
        << "another application id is served, and noted";
    // The four faults are the unpadded body, the out-of-order envelope, the read-form content and
    // the other application id; only the last of them played.
    EXPECT_EQ(emulator.Faults().size(), 4u) << testing::PrintToString(emulator.Faults());
    EXPECT_EQ(emulator.Plays().size(), 1u);

    // Handle takes a raw request without the socket; an empty result means no reply is sent.
    EXPECT_TRUE(emulator.Handle("not json").empty());
    EXPECT_TRUE(emulator.Handle(R"({"Body":"","ReqId":"5"})").empty()) << "without a method there is nothing to answer";
    // Both unanswerable requests still count as faults, bringing the total from 4 to 6.
    EXPECT_EQ(emulator.Faults().size(), 6u);
}

TEST_F(Emulator, ADescriptionSetByTheTestIsHandedOutVerbatim) {
    // A description set by the test replaces the library's entry and is not checked as JSON.
    emulator.SetDescription("BodyDamage", "not even JSON");
    Ask(kRegister);
    EXPECT_EQ(sim::DecodeBase64(Ask(kSeekBodyDamage).at("Result").get<std::string>()), "not even JSON");
}

TEST(EmulatorBase64, TakesOnlyPaddedStandardBase64) {
    EXPECT_EQ(sim::EncodeBase64("611660;Fallout4 VR"), "NjExNjYwO0ZhbGxvdXQ0IFZS");
    // These two bytes encode to the two characters that only the standard alphabet uses, plus one
    // pad.
    EXPECT_EQ(sim::EncodeBase64(std::string("\xfb\xff", 2)), "+/8=");
    EXPECT_EQ(sim::DecodeBase64("+/8="), std::string("\xfb\xff", 2));
    // Empty input decodes to an empty string rather than failing.
    EXPECT_EQ(sim::DecodeBase64(""), "");
    // Rejected forms: URL alphabet, missing padding, nonzero unused bits in the last character, a
    // trailing newline, padding before data, too much padding, and a line break inside.
    for (const char* bad : {"-_8=", "+/8", "+/9=", "+/8=\n", "+/=8", "a===", "Zm9v\nYmFy"}) {
        EXPECT_EQ(sim::DecodeBase64(bad), std::nullopt) << bad;
    }
}

}  // namespace
