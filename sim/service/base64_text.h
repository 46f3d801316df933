// Base64 for the emulator's side of the protocol, kept apart from the plugin's codec so
// that the emulator checks the plugin's encoding instead of sharing its mistakes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sim {

// Standard alphabet, "=" padding, no line breaks.
std::string EncodeBase64(std::string_view bytes);

// Only the exact form EncodeBase64 writes: anything else (other alphabets, missing
// padding, line breaks, stray bits in the last character) gives nothing.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace sim
