// Any JSON text either reads as an effect description or fails with one of the errors the
// read form documents; a description that reads writes a form that dumps (unless a text
// of it is not UTF-8) and never reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "haptics/haptic_effect.h"

using namespace F4VR_Quiverna;

namespace {

bool IsDocumentedReadError(const json::exception& error) {
    return error.id == 302 || error.id == 304 || error.id == 403;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const json value = json::parse(data, data + size, nullptr, false);
    if (value.is_discarded()) return 0;

    HapticEffect effect;
    try {
        effect = HapticEffect(value);
    } catch (const json::type_error& error) {
        if (!IsDocumentedReadError(error)) std::abort();
        return 0;
    } catch (const json::out_of_range& error) {
        if (!IsDocumentedReadError(error)) std::abort();
        return 0;
    }

    const json written = effect.ToJson();
    try {
        if (json::parse(written.dump()) != written) std::abort();
    } catch (const json::type_error& error) {
        if (error.id != 316) std::abort();  // a name or stop name that is not UTF-8
    }

    try {
        (void)HapticEffect(written);
        std::abort();
    } catch (const json::type_error& error) {
        if (error.id != 302) std::abort();  // its "keep" is a boolean, not text
    }
    return 0;
}
