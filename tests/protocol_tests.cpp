/*
 * Tests the haptics client's wire protocol, driving the client against services run in the same
 * process. Request envelopes are compact JSON with their keys in order. Reply envelopes ignore
 * extra members but reject wrong types. Request ids come from one shared counter, and event stamps
 * are local time with milliseconds. Protocol starts the client against a HapticsEmulator, which
 * answers registration and lookups from its effect library. SilentService uses a bare TestService
 * whose every reply a test writes. Tests then run the client's receive loop by ticks or by
 * PollAndDispatch, and check the requests received, the effect cache and the log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <set>
#include <thread>

#include "haptics/connection.h"
#include "haptics/effect_cache.h"
#include "haptics/event_time.h"
#include "haptics/haptics_client.h"
#include "haptics/protocol.h"
#include "sim/service/base64_text.h"
#include "sim/service/haptics_emulator.h"
#include "support/connected_client.h"

namespace {

using namespace F4VR_Quiverna;
using sim::HapticsEmulator;
using sim::TestService;
using testing::ElementsAre;

TEST(RequestEnvelope, IsCompactWithItsKeysInOrder) {
    const json request = RequestMessage{"play_effect_by_uuid", "NjExNjYwO0JvZHlEYW1hZ2U=", "12"};
    // The members come out as Body, Method, ReqId, whatever order they are given in, with no
    // spaces; the body is already base64 text.
    EXPECT_EQ(request.dump(), R"({"Body":"NjExNjYwO0JvZHlEYW1hZ2U=","Method":"play_effect_by_uuid","ReqId":"12"})");
}

// The senders' text is the library's own, also for values the senders never give.
TEST(RequestEnvelope, TheSendersTextIsWhatTheLibraryWrites) {
    // The cases cover a long body, an empty one, quotes, backslashes and control characters that
    // need escapes, and multi-byte UTF-8 and DEL. For each of them, RequestText must match
    // json::dump byte for byte.
    const std::vector<RequestMessage> requests = {
        {"play_effect_by_content", std::string(4000, 'Q') + "+/+/==", "2147483647"},
        {"register_app", "", "0"},
        {"with \"quotes\" and \\", "line\nfeed\ttab\x01", "7"},
        {"caf\xC3\xA9", "\x7F", "1"},
    };
    for (const RequestMessage& request : requests) {
        SCOPED_TRACE(request.Method);
        EXPECT_EQ(RequestText(request), json(request).dump());
    }
    // Text that is not UTF-8 fails as the library fails on it.
    EXPECT_THROW(RequestText(RequestMessage{"m", "\xFF", "1"}), json::type_error);
}

TEST(ReplyEnvelope, ReadsMethodResultAndAnOptionalId) {
    // Members may come in any order, and unknown ones such as "Other" are ignored.
    const auto withId = json::parse(R"({"ReqId":"3","Result":"r","Method":"m","Other":1})").get<ResponseMessage>();
    EXPECT_EQ(withId.Method, "m");
    EXPECT_EQ(withId.Result, "r");
    EXPECT_EQ(withId.ReqId, "3");
    // A reply without ReqId reads it as an empty string.
    EXPECT_EQ(json::parse(R"({"Result":"r","Method":"m"})").get<ResponseMessage>().ReqId, "");
}

TEST(RequestIds, StartAtZeroAndStayDistinctAcrossThreads) {
    EXPECT_EQ(NextReqId(), "0");
    EXPECT_EQ(NextReqId(), "1");
    constexpr int kThreads = 4;
    constexpr int kIdsEach = 500;
    std::vector<std::vector<std::string>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kIdsEach; ++i) taken[t].push_back(NextReqId());
        });
    }
    for (auto& thread : threads) thread.join();
    std::set<std::string> distinct;
    for (const auto& ids : taken) distinct.insert(ids.begin(), ids.end());
    // 4 × 500 = 2000 distinct strings shows no two threads were handed the same id.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kIdsEach));
    // Two ids before the threads plus 2000 during them make the next one "2002", so no increment
    // was lost.
    EXPECT_EQ(NextReqId(), std::to_string(2 + kThreads * kIdsEach));
}

TEST(EventTimeStamp, IsLocalTimeWithThreeDigitsOfMilliseconds) {
    // Setting TZ to UTC makes local time equal UTC, so the expected strings hold on any machine;
    // setenv and tzset are POSIX.
    setenv("TZ", "UTC", 1);
    tzset();
    struct Case {
        std::int64_t millisecondsSinceEpoch;
        const char* expected;
    };
    // 5 ms and 99 ms show zero padding to three digits, and 59.999 shows the milliseconds are cut,
    // never rounded into the next second.
    for (const Case& c : {Case{0, "1970-01-01 00:00:00.000"}, Case{1781654405005, "2026-06-17 00:00:05.005"},
                          Case{1781654405099, "2026-06-17 00:00:05.099"}, Case{1781654459999, "2026-06-17 00:00:59.999"}}) {
        const std::chrono::system_clock::time_point at{std::chrono::milliseconds(c.millisecondsSinceEpoch)};
        EXPECT_EQ(FormatEventTimeStamp(at), c.expected);
    }
}

// A client connected to the emulated service, started as the plugin starts it.
class Protocol : public testing_support::ClientTest {
protected:
    // InitHapticsClient connects and sends the registration; Start returns once the emulator has
    // received that first request.
    void Start() {
        InitHapticsClient();
        ASSERT_NE(g_ws, nullptr);
        ASSERT_TRUE(emulator.WaitForRequests(1));
    }

    // Runs the receive loop until the service has seen `count` requests in all.
    void ServeUntilRequests(std::size_t count) {
        int ticks = 31;  // the next tick polls and dispatches
        // Fails the test if the receive loop has not brought the request count up to the target
        // within TickUntil's limit.
        ASSERT_TRUE(TickUntil([&] { return emulator.Requests().size() >= count; }, ticks));
    }

    // Has the plugin handle every reply the service has sent so far.
    void HandleReplies() {
        // Flush must succeed first, so that every reply sent is in the socket when PollAndDispatch
        // reads it.
        ASSERT_TRUE(emulator.Service().Flush());
        PollAndDispatch();
    }

    std::vector<std::string> Methods() const {
        std::vector<std::string> methods;
        for (const auto& request : emulator.Requests()) methods.push_back(request.method);
        return methods;
    }

    HapticsEmulator emulator;
};

TEST_F(Protocol, StartingRegistersFirstAndThenLooksUpTheDirectionalEffects) {
    Start();
    // The registration is the first request and takes id "0". Its body is "611660;Fallout4 VR",
    // which reaches the wire base64-encoded inside the envelope.
    const auto registration = emulator.Requests().at(0);
    EXPECT_EQ(registration.method, "register_app");
    EXPECT_EQ(registration.reqId, "0");
    EXPECT_EQ(registration.body, "611660;Fallout4 VR");
    EXPECT_EQ(emulator.Service().Received().at(0), R"({"Body":"NjExNjYwO0ZhbGxvdXQ0IFZS","Method":"register_app","ReqId":"0"})");

    // Only handling the registration reply sets off the lookups of the three effects the client
    // caches at start.
    HandleReplies();
    ASSERT_TRUE(emulator.WaitForLookups(3));
    EXPECT_THAT(emulator.Lookups(), ElementsAre("BodyDamage", "DefaultDamage", "PlayerBulletDamage"));
    const auto log = Log();
    const std::vector<std::string> lookupLines(log.begin() + 3, log.begin() + 7);
    EXPECT_THAT(lookupLines, ElementsAre("SendSeekEffectByUUid", "BodyDamage", "request",
                                         R"({"Body":"NjExNjYwO0JvZHlEYW1hZ2U=","Method":"seek_by_uuid","ReqId":"1"})"));

    // Four requests are the registration and the three seeks; handling their replies fills the
    // cache.
    ServeUntilRequests(4);
    HandleReplies();
    for (const char* name : {"BodyDamage", "DefaultDamage", "PlayerBulletDamage"}) {
        const HapticEffect cached = GetEffect(name);
        EXPECT_EQ(cached.uuid, name);
        // Non-empty tracks show that each entry was replaced by the library's description, not
        // left as the empty one made at start.
        EXPECT_FALSE(cached.tracks.empty()) << name << " came from the service's library";
    }
    EXPECT_TRUE(emulator.Faults().empty());
}

TEST_F(Protocol, StartingASecondTimeDoesNothing) {
    Start();
    // A second start sends no new registration and logs "is connected" only once.
    InitHapticsClient();
    HandleReplies();
    ServeUntilRequests(4);
    EXPECT_THAT(Methods(), ElementsAre("register_app", "seek_by_uuid", "seek_by_uuid", "seek_by_uuid"));
    EXPECT_EQ(LogCount("is connected"), 1);
}

TEST_F(Protocol, ADescriptionIsStoredUnderItsOwnUuidAndALaterOneReplacesIt) {
    Start();
    // The reply to the BodyDamage lookup describes uuid SomethingElse, so the entry is stored
    // under SomethingElse and BodyDamage keeps its empty entry.
    emulator.SetDescription("BodyDamage", R"({"keep":"True","name":"Other","uuid":"SomethingElse","tracks":[]})");
    HandleReplies();
    ServeUntilRequests(4);
    HandleReplies();
    EXPECT_TRUE(GetEffect("BodyDamage").uuid.empty()) << "the entry of the name looked up stays empty";
    EXPECT_TRUE(GetEffect("SomethingElse").keep);

    // An unasked reply without ReqId still replaces the entry; keep is read from the strings
    // "True" and "False".
    emulator.Service().SendText(R"({"Method":"seek_by_uuid","Result":")" +
                                sim::EncodeBase64(R"({"keep":"False","name":"Again","uuid":"SomethingElse","tracks":[]})") + R"("})");
    HandleReplies();
    EXPECT_FALSE(GetEffect("SomethingElse").keep);
    EXPECT_EQ(GetEffect("SomethingElse").name, "Again");
}

TEST_F(Protocol, ANameAskedForBeforeTheRegistrationReplyIsLookedUpToo) {
    Start();
    // Asking for an uncached name gives an empty effect at once and queues its lookup, which goes
    // out with the others after the registration reply.
    EXPECT_TRUE(GetEffect("HeartBeat").tracks.empty());
    HandleReplies();
    ASSERT_TRUE(emulator.WaitForLookups(4));
    EXPECT_THAT(emulator.Lookups(), ElementsAre("BodyDamage", "DefaultDamage", "HeartBeat", "PlayerBulletDamage"));
}

// A client started against a service that answers nothing of its own accord, so that a
// test decides every reply the client sees.
class SilentService : public testing_support::ClientTest {
protected:
    // Waits only until the registration reaches the service; nothing is answered, so the client
    // sends no lookups unless a test replies.
    void SetUp() override {
        InitHapticsClient();
        ASSERT_NE(g_ws, nullptr);
        ASSERT_TRUE(service.WaitForReceived(1));
    }
    void HandleReplies() {
        ASSERT_TRUE(service.Flush());
        PollAndDispatch();
    }

    TestService service;
};

struct BadReply {
    const char* name;
    std::string text;
};

void PrintTo(const BadReply& reply, std::ostream* out) { *out << reply.name; }

// Wraps a description as a seek reply: base64 in Result, and no ReqId.
std::string SeekReplyOf(const std::string& description) {
    return R"({"Method":"seek_by_uuid","Result":")" + sim::EncodeBase64(description) + R"("})";
}

class UnreadableReply : public SilentService, public testing::WithParamInterface<BadReply> {};

TEST_P(UnreadableReply, IsDroppedAndChangesNothing) {
    // Seeds BodyDamage with keep true and name "n", so that any overwrite by a bad reply would
    // show.
    StoreEffect(HapticEffect(json::parse(R"({"keep":"True","name":"n","uuid":"BodyDamage","tracks":[]})")));
    // Each bad text is sent once as a text frame and once as a binary frame, and both must be
    // dropped.
    service.SendText(GetParam().text);
    service.SendBinary(GetParam().text);
    HandleReplies();

    // No bad reply, a malformed registration reply included, sets off the lookups that a good
    // registration reply does.
    EXPECT_FALSE(Logged("SendSeekEffectByUUid"));
    // The cache still holds exactly the three names it starts with.
    EXPECT_THAT(CachedEffectNames(), ElementsAre("BodyDamage", "DefaultDamage", "PlayerBulletDamage"));
    EXPECT_TRUE(GetEffect("BodyDamage").keep);
    EXPECT_EQ(GetEffect("BodyDamage").name, "n");
}

// A valid one-track description that the fault rows and the framing test alter, such as by
// swapping its uuid.
const std::string kValidDescription =
    R"({"keep":"False","name":"x","uuid":"BodyDamage","tracks":[{"once":"False","stop_name":"","action_type":"Shake",)"
    R"("intensity_mode":"Const","interval":1,"start_time":0,"end_time":100,"start_intensity":50,"end_intensity":50,"index":[1]}]})";

// The rows cover envelope syntax, member types, case-sensitive method names, undecodable base64,
// and descriptions or tracks lacking members or with wrong types. The track row cuts the
// 19-character text "end_intensity":50, out of the valid description.
INSTANTIATE_TEST_SUITE_P(
    Faults, UnreadableReply,
    testing::Values(
        BadReply{"NotJson", R"({"Method":"register_app","Result":"ok")"},
        BadReply{"TrailingText", R"({"Method":"register_app","Result":"ok"} {})"},
        BadReply{"Comment", R"({"Method":"register_app",/* no */"Result":"ok"})"},
        BadReply{"TopLevelArray", R"([{"Method":"register_app","Result":"ok"}])"},
        BadReply{"TopLevelString", R"("register_app")"},
        BadReply{"MethodMissing", R"({"Result":"ok"})"},
        BadReply{"MethodNotAString", R"({"Method":1,"Result":"ok"})"},
        BadReply{"ResultMissing", R"({"Method":"register_app"})"},
        BadReply{"ResultNotAString", R"({"Method":"register_app","Result":{"ok":true}})"},
        BadReply{"ReqIdNotAString", R"({"Method":"register_app","Result":"ok","ReqId":7})"},
        BadReply{"MethodInOtherCase", R"({"Method":"Register_App","Result":"ok"})"},
        BadReply{"SeekInOtherCase", "{\"Method\":\"SEEK_BY_UUID\",\"Result\":\"" + sim::EncodeBase64(kValidDescription) + "\"}"},
        BadReply{"SeekResultNotBase64", R"({"Method":"seek_by_uuid","Result":"not base64!"})"},
        BadReply{"SeekResultOfLength4kPlus1", R"({"Method":"seek_by_uuid","Result":"eyJrZX"})"},
        BadReply{"SeekResultNotJson", SeekReplyOf(R"({"keep":)")},
        BadReply{"SeekDescriptionLacksAMember", SeekReplyOf(R"({"keep":"False","name":"x","uuid":"BodyDamage"})")},
        BadReply{"SeekDescriptionWithAWrongType", SeekReplyOf(R"({"keep":true,"name":"x","uuid":"BodyDamage","tracks":[]})")},
        BadReply{"SeekTrackLacksAMember", SeekReplyOf(std::string(kValidDescription).replace(kValidDescription.find(R"("end_intensity":50,)"), 19, ""))}),
    [](const testing::TestParamInfo<BadReply>& param) { return param.param.name; });

