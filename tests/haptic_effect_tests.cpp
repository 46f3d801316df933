/*
 * Tests how HapticEffect and HapticTrack read a description with snake_case keys and how they
 * write the compact form. ReadFormTrack and ReadFormEffect build one complete, valid description.
 * Each test copies it, changes one or two keys, constructs an effect or track, and then checks
 * either the fields or the exception that comes out. ExpectJsonError tells the nlohmann exception
 * class and its id apart. A failure test therefore also shows the order in which the reader
 * reaches keys. The write tests compare exact dump() text and show that the written form is not
 * the read form.
 */
#include "haptics/haptic_effect.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace F4VR_Quiverna {
namespace {

using namespace nlohmann::literals;

// Each number field gets a distinct value, so a field read into the wrong member shows up. The
// motor list holds a value above 100 to show that it is not range-checked.
json ReadFormTrack() {
    return R"({
        "once": "True", "stop_name": "halt", "action_type": "Electrical", "intensity_mode": "Fade",
        "interval": 10, "start_time": 20, "end_time": 30, "start_intensity": 40, "end_intensity": 50,
        "index": [0, 5, 104]
    })"_json;
}

// "unlisted" is a key that the reader never asks for; the nesting test replaces its value.
json ReadFormEffect() {
    json effect = R"({"keep": "True", "name": "Hit", "uuid": "BodyDamage", "unlisted": 1})"_json;
    effect["tracks"] = json::array({ReadFormTrack(), ReadFormTrack()});
    // The two tracks differ only in action_type, so the test can see that track order is kept.
    effect["tracks"][1]["action_type"] = "Stop";
    return effect;
}

// Every key of a read-form object, and of its tracks, with its first letter in upper case.
json Capitalised(const json& value) {
    // Arrays are walked so that the keys of every track inside "tracks" are capitalised too.
    if (value.is_array()) {
        json result = json::array();
        for (const json& element : value) result.push_back(Capitalised(element));
        return result;
    }
    // Scalars come back unchanged, so values such as "True" or "Fade" are not altered.
    if (!value.is_object()) return value;
    json result = json::object();
    for (const auto& [key, member] : value.items()) {
        std::string upper = key;
        // Only the first character changes, so "stop_name" becomes "Stop_name" and not "StopName".
        // The cast to unsigned char keeps std::toupper defined for bytes above 127.
        upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
        result[upper] = Capitalised(member);
    }
    return result;
}

enum class JsonError { OutOfRange, Type };

// An exception class that matches neither catch passes out of this helper and fails the test. The
// nlohmann ids used below are 302 for a value of the wrong type, 304 for at() on a value that is
// not an object, and 403 for a key that is not found.
void ExpectJsonError(const std::function<void()>& read, JsonError expected, int id) {
    try {
        read();
        ADD_FAILURE() << "read without an error";
    } catch (const json::out_of_range& error) {
        EXPECT_EQ(expected, JsonError::OutOfRange) << error.what();
        EXPECT_EQ(error.id, id) << error.what();
    } catch (const json::type_error& error) {
        EXPECT_EQ(expected, JsonError::Type) << error.what();
        EXPECT_EQ(error.id, id) << error.what();
    }
}

TEST(HapticEffectRead, ReadsEveryFieldOfAFullDescription) {
    const HapticEffect effect(ReadFormEffect());
    EXPECT_TRUE(effect.keep);
    EXPECT_EQ(effect.name, "Hit");
    EXPECT_EQ(effect.uuid, "BodyDamage");
    ASSERT_EQ(effect.tracks.size(), 2u);
    const HapticTrack& track = effect.tracks[0];
    EXPECT_EQ(track.action_type, Electrical);
    EXPECT_EQ(track.intensity_mode, Fade);
    EXPECT_TRUE(track.once);
    EXPECT_EQ(track.stop_name, "halt");
    EXPECT_EQ(track.interval, 10);
    EXPECT_EQ(track.start_time, 20);
    EXPECT_EQ(track.end_time, 30);
    EXPECT_EQ(track.start_intensity, 40);
    EXPECT_EQ(track.end_intensity, 50);
    EXPECT_EQ(track.index, (std::vector<std::int32_t>{0, 5, 104}));
    EXPECT_EQ(effect.tracks[1].action_type, Stop);
}

