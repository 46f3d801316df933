// An effect description of the haptics service. Read from the form the service sends
// in reply to a lookup, written in the form it plays by content; the two forms differ in
// keys and value types, so a written description does not read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace F4VR_Quiverna {

using json = nlohmann::json;

enum ActionType : std::int32_t {
    Shake = 0,
    Electrical = 1,
    Stop = 2,
};

enum IntensityMode : std::int32_t {
    Const = 0,
    Fade = 1,
    FadeInAndOut = 2,
};

// The key as given when the value has it, else the key with its first letter upper-cased.
std::string ResolveJsonKey(json value, std::string key);

ActionType ParseActionType(std::string text);
IntensityMode ParseIntensityMode(std::string text);

struct HapticTrack {
    std::int32_t action_type = Shake;
    std::int32_t intensity_mode = Const;
    bool once = false;
    std::string stop_name;
    std::int32_t interval = 0;
    std::int32_t start_time = 0;
    std::int32_t end_time = 0;
    std::int32_t start_intensity = 0;
    std::int32_t end_intensity = 0;
    std::vector<std::int32_t> index;

    HapticTrack() = default;
    // Throws the JSON library's errors for a missing key or a value of the wrong type.
    explicit HapticTrack(const json& value);
    json ToJson() const;
};

struct HapticEffect {
    std::string name;
    std::string uuid;
    std::vector<HapticTrack> tracks;
    bool keep = false;

    HapticEffect() = default;
    // Throws the JSON library's errors; no partly read effect survives.
    explicit HapticEffect(const json& value);
    json ToJson() const;
};

}  // namespace F4VR_Quiverna
