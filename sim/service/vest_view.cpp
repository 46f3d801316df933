/*
 * Turns plays into text pictures of the vest. RenderVest fills a front and a back grid with the
 * idle mark, marks each motor of every track that is not a stop, and collects ids that are not
 * vest motors for a closing line. RenderPlay first turns a play's description into tracks: a play
 * by content is read as the write form, any other play has its description parsed as JSON and read
 * as the check form. When that reading fails, the play's own motors are drawn as shaken.
 * VestLegend explains the marks that RenderVest writes.
 */
#include "sim/service/vest_view.h"

#include <array>
#include <set>
#include <sstream>

namespace sim {
namespace {

constexpr const char* kRowLabelBlank = "       ";
constexpr const char* kGap = "    ";
constexpr const char* kOffVest = "off the vest:";

struct MarkMeaning {
    char mark;
    const char* meaning;
};

constexpr MarkMeaning kLegend[] = {
    {kShake, "a motor a shake track drives"},
    {kElectrical, "a motor an electrical track drives"},
    {kShakeAndElectrical, "a motor both a shake and an electrical track drive"},
    {kIdle, "a motor nothing drives"},
};

// A fresh Side is all idle, so a motor is marked only if some track names it.
struct Side {
    std::array<std::array<char, kColumns>, kRows> marks{};
    Side() {
        for (auto& row : marks) row.fill(kIdle);
    }
};

// Combines drives on one cell: an idle cell or one with the same mark takes the track's mark, and
// any other cell becomes the combined mark. For example, a shake and then an electrical track on
// one motor gives '@', and a third track of either kind leaves it '@'.
void Mark(char& cell, Action action) {
    const char mark = action == Action::Electrical ? kElectrical : kShake;
    if (cell == kIdle || cell == mark) {
        cell = mark;
    } else {
        cell = kShakeAndElectrical;
    }
}

// Column 0 is the wearer's left on both sides, and front column 0 and back column 0 are
// neighbours round the body (turning an effect moves motors from one to the other). Seen
// from in front, the wearer's left is on the right of the picture; seen from behind, on
// its left.
void WriteRow(std::ostringstream& out, const std::array<char, kColumns>& cells, bool seenFromBehind) {
    for (int c = 0; c < kColumns; ++c) {
        if (c > 0) out << ' ';
        // With four columns, the front row prints cells 3, 2, 1, 0 and the back row prints 0, 1,
        // 2, 3, which matches the column labels in the header.
        out << cells[static_cast<std::size_t>(seenFromBehind ? c : kColumns - 1 - c)];
    }
}

std::string DisplayName(const std::string& name) { return name.empty() ? "(no name)" : name; }

}  // namespace

std::string RenderVest(const std::vector<TrackDrive>& tracks) {
    Side front, back;
    // A set keeps each off-vest id once and in ascending order, however many tracks name it.
    std::set<int> offVest;
    for (const TrackDrive& track : tracks) {
        // Stop tracks mark nothing, so their motors stay idle in the picture.
        if (track.action == Action::Stop) continue;
        for (int id : track.motors) {
            if (!IsVestMotor(id)) {
                offVest.insert(id);
                continue;
            }
            Side& side = id >= kBackOffset ? back : front;
            // Back ids are folded onto the same zero-based positions as front ids. With four
            // columns, onSide 6 lands in row 1, column 2.
            const int onSide = id % kBackOffset;
            Mark(side.marks[static_cast<std::size_t>(onSide / kColumns)][static_cast<std::size_t>(onSide % kColumns)],
                 track.action);
        }
    }

    std::ostringstream out;
    out << kRowLabelBlank << "front  " << kGap << "back\n";
    out << kRowLabelBlank << "3 2 1 0" << kGap << "0 1 2 3\n";
    for (std::size_t r = 0; r < static_cast<std::size_t>(kRows); ++r) {
        // "row " plus a single digit plus two spaces is seven characters, the width of
        // kRowLabelBlank, so the rows line up under the header.
        out << "row " << r << "  ";
        WriteRow(out, front.marks[r], false);
        out << kGap;
        WriteRow(out, back.marks[r], true);
        out << '\n';
    }
    if (!offVest.empty()) {
        out << kOffVest;
        for (int id : offVest) out << ' ' << id;
        out << '\n';
    }
    return out.str();
}

std::string VestLegend() {
    std::ostringstream out;
    out << "The vest: the front grid as seen from in front of the wearer, the back grid as seen from\n"
           "behind, five rows of four motors each, column 0 at the wearer's left on both.\n";
    for (const MarkMeaning& entry : kLegend) out << "  " << entry.mark << "  " << entry.meaning << '\n';
    out << "Motors a play names that are not on the vest follow \"" << kOffVest << "\".\n";
    return out.str();
}

std::string RenderPlay(const Play& play) {
    // Any method other than play by content takes the by-name path.
    if (play.method != kPlayByContent) {
        // The vest plays the library's own description of the name, when it has one.
        if (play.description.empty()) return DisplayName(play.name) + " (by name, not in the library)\n";
        std::vector<TrackDrive> tracks;
        try {
            tracks = CheckReadForm(nlohmann::json::parse(play.description));
        } catch (const std::exception&) {
            tracks = {TrackDrive{Action::Shake, play.motors}};
        }
        return DisplayName(play.name) + " (by name)\n" + RenderVest(tracks);
    }
    std::vector<TrackDrive> tracks;
    try {
        tracks = ReadWriteForm(play.description).tracks;
    } catch (const FormError&) {
        tracks = {TrackDrive{Action::Shake, play.motors}};
    }
    return DisplayName(play.name) + " (by content)\n" + RenderVest(tracks);
}

}  // namespace sim