// A fully capitalised description must give the same written form as the lower-case one. When both
// spellings exist, the exact key wins. ResolveJsonKey returns the exact key if it is present and
// otherwise the capitalised key, even for a value that is not an object. For example, "missing"
// resolves to "Missing".
TEST(HapticEffectRead, TakesKeysWithACapitalFirstLetterButPrefersTheExactOne) {
    const json lower = ReadFormEffect();
    const HapticEffect capitalised(Capitalised(lower));
    EXPECT_EQ(capitalised.ToJson(), HapticEffect(lower).ToJson());

    json both = lower;
    // "name" stays in place, so this value must be ignored.
    both["Name"] = "shadowed";
    both["tracks"][0]["Interval"] = 99;
    const HapticEffect preferred(both);
    EXPECT_EQ(preferred.name, "Hit");
    EXPECT_EQ(preferred.tracks[0].interval, 10);

    EXPECT_EQ(ResolveJsonKey(lower, "name"), "name");
    EXPECT_EQ(ResolveJsonKey(lower, "missing"), "Missing");
    EXPECT_EQ(ResolveJsonKey(json("not an object"), "name"), "Name");
}

// The effect still reads when an unread member is nested a million arrays deep.
TEST(HapticEffectRead, IgnoresADeeplyNestedUnlistedMember) {
    constexpr std::size_t kDepth = 1'000'000;
    json description = ReadFormEffect();
    description["unlisted"] = json::parse(std::string(kDepth, '[') + std::string(kDepth, ']'));
    EXPECT_EQ(HapticEffect(description).uuid, "BodyDamage");
}

// A flag is true only for the exact text "True". A trailing space, another case or an empty string
// all give false. A JSON boolean throws instead (see the fault cases).
TEST(HapticEffectRead, SetsFlagsOnlyForTheExactTextTrue) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"True", true}, {"true", false}, {"TRUE", false}, {"True ", false}, {" True", false}, {"", false},
    };
    for (const auto& [text, expected] : cases) {
        json description = ReadFormEffect();
        description["keep"] = text;
        description["tracks"][0]["once"] = text;
        const HapticEffect effect(description);
        EXPECT_EQ(effect.keep, expected) << '"' << text << '"';
        EXPECT_EQ(effect.tracks[0].once, expected) << '"' << text << '"';
    }
}

// Names match only whole and with the same case. Any other text falls back to Shake for actions
// and to Const for modes. For example, "FadeIn" is not a prefix match for FadeInAndOut.
TEST(HapticEffectRead, ParsesEnumerationNamesWholeAndCaseSensitively) {
    const std::vector<std::pair<std::string, ActionType>> actions = {
        {"Shake", Shake}, {"Electrical", Electrical}, {"Stop", Stop},
        {"electrical", Shake}, {"STOP", Shake}, {"Stop ", Shake}, {"Electric", Shake}, {"", Shake},
    };
    for (const auto& [text, expected] : actions) EXPECT_EQ(ParseActionType(text), expected) << text;

    const std::vector<std::pair<std::string, IntensityMode>> modes = {
        {"Const", Const}, {"Fade", Fade}, {"FadeInAndOut", FadeInAndOut},
        {"fade", Const}, {"FadeIn", Const}, {"FadeInAndOutX", Const}, {"", Const},
    };
    for (const auto& [text, expected] : modes) EXPECT_EQ(ParseIntensityMode(text), expected) << text;
}

// Each value is tried both as the interval and as the single motor, so both paths convert the same
// way. Fractions truncate toward zero: 12.9 gives 12 and -12.9 gives -12. Booleans give 1 and 0.
// Values past the int32 range, including infinity, clamp to the nearest limit: 2147483648 gives
// 2147483647.
TEST(HapticEffectRead, ConvertsNumbersToThirtyTwoBits) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    const std::vector<std::pair<json, std::int32_t>> cases = {
        {12, 12}, {-12, -12}, {12.9, 12}, {-12.9, -12}, {true, 1}, {false, 0},
        {kMax, kMax}, {kMin, kMin},
        // Out of range: clamped to the nearest 32-bit value.
        {2147483648u, kMax}, {-2147483649LL, kMin}, {std::numeric_limits<std::uint64_t>::max(), kMax},
        {1e300, kMax}, {-1e300, kMin}, {std::numeric_limits<double>::infinity(), kMax},
    };
    for (const auto& [number, expected] : cases) {
        json track = ReadFormTrack();
        track["interval"] = number;
        track["index"] = json::array({number});
        const HapticTrack read(track);
        EXPECT_EQ(read.interval, expected) << number.dump();
        EXPECT_EQ(read.index, std::vector<std::int32_t>{expected}) << number.dump();
    }
}