TEST_F(SilentService, RepliesArriveWholeHoweverTheyAreFramed) {
    // A description of over 2 MiB: a 2 MiB name, and the one track plus 2000 copies.
    const std::string huge = [] {
        json description = json::parse(kValidDescription);
        description["uuid"] = "Huge";
        description["name"] = std::string(2 * 1024 * 1024, 'n');
        for (int i = 0; i < 2000; ++i) description["tracks"].push_back(description["tracks"][0]);
        return description.dump();
    }();
    ASSERT_GT(huge.size(), 2u * 1024 * 1024);
    service.SendText(SeekReplyOf(huge));
    service.SendFragmented(SeekReplyOf(std::string(kValidDescription).replace(kValidDescription.find("BodyDamage"), 10, "Fragmented")), 7);
    service.SendBinary(SeekReplyOf(std::string(kValidDescription).replace(kValidDescription.find("BodyDamage"), 10, "Binary")));
    std::vector<std::string> burst;
    for (int i = 0; i < 50; ++i) burst.push_back(SeekReplyOf(std::string(kValidDescription).replace(kValidDescription.find("BodyDamage"), 10, "Burst" + std::to_string(i))));
    service.SendBurst(burst);

    // Megabytes do not fit in the sockets' buffers, which a stock kernel keeps small: the
    // service goes on writing while the receive loop reads them in, in parts.
    int ticks = 31;
    // The three starting names, plus Huge, Fragmented and Binary, plus 50 burst names make 56.
    ASSERT_TRUE(TickUntil([] { return CachedEffectNames().size() == 3 + 3 + 50; }, ticks));
    EXPECT_EQ(GetEffect("Huge").tracks.size(), 2001u);
    EXPECT_EQ(GetEffect("Fragmented").tracks.size(), 1u);
    EXPECT_EQ(GetEffect("Binary").tracks.size(), 1u);
}

