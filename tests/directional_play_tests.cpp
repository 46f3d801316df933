/*
 * Tests directional haptics. SectorNumber turns a hit angle into a sector, and RowShift turns a
 * vertical offset into a shift of motor ids. ReshapeTrack adds that shift and then turns shake
 * motors by sector, points electrical tracks at a side, and leaves other tracks alone. Valid motor
 * ids are 4 * row + column on the front (0–19) and 100 more on the back (100–119). PlayAngleEffect
 * and PlayRandomEffect send a reshaped copy of a cached effect by content to a recording service.
 * They fall back to playing by uuid when the copy cannot be written or the draws cannot be made.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

#include "haptics/connection.h"
#include "haptics/directional_play.h"
#include "haptics/effect_cache.h"
#include "sim/service/base64_text.h"
#include "sim/service/test_service.h"
#include "support/connected_client.h"

namespace {

using namespace F4VR_Quiverna;
using testing::ElementsAre;
using testing::ElementsAreArray;

// 0 and 2^-17 count as no direction (9), while 2^-15 is already sector 8. 22.5 stays in 8, and
// each boundary from 67.5 to 337.5 opens the next sector. Angles outside 0–360 are not wrapped: -1
// and 382.5 give 9, and -45 and 427.5 give 10.
TEST(SectorNumber, FollowsTheEighthsOfTheBodyFromTheFront) {
    struct Case {
        float angle;
        std::int32_t sector;
    };
    const float justAbove22_5 = std::nextafter(22.5f, 100.0f);
    const float justBelow337_5 = std::nextafter(337.5f, 0.0f);
    for (const Case& c : {Case{0.0f, 9}, Case{std::ldexp(1.0f, -17), 9}, Case{std::ldexp(1.0f, -15), 8}, Case{22.5f, 8},
                          Case{justAbove22_5, 1}, Case{45.0f, 1}, Case{67.5f, 2}, Case{90.0f, 2}, Case{112.5f, 3},
                          Case{157.5f, 4}, Case{180.0f, 4}, Case{202.5f, 5}, Case{247.5f, 6}, Case{270.0f, 6},
                          Case{292.5f, 7}, Case{justBelow337_5, 7}, Case{337.5f, 8}, Case{360.0f, 8}, Case{-1.0f, 9},
                          Case{-45.0f, 10}, Case{382.5f, 9}, Case{427.5f, 10}}) {
        EXPECT_EQ(SectorNumber(c.angle), c.sector) << "angle " << c.angle;
    }
}

// NaN, both infinities and huge magnitudes all count as no direction (9).
TEST(SectorNumber, AnAngleWithoutASectorCountsAsNoDirection) {
    for (const float angle : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 1e30f, -1e30f}) {
        EXPECT_EQ(SectorNumber(angle), 9) << "angle " << angle;
    }
}

// An offset above 0.1 subtracts one row of four ids (-4), and any negative offset adds two rows
// (+8). Exactly 0.1, both zeros and NaN give no shift.
TEST(RowShift, MovesUpAboveATenthAndDownBelowZero) {
    struct Case {
        float offset;
        std::int32_t shift;
    };
    for (const Case& c : {Case{0.1f, 0}, Case{0.0f, 0}, Case{-0.0f, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 0},
                          Case{0.101f, -4}, Case{0.5f, -4}, Case{-0.001f, 8}, Case{-0.5f, 8}}) {
        EXPECT_EQ(RowShift(c.offset), c.shift) << "offset " << c.offset;
    }
}

// Builds a one-track Shake effect around ids, then returns its motor list after reshaping.
std::vector<std::int32_t> ShakeAfter(std::vector<std::int32_t> ids, std::int32_t shift, std::int32_t sector) {
    HapticTrack track;
    track.action_type = Shake;
    track.index = std::move(ids);
    ReshapeTrack(track, shift, sector);
    return track.index;
}

// Where each motor goes without a row shift, by side and column: the side, the column
// and the change of row for sectors 1 to 7.
struct Destination {
    bool back;
    int column;
    int rowChange;
};
// F and B build a front or back destination, with no row change unless one is given.
constexpr Destination F(int column, int rowChange = 0) { return {false, column, rowChange}; }
constexpr Destination B(int column, int rowChange = 0) { return {true, column, rowChange}; }

// Indexed by source side, source column and sector - 1. For example, front id 5 (row 1, column 1)
// in sector 2 takes kTurns[0][1][1] = B(0), giving 100 + 4 * 1 + 0 = 104. A row change moves the
// destination one row: front column 2 in sector 7 becomes front column 0 one row lower.
const Destination kTurns[2][4][7] = {
    {
        {B(0), B(1), B(2), B(3), F(2), F(2), F(2)},
        {F(0), B(0), B(1), B(2), B(3), F(3), F(3)},
        {F(1), F(0), B(0), B(1), B(2), B(3), F(0, +1)},
        {F(2), F(1), F(0), B(0), B(1), B(2), B(3)},
    },
    {
        {B(1), B(2), B(3), F(3), F(2), F(1), F(0)},
        {B(2), B(3), F(3), F(2), F(1), F(0), B(3, -1)},
        {B(3), F(3), F(2), F(1), F(0), B(0), B(0)},
        {F(3), F(2), F(1), F(0), B(1), B(1), B(1)},
    },
};

// Checks all 40 motors against the table for sectors 1–7. A destination row outside 0–4 removes
// the motor, and sectors 8 and 9 leave every id where it was.
TEST(ShakeTracks, EveryMotorTurnsToItsPlaceForEverySector) {
    for (const bool back : {false, true}) {
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 4; ++column) {
                const std::int32_t id = (back ? 100 : 0) + 4 * row + column;
                for (std::int32_t sector = 1; sector <= 7; ++sector) {
                    const Destination& to = kTurns[back][column][sector - 1];
                    const int toRow = row + to.rowChange;
                    const std::vector<std::int32_t> expected =
                        toRow < 0 || toRow > 4 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{(to.back ? 100 : 0) + 4 * toRow + to.column};
                    EXPECT_EQ(ShakeAfter({id}, 0, sector), expected) << "id " << id << " sector " << sector;
                }
                for (const std::int32_t sector : {8, 9}) EXPECT_THAT(ShakeAfter({id}, 0, sector), ElementsAre(id));
            }
        }
    }
}

// Row 1 written out as plain ids, a check that does not go through kTurns. For example, id 6 in
// sector 7 goes to 8, which is row 2, column 0.
TEST(ShakeTracks, TheSecondRowAsTheGameWouldShowIt) {
    const std::map<std::int32_t, std::vector<std::int32_t>> row1 = {
        {4, {104, 105, 106, 107, 6, 6, 6}},     {5, {4, 104, 105, 106, 107, 7, 7}},
        {6, {5, 4, 104, 105, 106, 107, 8}},     {7, {6, 5, 4, 104, 105, 106, 107}},
        {104, {105, 106, 107, 7, 6, 5, 4}},     {105, {106, 107, 7, 6, 5, 4, 103}},
        {106, {107, 7, 6, 5, 4, 104, 104}},     {107, {7, 6, 5, 4, 105, 105, 105}},
    };
    for (const auto& [id, destinations] : row1) {
        for (std::int32_t sector = 1; sector <= 7; ++sector) {
            EXPECT_THAT(ShakeAfter({id}, 0, sector), ElementsAre(destinations[sector - 1])) << "id " << id << " sector " << sector;
        }
    }
}

// The shift is added before the turn. Id 9 with shift -4 becomes 5, which then turns to 4 in
// sector 1. Id 3 with shift -4 is off the vest before the turn, yet sectors 1–7 still place it,
// while sectors 8 and 9, which do not turn, drop it.
TEST(ShakeTracks, TheShiftComesFirstAndCanBringMotorsBackOntoTheVest) {
    struct Case {
        std::int32_t id;
        std::int32_t shift;
        std::vector<std::int32_t> bySector;  // sectors 1 to 9; -1: removed
    };
    for (const Case& c : {Case{3, -4, {101, 102, 103, 1, 1, 1, 1, -1, -1}}, Case{2, -4, {102, 103, 0, 0, 0, 0, 0, -1, -1}},
                          Case{1, -4, {103, -1, -1, -1, -1, -1, -1, -1, -1}}, Case{0, -4, {-1, -1, -1, -1, -1, -1, -1, -1, -1}},
                          Case{113, 8, {-1, -1, -1, -1, -1, -1, 119, -1, -1}}, Case{9, -4, {4, 104, 105, 106, 107, 7, 7, 5, 5}},
                          Case{9, 8, {16, 116, 117, 118, 119, 19, 19, 17, 17}}}) {
        for (std::int32_t sector = 1; sector <= 9; ++sector) {
            const std::int32_t expected = c.bySector[sector - 1];
            EXPECT_EQ(ShakeAfter({c.id}, c.shift, sector), expected < 0 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{expected})
                << "id " << c.id << " shift " << c.shift << " sector " << sector;
        }
    }
    // With shift 8, ids 12–19 become 20–27 and are dropped in every sector.
    for (std::int32_t id = 12; id <= 19; ++id) {
        for (std::int32_t sector = 1; sector <= 9; ++sector) EXPECT_TRUE(ShakeAfter({id}, 8, sector).empty()) << id;
    }
}

TEST(ShakeTracks, KeepOrderAndDuplicatesAndDropWhatIsOffTheVest) {
    // Results keep input order and duplicates: in sector 5, both 3 and 103 land on 101.
    EXPECT_THAT(ShakeAfter({3, 103}, 0, 5), ElementsAre(101, 101));
    EXPECT_THAT(ShakeAfter({18, 101, 5}, 0, 7), ElementsAre(7));
    // Ids off the vest (50, -3, 20, 99, 120) are dropped even in sector 9, where valid ids stay.
    EXPECT_THAT(ShakeAfter({50, 5, -3, 20, 99, 120, 5}, 0, 9), ElementsAre(5, 5));
    EXPECT_THAT(ShakeAfter({50, 5}, 0, 8), ElementsAre(5));
    EXPECT_TRUE(ShakeAfter({}, -4, 3).empty());
    const std::int32_t extreme = std::numeric_limits<std::int32_t>::max();
    // The int32 extremes with shift 8 must come out empty.
    EXPECT_TRUE(ShakeAfter({extreme, std::numeric_limits<std::int32_t>::min()}, 8, 3).empty());
}

// Electrical tracks ignore the shift and the motors themselves. In sectors 2 and 3 each index
// becomes 0, and in 6, 7 and 9 each becomes 100, keeping the count. Sectors 1, 4, 5 and 8 give {0,
// 100} even for an empty track.
TEST(ElectricalTracks, PointAtTheFrontTheBackOrBoth) {
    const std::vector<std::int32_t> bothSides = {0, 100};
    const std::vector<std::vector<std::int32_t>> bySector = {
        bothSides, {0, 0, 0}, {0, 0, 0}, bothSides, bothSides, {100, 100, 100}, {100, 100, 100}, bothSides, {100, 100, 100}};
    const std::vector<std::vector<std::int32_t>> emptyBySector = {bothSides, {}, {}, bothSides, bothSides, {}, {}, bothSides, {}};
    for (std::int32_t sector = 1; sector <= 9; ++sector) {
        for (const std::int32_t shift : {0, -4, 8}) {
            HapticTrack track;
            track.action_type = Electrical;
            track.index = {5, 107, 50};
            ReshapeTrack(track, shift, sector);
            EXPECT_EQ(track.index, bySector[sector - 1]) << "sector " << sector;
            track.index.clear();
            ReshapeTrack(track, shift, sector);
            EXPECT_EQ(track.index, emptyBySector[sector - 1]) << "empty, sector " << sector;
        }
    }
}

TEST(OtherTracks, AreLeftAlone) {
    // Stop and unknown action types (7, -1) keep every index, invalid ones included.
    for (const std::int32_t actionType : {static_cast<std::int32_t>(Stop), 7, -1}) {
        HapticTrack track;
        track.action_type = actionType;
        track.index = {50, 3, -2};
        ReshapeTrack(track, -4, 2);
        EXPECT_THAT(track.index, ElementsAre(50, 3, -2));
    }
}

// Only the ranges 0–19 and 100–119 are valid.
TEST(MotorIndex, IsValidOnlyOnTheVest) {
    for (const std::int32_t id : {0, 19, 100, 119}) EXPECT_FALSE(IsInvalidMotorIndex(id)) << id;
    for (const std::int32_t id : {-1, 20, 50, 99, 120, std::numeric_limits<std::int32_t>::min()}) EXPECT_TRUE(IsInvalidMotorIndex(id)) << id;
}

// The plays against a service that records them.
class DirectionalPlay : public testing_support::ClientTest {
protected:
    // Waiting until the service sees the client ensures that later plays have a connection to go
    // out on.
    void SetUp() override {
        ConnectToService();
        ASSERT_NE(g_ws, nullptr);
        ASSERT_TRUE(service.WaitForClient());
    }

    // The description that the last play by content carried.
    json LastPlayedDescription(std::size_t requests) {
        EXPECT_TRUE(service.WaitForReceived(requests));
        const json request = json::parse(service.Received().back());
        EXPECT_EQ(request["Method"], "play_effect_by_content");
        return json::parse(sim::DecodeBase64(request["Body"].get<std::string>()).value_or("null"));
    }

    // Builds a cache entry from JSON text, to be stored with StoreEffect.
    static HapticEffect Cached(const char* text) { return HapticEffect(json::parse(text)); }

    sim::TestService service;
};

// Holds one track of each kind that the reshaping treats differently: shake, electrical and stop.
constexpr const char* kBulletDamage = R"({"keep":"False","name":"Bullet","uuid":"PlayerBulletDamage","tracks":[
  {"once":"False","stop_name":"","action_type":"Shake","intensity_mode":"Fade","interval":10,"start_time":0,"end_time":200,
   "start_intensity":80,"end_intensity":20,"index":[5,6,109]},
  {"once":"True","stop_name":"s","action_type":"Electrical","intensity_mode":"Const","interval":0,"start_time":0,"end_time":100,
   "start_intensity":50,"end_intensity":50,"index":[9]},
  {"once":"False","stop_name":"","action_type":"Stop","intensity_mode":"Const","interval":0,"start_time":0,"end_time":0,
   "start_intensity":0,"end_intensity":0,"index":[50]}]})";

// An angle of 90 gives sector 2, and a vertical offset of 0.2 gives shift -4.
TEST_F(DirectionalPlay, SendsTheTurnedCopyByContentAndLeavesTheCacheAsItWas) {
    StoreEffect(Cached(kBulletDamage));
    PlayAngleEffect("PlayerBulletDamage", 90.0f, 0.2f);  // from the right, high

    const json played = LastPlayedDescription(1);
    ASSERT_EQ(played["trackList"].size(), 3u);
    // Shift -4 then sector 2: 5 -> 1 -> 100, 6 -> 2 -> 0, 109 -> 105 -> 107.
    EXPECT_EQ(played["trackList"][0]["index"], json({100, 0, 107}));
    // The electrical index 9 becomes 0 in sector 2, and the stop track's 50 stays.
    EXPECT_EQ(played["trackList"][1]["index"], json({0}));
    EXPECT_EQ(played["trackList"][2]["index"], json({50}));
    EXPECT_EQ(played["trackList"][0]["stopName"], "");
    EXPECT_EQ(played["uuid"], "PlayerBulletDamage");

    // Reshaping works on a copy, so the cached indices are unchanged after the play.
    EXPECT_THAT(GetEffect("PlayerBulletDamage").tracks[0].index, ElementsAre(5, 6, 109));
    PlayAngleEffect("PlayerBulletDamage", 90.0f, 0.2f);
    ASSERT_TRUE(service.WaitForReceived(2));
    const auto body = [&](std::size_t i) { return json::parse(service.Received()[i])["Body"]; };
    // Repeating the hit must produce identical request bodies, because the reshaping and its
    // serialisation are deterministic.
    EXPECT_EQ(body(0), body(1)) << "the same hit sends the same text";
}

TEST_F(DirectionalPlay, WritesItsEventLineWithTheDirection) {
    PlayAngleEffect("BodyDamage", 135.5f, -0.25f);
    const auto log = Log();
    ASSERT_GE(log.size(), 2u);
    // The event line has a bracketed millisecond timestamp, a tab, then the name, angle and
    // vertical offset, the last two to six decimals.
    EXPECT_TRUE(std::regex_match(log[1], std::regex(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\]\tevent :BodyDamage , angle :135\.500000 , vertial :-0\.250000)")))
        << log[1];
}

TEST_F(DirectionalPlay, AnEffectNotYetDescribedIsSentEmptyAndStaysCached) {
    PlayAngleEffect("NotLookedUpYet", 10.0f, 0.0f);
    // An uncached name is sent with an empty description and is then added to the cache.
    EXPECT_EQ(LastPlayedDescription(1), json::parse(R"({"keep":false,"name":"","uuid":""})"));
    EXPECT_THAT(CachedEffectNames(), ElementsAre("NotLookedUpYet"));
}

TEST_F(DirectionalPlay, FallsBackToPlayingByNameWhenTheCopyCannotBeWritten) {
    HapticEffect broken = Cached(kBulletDamage);
    // Invalid UTF-8 in the name makes writing the copy fail.
    broken.name = "\xff\xfe not text";  // the JSON writer refuses what is not UTF-8
    StoreEffect(broken);
    PlayAngleEffect("PlayerBulletDamage", 45.0f, 0.0f);

    ASSERT_TRUE(service.WaitForReceived(1));
    const json request = json::parse(service.Received()[0]);
    EXPECT_EQ(request["Method"], "play_effect_by_uuid");
    // The fallback is play_effect_by_uuid, whose body is a number and the effect name joined by a
    // semicolon, and exactly one request line is logged.
    EXPECT_EQ(sim::DecodeBase64(request["Body"].get<std::string>()), "611660;PlayerBulletDamage");
    EXPECT_EQ(LogCount("request"), 1);
}

TEST_F(DirectionalPlay, RandomPlaysDrawTheSameMotorsEveryTime) {
    StoreEffect(Cached(R"({"keep":"False","name":"r","uuid":"Random","tracks":[
      {"once":"False","stop_name":"","action_type":"Shake","intensity_mode":"Const","interval":0,"start_time":0,"end_time":1,
       "start_intensity":1,"end_intensity":1,"index":[]}]})"));
    const std::vector<std::vector<std::int32_t>> groups = {{0, 1, 2, 3}, {100, 101, 102, 103}};
    // Counts {2, 1} draw two distinct front motors and one back motor into the track. Both plays
    // must draw the same motors.
    PlayRandomEffect("Random", groups, {2, 1});
    PlayRandomEffect("Random", groups, {2, 1});
    const json first = LastPlayedDescription(2);
    EXPECT_EQ(json::parse(sim::DecodeBase64(json::parse(service.Received()[0])["Body"].get<std::string>()).value()), first);
    const auto motors = first["trackList"][0]["index"].get<std::vector<int>>();
    ASSERT_EQ(motors.size(), 3u);
    EXPECT_LT(motors[0], 4);
    EXPECT_LT(motors[1], 4);
    EXPECT_NE(motors[0], motors[1]);
    EXPECT_GE(motors[2], 100);
}

TEST_F(DirectionalPlay, ARandomPlayThatRunsOutOfMotorsPlaysByNameInsteadOfHanging) {
    StoreEffect(Cached(R"({"keep":"False","name":"r","uuid":"Random","tracks":[
      {"once":"False","stop_name":"","action_type":"Shake","intensity_mode":"Const","interval":0,"start_time":0,"end_time":1,
       "start_intensity":1,"end_intensity":1,"index":[]}]})"));
    // Neither request can be met with distinct motors, so each play must fall back to
    // play_effect_by_uuid instead of drawing forever.
    PlayRandomEffect("Random", {{0, 1}}, {3});  // three draws from two motors
    PlayRandomEffect("Random", {{}}, {1});      // a draw from nothing
    ASSERT_TRUE(service.WaitForReceived(2));
    for (const std::string& text : service.Received()) EXPECT_EQ(json::parse(text)["Method"], "play_effect_by_uuid");
}

}  // namespace
