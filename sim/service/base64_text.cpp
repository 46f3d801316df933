#include "sim/service/base64_text.h"

#include <boost/beast/core/detail/base64.hpp>

namespace sim {

namespace base64 = boost::beast::detail::base64;

std::string EncodeBase64(std::string_view bytes) {
    std::string text(base64::encoded_size(bytes.size()), '\0');
    text.resize(base64::encode(text.data(), bytes.data(), bytes.size()));
    return text;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string bytes(base64::decoded_size(text.size()), '\0');
    // The decoder stops quietly at the first character outside the alphabet; encoding
    // the result again and comparing catches that and every other deviation.
    bytes.resize(base64::decode(bytes.data(), text.data(), text.size()).first);
    if (EncodeBase64(bytes) != text) return std::nullopt;
    return bytes;
}

}  // namespace sim