TEST_F(Protocol, PlayingByNameWritesTheEventLineThenTheRequest) {
    Start();
    // Playing by name sends play_effect_by_uuid with body "611660;HeartBeat".
    PlayEffect("HeartBeat");
    ASSERT_TRUE(emulator.WaitForPlays(1));
    EXPECT_EQ(emulator.Plays()[0].method, "play_effect_by_uuid");
    EXPECT_EQ(emulator.Plays()[0].name, "HeartBeat");
    EXPECT_EQ(emulator.Requests().back().body, "611660;HeartBeat");
    const auto log = Log();
    ASSERT_GE(log.size(), 3u);
    // The third line from the end is the event line: a bracketed stamp, a tab, then "event :" and
    // the name; "request" follows it.
    EXPECT_TRUE(std::regex_match(log[log.size() - 3], std::regex(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\]\tevent :HeartBeat)")))
        << log[log.size() - 3];
    EXPECT_EQ(log[log.size() - 2], "request");
}

TEST_F(Protocol, OutsideTextInNamesIsLoggedAsText) {
    Start();
    // Format specifiers in names reach the log literally, showing the names are not used as format
    // strings.
    PlayEffect("%s%n%d");
    SendSeekEffectByUuid("%n%n");
    const auto log = Log();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return std::regex_search(line, std::regex(R"(\tevent :%s%n%d$)"));
    }));
    EXPECT_TRUE(Logged("%n%n"));
}