// The motor list is neither sorted, deduplicated nor bounded. Repeats, -1 and 2147483647 survive
// both the read and ToJson. 1.7 becomes 1 by the same truncation as above.
TEST(HapticEffectRead, KeepsMotorListsAsGiven) {
    const std::vector<std::pair<json, std::vector<std::int32_t>>> cases = {
        {json::array(), {}},
        {{3, 3, 1, 3}, {3, 3, 1, 3}},
        {{1.7, -1, 20, 99, 120, 2147483647}, {1, -1, 20, 99, 120, 2147483647}},
    };
    for (const auto& [motors, expected] : cases) {
        json track = ReadFormTrack();
        track["index"] = motors;
        const HapticTrack read(track);
        EXPECT_EQ(read.index, expected) << motors.dump();
        EXPECT_EQ(read.ToJson()["index"], json(expected)) << motors.dump();
    }
}

// "what" labels the case through SCOPED_TRACE, and "spoil" edits a fresh valid description in
// place.
struct FaultCase {
    const char* what;
    std::function<void(json&)> spoil;
    JsonError error;
    int id;
};

// A key spelled differently is treated as missing: "KEEP" is neither "keep" nor the fallback
// "Keep", and "stopName" is not "stop_name", so both give 403. A "tracks" value that is an object
// gives 302, while a track or a whole description that is not an object gives 304. The last four
// cases pair two faults, which fixes the order of reading as keep before name and uuid, once
// before end_intensity, and interval before index.
TEST(HapticEffectRead, FailsAFaultyDescriptionAtItsFirstFaultyKey) {
    const std::vector<FaultCase> cases = {
        {"no keep", [](json& d) { d.erase("keep"); }, JsonError::OutOfRange, 403},
        {"keep in capitals", [](json& d) { d["KEEP"] = d["keep"]; d.erase("keep"); }, JsonError::OutOfRange, 403},
        {"keep boolean", [](json& d) { d["keep"] = true; }, JsonError::Type, 302},
        {"name number", [](json& d) { d["name"] = 1; }, JsonError::Type, 302},
        {"uuid null", [](json& d) { d["uuid"] = nullptr; }, JsonError::Type, 302},
        {"no tracks", [](json& d) { d.erase("tracks"); }, JsonError::OutOfRange, 403},
        {"tracks object", [](json& d) { d["tracks"] = d["tracks"][0]; }, JsonError::Type, 302},
        {"track string", [](json& d) { d["tracks"].push_back("track"); }, JsonError::Type, 304},
        {"track number", [](json& d) { d["tracks"][0] = 7; }, JsonError::Type, 304},
        {"description array", [](json& d) { d = json::array({d}); }, JsonError::Type, 304},
        {"description string", [](json& d) { d = "description"; }, JsonError::Type, 304},
        {"description null", [](json& d) { d = nullptr; }, JsonError::Type, 304},
        {"second track lacks end_intensity", [](json& d) { d["tracks"][1].erase("end_intensity"); },
         JsonError::OutOfRange, 403},
        {"once boolean", [](json& d) { d["tracks"][0]["once"] = true; }, JsonError::Type, 302},
        {"stop_name missing", [](json& d) { d["tracks"][0].erase("stop_name"); }, JsonError::OutOfRange, 403},
        {"stopName instead", [](json& d) { d["tracks"][0]["stopName"] = "halt"; d["tracks"][0].erase("stop_name"); },
         JsonError::OutOfRange, 403},
        {"action_type number", [](json& d) { d["tracks"][0]["action_type"] = 1; }, JsonError::Type, 302},
        {"intensity_mode array", [](json& d) { d["tracks"][0]["intensity_mode"] = json::array(); }, JsonError::Type,
         302},
        {"interval string", [](json& d) { d["tracks"][0]["interval"] = "12"; }, JsonError::Type, 302},
        {"end_time null", [](json& d) { d["tracks"][0]["end_time"] = nullptr; }, JsonError::Type, 302},
        {"index number", [](json& d) { d["tracks"][0]["index"] = 3; }, JsonError::Type, 302},
        {"index string element", [](json& d) { d["tracks"][0]["index"] = {1, "2"}; }, JsonError::Type, 302},
        {"index array element", [](json& d) { d["tracks"][0]["index"] = json::array({1, json::array({2})}); }, JsonError::Type, 302},
        // Reading order: the first key read decides.
        {"keep missing before name wrong", [](json& d) { d.erase("keep"); d["name"] = 1; }, JsonError::OutOfRange,
         403},
        {"keep wrong before uuid missing", [](json& d) { d["keep"] = false; d.erase("uuid"); }, JsonError::Type,
         302},
        {"once wrong before end_intensity missing",
         [](json& d) {
             // "once" becomes a JSON boolean and end_intensity is removed. Because 302 wins,
             // "once" must be read before end_intensity.
             d["tracks"][0]["once"] = false;
             d["tracks"][0].erase("end_intensity");
         },
         JsonError::Type, 302},
        {"interval wrong before index missing",
         [](json& d) {
             d["tracks"][0]["interval"] = "x";
             d["tracks"][0].erase("index");
         },
         JsonError::Type, 302},
    };
    // Every case starts from an unspoiled description, so faults never add up across cases.
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        json description = ReadFormEffect();
        c.spoil(description);
        ExpectJsonError([&] { (void)HapticEffect(description); }, c.error, c.id);
    }
}

