#include "haptics/haptic_effect.h"

#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace F4VR_Quiverna {

namespace {

// Texts of the read form; any other text reads as the enumeration's 0.
constexpr std::array<std::pair<std::string_view, ActionType>, 3> kActionTypeNames{{
    {"Shake", Shake},
    {"Electrical", Electrical},
    {"Stop", Stop},
}};

constexpr std::array<std::pair<std::string_view, IntensityMode>, 3> kIntensityModeNames{{
    {"Const", Const},
    {"Fade", Fade},
    {"FadeInAndOut", FadeInAndOut},
}};

// The service writes its flags as the text "True"; anything else, in any case, is false.
constexpr std::string_view kTrueText = "True";

template <typename Enum, std::size_t N>
Enum LookUpName(const std::array<std::pair<std::string_view, Enum>, N>& names, std::string_view text) {
    for (const auto& [name, value] : names) {
        if (name == text) return value;
    }
    return Enum{};
}

std::string ResolveKeyIn(const json& value, const std::string& name) {
    // Copied here rather than taken by value: g++ 12 at -O3 (the DLL's Release build)
    // otherwise warns, falsely, that the string built from a literal may be uninitialised.
    std::string key = name;
    if (value.count(key) > 0 || key.empty()) return key;
    if (key[0] >= 'a' && key[0] <= 'z') key[0] = static_cast<char>(key[0] - 'a' + 'A');
    return key;
}

// The member under `key` or under its capitalised variant; a missing one raises the
// library's out_of_range 403, a description that is not an object its type_error 304.
// Resolves in place rather than through ResolveJsonKey's copy: copying the description
// for every key costs time quadratic in its tracks, and the copy recurses, so a deeply
// nested member in a reply would overflow the stack.
const json& Member(const json& value, const char* key) {
    return value.at(ResolveKeyIn(value, key));
}

std::string TextAt(const json& value, const char* key) {
    return Member(value, key).get<std::string>();
}

bool FlagAt(const json& value, const char* key) {
    return TextAt(value, key) == kTrueText;
}

// Walks an array in place rather than copying it out; anything else gets the library's
// own "type must be array" error (type_error 302) from the conversion it would have used.
const json::array_t& ArrayAt(const json& value, const char* key) {
    const json& member = Member(value, key);
    if (!member.is_array()) (void)member.get<json::array_t>();
    return member.get_ref<const json::array_t&>();
}

constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

template <typename Integer>
std::int32_t SaturateInteger(Integer number) {
    if (std::cmp_less(number, kInt32Min)) return kInt32Min;
    if (std::cmp_greater(number, kInt32Max)) return kInt32Max;
    return static_cast<std::int32_t>(number);
}

std::int32_t TruncateFloat(double number) {
    const double truncated = std::trunc(number);
    if (std::isnan(truncated)) return 0;
    if (truncated < static_cast<double>(kInt32Min)) return kInt32Min;
    if (truncated > static_cast<double>(kInt32Max)) return kInt32Max;
    return static_cast<std::int32_t>(truncated);
}

// The library's own conversion for booleans and for the types it refuses (type_error 302).
// Numbers beyond the 32-bit range are clamped to it: the library would wrap an integer
// and leave a float's conversion undefined, and a clamped time or intensity is still the
// extreme the service meant.
std::int32_t ToInt32(const json& number) {
    switch (number.type()) {
    case json::value_t::number_integer:
        return SaturateInteger(number.get<json::number_integer_t>());
    case json::value_t::number_unsigned:
        return SaturateInteger(number.get<json::number_unsigned_t>());
    case json::value_t::number_float:
        return TruncateFloat(number.get<json::number_float_t>());
    default:
        return number.get<std::int32_t>();
    }
}

std::int32_t NumberAt(const json& value, const char* key) {
    return ToInt32(Member(value, key));
}

}  // namespace

std::string ResolveJsonKey(json value, std::string key) {
    return ResolveKeyIn(value, std::move(key));
}

ActionType ParseActionType(std::string text) {
    return LookUpName(kActionTypeNames, text);
}

IntensityMode ParseIntensityMode(std::string text) {
    return LookUpName(kIntensityModeNames, text);
}

// The order of the reads decides which error a faulty track gives.
HapticTrack::HapticTrack(const json& value) {
    once = FlagAt(value, "once");
    stop_name = TextAt(value, "stop_name");
    action_type = ParseActionType(TextAt(value, "action_type"));
    intensity_mode = ParseIntensityMode(TextAt(value, "intensity_mode"));
    interval = NumberAt(value, "interval");
    start_time = NumberAt(value, "start_time");
    end_time = NumberAt(value, "end_time");
    start_intensity = NumberAt(value, "start_intensity");
    end_intensity = NumberAt(value, "end_intensity");
    const json::array_t& motors = ArrayAt(value, "index");
    index.reserve(motors.size());
    for (const json& motor : motors) index.push_back(ToInt32(motor));
}

json HapticTrack::ToJson() const {
    json result;
    result["action_type"] = action_type;
    result["intensity_mode"] = intensity_mode;
    result["once"] = once;
    result["stopName"] = stop_name;
    result["interval"] = interval;
    result["start_time"] = start_time;
    result["end_time"] = end_time;
    result["start_intensity"] = start_intensity;
    result["end_intensity"] = end_intensity;
    result["index"] = index;
    return result;
}

// The order of the reads decides which error a faulty description gives.
HapticEffect::HapticEffect(const json& value) {
    keep = FlagAt(value, "keep");
    name = TextAt(value, "name");
    uuid = TextAt(value, "uuid");
    const json::array_t& trackValues = ArrayAt(value, "tracks");
    tracks.reserve(trackValues.size());
    for (const json& track : trackValues) tracks.emplace_back(track);
}

json HapticEffect::ToJson() const {
    json result;
    result["name"] = name;
    result["uuid"] = uuid;
    result["keep"] = keep;
    // Pushing onto the missing member creates it, so an effect without tracks has no
    // "trackList" at all, which is what the service expects.
    for (const HapticTrack& track : tracks) result["trackList"].push_back(track.ToJson());
    return result;
}

}  // namespace F4VR_Quiverna