TEST_F(Protocol, ThePlayByContentBodyIsTheDescriptionAlone) {
    Start();
    // Playing by content sends the description as the body, without the "611660;" prefix that
    // playing by name adds.
    SendPlayEffectByContent(R"({"keep":false,"name":"","uuid":"Raw"})");
    ASSERT_TRUE(emulator.WaitForPlays(1));
    EXPECT_EQ(emulator.Requests().back().body, R"({"keep":false,"name":"","uuid":"Raw"})");
}

TEST_F(Protocol, ADroppedRequestStillUsesUpItsId) {
    Start();
    // The join returns only because the play on the other thread does not wait for the lock. It
    // drops its request but still takes id 1, so the next play gets "2".
    g_wsMutex.lock();  // held by "another thread": everything is dropped
    std::thread([] { PlayEffect("Dropped"); }).join();
    g_wsMutex.unlock();
    PlayEffect("Sent");
    ASSERT_TRUE(emulator.WaitForPlays(1));
    EXPECT_EQ(emulator.Requests().back().reqId, "2");
    EXPECT_TRUE(std::regex_search(Log().at(Log().size() - 3), std::regex("event :Sent$")));
    // Only the registration and the second play log "request"; the dropped play sends nothing.
    EXPECT_EQ(LogCount("request"), 2) << "registration and the second play";
}

