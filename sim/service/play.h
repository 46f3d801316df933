// What the emulated service records of the requests it serves.
#pragma once

#include <string>
#include <vector>

namespace sim {

inline constexpr const char* kRegisterApp = "register_app";
inline constexpr const char* kSeekByUuid = "seek_by_uuid";
inline constexpr const char* kPlayByUuid = "play_effect_by_uuid";
inline constexpr const char* kPlayByContent = "play_effect_by_content";

// One request whose envelope could be read, body decoded from base64.
struct Request {
    std::string method;
    std::string reqId;
    std::string body;
};

// One play the service carried out.
struct Play {
    std::string method;  // kPlayByUuid or kPlayByContent
    // By uuid: the name after the application id. By content: the description's uuid,
    // which is the effect's name.
    std::string name;
    // Ascending, each once. By content: what the description's tracks name, ids off the
    // vest included. By uuid: what the library's description names (none when the
    // library lacks the effect).
    std::vector<int> motors;
    // By content: the body as sent (write form). By uuid: the library's description
    // (read form), empty when the library lacks the effect.
    std::string description;
};

}  // namespace sim
