// The pictures of the vest that the emulated service draws for every play.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "sim/service/play.h"
#include "sim/service/vest_view.h"

namespace {

// One picture case: its name, the tracks (an action and the motor indexes it drives), and the
// exact text expected.
struct VestCase {
    const char* name;
    std::vector<sim::TrackDrive> tracks;
    const char* picture;
};

// Makes gtest print the case by its name rather than as raw bytes.
void PrintTo(const VestCase& c, std::ostream* out) { *out << c.name; }

class VestView : public testing::TestWithParam<VestCase> {};

TEST_P(VestView, MarksTheDrivenMotorsOnFrontAndBack) {
    EXPECT_EQ(sim::RenderVest(GetParam().tracks), GetParam().picture);
}

// From these cases: indexes 0 to 19 are the front, 100 to 119 the back, four to a row, so the row
// is index / 4 and the column is index % 4. The front prints columns 3 to 0 and the back 0 to 3.
// For example, 5 is front row 1, column 1, the third mark of its row; 110 is back row 2, column 2.
// In the last case, 10 is driven by both a shake and an electrical track and shows @. Stop on 19
// marks nothing. 20, -1 and 120 are off the vest and are listed in ascending order, not the order
// given.
INSTANTIATE_TEST_SUITE_P(
    Motors, VestView,
    testing::Values(
        VestCase{"Nothing", {},
                 "       front      back\n"
                 "       3 2 1 0    0 1 2 3\n"
                 "row 0  . . . .    . . . .\n"
                 "row 1  . . . .    . . . .\n"
                 "row 2  . . . .    . . . .\n"
                 "row 3  . . . .    . . . .\n"
                 "row 4  . . . .    . . . .\n"},
        VestCase{"Corners",
                 {{sim::Action::Shake, {0, 3, 16, 19, 100, 103, 116, 119}}},
                 "       front      back\n"
                 "       3 2 1 0    0 1 2 3\n"
                 "row 0  # . . #    # . . #\n"
                 "row 1  . . . .    . . . .\n"
                 "row 2  . . . .    . . . .\n"
                 "row 3  . . . .    . . . .\n"
                 "row 4  # . . #    # . . #\n"},
        VestCase{"BackIsSeenFromBehind",
                 {{sim::Action::Shake, {5, 101, 110}}},
                 "       front      back\n"
                 "       3 2 1 0    0 1 2 3\n"
                 "row 0  . . . .    . # . .\n"
                 "row 1  . . # .    . . . .\n"
                 "row 2  . . . .    . . # .\n"
                 "row 3  . . . .    . . . .\n"
                 "row 4  . . . .    . . . .\n"},
        VestCase{"ElectricalAndBothAndStopAndOffTheVest",
                 {{sim::Action::Shake, {9, 10}}, {sim::Action::Electrical, {0, 10, 100}}, {sim::Action::Stop, {19}},
                  {sim::Action::Shake, {20, -1, 120}}},
                 "       front      back\n"
                 "       3 2 1 0    0 1 2 3\n"
                 "row 0  . . . ~    ~ . . .\n"
                 "row 1  . . . .    . . . .\n"
                 "row 2  . @ # .    . . . .\n"
                 "row 3  . . . .    . . . .\n"
                 "row 4  . . . .    . . . .\n"
                 "off the vest: -1 20 120\n"}),
    [](const testing::TestParamInfo<VestCase>& param) { return param.param.name; });

// The text must match character for character, including the line breaks.
TEST(VestLegend, ExplainsEveryMarkThePicturesUseAndHowTheGridsAreSeen) {
    EXPECT_EQ(sim::VestLegend(),
              "The vest: the front grid as seen from in front of the wearer, the back grid as seen from\n"
              "behind, five rows of four motors each, column 0 at the wearer's left on both.\n"
              "  #  a motor a shake track drives\n"
              "  ~  a motor an electrical track drives\n"
              "  @  a motor both a shake and an electrical track drive\n"
              "  .  a motor nothing drives\n"
              "Motors a play names that are not on the vest follow \"off the vest:\".\n");
}

// The first line is the play's name and how it was asked for: by name or by content. A name that
// is not in the library gets no grid.
TEST(VestViewOfAPlay, ShowsTheNameAndTheVestOfWhatPlays) {
    // The library text is empty here, which is what makes this play unknown.
    sim::Play unknown{"play_effect_by_uuid", "NotAnEffect", {}, ""};
    EXPECT_EQ(sim::RenderPlay(unknown), "NotAnEffect (by name, not in the library)\n");

    // A library entry writes its values as strings ("True", "Electrical", "Const") and its tracks
    // under "tracks". Its electrical track puts ~ on front 15 (row 3, column 3) and on back 119
    // (row 4, column 3).
    const std::string library =
        R"({"keep":"False","name":"RightDownReload","uuid":"RightDownReload","tracks":[{"once":"True","stop_name":"",)"
        R"("action_type":"Electrical","intensity_mode":"Const","interval":0,"start_time":0,"end_time":90,)"
        R"("start_intensity":50,"end_intensity":50,"index":[15,119]}]})";
    sim::Play byName{"play_effect_by_uuid", "RightDownReload", {15, 119}, library};
    EXPECT_EQ(sim::RenderPlay(byName),
              "RightDownReload (by name)\n"
              "       front      back\n"
              "       3 2 1 0    0 1 2 3\n"
              "row 0  . . . .    . . . .\n"
              "row 1  . . . .    . . . .\n"
              "row 2  . . . .    . . . .\n"
              "row 3  ~ . . .    . . . .\n"
              "row 4  . . . .    . . . ~\n");

    // A content play writes typed values and its tracks under "trackList". Its action_type 0 is
    // drawn as a shake: # on 13 and 14, row 3, columns 1 and 2.
    const std::string content =
        R"({"keep":false,"name":"DefaultDamage","trackList":[{"action_type":0,"end_intensity":80,"end_time":300,"index":[13,14],)"
        R"("intensity_mode":2,"interval":0,"once":true,"start_intensity":30,"start_time":0,"stopName":""}],"uuid":"DefaultDamage"})";
    sim::Play byContent{"play_effect_by_content", "DefaultDamage", {13, 14}, content};
    EXPECT_EQ(sim::RenderPlay(byContent),
              "DefaultDamage (by content)\n"
              "       front      back\n"
              "       3 2 1 0    0 1 2 3\n"
              "row 0  . . . .    . . . .\n"
              "row 1  . . . .    . . . .\n"
              "row 2  . . . .    . . . .\n"
              "row 3  . # # .    . . . .\n"
              "row 4  . . . .    . . . .\n");
}

}  // namespace
