// Any byte string given to the decoder either decodes or raises one of the standard
// exceptions; whatever it is, its own encoding in either alphabet decodes back to it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "haptics/base64.h"

using namespace F4VR_Quiverna;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const bool removeLinefeeds : {false, true}) {
        try {
            (void)Base64Decode(text, removeLinefeeds);
        } catch (const std::exception&) {
            // Bad input is reported this way; anything else escapes and is a finding.
        }
    }
    for (const bool url : {false, true}) {
        if (Base64Decode(Base64Encode(text, url)) != text) std::abort();
    }
    return 0;
}
