#include "haptics/protocol.h"

#include <exception>
#include <string_view>

#include "host/debug_log.h"
#include "haptics/base64.h"
#include "haptics/connection.h"
#include "haptics/effect_cache.h"
#include "haptics/haptic_effect.h"

namespace F4VR_Quiverna {
namespace {

constexpr const char* kRegisterApp = "register_app";
constexpr const char* kSeekByUuid = "seek_by_uuid";
constexpr const char* kPlayByUuid = "play_effect_by_uuid";
constexpr const char* kPlayByContent = "play_effect_by_content";

void Send(const char* method, const std::string& body) {
    SendRequest(RequestText(RequestMessage{method, Base64Encode(body), NextReqId()}));
}

// Printable ASCII other than the quote and the backslash: written by the library as it
// stands. Base64, the method names and decimal ids never hold anything else.
bool NeedsNoEscape(const std::string& text) {
    // Without a branch per character, so that a body of kilobytes is checked in a few
    // hundred nanoseconds.
    unsigned escapes = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        escapes |= static_cast<unsigned>(byte < 0x20) | static_cast<unsigned>(byte > 0x7E) |
                   static_cast<unsigned>(byte == '"') | static_cast<unsigned>(byte == '\\');
    }
    return escapes == 0;
}

json ParseStrictly(const std::string& text) {
    return json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/false);
}

}  // namespace

void to_json(json& value, const RequestMessage& request) {
    value = json{{"Method", request.Method}, {"Body", request.Body}, {"ReqId", request.ReqId}};
}

void from_json(const json& value, ResponseMessage& response) {
    value.at("Method").get_to(response.Method);
    value.at("Result").get_to(response.Result);
    if (value.contains("ReqId")) value.at("ReqId").get_to(response.ReqId);
}

std::string RequestText(const RequestMessage& request) {
    if (!NeedsNoEscape(request.Body) || !NeedsNoEscape(request.Method) || !NeedsNoEscape(request.ReqId)) {
        return json(request).dump();
    }
    // The library's compact form, keys in ascending order, without building the JSON
    // value and passing every character of a long body through its escaper.
    constexpr std::string_view kBody = "{\"Body\":\"";
    constexpr std::string_view kMethod = "\",\"Method\":\"";
    constexpr std::string_view kReqId = "\",\"ReqId\":\"";
    constexpr std::string_view kEnd = "\"}";
    std::string text;
    text.reserve(kBody.size() + request.Body.size() + kMethod.size() + request.Method.size() + kReqId.size() +
                 request.ReqId.size() + kEnd.size());
    text.append(kBody).append(request.Body).append(kMethod).append(request.Method).append(kReqId).append(request.ReqId).append(kEnd);
    return text;
}

std::string NextReqId() { return std::to_string(g_reqCounter.fetch_add(1)); }

void SendRegisterApp() { Send(kRegisterApp, g_appId + ";" + g_appName); }

void SendSeekEffectByUuid(std::string effectName) {
    debug_log::Message("SendSeekEffectByUUid");
    debug_log::Message("%s", effectName.c_str());
    Send(kSeekByUuid, g_appId + ";" + effectName);
}

void SendPlayEffectByUuid(std::string effectName) { Send(kPlayByUuid, g_appId + ";" + effectName); }

void SendPlayEffectByContent(std::string effectDescription) { Send(kPlayByContent, effectDescription); }

void OnServiceMessage(const std::string& message) {
    try {
        const ResponseMessage response = ParseStrictly(message).get<ResponseMessage>();
        if (response.Method == kSeekByUuid) {
            StoreEffect(HapticEffect(ParseStrictly(Base64Decode(response.Result))));
        } else if (response.Method == kRegisterApp) {
            for (const std::string& name : CachedEffectNames()) SendSeekEffectByUuid(name);
        }
    } catch (const std::exception& error) {
        debug_log::Message("dropped a reply of the service: %s", error.what());
    }
}

}  // namespace F4VR_Quiverna
