// The two JSON forms of an effect description, as the emulated service checks them: the
// form it hands out in answer to a lookup, and the form a client sends to have an effect
// played by content. The checks are strict on purpose: a client that drifts from either
// form should be caught here, not by a real vest.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace sim {

// Thrown with a message that names the first fault found.
struct FormError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Action { Shake = 0, Electrical = 1, Stop = 2 };

struct TrackDrive {
    Action action = Action::Shake;
    std::vector<int> motors;  // as listed, duplicates and ids off the vest included
};

// Motor ids: front 0-19 and back 100-119, id = 4 * row + column (+ 100 on the back).
inline constexpr int kRows = 5;
inline constexpr int kColumns = 4;
inline constexpr int kBackOffset = 100;
bool IsVestMotor(int id);

// The lookup form: "keep", "name", "uuid", "tracks", every flag the text "True" or
// "False", action and intensity modes by name, motors on the vest. Gives the tracks.
std::vector<TrackDrive> CheckReadForm(const nlohmann::json& description);

struct WrittenEffect {
    std::string name;
    std::string uuid;
    bool keep = false;
    std::vector<TrackDrive> tracks;
};

// The play-by-content form: "keep" (boolean), "name", "uuid" and, only when there are
// tracks, "trackList"; every track with exactly its ten members. Motor ids are not
// checked here, since reshaping for a direction is what decides them.
WrittenEffect ReadWriteForm(const std::string& text);

// All motors the tracks name, ascending, each once.
std::vector<int> DrivenMotors(const std::vector<TrackDrive>& tracks);

}  // namespace sim
