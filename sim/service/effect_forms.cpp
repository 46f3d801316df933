/*
 * Validates the two JSON forms an effect description takes and extracts which action each track
 * performs on which motors. CheckReadForm takes parsed JSON in which flags and action names are
 * strings. ReadWriteForm parses text in which action and mode are integers and flags are booleans.
 * Both demand exactly the listed members and throw FormError naming the first fault found.
 * DrivenMotors then merges the motor ids of all tracks.
 */
#include "sim/service/effect_forms.h"

#include <cstdint>
#include <limits>
#include <set>

namespace sim {
namespace {

using nlohmann::json;

// Every check funnels through here, so validation stops at the first failed condition, carrying
// that message.
void Require(bool condition, const std::string& fault) {
    if (!condition) throw FormError(fault);
}

// Unexpected members are reported before missing ones, and members are checked by name only, not
// by type. For example, {"a":1} checked against {"b"} fails on "a".
void RequireExactMembers(const json& value, const std::set<std::string>& names, const std::string& what) {
    Require(value.is_object(), what + " is not an object");
    for (const auto& [key, member] : value.items()) {
        Require(names.count(key) > 0, what + " has an unexpected member \"" + key + "\"");
    }
    for (const std::string& name : names) {
        Require(value.contains(name), what + " lacks \"" + name + "\"");
    }
}

bool FitsInt(const json& number) {
    // Unsigned values are compared without a signed cast, so values of 2^63 and above cannot wrap
    // to negative and pass.
    if (number.is_number_unsigned()) return number.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    // On the signed path, -2147483649 is rejected and -2147483648 is accepted.
    const auto value = number.get<std::int64_t>();
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// at() throws the library's out_of_range, not FormError, for a missing key. Callers depend on
// RequireExactMembers having confirmed presence first.
const json& Member(const json& value, const std::string& key) { return value.at(key); }

std::string Text(const json& value, const std::string& key, const std::string& what) {
    const json& member = Member(value, key);
    Require(member.is_string(), what + " \"" + key + "\" is not a string");
    return member.get<std::string>();
}

int Integer(const json& value, const std::string& key, const std::string& what) {
    const json& member = Member(value, key);
    Require(member.is_number_integer(), what + " \"" + key + "\" is not an integer");
    Require(FitsInt(member), what + " \"" + key + "\" is out of range");
    return member.get<int>();
}

bool Flag(const json& value, const std::string& key, const std::string& what) {
    const std::string text = Text(value, key, what);
    // In this form, booleans are the strings "True" and "False"; anything else, including "true",
    // is rejected.
    Require(text == "True" || text == "False", what + " \"" + key + "\" is neither \"True\" nor \"False\"");
    return text == "True";
}

std::vector<int> Motors(const json& value, const std::string& what) {
    const json& index = Member(value, "index");
    Require(index.is_array(), what + " \"index\" is not an array");
    std::vector<int> motors;
    for (const json& id : index) {
        // An empty index array is accepted and yields no motors.
        Require(id.is_number_integer() && FitsInt(id), what + " \"index\" holds a value that is not a 32-bit integer");
        motors.push_back(id.get<int>());
    }
    return motors;
}

TrackDrive ReadTrack(const json& track, const std::string& what) {
    RequireExactMembers(track,
                        {"once", "stop_name", "action_type", "intensity_mode", "interval", "start_time", "end_time",
                         "start_intensity", "end_intensity", "index"},
                        what);
    // These reads only validate. Their values are dropped, and only the action and the motors are
    // kept.
    Flag(track, "once", what);
    Text(track, "stop_name", what);
    const std::string action = Text(track, "action_type", what);
    Require(action == "Shake" || action == "Electrical" || action == "Stop", what + " has an unknown action type");
    const std::string mode = Text(track, "intensity_mode", what);
    Require(mode == "Const" || mode == "Fade" || mode == "FadeInAndOut", what + " has an unknown intensity mode");
    for (const char* key : {"interval", "start_time", "end_time", "start_intensity", "end_intensity"}) {
        Integer(track, key, what);
    }
    TrackDrive drive;
    // The check above guarantees one of three names, so Shake is reached only by the string
    // "Shake".
    drive.action = action == "Electrical" ? Action::Electrical : action == "Stop" ? Action::Stop : Action::Shake;
    drive.motors = Motors(track, what);
    // Only this form checks motors against the vest; WrittenTrack accepts any 32-bit id.
    for (int id : drive.motors) Require(IsVestMotor(id), what + " names motor " + std::to_string(id) + ", not on the vest");
    return drive;
}

TrackDrive WrittenTrack(const json& track, const std::string& what) {
    RequireExactMembers(track,
                        {"action_type", "end_intensity", "end_time", "index", "intensity_mode", "interval", "once",
                         "start_intensity", "start_time", "stopName"},
                        what);
    const int action = Integer(track, "action_type", what);
    // Accepts 0 to 2 and then casts directly, so this integer order has to match the order in
    // which Action's values are declared.
    Require(action >= 0 && action <= 2, what + " has an unknown action type");
    const int mode = Integer(track, "intensity_mode", what);
    Require(mode >= 0 && mode <= 2, what + " has an unknown intensity mode");
    Require(Member(track, "once").is_boolean(), what + " \"once\" is not a boolean");
    Text(track, "stopName", what);
    for (const char* key : {"interval", "start_time", "end_time", "start_intensity", "end_intensity"}) {
        Integer(track, key, what);
    }
    return TrackDrive{static_cast<Action>(action), Motors(track, what)};
}

}  // namespace

bool IsVestMotor(int id) {
    // Ids at or above kBackOffset are folded back onto the front grid before the range check, so
    // kBackOffset+3 is tested as 3. Negative ids fail on id >= 0.
    const int onSide = id >= kBackOffset ? id - kBackOffset : id;
    return id >= 0 && onSide >= 0 && onSide < kRows * kColumns;
}

std::vector<TrackDrive> CheckReadForm(const json& description) {
    RequireExactMembers(description, {"keep", "name", "uuid", "tracks"}, "the description");
    Flag(description, "keep", "the description");
    Text(description, "name", "the description");
    Text(description, "uuid", "the description");
    const json& tracks = Member(description, "tracks");
    Require(tracks.is_array(), "the description's \"tracks\" is not an array");
    std::vector<TrackDrive> drives;
    for (std::size_t i = 0; i < tracks.size(); ++i) drives.push_back(ReadTrack(tracks[i], "track " + std::to_string(i)));
    return drives;
}

WrittenEffect ReadWriteForm(const std::string& text) {
    // The non-throwing parse returns a discarded value for bad text, so malformed JSON becomes a
    // FormError rather than a parse exception.
    const json description = json::parse(text, nullptr, false);
    Require(!description.is_discarded(), "the description is not JSON");
    Require(description.is_object(), "the description is not an object");
    // "trackList" is optional, and its presence decides which exact member set applies.
    const bool hasTracks = description.contains("trackList");
    if (hasTracks) {
        RequireExactMembers(description, {"keep", "name", "trackList", "uuid"}, "the description");
    } else {
        RequireExactMembers(description, {"keep", "name", "uuid"}, "the description");
    }
    WrittenEffect effect;
    Require(description.at("keep").is_boolean(), "the description's \"keep\" is not a boolean");
    effect.keep = description.at("keep").get<bool>();
    effect.name = Text(description, "name", "the description");
    effect.uuid = Text(description, "uuid", "the description");
    if (hasTracks) {
        const json& tracks = description.at("trackList");
        Require(tracks.is_array(), "the description's \"trackList\" is not an array");
        // Without tracks the member is left out altogether, never written empty.
        Require(!tracks.empty(), "the description's \"trackList\" is empty");
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            effect.tracks.push_back(WrittenTrack(tracks[i], "track " + std::to_string(i)));
        }
    }
    return effect;
}

std::vector<int> DrivenMotors(const std::vector<TrackDrive>& tracks) {
    std::set<int> motors;
    for (const TrackDrive& track : tracks) motors.insert(track.motors.begin(), track.motors.end());
    // The set both removes duplicates and sorts, so the result is ascending and unique across all
    // tracks.
    return {motors.begin(), motors.end()};
}

}  // namespace sim