class WithoutService : public testing_support::ClientTest {};

TEST_F(WithoutService, StartingDropsTheRegistrationAndKeepsTheEmptyDescriptions) {
    // With no service g_ws stays null, yet the client counts as initialised and holds the three
    // empty descriptions. The dropped registration took id 0 and the play id 1, so the next id is
    // "2".
    InitHapticsClient();
    EXPECT_EQ(g_ws, nullptr);
    EXPECT_TRUE(g_clientInitialised);
    EXPECT_THAT(CachedEffectNames(), ElementsAre("BodyDamage", "DefaultDamage", "PlayerBulletDamage"));
    PlayEffect("HeartBeat");
    const auto log = Log();
    ASSERT_EQ(log.size(), 1u) << "only the event line";
    EXPECT_TRUE(std::regex_search(log[0], std::regex("\tevent :HeartBeat$")));
    EXPECT_EQ(NextReqId(), "2");
}

TEST_F(WithoutService, RepeatedPlaysWaitBeforeEachAndLogTheirCount) {
    // Three repeats sleep 250 ms before each play. Counts of 0 and -2 neither sleep nor log. Each
    // of the three lines carries the interval and the count.
    PlayEffectRepeated("HeartBeat", 250, 3);
    PlayEffectRepeated("Never", 100, 0);
    PlayEffectRepeated("Never", 100, -2);
    EXPECT_THAT(clock.Sleeps(), ElementsAre(250u, 250u, 250u));
    const auto log = Log();
    ASSERT_EQ(log.size(), 3u);
    for (const auto& line : log) EXPECT_TRUE(std::regex_search(line, std::regex("\tevent :HeartBeat , time :250 , count :3$"))) << line;
}

}  // namespace
