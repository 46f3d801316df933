// The haptics service's request and reply envelopes, the four requests the plugin makes
// and the handling of the service's replies on the receive thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace F4VR_Quiverna {

using json = nlohmann::json;

extern const std::string g_appId;
extern const std::string g_appName;
extern std::atomic<std::int32_t> g_reqCounter;

struct RequestMessage {
    std::string Method;
    std::string Body;   // base64 of the method's body text
    std::string ReqId;  // decimal digits
};

struct ResponseMessage {
    std::string Method;
    std::string Result;
    std::string ReqId;  // read when present, never used
};

void to_json(json& value, const RequestMessage& request);
// Throws the JSON library's errors unless the value is an object with string "Method"
// and "Result" members, and a string "ReqId" when it has one.
void from_json(const json& value, ResponseMessage& response);

// The envelope written compact, exactly as the JSON library writes `json(request)`.
std::string RequestText(const RequestMessage& request);

// The id of the next request: "0" first, one more for every request built.
std::string NextReqId();

void SendRegisterApp();
void SendSeekEffectByUuid(std::string effectName);
void SendPlayEffectByUuid(std::string effectName);
// `effectDescription` is the compact JSON of an effect in the form the service plays.
void SendPlayEffectByContent(std::string effectDescription);

// One complete message of the service. A reply that cannot be read is dropped; nothing
// here ends the process.
void OnServiceMessage(const std::string& message);

}  // namespace F4VR_Quiverna