// The dump lists keys alphabetically. Tracks go under "trackList", stop_name is written as
// "stopName", flags become JSON booleans and enumerations become integers. The first track shows
// the defaults: zeros, a false once and an empty stopName.
TEST(HapticEffectWrite, WritesTheCompactFormThatTheServicePlays) {
    HapticEffect effect;
    effect.name = "Hit";
    effect.uuid = "BodyDamage";
    effect.keep = true;
    HapticTrack shake;
    shake.index = {-1, 3, 3, 119};
    shake.interval = -5;
    shake.end_intensity = 100;
    HapticTrack other;
    // 7 matches no named action, yet it is written through unchanged as 7.
    other.action_type = 7;
    other.intensity_mode = FadeInAndOut;
    other.once = true;
    other.stop_name = "halt";
    other.start_time = 1;
    other.end_time = 2;
    other.start_intensity = 3;
    effect.tracks = {shake, other};
    EXPECT_EQ(effect.ToJson().dump(),
              R"({"keep":true,"name":"Hit","trackList":[)"
              R"({"action_type":0,"end_intensity":100,"end_time":0,"index":[-1,3,3,119],"intensity_mode":0,)"
              R"("interval":-5,"once":false,"start_intensity":0,"start_time":0,"stopName":""},)"
              R"({"action_type":7,"end_intensity":0,"end_time":2,"index":[],"intensity_mode":2,)"
              R"("interval":0,"once":true,"start_intensity":3,"start_time":1,"stopName":"halt"}],)"
              R"("uuid":"BodyDamage"})");
}

// The key "trackList" is left out entirely, not written as an empty array. This holds for a
// default effect and for one read with an empty "tracks".
TEST(HapticEffectWrite, LeavesOutTheTrackListOfAnEffectWithoutTracks) {
    EXPECT_EQ(HapticEffect().ToJson().dump(), R"({"keep":false,"name":"","uuid":""})");

    json description = ReadFormEffect();
    description["tracks"] = json::array();
    const HapticEffect read(description);
    EXPECT_TRUE(read.tracks.empty());
    EXPECT_FALSE(read.ToJson().contains("trackList"));
}

// The written form fails first on "keep", a boolean where text is expected (302). Once that is
// replaced by "True", it fails on the missing "tracks" key (403), because tracks are written as
// "trackList".
TEST(HapticEffectWrite, DoesNotReadBack) {
    for (const HapticEffect& effect : {HapticEffect(), HapticEffect(ReadFormEffect())}) {
        const json written = effect.ToJson();
        ExpectJsonError([&] { (void)HapticEffect(written); }, JsonError::Type, 302);
        json keepFixed = written;
        keepFixed["keep"] = "True";
        ExpectJsonError([&] { (void)HapticEffect(keepFixed); }, JsonError::OutOfRange, 403);
    }
}

}  // namespace
}  // namespace F4VR_Quiverna
